#!/usr/bin/env python3
"""Seeded faults: each one-line mistake below is applied alone to a copy of the tree, the
native suite is built and run, and the mistake must make it fail. A mistake the suite lets
through is a survivor, and the script fails.

    python3 scripts/mutants.py            every mistake
    python3 scripts/mutants.py weekday    only those whose name contains "weekday"
    python3 scripts/mutants.py --list     names only

The copies and their builds live in build/mutants (KESTRUNE_MUTANTS_DIR): two of them, worked
side by side (KESTRUNE_MUTANT_WORKERS), the mistakes of one file in one copy; KESTRUNE_JOBS sets
each build's parallelism. Each copy is built once; each mistake is written into its one file,
the test program is rebuilt from that file alone and run directly in shards side by side, each
stopping at its first failure, and the file is put back byte for byte. A failure counts once
the failing test fails again alone in a process of its own; a mistake no quick run catches is
judged by the whole suite as CTest runs it (the unchanged tree's whole suite is built and run
once, the first time this is needed), so a survivor is never missed. Prints one line per mistake
and "N passed, M failed" at the end.
"""
import os
import re
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# name, file, [(text as it stands, the mistake)]. Each text must stand exactly once.
MUTANTS = [
    ("number boxes fitted without their digits", "src/ui/text_fit.cpp",
     [("    if (d.spin) patterns.push_back(", "    if (false) patterns.push_back(")]),
    ("clock line fitted with one-digit months", "src/ui/text_fit.cpp",
     [('"##\\xd4\\xc2" /* 月 */', '"#\\xd4\\xc2" /* 月 */')]),
    ("fitted height left at the nominal one when nothing fits", "src/ui/text_fit.cpp",
     [("    return floor < nominal ? floor : nominal;", "    return nominal;")]),
    ("a native timer for ticks no handler takes", "src/ui/model.cpp",
     [("    if (ms > 0 && sink_.handles(timer, Input::Tick)) frontend_.startTimer(timer, ms);",
       "    if (ms > 0) frontend_.startTimer(timer, ms);")]),
    ("a restore taken while the window shows normal", "src/ui/model.cpp",
     [("    if (asked == Placement::Normal && shown == Placement::Minimised) {",
       "    if (asked == Placement::Normal) {")]),
    ("left and right keys working a spin button", "src/ui/model.cpp",
     [("    if (!d.spin || d.multiline || (key != ArrowKey::Up && key != ArrowKey::Down)) return false;",
       "    if (!d.spin || d.multiline) return false;")]),
    ("weekly time checked while the switch is off", "src/schedule/schedule.cpp",
     [("    if (v.weeklyOn) {\n        const SetTime at",
       "    if (true) {\n        const SetTime at")]),
    ("countdown deadline on the wall clock", "src/schedule/schedule.cpp",
     [("v.countdownDeadlineMs - p.platform().monotonicMs()",
       "v.countdownDeadlineMs - static_cast<std::int64_t>(currentDateTime(p.platform()) * 864e5)"),
      ("        p.platform().monotonicMs() + static_cast<std::int64_t>(v.remainingSeconds) * 1000;",
       "        static_cast<std::int64_t>(currentDateTime(p.platform()) * 864e5) +"
       " static_cast<std::int64_t>(v.remainingSeconds) * 1000;")]),
    ("Saturday on the wrong weekday box", "src/settings/settings.h",
     [("    return *setting::days[static_cast<std::size_t>((weekday + 5) % 7)].control;",
       "    return weekday == 7 ? mainwin::sundayBox\n"
       "                        : *setting::days[static_cast<std::size_t>((weekday + 5) % 7)].control;")]),
    ("once-a-day record ignoring the set time", "src/schedule/schedule.cpp",
     [("if (v.weeklyFired != firing) {",
       "if (!v.weeklyFired || v.weeklyFired->day != firing.day) {")]),
    ("once-a-day record ignoring the set second", "src/schedule/schedule.h",
     [("bool operator==(const SetTime&) const = default;",
       "bool operator==(const SetTime& o) const { return hour == o.hour && minute == o.minute; }")]),
    ("once-a-day record never consulted", "src/schedule/schedule.cpp",
     [("if (v.weeklyFired != firing) {", "if (true) {")]),
    ("no grace for late ticks", "src/schedule/schedule.cpp",
     [("constexpr int kWeeklyGraceSeconds = 30;", "constexpr int kWeeklyGraceSeconds = 0;")]),
    ("grace without bound", "src/schedule/schedule.cpp",
     [("    if (late > lateAllowed(second)) return std::nullopt;", "")]),
    ("the set minute cut to the grace", "src/schedule/schedule.cpp",
     [("    return 59 - second > kWeeklyGraceSeconds ? 59 - second : kWeeklyGraceSeconds;",
       "    return kWeeklyGraceSeconds;")]),
    ("yesterday's set time counted on today's box", "src/schedule/schedule.cpp",
     [("        weekday = weekday == 1 ? 7 : weekday - 1;\n", "")]),
    ("switching off keeps the day's firing", "src/schedule/schedule.cpp",
     [("        v.weeklyFired.reset();\n", "")]),
    ("action read when the warning opens", "src/warning/warning_window.cpp",
     [("const PowerAction* countAction(", "Text openedAction;\nconst PowerAction* countAction("),
      ("void warningCreated(Frame& p, WarningState& v) {\n",
       "void warningCreated(Frame& p, WarningState& v) {\n    openedAction = readSetting("
       "p.platform(), p.dirWithBackslash() + Text(kSettingsFileName), setting::action);\n"),
      ("    const Text saved = readSetting(p.platform(), warningSettingsPath(v), setting::action);",
       "    const Text saved = openedAction;")]),
    ("empty lead time read as 0", "src/warning/warning_window.cpp",
     [("        leadingNumber(lead, Overflow::Saturate).value_or(textToInt(setting::leadTime.def));",
       "        textToInt(lead);")]),
    ("a lead time too large wrapping", "src/warning/warning_window.cpp",
     [("leadingNumber(lead, Overflow::Saturate)", "leadingNumber(lead)")]),
    ("saturation never applied", "src/text/text.cpp",
     [("    if (over && overflow == Overflow::Saturate) v = limit;\n", "")]),
    ("a negative number saturated one short", "src/text/text.cpp",
     [("negative ? 0x80000000u : 0x7fffffffu", "0x7fffffffu")]),
    ("no saved action taken as power off", "src/warning/warning_window.cpp",
     [("saved.empty() ? v.warningPageAction : textToInt(saved)",
       "saved.empty() ? 1 : textToInt(saved)")]),
    ("the page's action noted only when the warning opens", "src/warning/warning_window.cpp",
     [("    notePageAction(p, v);\n    if (v.warningSecondsLeft > kClosingThreshold) return;",
       "    if (v.warningSecondsLeft > kClosingThreshold) return;")]),
    ("a load leaving power off checked for sleep", "src/settings/load_save.cpp",
     [("    if (buttonless)\n", "    if (false)\n")]),
    ("settings folder not set at start-up", "src/app/program.cpp",
     [("    vars_.settingsDir = dirWithBackslash();\n", "")]),
    ("save's range check off by one", "src/settings/load_save.cpp",
     [("timeInRange = timeInRange && v >= 0 && v <= s.high;",
       "timeInRange = timeInRange && v >= -1 && v <= s.high + 1;")]),
    ("end rule counting visible windows", "src/frame/frame.cpp",
     [("        if (model_.alive(static_cast<WindowKind>(k))) return;",
       "        if (model_.visible(static_cast<WindowKind>(k))) return;")]),
    ("Wednesday named as Friday", "src/app/clock_line.cpp",
     [('"\\xd0\\xc7\\xc6\\xda\\xc8\\xfd", // 星期三', '"\\xd0\\xc7\\xc6\\xda\\xce\\xe5", // 星期三')]),
    ("'+' through the typing filter", "src/ui/model.cpp",
     [("return (ch >= '0' && ch <= '9') || ch == '-';",
       "return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+';")]),
    ("an open window not brought forward", "src/frame/frame.cpp",
     [("    else\n        model_.frontend().activateWindow(kind);",
       "    else\n        (void)kind;")]),
    ("the scenario's exit code a constant", "src/scenario/scenario.cpp",
     [("    if (startFailed_) return Program::kExitCannotStart;\n    if (exited_) return 0;\n"
       "    return std::nullopt;", "    return 0;")]),
    ("a control's place", "src/ui/definitions.cpp",
     [(".place = {289, 181, 80, 24}", ".place = {288, 181, 80, 24}")]),
    ("a button's caption", "src/ui/definitions.cpp",
     [('"\\xb1\\xa3\\xb4\\xe6\\xc9\\xe8\\xd6\\xc3"', '"\\xb1\\xa3\\xb4\\xe6"')]),
    ("the warning not topmost", "src/ui/definitions.cpp",
     [("172, false, true, true, true,", "172, false, true, false, true,")]),
    ("the switch not remembered", "src/schedule/schedule.cpp",
     [("if (!rememberWeeklySwitch(p, v.weeklyOn))", "if (!rememberWeeklySwitch(p, false))")]),
    ("the switch remembering itself without its schedule", "src/settings/load_save.cpp",
     [("    if (!on || !scheduleWrites(p.model(), writes))", "    if (!on)")]),
    ("a set time the clock never shows remembered as on", "src/settings/load_save.cpp",
     [("    if (!on || !scheduleWrites(p.model(), writes))",
       "    if (!on || (scheduleWrites(p.model(), writes), false))")]),
    ("a remembered switch on without a set time", "src/settings/load_save.cpp",
     [("    // A hand-edited file may say on without a set time the switch could have armed.\n",
       "    return true;\n")]),
    ("a switch that cannot be remembered not told", "src/schedule/schedule.cpp",
     [("    if (!rememberWeeklySwitch(p, v.weeklyOn)) tellSaveFailed(p, settingsPath(p));",
       "    rememberWeeklySwitch(p, v.weeklyOn);")]),
    ("a remembered switch ignored at start-up", "src/app/program.cpp",
     [("        restoreWeeklySwitch(*this, schedule_);\n", "")]),
    ("a start acting on the set time just passed", "src/schedule/schedule.cpp",
     [("        v.weeklyFired = WeeklyFiring{due->day, at};",
       "        (void)due;")]),
    ("a failed save of the settings not told", "src/settings/load_save.cpp",
     [("    if (!writeSettings(p.platform(), path, writes)) tellSaveFailed(p, path);",
       "    writeSettings(p.platform(), path, writes);")]),
    ("a failed process-name record not told", "src/reminders/reminders.cpp",
     [("        tellSaveFailed(p, path);\n}", "        (void)0;\n}")]),
    ("a save that changes nothing replaces the file", "src/settings/settings_file.cpp",
     [("    if (changed && !platform.replaceFile(", "    if (content && !platform.replaceFile(")]),
    ("unicode file: byte-order mark dropped on write", "src/settings/file_encoding.cpp",
     [("    std::string out(bomOf(encoding));", "    std::string out;")]),
    ("unicode file: UTF-16 read as GBK", "src/settings/file_encoding.cpp",
     [("    if (file.starts_with(kBomUtf16Le)) return Encoding::Utf16Le;",
       "    if (file.starts_with(kBomUtf16Le)) return Encoding::Gbk;")]),
    ("unicode file: big endian read as little endian", "src/settings/file_encoding.cpp",
     [("fromUtf16(file, encoding == Encoding::Utf16Be)", "fromUtf16(file, false)")]),
    ("unicode file: a save writes GBK into it", "src/settings/settings_file.cpp",
     [("platform.replaceFile(path, profile::fromText(platform, *content, encoding))",
       "platform.replaceFile(path, *content)")]),
    ("unicode file: characters GBK lacks lost on a save", "src/settings/settings_file.cpp",
     [("    if (content) content = profile::toText(platform, *content, encoding, true);",
       "    if (content) content = profile::toText(platform, *content, encoding, false);")]),
    ("unicode file: carrying bytes read into a value", "src/settings/settings_file.cpp",
     [("    if (!unicode_) return profile::readValue(file_, section, key, def);",
       "    return profile::readValue(file_, section, key, def);")]),
    ("unicode file: a save of several keys not stored as each write alone", "src/settings/settings_file.cpp",
     [("            return encoding == profile::Encoding::Gbk ? Text(s)", "            return true ? Text(s)")]),
    ("unicode file: a value cut before it is converted", "src/settings/profile.cpp",
     [("    const Text converted = convert(stripQuotes(v));",
       "    const Text converted = convert(gbk::cutAt(stripQuotes(v), kBufferSize - 1));")]),
    ("unicode file: no best fit for what GBK lacks", "src/text/unicode.cpp",
     [("fit != std::end(kBestFit) && fit->unit == u ? fit->bytes",
       "fit != std::end(kBestFit) && fit->unit == u + 1 ? fit->bytes")]),
    ("unicode file: an odd last byte of UTF-16 dropped", "src/settings/file_encoding.cpp",
     [("    if (s.size() % 2) out +=", "    if (false) out +=")]),
    ("unicode file: bad UTF-8 taken as Latin-1", "src/settings/file_encoding.cpp",
     [("            out += u'\\xFFFD';\n            ++i;", "            out += static_cast<char16_t>(b);\n            ++i;")]),
    ("a load that reads the file again for a key", "src/settings/load_save.cpp",
     [("            m.setText(*s.control, readSetting(file, s));",
       "            m.setText(*s.control, readSetting(p.platform(), settingsPath(p), s));")]),
    ("a blank settings path read as a file", "src/settings/settings_file.cpp",
     [("    if (noPath_ || section.empty() || key.empty()) return {};",
       "    if (section.empty() || key.empty()) return {};")]),
    ("the warning left open after a sleep", "src/warning/warning_window.cpp",
     [("if (!acted || action->warningClosesAfter) p.destroyWindow", "if (!acted) p.destroyWindow")]),
    ("the warning left open after a failed action", "src/warning/warning_window.cpp",
     [("if (!acted || action->warningClosesAfter) p.destroyWindow",
       "if (action && action->warningClosesAfter) p.destroyWindow")]),
    ("sleep and hibernate swapped", "src/warning/power.cpp",
     [("platform.setSuspendState(action.hibernate, force)",
       "platform.setSuspendState(!action.hibernate, force)")]),
    ("sleep asked for on a machine without a sleep state", "src/warning/power.cpp",
     [("if (!(action.hibernate ? can->hibernate : can->sleep))", "if (action.hibernate && !can->hibernate)")]),
    ("hibernate asked for with hibernation off", "src/warning/power.cpp",
     [("if (!(action.hibernate ? can->hibernate : can->sleep))", "if (!action.hibernate && !can->sleep)")]),
    ("power states that cannot be read taken as all there", "src/warning/power.cpp",
     [("        if (!can) return failed(failure, platform.lastError());\n",
       "        if (!can) return platform.setSuspendState(action.hibernate, force);\n")]),
    ("a refused power-off's error number lost", "src/warning/power.cpp",
     [("    if (platform.exitWindowsEx(flags, kShutdownReasonPlanned)) return true;\n"
       "    return failed(failure, platform.lastError());",
       "    if (platform.exitWindowsEx(flags, kShutdownReasonPlanned)) return true;\n"
       "    return failed(failure, 0);")]),
    ("a failed action at the count's end not told", "src/warning/warning_window.cpp",
     [("        if (!acted && action) tellPowerActionFailed(p.platform(), *action, failure);\n", "")]),
    ("a refused power-off-now not told", "src/warning/warning_window.cpp",
     [("    if (!acted) tellPowerActionFailed(p.platform(), powerOff, failure);\n", "")]),
    ("a shutdown without its planned reason", "src/warning/power.cpp",
     [("platform.exitWindowsEx(flags, kShutdownReasonPlanned)", "platform.exitWindowsEx(flags, 0)")]),
    ("the computer kept awake by the weekly schedule's wait", "src/frame/frame.cpp",
     [("    const bool counting = countdownArmed() ||",
       "    const bool counting = countdownArmed() || model_.period(CtlRef(MainCtl::时钟1)) != 0 ||")]),
    ("the computer kept awake by a warning that has acted", "src/frame/frame.cpp",
     [("(warning.alive && !warning.pendingDestroy &&\n"
       "                                                   model_.period(CtlRef(WarningCtl::时钟1)) != 0);",
       "(warning.alive && !warning.pendingDestroy);")]),
    ("leftovers of killed saves not looked for at start-up", "src/app/program.cpp",
     [("    platform_.removeReplaceLeftovers(settingsPath(*this));\n", "")]),
    ("a replace that waits a tenth of the time", "src/platform/retry.h",
     [("inline constexpr std::uint32_t kReplaceWaitMs = 2000;",
       "inline constexpr std::uint32_t kReplaceWaitMs = 200;")]),
    ("a replace's pauses that do not grow", "src/platform/retry.h",
     [("k < 16 ? kReplaceFirstPauseMs << k", "k < 16 ? kReplaceFirstPauseMs")]),
    ("a replace's last pause not trimmed to the wait", "src/platform/retry.h",
     [("        if (pause > kReplaceWaitMs - waited) pause = kReplaceWaitMs - waited;\n", "")]),
    ("an icon group's entries read at an .ico file's stride", "src/ui/ico.cpp",
     [("constexpr std::size_t kGroupEntrySize = 14;", "constexpr std::size_t kGroupEntrySize = 16;")]),
    ("a group's image looked up by the entry's byte count", "src/ui/ico.cpp",
     [("bytes = icon.image(le16(e + 12));", "bytes = icon.image(le16(e + 8));")]),
    ("the tray image chosen for 16 pixels at every scale", "src/ui/tray.cpp",
     [("iconImageFor(image, size)", "iconImageFor(image, 16)")]),
    ("a forced end of the session refused", "src/app/program.cpp",
     [("    if (critical || ownSessionEndUnderWay()) return true;",
       "    if (ownSessionEndUnderWay()) return true;")]),
    ("queries refused during the program's own power action", "src/app/program.cpp",
     [("    if (critical || ownSessionEndUnderWay()) return true;",
       "    if (critical) return true;")]),
    ("the block reason kept through the program's own power-off", "src/warning/own_power_action.cpp",
     [("    if (endsSession) p.ownSessionEnd(true);\n", "")]),
    ("the refusal not back after a failed power request", "src/warning/own_power_action.cpp",
     [("    if (endsSession && !acted) p.ownSessionEnd(false);\n", "")]),
    ("the refusal dropped for sleep and hibernate", "src/warning/own_power_action.cpp",
     [("const bool endsSession = action.request == Request::ExitWindows;",
       "const bool endsSession = true;")]),
    ("an own power-off called off leaves the session unguarded", "src/app/program.cpp",
     [("    if (!ending && ownSessionEndUnderWay()) ownSessionEnd(false);\n", "")]),
    ("the refusal back when the session does end", "src/app/program.cpp",
     [("    if (!ending && ownSessionEndUnderWay())", "    if (ownSessionEndUnderWay())")]),
    ("the block reason given again while the own action is under way", "src/frame/frame.cpp",
     [("    refusing = refusing && !ownSessionEnd_;\n", "")]),
    ("a key on the icon reported twice toggles twice", "src/app/program.cpp",
     [("        if (keySelectedMs_ && now - *keySelectedMs_ < kKeySelectRepeatMs) return;\n", "")]),
    ("a key on the icon taken only once", "src/app/program.cpp",
     [("now - *keySelectedMs_ < kKeySelectRepeatMs", "now >= *keySelectedMs_")]),
    ("a click taken for the key's repeat", "src/app/program.cpp",
     [("        keySelectedMs_.reset();\n", "")]),
    ("a second start without MainWindow leaves the alarm note behind", "src/app/program.cpp",
     [("    bringForward(WindowKind::Alarm);\n", "")]),
    ("a second start without MainWindow leaves the warning behind", "src/app/program.cpp",
     [("    bringForward(WindowKind::Warning);\n", "")]),
    ("a countdown's hours bounded as a time of day's", "src/command/command_line.cpp",
     [("ok = timeValue(value, 71, plan);", "ok = timeValue(value, 23, plan);")]),
    ("a repeated option taken", "src/command/command_line.cpp",
     [("if (seen[index]) return failure(Fault::Repeated, name);", "")]),
    ("two things to arm on one command line", "src/command/command_line.cpp",
     [("                return failure(Fault::NotTogether, name, *goalName);\n",
       "                (void)0;\n")]),
    ("/days without /at", "src/command/command_line.cpp",
     [("if (daysGiven && plan.goal != Goal::At)", "if (false)")]),
    ("/action with /cancel", "src/command/command_line.cpp",
     [("if (plan.action && plan.goal == Goal::Cancel) {", "if (false) {")]),
    ("/idle's bound off by one", "src/command/command_line.cpp",
     [("ok = m && *m >= 1 && *m <= 1440;", "ok = m && *m >= 0 && *m <= 1440;")]),
    ("a command line split byte by byte", "src/command/command_line.cpp",
     [("            const std::size_t n = gbk::charLen(line, i);\n            arg.append(line.substr(i, n));",
       "            const std::size_t n = 1;\n            arg.append(line.substr(i, n));")]),
    ("another session's program awaited", "src/command/command_line.cpp",
     [("        if (!session || *session == *ownSession) return true;",
       "        if (true) return true;")]),
    ("a failed process list taken as the program's end", "src/command/command_line.cpp",
     [("if (!snapshot || !ownSession) return true;", "if (!snapshot || !ownSession) return false;")]),
    ("idle minutes counted as seconds", "src/command/apply.cpp",
     [("*w.idleMinutes) * 60000;", "*w.idleMinutes) * 1000;")]),
    ("a wait's tick stopped by the shutdown tick", "src/schedule/schedule.cpp",
     [("!v.countdownArmed && !v.waits.ticking())", "!v.countdownArmed)")]),
    ("a wait left armed when the switch goes off by hand", "src/schedule/schedule.cpp",
     [("        v.waits = {};\n", "")]),
    ("/cancel leaving a counting warning", "src/command/apply.cpp",
     [("        click(p, warnwin::giveUpButton);", "        (void)0;")]),
    ("/cancel leaving the weekly switch on", "src/command/apply.cpp",
     [("        click(p, mainwin::weeklySwitchButton); // off, remembered", "        (void)0;")]),
    ("/at while the switch is on not remembered", "src/command/apply.cpp",
     [("    } else if (!rememberWeeklySwitch(p, true)) {", "    } else if (false) {")]),
    ("/at without /days ticking nothing", "src/command/apply.cpp",
     [("        if (!any) setChecked(", "        if (false) setChecked(")]),
    ("/action not saved", "src/command/apply.cpp",
     [("    if (!writeSetting(p.platform(), settingsPath(p), s.section, s.key, intText(code)))",
       "    if (false)")]),
    ("lock performed as a power off", "src/power/actions.h",
     [("    {Action::Lock, Request::Lock, 0, 0,", "    {Action::Lock, Request::ExitWindows, 0, 0,")]),
    ("a first start with /hide shown all the same", "src/app/program.cpp",
     [("            mainCanClose(*this); // into the notification area, never shown\n            return true;",
       "            mainCanClose(*this); // into the notification area, never shown")]),
    ("a hand-over without /hide's effect", "src/app/program.cpp",
     [("    if (plan.hide) closeRequest(WindowKind::Main);", "    (void)plan.hide;")]),
    ("a bad hand-over carried out", "src/app/program.cpp",
     [("if (!plan || plan->help || command::checkNow(platform_, *plan)) return command::HandOver::Bad;",
       "if (!plan || plan->help) return command::HandOver::Bad;")]),
    ("a lock closing the programs", "src/power/actions.h",
     [("Request::Lock, 0, 0, false, Privilege::None, true, false,",
       "Request::Lock, 0, 0, false, Privilege::None, true, true,")]),
    ("programs closed whatever the action", "src/warning/warning_window.cpp",
     [("    if (!action || action->closesPrograms) {", "    if (true) {")]),
    ("a log-off stopped by a failed privilege step", "src/power/actions.h",
     [("kEwxLogoff, kEwxLogoff, false, Privilege::Tried,", "kEwxLogoff, kEwxLogoff, false, Privilege::Needed,")]),
    ("a log-off without the privilege step", "src/power/actions.h",
     [("kEwxLogoff, kEwxLogoff, false, Privilege::Tried,", "kEwxLogoff, kEwxLogoff, false, Privilege::None,")]),
    ("every action going on past a failed privilege step", "src/warning/power.cpp",
     [("        action.privilege == Privilege::Needed)", "        false)")]),
    ("error number 0 shown in the failure box", "src/warning/power.cpp",
     [("    if (failure.error != 0)\n", "    if (true)\n")]),
    ("idle counted through a sleep", "src/command/apply.cpp",
     [("    if (v.resumedMs) away = std::min(", "    if (false) away = std::min(")]),
    ("the resume notice ignored", "src/command/apply.cpp",
     [("    v.resumedMs = p.platform().monotonicMs();\n}", "    (void)v;\n}")]),
    ("a sleep between two wait ticks not noticed", "src/command/apply.cpp",
     [("    if (now - v.waitTickMs >= kSleepGapMs) v.resumedMs = now;\n", "")]),
    ("a last-input stamp ahead of now read as 49 days", "src/platform/platform.h",
     [("    return d > 0 ? static_cast<std::uint32_t>(d) : 0;", "    return now - stamp;")]),
    ("an unreadable session taken as another user's", "src/command/command_line.cpp",
     [("        if (!session || *session == *ownSession) return true;",
       "        if (session && *session == *ownSession) return true;")]),
    ("an idle wait left without the shutdown timer's tick", "src/schedule/schedule.h",
     [("    bool ticking() const { return program || idleMinutes || network || processor; }",
       "    bool ticking() const { return program || network || processor; }")]),
    ("quiet waits left without the shutdown timer's tick", "src/schedule/schedule.h",
     [("    bool ticking() const { return program || idleMinutes || network || processor; }",
       "    bool ticking() const { return program || idleMinutes; }")]),
    ("quiet: an interface counter that goes back read as traffic", "src/schedule/quiet.cpp",
     [("            if (b.id == n.id && n.octets >= b.octets) added += n.octets - b.octets;",
       "            if (b.id == n.id) added += n.octets - b.octets;")]),
    ("quiet: processor time busy with its idle part", "src/schedule/quiet.cpp",
     [("    return {0, whole - idle, whole};", "    return {0, whole, whole};")]),
    ("quiet: a minute at the threshold taken as below it", "src/schedule/quiet.cpp",
     [("    if (sumAmount * scale.amount >=\n", "    if (sumAmount * scale.amount >\n")]),
    ("quiet: a minute of five seconds, so a short burst restarts", "src/schedule/quiet.cpp",
     [("constexpr std::size_t kMinuteSamples = 60;", "constexpr std::size_t kMinuteSamples = 5;")]),
    ("quiet: a minute above restarting from its end", "src/schedule/quiet.cpp",
     [("        w.quietSinceMs = w.minute.front().endMs;", "        w.quietSinceMs = nowMs;")]),
    ("quiet: unreadable counters taken as quiet", "src/schedule/quiet.cpp",
     [("        if (!octets) return restartQuiet(w, nowMs); // unknown is never quiet",
       "        if (!octets) return;")]),
    ("a fired wait leaving the others armed", "src/command/apply.cpp",
     [("    w = {};\n    w.countdown = countdown;", "    w.program.reset();\n    w.countdown = countdown;")]),
    ("quiet: the minute's whole left unsummed", "src/schedule/quiet.cpp",
     [("        whole += s.whole;\n", "")]),
    ("quiet: holding one second early", "src/schedule/quiet.cpp",
     [("    return nowMs - w.quietSinceMs >= static_cast<std::int64_t>(w.minutes) * 60000;",
       "    return nowMs - w.quietSinceMs >= static_cast<std::int64_t>(w.minutes) * 60000 - 1000;")]),
    ("quiet: the window not started again after a resume", "src/command/apply.cpp",
     [("    if (q.resumeSeen != v.resumedMs) {", "    if (false) {")]),
    ("waits: any one holding fires", "src/command/apply.cpp",
     [("    bool all() const { return program && idle && network && processor; }",
       "    bool all() const { return program || idle || network || processor; }")]),
    ("quiet: the status line's whole form however wide", "src/command/apply.cpp",
     [("    if (full.size() <= kStatusRoom) return full;", "    return full;")]),
    ("quiet: the status line fitted without the widest network line", "src/ui/text_fit.cpp",
     [('"\\xcd\\xf8\\xcb\\xd9###KB/', '"\\xcd\\xf8\\xcb\\xd9#KB/')]),
    ("/network's threshold read with six digits", "src/command/command_line.cpp",
     [("const auto kb = within(value, 1000000, 7)", "const auto kb = within(value, 1000000, 6)")]),
    ("/cpu's percent bound off by one", "src/command/command_line.cpp",
     [("const auto percent = within(value, 99)", "const auto percent = within(value, 100)")]),
    ("a wait with /countdown or /at", "src/command/command_line.cpp",
     [("            if (goalName && !(goalWaits && waitOpt(def->opt)))",
       "            if (goalName && !waitOpt(def->opt))")]),
    ("waits on one line not together", "src/command/command_line.cpp",
     [("            if (goalName && !(goalWaits && waitOpt(def->opt)))",
       "            if (goalName)")]),
    ("an earlier command line's wait kept", "src/command/apply.cpp",
     [("    if (plan.goal != Goal::None && plan.goal != Goal::Cancel) giveUpLineWaits(p, v);\n", "")]),
    ("an earlier command line's countdown kept", "src/command/apply.cpp",
     [("    if (v.waits.countdown && v.countdownArmed) v.countdownArmed = false;\n", "")]),
    ("a countdown started by hand given up by a command line", "src/command/apply.cpp",
     [("    if (v.waits.countdown && v.countdownArmed) v.countdownArmed = false;",
       "    if (v.countdownArmed) v.countdownArmed = false;")]),
    ("a command line without a goal giving up the last one's", "src/command/apply.cpp",
     [("    if (plan.goal != Goal::None && plan.goal != Goal::Cancel) giveUpLineWaits(p, v);",
       "    if (plan.goal != Goal::Cancel) giveUpLineWaits(p, v);")]),
    ("a fired wait stopping the weekly schedule's tick", "src/command/apply.cpp",
     [("    if (!v.weeklyOn && !v.countdownArmed) p.model().setPeriod(mainwin::shutdownTimer, 0);\n}",
       "    p.model().setPeriod(mainwin::shutdownTimer, 0);\n}")]),
    ("a late Sunday tick not wrapped back to Saturday", "src/schedule/schedule.cpp",
     [("        weekday = weekday == 1 ? 7 : weekday - 1;", "        weekday = weekday - 1;")]),
    ("a lock dropping the refusal of the session's end", "src/warning/own_power_action.cpp",
     [("const bool endsSession = action.request == Request::ExitWindows;",
       "const bool endsSession = action.request != Request::Suspend;")]),
    ("/after's name walked byte by byte", "src/command/command_line.cpp",
     [("    for (std::size_t i = 0; i < s.size(); i += gbk::charLen(s, i)) {",
       "    for (std::size_t i = 0; i < s.size(); ++i) {")]),
    ("arguments without an option read as a command line", "src/command/command_line.cpp",
     [("        if (optionForm(a)) return true;", "        if (!a.empty() || optionForm(a)) return true;")]),
    ("an empty argument read as a command line", "src/command/command_line.cpp",
     [("        if (optionForm(a)) return true;", "        if (a.empty() || optionForm(a)) return true;")]),
    ("a start with options that reads as plain", "src/command/command_line.cpp",
     [("    if (!hasOption) return Start::Plain;", "    if (!hasOption || !anotherRuns) return Start::Plain;")]),
    ("UTF-8 without a mark read as GBK", "src/settings/file_encoding.cpp",
     [("    return utf8BeyondAscii(file) ? Encoding::Utf8WithoutMark : Encoding::Gbk;",
       "    return Encoding::Gbk;")]),
    ("an ASCII file taken for UTF-8", "src/settings/file_encoding.cpp",
     [("        beyond = beyond || len > 1;", "        beyond = true;")]),
    ("overlong UTF-8 taken for UTF-8 without a mark", "src/settings/file_encoding.cpp",
     [("    if ((b == 0xE0 && second < 0xA0) ||", "    if (false ||")]),
    ("a surrogate taken for UTF-8 without a mark", "src/settings/file_encoding.cpp",
     [("(b == 0xED && second >= 0xA0) ||", "false ||")]),
    ("UTF-8 without a mark saved with one", "src/settings/file_encoding.cpp",
     [("    case Encoding::Gbk:\n    case Encoding::Utf8WithoutMark:\n        break;",
       "    case Encoding::Gbk:\n        break;\n    case Encoding::Utf8WithoutMark:\n        return kBomUtf8;")]),
    ("a hand-over carried out inside the handler or box it came in", "src/app/program.cpp",
     [("    pending_.push_back(*plan);\n    return command::HandOver::Taken;",
       "    carryOut(*plan);\n    return command::HandOver::Taken;")]),
    ("a copy without MainWindow refusing /cancel too", "src/app/program.cpp",
     [("    if (!model_.alive(WindowKind::Main) && command::needsMainWindow(*plan))",
       "    if (!model_.alive(WindowKind::Main))")]),
    ("a copy without MainWindow taking a countdown it cannot arm", "src/command/command_line.cpp",
     [("    return plan.action || (plan.goal != Goal::None && plan.goal != Goal::Cancel);",
       "    return plan.action.has_value();")]),
    ("/cancel without MainWindow leaving the warning counting", "src/command/apply.cpp",
     [("        if (plan.goal == Goal::Cancel) giveUpWarning(p);", "        (void)plan;")]),
    ("a usage line wider than the box", "src/command/command_line.cpp",
     [('sleep\\xa1\\xa2\\r\\n  hibernate', 'sleep\\xa1\\xa2hibernate')]),
]


