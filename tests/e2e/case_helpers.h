// What the cases share: reading the clock line and the boxes, waiting on the wall clock, the
// warning's count and the power request a case declares to the harness. Included only by the
// case files (cases_*.cpp), each of which holds one group of cases; cases.cpp lists them all.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cases.h"
#include "driver.h"
#include "kestrune.h"
#include "resources.h"

namespace e2e {

using namespace kst;

inline const wchar_t* const kWeekdays[] = {L"星期日", L"星期一", L"星期二", L"星期三",
                                           L"星期四", L"星期五", L"星期六"};

// The weekday check boxes by SYSTEMTIME's day of the week (0 = Sunday).
inline const Control* const kDayBoxes[] = {&mainwin::选择框7, &mainwin::选择框1, &mainwin::选择框2,
                                           &mainwin::选择框3, &mainwin::选择框4, &mainwin::选择框5,
                                           &mainwin::选择框6};

// A profile file as the program writes it: the lines in code page 936, each ending in CR LF.
inline std::string profileBytes(std::initializer_list<const wchar_t*> lines) {
    std::string out;
    for (const wchar_t* line : lines)
        out += gbk(line) + "\r\n";
    return out;
}

// The file, read until it holds the expected bytes (the program may be writing it meanwhile).
inline void expectFile(const std::wstring& path, const std::string& expected, std::string_view what,
                       int timeoutMs = 3000) {
    std::optional<std::string> actual;
    waitFor([&] { return (actual = tryReadFile(path)) == expected; }, timeoutMs, 50);
    if (!actual) fail(std::string(what) + ": cannot read " + utf8(path));
    if (*actual != expected)
        fail(std::string(what) + " differs: [" + hexBytes(*actual) + "], expected [" +
             hexBytes(expected) + "]");
}

inline std::wstring num(int n) {
    return std::to_wstring(n);
}

// The clock line for a moment: the date, the time without its zero tail, the weekday name.
inline std::wstring clockLine(const SYSTEMTIME& t) {
    std::wstring s = num(t.wYear) + L"年" + num(t.wMonth) + L"月" + num(t.wDay) + L"日";
    if (t.wSecond != 0)
        s += num(t.wHour) + L"时" + num(t.wMinute) + L"分" + num(t.wSecond) + L"秒";
    else if (t.wMinute != 0)
        s += num(t.wHour) + L"时" + num(t.wMinute) + L"分";
    else if (t.wHour != 0)
        s += num(t.wHour) + L"时";
    return s + kWeekdays[t.wDayOfWeek];
}

inline SYSTEMTIME localNow() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

// Local time as seconds of a day-independent scale, for waits on the wall clock.
inline std::int64_t secondsOf(const SYSTEMTIME& t) {
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    ULARGE_INTEGER u{};
    u.LowPart = f.dwLowDateTime;
    u.HighPart = f.dwHighDateTime;
    return static_cast<std::int64_t>(u.QuadPart / 10000000ULL);
}

inline SYSTEMTIME plusSeconds(const SYSTEMTIME& t, int seconds) {
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    ULARGE_INTEGER u{};
    u.LowPart = f.dwLowDateTime;
    u.HighPart = f.dwHighDateTime;
    u.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    f.dwLowDateTime = u.LowPart;
    f.dwHighDateTime = u.HighPart;
    SYSTEMTIME out{};
    FileTimeToSystemTime(&f, &out);
    return out;
}

inline std::string timeText(const SYSTEMTIME& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
                  t.wMilliseconds);
    return buf;
}

// A moment a little ahead whose day is today, so a case never straddles midnight.
inline SYSTEMTIME momentAhead(int seconds) {
    SYSTEMTIME now = localNow();
    SYSTEMTIME at = plusSeconds(now, seconds);
    if (at.wDay != now.wDay) {
        say("  waiting for midnight to pass");
        waitFor([&] { return localNow().wDay == at.wDay; }, (seconds + 2) * 1000, 200);
        at = plusSeconds(localNow(), seconds);
    }
    return at;
}

// The clock line follows the clock: rewritten once a second, it shows this second or the one
// before, and moves on.
inline void expectClockTicking(const Program& p) {
    HWND clock = p.find(mainwin::标签2);
    std::wstring seen;
    const auto current = [&] {
        const SYSTEMTIME before = localNow();
        seen = textOf(clock);
        const SYSTEMTIME after = localNow();
        return seen == clockLine(after) || seen == clockLine(before) ||
               seen == clockLine(plusSeconds(before, -1));
    };
    // Waited for before the message is made: it names what was seen last.
    const bool ok = waitFor(current, 3000);
    expect(ok, "the clock line reads \"" + utf8(seen) + "\", expected \"" +
                   utf8(clockLine(localNow())) + "\"");
    const std::wstring first = seen;
    expect(waitFor([&] { return textOf(clock) != first; }, 2500) && current(),
           "the clock line did not move on from \"" + utf8(first) + "\"");
}

