#include "command/apply.h"

#include <algorithm>

#include "frame/clock.h"
#include "settings/settings.h"

namespace kestrune::command {
namespace {

constexpr std::string_view kNoEvent = "\xce\xde\xb9\xd8\xbb\xfa\xca\xc2\xbc\xfe"; // 无关机事件
constexpr std::string_view kAwaitProgram =
    "\xb5\xc8\xb4\xfd\xb3\xcc\xd0\xf2\xbd\xe1\xca\xf8\xa3\xba"; // 等待程序结束：
constexpr std::string_view kAwaitIdle = "\xb5\xc8\xb4\xfd\xce\xde\xbc\xfc\xc5\xcc\xca\xf3\xb1\xea"
                                        "\xca\xe4\xc8\xeb\xc2\xfa"; // 等待无键盘鼠标输入满
constexpr std::string_view kMinutes = "\xb7\xd6\xd6\xd3";           // 分钟
constexpr std::string_view kNetwork = "\xcd\xf8\xcb\xd9";           // 网速
constexpr std::string_view kKbBelow = "KB/\xc3\xeb\xb5\xcd\xd3\xda";  // KB/秒低于
constexpr std::string_view kKbUnder = "KB/\xc3\xeb<";                 // KB/秒<
constexpr std::string_view kPercentBelow = "%\xb5\xcd\xd3\xda";     // %低于
constexpr std::string_view kFor = "\xc2\xfa";                         // 满
constexpr std::string_view kMinute = "\xb7\xd6";                      // 分
// The network's whole line in GBK bytes that the status line holds at the reference layout,
// where a digit is wider than half a Chinese character: seven digits in all.
constexpr std::size_t kStatusRoom = 24;
// The widest network average shown: traffic faster than that, about a gigabyte a second, shows
// as it.
constexpr std::int64_t kWidestAverage = 999999;

// Ticks of the wait's one-second timer this far apart mean the computer slept in between (or
// the program stood still): the resume's own notice may come after the first tick.
constexpr std::int64_t kSleepGapMs = 30000;

void click(Frame& p, CtlRef ctl) {
    p.model().userClick(ctl);
}

void setChecked(Frame& p, MainCtl box, bool on) {
    if (p.model().checked(box) != on) click(p, box);
}

// The quiet wait, its threshold and the last minute's average: "网速134KB/秒低于20满5分",
// shortened to "网速134KB/秒<20" where that would not fit; "CPU7%低于10%满3分".
Text quietText(const QuietWait& q) {
    const auto average = quietAverage(q);
    const Text now =
        average ? intText(static_cast<std::int32_t>(std::min(*average, kWidestAverage))) : "?";
    if (q.kind == Quiet::Processor)
        return joinTexts({"CPU", now, kPercentBelow, intText(q.threshold), "%", kFor,
                          intText(q.minutes), kMinute});
    Text full = joinTexts({kNetwork, now, kKbBelow, intText(q.threshold), kFor,
                           intText(q.minutes), kMinute});
    if (full.size() <= kStatusRoom) return full;
    return joinTexts({kNetwork, now, kKbUnder, intText(q.threshold)});
}

// Which of the waits hold now; a wait not armed holds.
struct Held {
    bool program = true, idle = true, network = true, processor = true;
    bool all() const { return program && idle && network && processor; }
};

// The first wait that does not hold yet, in the order /after, /idle, /network, /cpu: what is
// awaited now. Several waits do not fit the line together.
void showWait(Frame& p, const ScheduleState& v, const Held& held) {
    const LineWaits& w = v.waits;
    Text line;
    if (w.program && !held.program)
        line = joinTexts({kAwaitProgram, *w.program});
    else if (w.idleMinutes && !held.idle)
        line = joinTexts({kAwaitIdle, intText(*w.idleMinutes), kMinutes});
    else if (w.network && !held.network)
        line = quietText(*w.network);
    else if (w.processor && !held.processor)
        line = quietText(*w.processor);
    p.model().setCaption(mainwin::statusLine, line);
}

// A quiet wait at the tick: its window starts again after a resume, then takes the second's
// sample.
bool quietTick(Frame& p, const ScheduleState& v, QuietWait& q, std::int64_t now) {
    if (q.resumeSeen != v.resumedMs) {
        q.resumeSeen = v.resumedMs;
        restartQuiet(q, now);
    }
    sampleQuiet(q, p.platform(), now);
    return quietHolds(q, now);
}

QuietWait armQuiet(Frame& p, const ScheduleState& v, Quiet kind, std::int32_t threshold,
                   std::int32_t minutes) {
    QuietWait q;
    q.kind = kind;
    q.threshold = threshold;
    q.minutes = minutes;
    q.resumeSeen = v.resumedMs;
    const std::int64_t now = p.platform().monotonicMs();
    restartQuiet(q, now);
    sampleQuiet(q, p.platform(), now); // the counters the first second counts from
    return q;
}

// How long the user has been away while the computer was awake: the session's time without
// input, counted at most from the last resume.
std::optional<std::int64_t> awayMs(Frame& p, const ScheduleState& v) {
    const auto idle = p.platform().inputIdleMs();
    if (!idle) return std::nullopt;
    std::int64_t away = *idle;
    if (v.resumedMs) away = std::min(away, p.platform().monotonicMs() - *v.resumedMs);
    return away;
}

// What an earlier command line armed gives way to a new one that arms: one goal at a time, as
// the window allows. The weekly schedule, which the window keeps beside a countdown, stays.
void giveUpLineWaits(Frame& p, ScheduleState& v) {
    if (v.waits.countdown && v.countdownArmed) v.countdownArmed = false;
    v.waits = {};
    if (!v.weeklyOn && !v.countdownArmed) {
        p.model().setCaption(mainwin::statusLine, Text(kNoEvent));
        p.model().setPeriod(mainwin::shutdownTimer, 0);
    }
}

void setAction(Frame& p, std::int32_t code) {
    // Saved under the key 保存设置 writes, so the warning performs it from now on.
    const Setting& s = setting::action;
    if (!writeSetting(p.platform(), settingsPath(p), s.section, s.key, intText(code)))
        tellSaveFailed(p, settingsPath(p));
    // Shown where a button shows it; an action without one leaves none checked, as a load does.
    bool shown = false;
    for (const ActionButton& b : kActionButtons) {
        if (codeOf(b.action) != code) continue;
        click(p, b.button);
        shown = true;
    }
    if (!shown)
        for (const ActionButton& b : kActionButtons) p.model().setChecked(b.button, 0);
}

// Types hours, minutes and seconds into the three boxes.
void typeTime(Frame& p, MainCtl hour, MainCtl minute, MainCtl second, const Plan& plan) {
    const MainCtl boxes[] = {hour, minute, second};
    const std::int32_t values[] = {plan.hour, plan.minute, plan.second};
    for (int i = 0; i < 3; ++i)
        p.model().setText(boxes[i], intText(values[i]));
}

void countdown(Frame& p, const Plan& plan) {
    click(p, mainwin::countdownModeButton);
    typeTime(p, mainwin::countdownHoursBox, mainwin::countdownMinutesBox,
             mainwin::countdownSecondsBox, plan);
    click(p, mainwin::startCountdownButton);
}

void weekly(Frame& p, const ScheduleState& v, const Plan& plan) {
    ui::Model& m = p.model();
    click(p, mainwin::timeOfDayModeButton);
    typeTime(p, mainwin::setHourBox, mainwin::setMinuteBox, mainwin::setSecondBox, plan);
    if (plan.days) {
        for (std::size_t i = 0; i < setting::days.size(); ++i)
            setChecked(p, *setting::days[i].control, (*plan.days)[i]);
    } else {
        bool any = false;
        for (const Setting& d : setting::days)
            any = any || m.checked(*d.control);
        if (!any) setChecked(p, weekdayBox(weekdayOf(currentDateTime(p.platform()))), true);
    }
    if (!v.weeklyOn) {
        click(p, mainwin::weeklySwitchButton);
    } else if (!rememberWeeklySwitch(p, true)) {
        // Already on: clicking it off and on would also stop a countdown. What it arms now is
        // remembered as the click would remember it, so a restart arms the new time.
        tellSaveFailed(p, settingsPath(p));
    }
}

void wait(Frame& p, ScheduleState& v, const Plan& plan) {
    LineWaits& w = v.waits;
    if (!plan.program.empty()) w.program = plan.program;
    if (plan.idleMinutes) w.idleMinutes = plan.idleMinutes;
    if (plan.networkKb)
        w.network = armQuiet(p, v, Quiet::Network, plan.networkKb, plan.networkMinutes);
    if (plan.cpuPercent)
        w.processor = armQuiet(p, v, Quiet::Processor, plan.cpuPercent, plan.cpuMinutes);
    v.waitTickMs = p.platform().monotonicMs();
    p.model().setPeriod(mainwin::shutdownTimer, 1000);
    showWait(p, v, Held{false, false, false, false});
}

// A warning still counting is given up; one that has acted is left to close on its own.
void giveUpWarning(Frame& p) {
    const ui::Model& m = p.model();
    if (m.alive(WindowKind::Warning) && m.period(warnwin::countTimer) != 0)
        click(p, warnwin::giveUpButton);
}

void cancel(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();
    giveUpWarning(p);
    v.countdownArmed = false;
    v.waits = {};
    if (v.weeklyOn) {
        click(p, mainwin::weeklySwitchButton); // off, remembered
    } else {
        m.setCaption(mainwin::statusLine, Text(kNoEvent));
        m.setPeriod(mainwin::shutdownTimer, 0);
    }
}

} // namespace

void applyPlan(Frame& p, ScheduleState& v, const Plan& plan) {
    if (!p.model().alive(WindowKind::Main)) {
        // Without MainWindow only the warning is left to give up; what needs its page was
        // refused at the hand-over.
        if (plan.goal == Goal::Cancel) giveUpWarning(p);
        return;
    }
    if (plan.action) setAction(p, *plan.action);
    if (plan.goal != Goal::None && plan.goal != Goal::Cancel) giveUpLineWaits(p, v);
    switch (plan.goal) {
    case Goal::None:
        break;
    case Goal::Countdown:
        countdown(p, plan);
        v.waits.countdown = v.countdownArmed;
        break;
    case Goal::At:
        weekly(p, v, plan);
        break;
    case Goal::After:
    case Goal::Idle:
    case Goal::Network:
    case Goal::Cpu:
        wait(p, v, plan);
        break;
    case Goal::Cancel:
        cancel(p, v);
        break;
    }
}

void resumed(Frame& p, ScheduleState& v) {
    v.resumedMs = p.platform().monotonicMs();
}

void waitTick(Frame& p, ScheduleState& v) {
    LineWaits& w = v.waits;
    if (!w.ticking()) return;
    const std::int64_t now = p.platform().monotonicMs();
    if (now - v.waitTickMs >= kSleepGapMs) v.resumedMs = now;
    v.waitTickMs = now;
    // Every wait that stands is looked at each tick, so each quiet wait takes its second.
    Held held;
    if (w.program) held.program = !programRuns(p.platform(), *w.program);
    if (w.idleMinutes) {
        const auto away = awayMs(p, v);
        held.idle = away && *away >= static_cast<std::int64_t>(*w.idleMinutes) * 60000;
    }
    if (w.network) held.network = quietTick(p, v, *w.network, now);
    if (w.processor) held.processor = quietTick(p, v, *w.processor, now);
    if (!held.all()) {
        showWait(p, v, held);
        return;
    }
    // Every wait fired together: none stays armed.
    const bool countdown = w.countdown;
    w = {};
    w.countdown = countdown;
    p.openWindow(WindowKind::Warning);
    if (!v.weeklyOn && !v.countdownArmed) p.model().setPeriod(mainwin::shutdownTimer, 0);
}

} // namespace kestrune::command