def log(line):
    print(line, flush=True)


def run(cmd, cwd, quiet=True):
    out = subprocess.DEVNULL if quiet else None
    return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=out).returncode == 0


def copy_tree(dest):
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                           capture_output=True, text=True)
    names = files.stdout.splitlines() if files.returncode == 0 else None
    if names is None:  # not a git checkout: everything but the build folders
        names = [str(p.relative_to(ROOT)) for p in ROOT.rglob("*")
                 if p.is_file() and not p.relative_to(ROOT).parts[0].startswith("build")]
    for name in names:
        src, dst = ROOT / name, dest / name
        if not src.is_file():
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        if not dst.exists() or dst.read_bytes() != src.read_bytes():
            shutil.copy2(src, dst)


# The quick verdict: the suite's one program that links the core's libraries, run directly in
# shards side by side, each stopping at its first failure. The full CTest run stays the judge
# of a survivor; the quick run only shortens the way to a failure.
QUICK_FILTER = "-Soak.*"


def suites_of(test_file):
    """The filter for the test suites a test source defines, "" when there is none."""
    if not test_file.is_file():
        return ""
    text = test_file.read_text(encoding="utf-8", errors="replace")
    names = sorted(set(re.findall(r"^\s*TEST(?:_F|_P)?\(\s*(\w+)\s*,", text, re.M)))
    return ":".join(f"{n}.*:*/{n}.*" for n in names)