// The three boxes of the time of day, on the current page 0.
inline void expectTimes(const Program& p, const wchar_t* hour, const wchar_t* minute,
                        const wchar_t* second) {
    p.expectText(mainwin::编辑框1, hour, 0);
    p.expectText(mainwin::编辑框2, minute, 0);
    p.expectText(mainwin::编辑框3, second, 0);
}

inline void expectChecked(const Program& p, const Control& c, bool on) {
    expect(p.checked(c) == on, std::string(c.name) + (on ? " is not checked" : " is checked"));
}

// The action page, looked at as a user would, by its tab, then page 0 again: the action's
// radio button (1 "关闭计算机", 2 "重启计算机", 3 "注销计算机") and the lead time.
inline void expectActionPage(const Program& p, int action, std::wstring_view lead) {
    p.selectPage(mainwin::选择夹1, 1);
    expectChecked(p, mainwin::单选框1, action == 1);
    expectChecked(p, mainwin::单选框2, action == 2);
    expectChecked(p, mainwin::单选框3, action == 3);
    p.expectText(mainwin::编辑框4, lead, 0);
    p.selectPage(mainwin::选择夹1, 0);
}

// The weekday boxes, Sunday first.
inline void expectDays(const Program& p, const bool (&tickedSundayFirst)[7]) {
    for (int d = 0; d < 7; ++d)
        expectChecked(p, *kDayBoxes[d], tickedSundayFirst[d]);
}

inline void expectShown(const Program& p, const Control& c, bool on) {
    expect(p.visible(c) == on, std::string(c.name) + (on ? " is not shown" : " is shown"));
}

inline void expectRect(HWND h, const RECT& want, std::string_view what) {
    const RECT r = screenRect(h);
    if (!EqualRect(&r, &want)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, ": (%ld,%ld)-(%ld,%ld), expected (%ld,%ld)-(%ld,%ld)",
                      r.left, r.top, r.right, r.bottom, want.left, want.top, want.right,
                      want.bottom);
        fail(std::string(what) + buf);
    }
}

inline std::string msText(std::int64_t ms) {
    return std::to_string(ms);
}

// The one power request the program must make, and the span of the tick clock (the clock of
// Wine's trace) in which it must come; the harness finds it in the trace.
inline void declarePowerRequest(std::string_view call, std::int64_t fromMs, std::int64_t toMs) {
    say("@power " + std::string(call) + " between " + msText(fromMs) + " " + msText(toMs));
}

// A forced power request makes Wine end every process of the session, this driver included:
// a driver still here when the wait is over saw no end of the session.
[[noreturn]] inline void awaitSessionEnd(const Program& p, int timeoutMs) {
    say("@await-end");
    p.ended(timeoutMs);
    sleepMs(3000);
    fail(p.ended() ? "the program ended, but not the session"
                   : "the program made no power request that ended the session");
}

struct WarningTick {
    std::wstring left, close;
    std::int64_t atMs;
};

// The next texts of WarningWindow's labels once 标签1 has changed from previous.
inline WarningTick nextWarningTick(const Program& p, HWND warning, std::wstring_view previous,
                                   int timeoutMs = 3000) {
    HWND left = p.find(warning, warnwin::标签1);
    std::wstring text;
    if (!waitFor([&] { return (text = textOf(left)) != previous; }, timeoutMs, 10))
        fail("WarningWindow's count stood at \"" + utf8(previous) + "\"");
    return {text, textOf(p.find(warning, warnwin::标签2)), nowMs()};
}

inline void expectWarningTick(const WarningTick& t, int left) {
    expectText(t.left, L"剩余时间：" + num(left) + L"秒", "WarningWindow's 标签1");
    expectText(t.close, L"本机P2P下载距离关闭还有：" + num(left - 15) + L"秒",
               "WarningWindow's 标签2");
}