def likely_first(rel, caught_before):
    """The tests to run before the others for a mistake in source REL: those that caught the
    mistakes before it in the same file, then the suites of the test source named like it. Only
    an order: the rest of the suite runs after them when they all pass."""
    stem = Path(rel).stem
    parts = list(caught_before)
    suites = suites_of(ROOT / "tests" / f"{stem}_test.cpp")
    if suites:
        parts.append(suites)
    return ":".join(parts)


def quick_run(suite, jobs, limit, first=""):
    """None when every shard passes, else (test name or None, what happened)."""
    if first:
        verdict = shards_run(suite, jobs, limit, first + QUICK_FILTER)
        if verdict is not None:
            return verdict
        return shards_run(suite, jobs, limit, "*-" + first + ":" + QUICK_FILTER[1:])
    return shards_run(suite, jobs, limit, QUICK_FILTER)


def shards_run(suite, jobs, limit, gtest_filter):
    shards = []
    for i in range(jobs):
        env = dict(os.environ, GTEST_TOTAL_SHARDS=str(jobs), GTEST_SHARD_INDEX=str(i))
        shards.append(subprocess.Popen(
            [str(suite), "--gtest_fail_fast", "--gtest_filter=" + gtest_filter],
            cwd=suite.parent, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL))
    readers = {}
    outputs = [[] for _ in shards]
    for i, proc in enumerate(shards):
        t = threading.Thread(target=lambda i=i, proc=proc: outputs[i].append(proc.stdout.read()))
        t.start()
        readers[i] = t
    deadline = time.monotonic() + limit
    failing = None
    while True:
        running = [p for p in shards if p.poll() is None]
        bad = [i for i, p in enumerate(shards) if p.poll() not in (None, 0)]
        if bad:
            failing = bad[0]
            break
        if not running:
            break
        if time.monotonic() > deadline:
            for p in running:
                p.kill()
            for t in readers.values():
                t.join()
            return (None, "the suite hangs")
        time.sleep(0.02)
    for p in shards:
        if p.poll() is None:
            p.kill()
        p.wait()
    for t in readers.values():
        t.join()
    if failing is None:
        return None
    text = b"".join(outputs[failing]).decode("utf-8", "replace")
    name = None
    for line in text.splitlines():
        if line.startswith("[  FAILED  ] ") and "." in line:
            name = line[13:].split(" ")[0].rstrip(",")
            break
    if name is None:  # a crash: the test that was running
        started = [l[13:].strip() for l in text.splitlines() if l.startswith("[ RUN      ] ")]
        name = started[-1] if started else None
    return (name, f"exit {shards[failing].returncode}")


def fails_alone(suite, name, limit):
    """Whether the one test, run by itself in a process of its own, fails."""
    try:
        result = subprocess.run([str(suite), "--gtest_filter=" + name], cwd=suite.parent,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL, timeout=limit)
    except subprocess.TimeoutExpired:
        return True
    return result.returncode != 0


class Copy:
    """One copy of the tree with its own build, worked by one worker: mistakes in one copy never
    meet those of another."""

    def __init__(self, work, index, jobs):
        self.tree, self.build = work / str(index) / "tree", work / str(index) / "build"
        self.jobs = jobs
        self.build_cmd = ["cmake", "--build", str(self.build), "-j" + jobs]
        # Every library of the core is linked by this one program; the others are the crash
        # test, the layering tests and the icon check, which no mistake below can change.
        self.suite = self.build / "tests" / "kestrune_tests"
        self.suite_cmd = self.build_cmd + ["--target", "kestrune_tests"]
        # The crash test kills a writer for a minute and the soak runs thirty simulated days;
        # the quicker tests catch every mistake here.
        self.test_cmd = ["ctest", "--test-dir", str(self.build), "-j" + jobs, "--stop-on-failure",
                         "-E", "^crash_|^Soak\\."]
        self.unchanged_verdict = []
        self.caught_in = {}  # file: the tests that caught its mistakes so far, in this copy

    def configure(self, extra):
        self.tree.mkdir(parents=True, exist_ok=True)
        copy_tree(self.tree)
        configure = ["cmake", "-S", str(self.tree), "-B", str(self.build)] + extra
        if shutil.which("ninja") and not (self.build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        return run(configure, ROOT)

    def whole_suite_passes_unchanged(self, path, original):
        """The whole suite of the unchanged tree, built and run once, when a mistake first needs
        it: the quick runs catch nearly every mistake, and the native build has run this suite
        already."""
        if not self.unchanged_verdict:
            mistaken = path.read_bytes()
            path.write_bytes(original)
            try:
                self.unchanged_verdict.append(run(self.build_cmd, ROOT) and run(self.test_cmd, ROOT))
            finally:
                path.write_bytes(mistaken)
        return self.unchanged_verdict[0]

    def judge(self, rel, edits, limit):
        """(None or the problem, how it was caught) for one mistake."""
        path = self.tree / rel
        original = path.read_bytes()
        text = original.decode("utf-8")
        for old, new in edits:
            if text.count(old) != 1:
                return (f"the text to change stands {text.count(old)} times in {rel}: {old!r}", "")
            text = text.replace(old, new)
        path.write_bytes(text.encode("utf-8"))
        try:
            if not run(self.suite_cmd, ROOT):
                return ("does not build", "")
            caught = self.caught_in.setdefault(rel, [])
            verdict = quick_run(self.suite, int(self.jobs), limit, likely_first(rel, caught))
            if verdict is not None and verdict[0] is not None and \
                    fails_alone(self.suite, verdict[0], limit):
                if verdict[0] not in caught:
                    caught.insert(0, verdict[0])
                return (None, f" by {verdict[0]}")
            if verdict is not None and verdict[0] is None:
                return (None, f": {verdict[1]}")
            # Nothing failed quickly, or only in company: the whole suite, as CTest runs it,
            # against the unchanged tree's run of it.
            if not self.whole_suite_passes_unchanged(path, original):
                return ("the unchanged tree does not build or pass its whole suite", "")
            if not run(self.build_cmd, ROOT):
                return ("does not build", "")
            if run(self.test_cmd, ROOT):
                return ("SURVIVED: the suite passes with it", "")
            return (None, " by the whole suite")
        finally:
            path.write_bytes(original)


def main(argv):
    if "--list" in argv:
        for name, _, _ in MUTANTS:
            print(name)
        return 0
    wanted = [a for a in argv if not a.startswith("-")]
    chosen = [m for m in MUTANTS if not wanted or any(w in m[0] for w in wanted)]
    work = Path(os.environ.get("KESTRUNE_MUTANTS_DIR", ROOT / "build" / "mutants"))
    jobs = os.environ.get("KESTRUNE_JOBS", str(os.cpu_count() or 2))
    # Two copies worked side by side: one compiles its file on one core while the other's tests
    # run, which one copy alone leaves idle.
    workers = max(1, int(os.environ.get("KESTRUNE_MUTANT_WORKERS", "2")))
    log("-- copy and configure")
    # Most of a mistake's time is its test run: the suite steps simulated days second by second,
    # which -O1 runs about six times as fast as an unoptimised build, for a compile barely slower.
    # With clang where the machine has it, and GoogleTest's header precompiled: a mistake in a
    # header recompiles every source that includes it, clang does that in about two thirds of
    # g++'s time, a test source with the precompiled header in about half that. Ninja decides
    # what to rebuild in a tenth of a second where make takes seconds, and lld links the test
    # program in a fraction of ld's time. Putting a file back recompiles it: ccache, its cache in
    # the work folder and filled by the first build, gives those objects back at once. The
    # copies share it for the core's sources (paths are taken relative to the work folder); each
    # copy's precompiled header differs, so its test sources miss once. A file put back is newer
    # than the compile that reads it and the precompiled header is one ccache must be told it may
    # hash: the sloppiness admits both, the contents still decide every hit.
    extra = ["-DCMAKE_BUILD_TYPE=", "-DCMAKE_CXX_FLAGS=-O1", "-DKESTRUNE_TEST_PCH=ON"]
    if shutil.which("clang++"):
        extra += ["-DCMAKE_CXX_COMPILER=clang++"]
    if shutil.which("ld.lld"):
        extra += ["-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld"]
    if shutil.which("ccache"):
        extra += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        os.environ.update(CCACHE_DIR=str(work / "ccache"), CCACHE_BASEDIR=str(work),
                          CCACHE_NOHASHDIR="1", CCACHE_SLOPPINESS=
                          "pch_defines,time_macros,include_file_mtime,include_file_ctime")
    copies = [Copy(work, i + 1, jobs) for i in range(workers)]
    if not all(c.configure(extra) for c in copies):
        log("cmake failed")
        return 1
    log("-- build and run the unchanged tree")
    if not all(run(c.suite_cmd, ROOT, quiet=(c is not copies[0])) for c in copies):
        log("the unchanged tree does not build: nothing to compare against")
        return 1
    started = time.monotonic()
    if quick_run(copies[0].suite, int(jobs), 600) is not None:
        log("the unchanged tree does not pass when its tests run directly")
        return 1
    # A mistake that makes a test loop is a failure, as CTest's time limit would make it; the
    # copies share the cores, so each run may take twice as long.
    limit = max(60.0, 10 * workers * (time.monotonic() - started))

    # Mistakes in one file one after another in one copy: the file is compiled once per mistake,
    # not once more to put it back, and the tests that caught one are tried first on the next.
    # A header's mistakes (every source that includes it rebuilt) are handed out first, then the
    # files with the most mistakes, so that no copy is left with a long file at the end.
    groups = {}
    for m in chosen:
        groups.setdefault(m[1], []).append(m)
    queue = sorted(groups.values(), key=lambda g: (not g[0][1].endswith(".h"), -len(g), g[0][1]))
    lock = threading.Lock()
    counts = {"passed": 0, "failed": 0}

    def worker(copy):
        while True:
            with lock:
                if not queue:
                    return
                group = queue.pop(0)
            for name, rel, edits in group:
                started = time.monotonic()
                try:
                    problem, how = copy.judge(rel, edits, limit)
                except Exception as e:  # a fault of this script counts against it, never for it
                    problem, how = f"not judged: {e!r}", ""
                seconds = time.monotonic() - started
                with lock:
                    if problem is None:
                        counts["passed"] += 1
                        log(f"caught    {name} ({seconds:.0f} s{how})")
                    else:
                        counts["failed"] += 1
                        log(f"FAILED    {name}: {problem}")

    log("-- faults")
    threads = [threading.Thread(target=worker, args=(c,)) for c in copies]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for c in copies:
        run(c.suite_cmd, ROOT)  # leave the test program built as the copy stands
    judged = counts["passed"] + counts["failed"]
    if judged != len(chosen):
        log(f"only {judged} of {len(chosen)} mistakes were judged")
        counts["failed"] += len(chosen) - judged
    log(f"mutants: {counts['passed']} passed, {counts['failed']} failed")
    return 0 if counts["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