// WarningWindow as it opens: caption, size, centred, on top, buttons, labels not yet written.
inline HWND expectWarningWindow(const Program& p, int timeoutMs) {
    HWND w = p.waitWindow(kWarningCaption, timeoutMs);
    expect(w != nullptr, "WarningWindow did not open");
    expect(waitFor([&] { return shown(w); }, 3000), "WarningWindow is not shown");
    expectRect(w, centredRect(242, 172), "WarningWindow, centred at 242 x 172");
    expect((GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0,
           "WarningWindow is not always on top");
    expect(!(GetWindowLongPtrW(w, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)),
           "WarningWindow's frame is not fixed without minimize and maximize buttons");
    // Its own taskbar button: no owner.
    expect(GetWindow(w, GW_OWNER) == nullptr, "WarningWindow has an owner");
    expect(waitFor([&] { return hasTaskbarButton(w); }, 3000),
           "WarningWindow has no taskbar button");
    expectText(textOf(p.find(w, warnwin::按钮1)), L"立即关机", "WarningWindow's 按钮1");
    expectText(textOf(p.find(w, warnwin::按钮2)), L"放弃关机", "WarningWindow's 按钮2");
    return w;
}

// Arms a countdown of h:m:s by the countdown page; the moment of the click.
inline std::int64_t startCountdown(const Program& p, int h, int m, int s) {
    p.click(mainwin::单选框_倒计时);
    expect(waitFor([&] { return p.visible(mainwin::确定按钮); }, 3000),
           "\"倒计时\" did not show \"开始倒计时\"");
    expectShown(p, mainwin::选择夹2, true);
    expectShown(p, mainwin::选择夹1, false);
    expectShown(p, mainwin::保存, false);
    expectShown(p, mainwin::按钮_定时保存, false);
    p.expectText(mainwin::确定按钮, L"开始倒计时", 0);
    const std::pair<const Control*, int> fields[] = {
        {&mainwin::时, h}, {&mainwin::分, m}, {&mainwin::秒, s}};
    for (const auto& [box, value] : fields) {
        if (p.text(*box) == num(value)) continue;
        p.type(*box, num(value));
        p.expectText(*box, num(value));
    }
    const std::int64_t at = nowMs();
    p.click(mainwin::确定按钮);
    return at;
}

// A program left without MainWindow: "退出" pressed while its warning counts. The warning.
inline HWND warningWithoutMainWindow(const Program& p) {
    startCountdown(p, 0, 0, 1);
    HWND w = expectWarningWindow(p, 5000);
    HWND main = p.main();
    p.click(mainwin::按钮1);
    expect(waitFor([&] { return !IsWindow(main); }, 3000), "\"退出\" did not close MainWindow");
    return w;
}

// The worked example of close.ini as MainWindow shows it: Sunday, Tuesday and Thursday ticked,
// 7:5:9, log-off, 25 s of warning.
inline void expectWorkedExampleShown(const Program& p) {
    const bool ticked[7] = {true, false, true, false, true, false, false}; // Sunday first
    expectDays(p, ticked);
    expectTimes(p, L"7", L"5", L"9");
    expectActionPage(p, 3, L"25");
}

// The cases, by the file that holds them.
// cases_startup.cpp
void startupDefaults(const Env& env);
void startupShowsSettings(const Env& env);

// cases_settings.cpp
void settingsWorkedExample(const Env& env);
void settingsInvalidHour(const Env& env);
void settingsUnicodeFile(const Env& env);
void settingsUtf8WithoutMark(const Env& env);

// cases_tray.cpp
void trayIcon(const Env& env);
void hotkeyF9(const Env& env);
void secondStart(const Env& env);
void secondStartWithoutMainWindow(const Env& env);

// cases_warning.cpp
void countdownRestart(const Env& env);
void powerOffNow(const Env& env);
void absentActionTakesThePagesChoice(const Env& env);
void suspendAction(const Env& env);
void hibernateAction(const Env& env);
void warningEsc(const Env& env);
void quitWhileWarning(const Env& env);

// cases_weekly.cpp
void weeklyToday(const Env& env);
void timeZoneChange(const Env& env);
void weeklyNotToday(const Env& env);
void weeklyOtherHour(const Env& env);
void weeklyRestart(const Env& env);
void weeklyRestarted(const Env& env);
void schedulePages(const Env& env);

// cases_alarm.cpp
void alarm(const Env& env);

// cases_session.cpp
void sessionEndRefused(const Env& env);

// cases_command.cpp
void commandFirstCountdown(const Env& env);
void commandHandOver(const Env& env);
void commandCancel(const Env& env);
void commandAtHide(const Env& env);
void commandAfter(const Env& env);
void commandLock(const Env& env);
void commandIdle(const Env& env);
void commandNetwork(const Env& env);
void commandAfterNetwork(const Env& env);
void commandHelp(const Env& env);
void commandRefusedWithoutMainWindow(const Env& env);
void commandCancelWithoutMainWindow(const Env& env);
void commandHandOverSaveFails(const Env& env);
void commandFailureBoxOutlivesTheWindows(const Env& env);
void commandTwoDigitBoxes(const Env& env);
void commandBadInput(const Env& env);
void commandStrayArgument(const Env& env);

// cases_planted.cpp
void plantedDlls(const Env& env);

// cases_bad_ini.cpp
void badIniLarge(const Env& env);
void badIniRandom(const Env& env);
void badIniGbk(const Env& env);
void badIniLongValue(const Env& env);
void settingsUnwritable(const Env& env);

// cases_soak.cpp
void soak(const Env& env);

} // namespace e2e
