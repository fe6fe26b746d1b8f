// The cases, one fresh program each. A case drives the program only through its windows, as
// a user would, and reads back what a user would see and what the program left on the disk;
// what it asked of the system (power requests) the harness reads from Wine's trace.
#include "cases.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "kestrune.h"
#include "resources.h"

namespace e2e {
namespace {

using namespace kst;

// ---- helpers ------------------------------------------------------------------------------

const wchar_t* const kWeekdays[] = {L"星期日", L"星期一", L"星期二", L"星期三",
                                    L"星期四", L"星期五", L"星期六"};

// The weekday check boxes by SYSTEMTIME's day of the week (0 = Sunday).
const Control* const kDayBoxes[] = {&mainwin::选择框7, &mainwin::选择框1, &mainwin::选择框2,
                                    &mainwin::选择框3, &mainwin::选择框4, &mainwin::选择框5,
                                    &mainwin::选择框6};

// A profile file as the program writes it: the lines in code page 936, each ending in CR LF.
std::string profileBytes(std::initializer_list<const wchar_t*> lines) {
    std::string out;
    for (const wchar_t* line : lines)
        out += gbk(line) + "\r\n";
    return out;
}

// The file, read until it holds the expected bytes (the program may be writing it meanwhile).
void expectFile(const std::wstring& path, const std::string& expected, std::string_view what,
                int timeoutMs = 3000) {
    std::optional<std::string> actual;
    waitFor([&] { return (actual = tryReadFile(path)) == expected; }, timeoutMs, 50);
    if (!actual) fail(std::string(what) + ": cannot read " + utf8(path));
    if (*actual != expected)
        fail(std::string(what) + " differs: [" + hexBytes(*actual) + "], expected [" +
             hexBytes(expected) + "]");
}

std::wstring num(int n) {
    return std::to_wstring(n);
}

// The clock line for a moment: the date, the time without its zero tail, the weekday name.
std::wstring clockLine(const SYSTEMTIME& t) {
    std::wstring s = num(t.wYear) + L"年" + num(t.wMonth) + L"月" + num(t.wDay) + L"日";
    if (t.wSecond != 0)
        s += num(t.wHour) + L"时" + num(t.wMinute) + L"分" + num(t.wSecond) + L"秒";
    else if (t.wMinute != 0)
        s += num(t.wHour) + L"时" + num(t.wMinute) + L"分";
    else if (t.wHour != 0)
        s += num(t.wHour) + L"时";
    return s + kWeekdays[t.wDayOfWeek];
}

SYSTEMTIME localNow() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

// Local time as seconds of a day-independent scale, for waits on the wall clock.
std::int64_t secondsOf(const SYSTEMTIME& t) {
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    ULARGE_INTEGER u{};
    u.LowPart = f.dwLowDateTime;
    u.HighPart = f.dwHighDateTime;
    return static_cast<std::int64_t>(u.QuadPart / 10000000ULL);
}

SYSTEMTIME plusSeconds(const SYSTEMTIME& t, int seconds) {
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

std::string timeText(const SYSTEMTIME& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
                  t.wMilliseconds);
    return buf;
}

// A moment a little ahead whose day is today, so a case never straddles midnight.
SYSTEMTIME momentAhead(int seconds) {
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
void expectClockTicking(const Program& p) {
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
void expectTimes(const Program& p, const wchar_t* hour, const wchar_t* minute,
                 const wchar_t* second) {
    p.expectText(mainwin::编辑框1, hour, 0);
    p.expectText(mainwin::编辑框2, minute, 0);
    p.expectText(mainwin::编辑框3, second, 0);
}

void expectChecked(const Program& p, const Control& c, bool on) {
    expect(p.checked(c) == on, std::string(c.name) + (on ? " is not checked" : " is checked"));
}

// The action page, looked at as a user would, by its tab, then page 0 again: the action's
// radio button (1 "关闭计算机", 2 "重启计算机", 3 "注销计算机") and the lead time.
void expectActionPage(const Program& p, int action, std::wstring_view lead) {
    p.selectPage(mainwin::选择夹1, 1);
    expectChecked(p, mainwin::单选框1, action == 1);
    expectChecked(p, mainwin::单选框2, action == 2);
    expectChecked(p, mainwin::单选框3, action == 3);
    p.expectText(mainwin::编辑框4, lead, 0);
    p.selectPage(mainwin::选择夹1, 0);
}

// The weekday boxes, Sunday first.
void expectDays(const Program& p, const bool (&tickedSundayFirst)[7]) {
    for (int d = 0; d < 7; ++d)
        expectChecked(p, *kDayBoxes[d], tickedSundayFirst[d]);
}

void expectShown(const Program& p, const Control& c, bool on) {
    expect(p.visible(c) == on, std::string(c.name) + (on ? " is not shown" : " is shown"));
}

void expectRect(HWND h, const RECT& want, std::string_view what) {
    const RECT r = screenRect(h);
    if (!EqualRect(&r, &want)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, ": (%ld,%ld)-(%ld,%ld), expected (%ld,%ld)-(%ld,%ld)",
                      r.left, r.top, r.right, r.bottom, want.left, want.top, want.right,
                      want.bottom);
        fail(std::string(what) + buf);
    }
}

// ---- start-up -----------------------------------------------------------------------------

void startupDefaults(const Env& env) {
    removeFile(dirOf(env.exe) + L"\\close.ini");
    Program p(env.exe);
    HWND w = p.main();
    expectText(textOf(w), kMainCaption, "MainWindow's caption");
    expectRect(w, centredRect(387, 272), "MainWindow, centred at 387 x 272");
    expect(!p.window(kWarningCaption) && !p.window(kAlarmCaption), "a second window is open");

    expect(p.currentPage(mainwin::选择夹1) == 0, "page 0 of 选择夹1 is not the current one");
    expectShown(p, mainwin::选择夹1, true);
    expectShown(p, mainwin::选择夹2, false);
    expectShown(p, mainwin::确定按钮, false);
    expectShown(p, mainwin::时, false);
    const std::pair<const Control*, const wchar_t*> captions[] = {
        {&mainwin::单选框_指定时间, L"指定时间"},
        {&mainwin::单选框_倒计时, L"倒计时"},
        {&mainwin::应用, L"开启自动关机"},
        {&mainwin::保存, L"保存设置"},
        {&mainwin::按钮_定时保存, L"定时保存"},
        {&mainwin::按钮_隐藏, L"隐藏"},
        {&mainwin::按钮1, L"退出"},
        {&mainwin::标签5, L"热键呼出请按F9"},
        {&mainwin::标签1, L"关机时间"},
        {&mainwin::标签7, L""},
        {&mainwin::编辑框1, L"21"},
        {&mainwin::编辑框2, L"00"},
        {&mainwin::编辑框3, L"00"},
    };
    for (const auto& [c, text] : captions)
        p.expectText(*c, text, 0);
    for (const Control* c : {&mainwin::应用, &mainwin::保存, &mainwin::按钮_定时保存,
                             &mainwin::编辑框1, &mainwin::编辑框2, &mainwin::编辑框3})
        expectShown(p, *c, true);
    for (int d = 0; d < 7; ++d) {
        p.expectText(*kDayBoxes[d], kWeekdays[d], 0);
        expectShown(p, *kDayBoxes[d], true);
        expectChecked(p, *kDayBoxes[d], false);
    }
    expectChecked(p, mainwin::单选框_指定时间, false);
    expectChecked(p, mainwin::单选框_倒计时, false);
    HWND spin = p.spinOf(mainwin::编辑框1);
    expect(shown(spin), "the spin button of 编辑框1 is not shown");
    const Place spinPlace = placeIn(spin, GetParent(spin));
    expect(spinPlace.w == 18, "the spin button of 编辑框1 is " + std::to_string(spinPlace.w) +
                                  " pixels wide, expected 18");
    // The action page is not the current one: its controls are hidden; on it, "关闭计算机" is
    // checked and the lead time is 10.
    expectShown(p, mainwin::编辑框4, false);
    expectShown(p, mainwin::单选框1, false);
    expectActionPage(p, 1, L"10");

    // A fixed frame with a close box and a minimize button only; no taskbar button (it has
    // an owner); the green background.
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    expect((style & WS_MINIMIZEBOX) && !(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME) &&
               (style & WS_SYSMENU),
           "MainWindow's frame is not fixed with a minimize button only");
    expect(GetWindow(w, GW_OWNER) != nullptr && !shown(GetWindow(w, GW_OWNER)),
           "MainWindow has no invisible owner");
    expect(!hasTaskbarButton(w), "MainWindow has a taskbar button");
    POINT free{85, 5}; // between the radio buttons and the clock line
    ClientToScreen(w, &free);
    HDC screen = GetDC(nullptr);
    const COLORREF background = GetPixel(screen, free.x, free.y);
    ReleaseDC(nullptr, screen);
    expect(background == RGB(128, 224, 0), "MainWindow's background is not RGB(128, 224, 0)");

    expectClockTicking(p);

    waitTrayIcons(0, "at start");
    p.quit();
    waitTrayIcons(0, "after \"退出\"");
}

void startupShowsSettings(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(
        folder + L"\\close.ini",
        profileBytes({L"[关机列表]", L"星期一=N", L"星期二=Y", L"星期三=N", L"星期四=Y",
                      L"星期五=N", L"星期六=N", L"星期日=Y", L"[关机操作]", L"关机方式=3",
                      L"[关机时间]", L"小时=7", L"分钟=5", L"秒=9", L"[提醒时间]", L"秒=25"}));
    Program p(env.exe);
    const bool ticked[7] = {true, false, true, false, true, false, false}; // Sunday first
    expectDays(p, ticked);
    expectTimes(p, L"7", L"5", L"9");
    expectActionPage(p, 3, L"25");
    p.quit();
}

// ---- settings -----------------------------------------------------------------------------

// The first save of a folder, made by clicking and typing: Monday to Friday, 21:00:00, lead
// time 10, "关闭计算机".
void settingsWorkedExample(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    removeFile(folder + L"\\close.ini");
    Program p(env.exe);
    for (const Control* c : {&mainwin::选择框1, &mainwin::选择框2, &mainwin::选择框3,
                             &mainwin::选择框4, &mainwin::选择框5}) {
        p.click(*c);
        waitFor([&] { return p.checked(*c); }, 2000);
        expectChecked(p, *c, true);
    }
    // A click on a ticked box unticks it again.
    p.click(mainwin::选择框6);
    waitFor([&] { return p.checked(mainwin::选择框6); }, 2000);
    p.click(mainwin::选择框6);
    waitFor([&] { return !p.checked(mainwin::选择框6); }, 2000);
    expectChecked(p, mainwin::选择框6, false);

    // The hour box takes digits only; its arrows count and wrap.
    p.type(mainwin::编辑框1, L"2x0");
    p.expectText(mainwin::编辑框1, L"20");
    p.spin(mainwin::编辑框1, true);
    p.expectText(mainwin::编辑框1, L"21");
    p.spin(mainwin::编辑框3, false);
    p.expectText(mainwin::编辑框3, L"59");
    p.spin(mainwin::编辑框3, true);
    p.expectText(mainwin::编辑框3, L"0");

    // The action page: radio buttons exclude each other within their group only.
    p.selectPage(mainwin::选择夹1, 1);
    expectShown(p, mainwin::编辑框4, true);
    expectShown(p, mainwin::编辑框1, false);
    p.click(mainwin::单选框2);
    waitFor([&] { return p.checked(mainwin::单选框2); }, 2000);
    expectChecked(p, mainwin::单选框2, true);
    expectChecked(p, mainwin::单选框1, false);
    p.click(mainwin::单选框1);
    waitFor([&] { return p.checked(mainwin::单选框1); }, 2000);
    expectChecked(p, mainwin::单选框1, true);
    expectChecked(p, mainwin::单选框2, false);
    expectChecked(p, mainwin::单选框_指定时间, false);
    p.expectText(mainwin::编辑框4, L"10", 0);

    p.click(mainwin::保存);
    expectFile(
        folder + L"\\close.ini",
        profileBytes({L"[关机列表]", L"星期一=Y", L"星期二=Y", L"星期三=Y", L"星期四=Y",
                      L"星期五=Y", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                      L"[关机时间]", L"小时=21", L"分钟=0", L"秒=0", L"[提醒时间]", L"秒=10"}),
        "close.ini after the first save");
    p.quit();
}

void settingsInvalidHour(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    removeFile(folder + L"\\close.ini");
    Program p(env.exe);
    p.type(mainwin::编辑框1, L"24");
    p.expectText(mainwin::编辑框1, L"24");
    p.click(mainwin::保存);

    HWND box = p.waitWindow(kMessageCaption, 5000);
    expect(box != nullptr, "no message box captioned \"信息：\" after saving hour 24");
    std::vector<std::wstring> texts;
    std::vector<HWND> buttons;
    for (HWND c : children(box)) {
        const std::wstring cls = classOf(c);
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && !textOf(c).empty()) texts.push_back(textOf(c));
        if (_wcsicmp(cls.c_str(), L"Button") == 0 && shown(c)) buttons.push_back(c);
    }
    expect(texts.size() == 1, "the message box holds " + std::to_string(texts.size()) + " texts");
    expectText(texts[0], L"时间输入格式不正确，请重新输入", "the message box's text");
    expect(buttons.size() == 1,
           "the message box has " + std::to_string(buttons.size()) + " buttons, expected one (OK)");
    for (HWND c : children(box)) {
        if (_wcsicmp(classOf(c).c_str(), L"Static") != 0 ||
            (GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON || !shown(c))
            continue;
        DWORD_PTR icon = 0;
        SendMessageTimeoutW(c, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon);
        expect(icon == 0, "the message box shows an icon");
    }
    // Task-modal without an owner: the program's windows wait behind it.
    expect(GetWindow(box, GW_OWNER) == nullptr, "the message box has an owner");
    expect(!IsWindowEnabled(p.main()), "MainWindow takes input while the message box waits");

    // The program's timers go on while the box waits: the clock line keeps changing.
    HWND clock = p.find(mainwin::标签2);
    const std::wstring before = textOf(clock);
    expect(waitFor([&] { return textOf(clock) != before; }, 3000),
           "the clock line stood still while the message box was shown");
    expect(IsWindow(box) && shown(box), "the message box went away by itself");

    clickWindow(buttons[0]);
    expect(waitFor([&] { return !IsWindow(box); }, 3000), "the message box did not close on OK");
    expect(waitFor([&] { return IsWindowEnabled(p.main()) != FALSE; }, 3000),
           "MainWindow stays disabled after the message box");
    // Days, action and lead time are written; the time of day is not.
    expectFile(folder + L"\\close.ini",
               profileBytes({L"[关机列表]", L"星期一=N", L"星期二=N", L"星期三=N", L"星期四=N",
                             L"星期五=N", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                             L"[提醒时间]", L"秒=10"}),
               "close.ini after a save with hour 24");
    p.quit();
}

// ---- tray icon and F9 ---------------------------------------------------------------------

void trayIcon(const Env& env) {
    Program p(env.exe);
    HWND w = p.main();
    const RECT home = screenRect(w);
    waitTrayIcons(0, "at start");

    // The close box only hides the window, into the notification area.
    const POINT closeBox = titleBarPoint(w, HTCLOSE);
    expect(closeBox.x >= 0, "MainWindow has no close box");
    click(closeBox);
    expect(waitFor([&] { return !shown(w); }, 3000), "the close box did not hide MainWindow");
    expect(!p.ended(500), "the close box ended the program");
    std::vector<TrayIcon> icons = waitTrayIcons(1, "after the close box");
    expectText(trayTip(icons[0]), L"Kestrune软件", "the icon's tip after the close box");

    // A click brings it back where it was; that moves nothing, so the icon stays...
    clickTrayIcon(icons[0]);
    expect(waitFor([&] { return shown(w); }, 3000), "a click on the icon did not show MainWindow");
    expectRect(w, home, "MainWindow shown again");
    sleepMs(500);
    icons = waitTrayIcons(1, "after a click showed the window");
    // ...and the next click hides the window again, with the other tip.
    clickTrayIcon(icons[0]);
    expect(waitFor([&] { return !shown(w); }, 3000), "a second click did not hide MainWindow");
    icons = waitTrayIcons(1, "after a click hid the window");
    expectText(trayTip(icons[0]), L"Kestrune", "the icon's tip after a click hid the window");
    clickTrayIcon(icons[0]);
    expect(waitFor([&] { return shown(w); }, 3000), "a third click did not show MainWindow");

    // Minimising hides it at once into the notification area; a click restores it, active,
    // and the icon goes.
    const POINT minimise = titleBarPoint(w, HTMINBUTTON);
    expect(minimise.x >= 0, "MainWindow has no minimize button");
    click(minimise);
    expect(waitFor([&] { return !shown(w); }, 3000), "minimising did not hide MainWindow");
    icons = waitTrayIcons(1, "after minimising");
    expectText(trayTip(icons[0]), L"Kestrune软件", "the icon's tip after minimising");
    clickTrayIcon(icons[0]);
    expect(waitFor([&] { return shown(w) && !IsIconic(w); }, 3000),
           "a click on the icon did not restore MainWindow");
    expectRect(w, home, "MainWindow restored");
    expect(waitFor([&] { return GetForegroundWindow() == w; }, 3000),
           "the restored MainWindow is not the active window");
    waitTrayIcons(0, "after a click restored the window");
    p.quit();
}

void hotkeyF9(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(folder + L"\\close.ini",
              profileBytes({L"[关机时间]", L"小时=7", L"分钟=5", L"秒=9"}));
    Program p(env.exe);
    HWND w = p.main();
    const RECT centred = centredRect(387, 272);
    p.expectText(mainwin::编辑框1, L"7", 0);

    // Moved away by its title bar, changed without a save, then hidden by "隐藏".
    const RECT r = screenRect(w);
    drag({r.left + 60, r.top + 10}, {r.left - 140, r.top - 140});
    const auto atCentre = [&] {
        const RECT now = screenRect(w);
        return EqualRect(&centred, &now) != 0;
    };
    expect(waitFor([&] { return !atCentre(); }, 3000),
           "dragging the title bar did not move MainWindow");
    p.type(mainwin::编辑框1, L"12");
    p.expectText(mainwin::编辑框1, L"12");
    p.click(mainwin::按钮_隐藏);
    expect(waitFor([&] { return !shown(w); }, 3000), "\"隐藏\" did not hide MainWindow");
    waitTrayIcons(0, "after \"隐藏\"");

    pressKey(VK_F9);
    expect(waitFor([&] { return shown(w); }, 3000), "F9 did not show the hidden MainWindow");
    waitFor(atCentre, 3000);
    expectRect(w, centred, "MainWindow after F9");
    p.expectText(mainwin::编辑框1, L"7");
    p.expectText(mainwin::编辑框2, L"5");
    p.expectText(mainwin::编辑框3, L"9");

    // Shown and centred already: F9 only reloads.
    p.type(mainwin::编辑框1, L"13");
    p.expectText(mainwin::编辑框1, L"13");
    pressKey(VK_F9);
    p.expectText(mainwin::编辑框1, L"7");
    expectRect(w, centred, "MainWindow after a second F9");
    waitTrayIcons(0, "after F9");
    p.quit();
}

// Started again while it runs: the running copy's MainWindow comes forward, restored, active,
// where the user left it and with its boxes as they were; the second start ends at once with exit
// code 0 and never shows a window of its own.
void secondStart(const Env& env) {
    Program p(env.exe);
    HWND w = p.main();
    const RECT r = screenRect(w);
    drag({r.left + 60, r.top + 10}, {r.left - 100, r.top - 80});
    expect(waitFor([&] { return screenRect(w).left != r.left; }, 3000),
           "dragging the title bar did not move MainWindow");
    sleepMs(300);
    const RECT home = screenRect(w);
    p.type(mainwin::编辑框1, L"12");
    p.expectText(mainwin::编辑框1, L"12");

    const auto startAgain = [&](std::string_view when) {
        Process second = startProcess(env.exe, moduleDir());
        const bool ended = hasEnded(second.handle, 15000);
        const DWORD code = exitCodeOf(second.handle);
        const bool ownWindows = !topWindows(second.pid).empty();
        endProcess(second);
        expect(ended, "a second start " + std::string(when) + " did not end");
        expect(code == 0, "a second start " + std::string(when) + " ended with exit code " +
                              std::to_string(code));
        expect(!ownWindows, "a second start " + std::string(when) + " showed a window");
        expect(waitFor([&] { return shown(w) && !IsIconic(w); }, 3000),
               "a second start " + std::string(when) + " did not show MainWindow");
        expectRect(w, home, "MainWindow after a second start " + std::string(when));
        expect(waitFor([&] { return GetForegroundWindow() == w; }, 3000),
               "MainWindow is not the active window after a second start " + std::string(when));
        p.expectText(mainwin::编辑框1, L"12");
    };

    const POINT minimise = titleBarPoint(w, HTMINBUTTON);
    expect(minimise.x >= 0, "MainWindow has no minimize button");
    click(minimise);
    expect(waitFor([&] { return !shown(w); }, 3000), "minimising did not hide MainWindow");
    waitTrayIcons(1, "after minimising");
    startAgain("while minimised");
    waitTrayIcons(0, "after a second start restored the window");

    p.click(mainwin::按钮_隐藏);
    expect(waitFor([&] { return !shown(w); }, 3000), "\"隐藏\" did not hide MainWindow");
    startAgain("while hidden");

    startAgain("while shown");
    std::vector<HWND> mains;
    EnumWindows(
        [](HWND h, LPARAM found) {
            if (textOf(h) == kMainCaption) reinterpret_cast<std::vector<HWND>*>(found)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&mains));
    expect(mains.size() == 1, "MainWindows on the desktop: " + std::to_string(mains.size()));
    waitTrayIcons(0, "after the second starts");
    p.quit();
}

// ---- the warning, its count and the power requests ----------------------------------------

std::string msText(std::int64_t ms) {
    return std::to_string(ms);
}

// The one power request the program must make, and the span of the tick clock (the clock of
// Wine's trace) in which it must come; the harness finds it in the trace.
void declarePowerRequest(std::string_view call, std::int64_t fromMs, std::int64_t toMs) {
    say("@power " + std::string(call) + " between " + msText(fromMs) + " " + msText(toMs));
}

// A forced power request makes Wine end every process of the session, this driver included:
// a driver still here when the wait is over saw no end of the session.
[[noreturn]] void awaitSessionEnd(const Program& p, int timeoutMs) {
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
WarningTick nextWarningTick(const Program& p, HWND warning, std::wstring_view previous,
                            int timeoutMs = 3000) {
    HWND left = p.find(warning, warnwin::标签1);
    std::wstring text;
    if (!waitFor([&] { return (text = textOf(left)) != previous; }, timeoutMs, 10))
        fail("WarningWindow's count stood at \"" + utf8(previous) + "\"");
    return {text, textOf(p.find(warning, warnwin::标签2)), nowMs()};
}

void expectWarningTick(const WarningTick& t, int left) {
    expectText(t.left, L"剩余时间：" + num(left) + L"秒", "WarningWindow's 标签1");
    expectText(t.close, L"本机P2P下载距离关闭还有：" + num(left - 15) + L"秒",
               "WarningWindow's 标签2");
}

// WarningWindow as it opens: caption, size, centred, on top, buttons, labels not yet written.
HWND expectWarningWindow(const Program& p, int timeoutMs) {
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
std::int64_t startCountdown(const Program& p, int h, int m, int s) {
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

// Stand-ins for download programs, each in a folder of its own so one name can run twice.
class Dummies {
  public:
    Dummies(const Env& env, std::initializer_list<const wchar_t*> names) {
        const std::wstring source = moduleDir() + L"\\kestrune_dummy.exe";
        int n = 0;
        for (const wchar_t* name : names) {
            const std::wstring dir = env.work + L"\\dummy" + num(++n);
            makeDir(dir);
            const std::wstring exe = dir + L"\\" + name;
            if (!CopyFileW(source.c_str(), exe.c_str(), FALSE)) fail("cannot copy the dummy");
            running_.push_back({name, startProcess(exe, dir)});
        }
    }
    ~Dummies() {
        for (auto& d : running_)
            endProcess(d.second);
    }
    Dummies(const Dummies&) = delete;
    Dummies& operator=(const Dummies&) = delete;

    const Process& at(std::size_t i) const { return running_[i].second; }
    std::string name(std::size_t i) const { return utf8(running_[i].first); }
    // Ended by the program: TerminateProcess with exit code 0 (left alone, a dummy ends with 3).
    bool endedByProgram(std::size_t i, int waitMs) const {
        return hasEnded(at(i).handle, waitMs) && exitCodeOf(at(i).handle) == 0;
    }

  private:
    std::vector<std::pair<std::wstring, Process>> running_;
};

// 0 h 1 min 5 s, lead time 10, action "2": the warning opens when 59 seconds remain, closes the
// download programs and the custom one from its first tick, a second "peer.exe" one tick
// later, and restarts the computer, forced, at 0.
void countdownRestart(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(folder + L"\\close.ini",
              profileBytes({L"[关机操作]", L"关机方式=2", L"[提醒时间]", L"秒=10"}));
    Program p(env.exe);

    // The custom program, kept by "进程名保存" with its record in the program's folder.
    p.selectPage(mainwin::选择夹1, 2);
    p.type(mainwin::编辑框_进程编辑框, L"下载助手.exe");
    p.expectText(mainwin::编辑框_进程编辑框, L"下载助手.exe");
    p.click(mainwin::按钮_进程名保存);
    expectFile(folder + L"\\进程", "\xcf\xc2\xd4\xd8\xd6\xfa\xca\xd6.exe", // 下载助手.exe
               "the process-name record");

    enum { kPeer1 = 7, kPeer2 = 8, kCustom = 9, kBystander = 10 };
    const Dummies dummies(env, {L"QQDownload.exe", L"Thunder.exe", L"ThunderPlatform.exe",
                                L"ThunderPlatform.exe", L"ThunderMinisite.exe", L"RaySource.exe",
                                L"PeerAdapter.exe", L"peer.exe", L"peer.exe", L"下载助手.exe",
                                L"peer2.exe"});
    const std::int64_t clicked = startCountdown(p, 0, 1, 5);

    HWND w = expectWarningWindow(p, 15000);
    const std::int64_t opened = nowMs() - clicked;
    expect(opened >= 6000 && opened <= 9000,
           "WarningWindow opened " + msText(opened) + " ms after the start, expected about 6 s");
    expect(shown(p.main()), "MainWindow went away when the warning opened");

    // The first tick, seen alone: once the window has handled it, and before the next.
    const WarningTick first = nextWarningTick(p, w, L"");
    expectWarningTick(first, 9);
    expect(settled(w), "WarningWindow does not answer");
    expect(textOf(p.find(w, warnwin::标签1)) == first.left,
           "the driver could not see the first tick alone");
    const int peersEnded =
        int{hasEnded(dummies.at(kPeer1).handle)} + int{hasEnded(dummies.at(kPeer2).handle)};
    expect(peersEnded == 1, "the first closing tick ended " + std::to_string(peersEnded) +
                                " of the two peer.exe, expected one");
    for (std::size_t i = 0; i <= kCustom; ++i) {
        if (i == kPeer1 || i == kPeer2) continue;
        expect(dummies.endedByProgram(i, 2000),
               "the first closing tick did not end " + dummies.name(i));
    }
    expect(!hasEnded(dummies.at(kBystander).handle), "peer2.exe, not on the list, was ended");

    const WarningTick second = nextWarningTick(p, w, first.left);
    expectWarningTick(second, 8);
    expect(dummies.endedByProgram(kPeer1, 2000) && dummies.endedByProgram(kPeer2, 2000),
           "the second closing tick did not end the second peer.exe");

    std::wstring previous = second.left;
    for (int left = 7; left >= 1; --left) {
        const WarningTick t = nextWarningTick(p, w, previous);
        expectWarningTick(t, left);
        previous = t.left;
        if (left == 1) {
            expect(!hasEnded(dummies.at(kBystander).handle),
                   "peer2.exe, not on the list, was ended");
            // The restart comes with the next tick, the one that reaches 0.
            declarePowerRequest("ExitWindowsEx 00000006,80000000", t.atMs + 300, t.atMs + 3000);
        }
    }
    awaitSessionEnd(p, 15000);
}

// "立即关机" powers off at once, forced, whatever the settings hold.
void powerOffNow(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(folder + L"\\close.ini", profileBytes({L"[关机操作]", L"关机方式=2"}));
    Program p(env.exe);
    startCountdown(p, 0, 0, 3);
    HWND w = expectWarningWindow(p, 5000);
    expectWarningTick(nextWarningTick(p, w, L""), 29); // no lead time saved: 30
    const std::int64_t at = nowMs();
    declarePowerRequest("ExitWindowsEx 0000000c,80000000", at, at + 3000);
    p.click(w, warnwin::按钮1);
    awaitSessionEnd(p, 10000);
}

// No saved action means power off; the lead time comes from close.ini beside the program.
void absentActionPowersOff(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(folder + L"\\close.ini", profileBytes({L"[提醒时间]", L"秒=2"}));
    Program p(env.exe);
    startCountdown(p, 0, 0, 2);
    HWND w = expectWarningWindow(p, 5000);
    const WarningTick t = nextWarningTick(p, w, L"");
    expectWarningTick(t, 1);
    declarePowerRequest("ExitWindowsEx 0000000c,80000000", t.atMs + 300, t.atMs + 3000);
    awaitSessionEnd(p, 10000);
}

// Codes that only a hand-edited file holds: suspend and hibernate ask SetSuspendState, which
// returns when the computer is awake again (at once under Wine); the warning then closes, so
// the next schedule opens a new one, and the program goes on.
void handEditedAction(const Env& env, const wchar_t* code, std::string_view call) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(folder + L"\\close.ini", profileBytes({L"[关机操作]", code, L"[提醒时间]", L"秒=2"}));
    Program p(env.exe);
    startCountdown(p, 0, 0, 2);
    HWND w = expectWarningWindow(p, 5000);
    const WarningTick t = nextWarningTick(p, w, L"");
    expectWarningTick(t, 1);
    // The next tick reaches 0 and makes the call.
    declarePowerRequest(call, t.atMs + 300, t.atMs + 3000);
    expect(waitFor([&] { return !IsWindow(w); }, 4000),
           "the warning stayed open after the sleep call returned");
    expectClockTicking(p);
    p.quit();
}

void suspendAction(const Env& env) {
    handEditedAction(env, L"关机方式=4", "SetSuspendState 00000000,00000001,00000000");
}

void hibernateAction(const Env& env) {
    handEditedAction(env, L"关机方式=5", "SetSuspendState 00000001,00000001,00000000");
}

// Esc closes the counting warning; no power request follows.
void warningEsc(const Env& env) {
    Program p(env.exe);
    // One second: the warning opens at the first tick, and nothing powers off at once.
    startCountdown(p, 0, 0, 1);
    HWND w = expectWarningWindow(p, 5000);
    const WarningTick t = nextWarningTick(p, w, L"");
    expectWarningTick(t, 29);
    // The keyboard focus on one of its buttons, moved there by the Tab key.
    p.click(w, warnwin::标签1);
    expect(waitFor([&] { return GetForegroundWindow() == w; }, 3000),
           "WarningWindow is not the active window");
    HWND buttons[] = {p.find(w, warnwin::按钮1), p.find(w, warnwin::按钮2)};
    const auto onButton = [&] {
        HWND f = focusOf(w);
        return f == buttons[0] || f == buttons[1];
    };
    if (!onButton()) pressKey(VK_TAB);
    expect(waitFor(onButton, 3000), "the Tab key did not put the focus on a button");
    pressKey(VK_ESCAPE);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "Esc did not close WarningWindow");
    sleepMs(2500);
    expect(!p.ended() && shown(p.main()), "the program did not go on after Esc");
    expect(!p.window(kWarningCaption), "WarningWindow came back");
    p.quit();
}

// "退出" while the warning counts: MainWindow goes, the count goes on, and "放弃关机" then
// ends the program with exit code 0.
void quitWhileWarning(const Env& env) {
    Program p(env.exe);
    startCountdown(p, 0, 0, 3);
    HWND w = expectWarningWindow(p, 5000);
    const WarningTick t = nextWarningTick(p, w, L"");
    expectWarningTick(t, 29);
    HWND main = p.main();
    p.click(mainwin::按钮1);
    expect(waitFor([&] { return !IsWindow(main); }, 3000), "\"退出\" did not close MainWindow");
    expect(!p.ended(500), "the program ended with WarningWindow still counting");
    WarningTick next = nextWarningTick(p, w, t.left);
    expectWarningTick(next, 28);
    expectWarningTick(nextWarningTick(p, w, next.left), 27);
    p.click(w, warnwin::按钮2);
    expect(p.ended(5000), "the program did not end with its last window");
    expect(p.exitCode() == 0, "exit code " + std::to_string(p.exitCode()));
}

// ---- the weekly schedule ------------------------------------------------------------------

// Ticks today's weekday box alone, or every box but today's, sets the time of day a few
// seconds ahead and switches the schedule on; the set moment.
SYSTEMTIME armWeekly(const Program& p, bool todayTicked) {
    momentAhead(60); // no midnight within the case
    const int today = localNow().wDayOfWeek;
    for (int d = 0; d < 7; ++d) {
        const bool want = (d == today) == todayTicked;
        if (p.checked(*kDayBoxes[d]) == want) continue;
        p.click(*kDayBoxes[d]);
        waitFor([&] { return p.checked(*kDayBoxes[d]) == want; }, 2000);
        expectChecked(p, *kDayBoxes[d], want);
    }
    const SYSTEMTIME at = momentAhead(6);
    const std::pair<const Control*, int> fields[] = {{&mainwin::编辑框1, at.wHour},
                                                     {&mainwin::编辑框2, at.wMinute},
                                                     {&mainwin::编辑框3, at.wSecond}};
    for (const auto& [box, value] : fields) {
        p.type(*box, num(value));
        p.expectText(*box, num(value));
    }
    p.click(mainwin::应用);
    p.expectText(mainwin::应用, L"关闭自动关机");
    expect(secondsOf(localNow()) + 1 < secondsOf(at), "the schedule was armed too late to test");
    return at;
}

// Today ticked, the set time a few seconds ahead: the warning opens at that second, not
// before; "放弃关机" closes it without a power request.
void weeklyToday(const Env& env) {
    Program p(env.exe);
    const SYSTEMTIME at = armWeekly(p, true);
    p.expectText(mainwin::标签7,
                 L"关机时间为" + num(at.wHour) + L":" + num(at.wMinute) + L":" + num(at.wSecond));
    SYSTEMTIME seen{};
    const bool opened = waitFor(
        [&] {
            const bool open = p.window(kWarningCaption) != nullptr;
            seen = localNow();
            return open;
        },
        (static_cast<int>(secondsOf(at) - secondsOf(localNow())) + 5) * 1000, 20);
    expect(opened, "WarningWindow did not open at " + timeText(at));
    expect(secondsOf(seen) >= secondsOf(at),
           "WarningWindow opened at " + timeText(seen) + ", before " + timeText(at));
    expect(secondsOf(seen) <= secondsOf(at) + 2,
           "WarningWindow opened at " + timeText(seen) + ", late for " + timeText(at));
    HWND w = expectWarningWindow(p, 1000);
    expectWarningTick(nextWarningTick(p, w, L""), 29);

    p.click(w, warnwin::按钮2);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "\"放弃关机\" did not close WarningWindow");
    sleepMs(2500);
    expect(!p.window(kWarningCaption), "WarningWindow came back");
    p.quit();
}

// The harness runs this case with the time zone in a file of its own (Asia/Shanghai, UTC+8),
// named in KESTRUNE_E2E_ZONE, and names a zone an hour ahead without daylight saving
// (Asia/Tokyo) in KESTRUNE_E2E_ZONE_NEXT. Rewriting the file in place changes the zone of
// every process of the case at once, as changing the zone in Windows' settings does.
void switchTimeZone() {
    wchar_t zone[MAX_PATH], next[MAX_PATH];
    expect(GetEnvironmentVariableW(L"KESTRUNE_E2E_ZONE", zone, MAX_PATH) &&
               GetEnvironmentVariableW(L"KESTRUNE_E2E_ZONE_NEXT", next, MAX_PATH),
           "the harness gave no time-zone files");
    const std::string bytes = readFile(next);
    HANDLE h = CreateFileW(zone, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    expect(h != INVALID_HANDLE_VALUE, "cannot open the time-zone file");
    DWORD written = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) &&
                    written == bytes.size() && SetEndOfFile(h);
    CloseHandle(h);
    expect(ok, "cannot rewrite the time-zone file");
}

// The weekly schedule armed for a time in the zone an hour ahead, a few seconds after the
// zone changes, while the program runs: the clock line shows the new zone's time at once, and
// the warning opens at the set second, not an hour later.
void timeZoneChange(const Env& env) {
    Program p(env.exe);
    expectClockTicking(p);
    // No midnight in the new zone within the case.
    if (plusSeconds(localNow(), 3600 + 90).wDay != plusSeconds(localNow(), 3600).wDay) {
        say("  waiting for midnight in the new zone to pass");
        sleepMs(95000);
    }
    const SYSTEMTIME at = plusSeconds(localNow(), 3600 + 15);
    for (int d = 0; d < 7; ++d) {
        if (p.checked(*kDayBoxes[d]) == (d == at.wDayOfWeek)) continue;
        p.click(*kDayBoxes[d]);
        waitFor([&] { return p.checked(*kDayBoxes[d]) == (d == at.wDayOfWeek); }, 2000);
    }
    const std::pair<const Control*, int> fields[] = {{&mainwin::编辑框1, at.wHour},
                                                     {&mainwin::编辑框2, at.wMinute},
                                                     {&mainwin::编辑框3, at.wSecond}};
    for (const auto& [box, value] : fields) {
        p.type(*box, num(value));
        p.expectText(*box, num(value));
    }
    p.click(mainwin::应用);
    p.expectText(mainwin::应用, L"关闭自动关机");
    sleepMs(1500);
    expect(!p.window(kWarningCaption), "WarningWindow opened before the zone changed");

    const std::int64_t before = secondsOf(localNow());
    switchTimeZone();
    std::int64_t moved = 0;
    expect(waitFor([&] { return (moved = secondsOf(localNow()) - before) > 3590; }, 5000),
           "the zone change did not move the local time an hour ahead (" +
               std::to_string(moved) + " s)");
    say("  zone changed; the schedule is due at " + timeText(at));
    expectClockTicking(p);
    expect(secondsOf(localNow()) + 1 < secondsOf(at), "the zone changed too late to test");

    SYSTEMTIME seen{};
    const bool opened = waitFor(
        [&] {
            const bool open = p.window(kWarningCaption) != nullptr;
            seen = localNow();
            return open;
        },
        (static_cast<int>(secondsOf(at) - secondsOf(localNow())) + 5) * 1000, 20);
    expect(opened, "WarningWindow did not open at " + timeText(at) + " in the new zone");
    expect(secondsOf(seen) >= secondsOf(at) && secondsOf(seen) <= secondsOf(at) + 2,
           "WarningWindow opened at " + timeText(seen) + ", expected " + timeText(at));
    HWND w = expectWarningWindow(p, 1000);
    p.click(w, warnwin::按钮2);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "\"放弃关机\" did not close WarningWindow");
    p.quit();
}

// Today not ticked: nothing opens.
void weeklyNotToday(const Env& env) {
    Program p(env.exe);
    const SYSTEMTIME at = armWeekly(p, false);
    waitFor([&] { return p.window(kWarningCaption) != nullptr; },
            (static_cast<int>(secondsOf(at) - secondsOf(localNow())) + 3) * 1000, 50);
    expect(!p.window(kWarningCaption), "WarningWindow opened on a day that is not ticked");
    // Switched off again.
    p.click(mainwin::应用);
    p.expectText(mainwin::应用, L"开启自动关机");
    p.expectText(mainwin::标签7, L"无关机事件");
    p.quit();
}

// Today ticked, the set time in another hour: switching on opens nothing, now or later.
void weeklyOtherHour(const Env& env) {
    Program p(env.exe);
    momentAhead(60);
    const SYSTEMTIME now = localNow();
    const SYSTEMTIME at = plusSeconds(now, 3600);
    p.click(*kDayBoxes[now.wDayOfWeek]);
    waitFor([&] { return p.checked(*kDayBoxes[now.wDayOfWeek]); }, 2000);
    expectChecked(p, *kDayBoxes[now.wDayOfWeek], true);
    p.type(mainwin::编辑框1, num(at.wHour));
    p.expectText(mainwin::编辑框1, num(at.wHour));
    p.click(mainwin::应用);
    p.expectText(mainwin::应用, L"关闭自动关机");
    p.expectText(mainwin::标签7, L"关机时间为" + num(at.wHour) + L":00:00");
    waitFor([&] { return p.window(kWarningCaption) != nullptr; }, 3500, 50);
    expect(!p.window(kWarningCaption), "WarningWindow opened outside the set hour");
    p.quit();
}

// The weekly schedule armed and saved, with a lead time of one second: at the set time it
// powers the computer off, which ends the Wine session. The test script then starts the
// program again in the same folder (weekly-restarted), as a user or the Startup folder would.
void weeklyRestart(const Env& env) {
    writeFile(dirOf(env.exe) + L"\\close.ini", profileBytes({L"[提醒时间]", L"秒=1"}));
    Program p(env.exe);
    const SYSTEMTIME at = armWeekly(p, true);
    p.click(mainwin::保存);
    HWND w = nullptr;
    waitFor([&] { return (w = p.window(kWarningCaption)) != nullptr; },
            (static_cast<int>(secondsOf(at) - secondsOf(localNow())) + 5) * 1000, 20);
    expect(w != nullptr, "WarningWindow did not open at " + timeText(at));
    const std::int64_t opened = nowMs();
    declarePowerRequest("ExitWindowsEx 0000000c,80000000", opened, opened + 3000);
    awaitSessionEnd(p, 10000);
}

// The program started again after its own power-off comes up with the switch on and the
// schedule running, and does not act again on the set time that has just passed.
void weeklyRestarted(const Env& env) {
    Program p(env.exe);
    p.expectText(mainwin::应用, L"关闭自动关机");
    const std::wstring status = L"关机时间为";
    std::wstring seen;
    expect(waitFor(
               [&] {
                   seen = p.text(mainwin::标签7);
                   return seen.substr(0, status.size()) == status;
               },
               3000),
           "the status line does not show the set time: the schedule is not running");
    waitFor([&] { return p.window(kWarningCaption) != nullptr; }, 4000, 50);
    expect(!p.window(kWarningCaption), "WarningWindow opened again for the set time just passed");
    p.quit();
}

// The two schedule pages: the countdown page with its own button and a 71-hour spin, the
// weekly pages back with the page that was selected; a countdown out of range is ignored.
void schedulePages(const Env& env) {
    Program p(env.exe);
    p.selectPage(mainwin::选择夹1, 2);
    p.click(mainwin::单选框_倒计时);
    expect(waitFor([&] { return p.visible(mainwin::确定按钮); }, 3000),
           "\"倒计时\" did not show \"开始倒计时\"");
    expectChecked(p, mainwin::单选框_倒计时, true);
    expectChecked(p, mainwin::单选框_指定时间, false);
    for (const Control* c : {&mainwin::选择夹2, &mainwin::时, &mainwin::分, &mainwin::秒})
        expectShown(p, *c, true);
    for (const Control* c :
         {&mainwin::选择夹1, &mainwin::保存, &mainwin::按钮_定时保存, &mainwin::编辑框_进程编辑框})
        expectShown(p, *c, false);
    // The hours wrap at 71 now, the minutes at 59.
    p.spin(mainwin::时, false);
    p.expectText(mainwin::时, L"71");
    p.spin(mainwin::时, true);
    p.expectText(mainwin::时, L"0");
    p.spin(mainwin::分, false);
    p.expectText(mainwin::分, L"59");
    // 72 hours is out of range: nothing starts.
    p.type(mainwin::时, L"72");
    p.expectText(mainwin::时, L"72");
    p.click(mainwin::确定按钮);
    waitFor([&] { return p.window(kWarningCaption) != nullptr; }, 2500, 50);
    expect(!p.window(kWarningCaption), "a countdown of 72 hours started");

    p.click(mainwin::单选框_指定时间);
    expect(waitFor([&] { return p.visible(mainwin::选择夹1); }, 3000),
           "\"指定时间\" did not show the weekly pages");
    expectChecked(p, mainwin::单选框_指定时间, true);
    expectChecked(p, mainwin::单选框_倒计时, false);
    for (const Control* c : {&mainwin::选择夹2, &mainwin::确定按钮})
        expectShown(p, *c, false);
    for (const Control* c :
         {&mainwin::保存, &mainwin::按钮_定时保存, &mainwin::应用, &mainwin::编辑框_进程编辑框})
        expectShown(p, *c, true);
    expect(p.currentPage(mainwin::选择夹1) == 2, "选择夹1 forgot its selected page");
    p.quit();
}

// ---- the alarm ----------------------------------------------------------------------------

// Fires at its second, keeps the note's exact bytes in the program's folder and shows it.
void alarm(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    removeFile(folder + L"\\记事本");
    Program p(env.exe);
    p.selectPage(mainwin::选择夹1, 3);
    p.type(mainwin::编辑框8, L"买菜\r下午三点"); // Enter starts a second line
    p.expectText(mainwin::编辑框8, L"买菜\r\n下午三点");
    const SYSTEMTIME at = momentAhead(6);
    const std::pair<const Control*, int> fields[] = {{&mainwin::编辑框7, at.wHour},
                                                     {&mainwin::编辑框6, at.wMinute},
                                                     {&mainwin::编辑框5, at.wSecond}};
    for (const auto& [box, value] : fields) {
        p.type(*box, num(value));
        p.expectText(*box, num(value));
    }
    p.click(mainwin::按钮_定时保存);
    expect(secondsOf(localNow()) + 1 < secondsOf(at), "the alarm was armed too late to test");

    SYSTEMTIME seen{};
    const bool opened = waitFor(
        [&] {
            const bool open = p.window(kAlarmCaption) != nullptr;
            seen = localNow();
            return open;
        },
        (static_cast<int>(secondsOf(at) - secondsOf(localNow())) + 5) * 1000, 20);
    expect(opened, "AlarmWindow did not open at " + timeText(at));
    expect(secondsOf(seen) >= secondsOf(at),
           "AlarmWindow opened at " + timeText(seen) + ", before " + timeText(at));
    expect(secondsOf(seen) <= secondsOf(at) + 2,
           "AlarmWindow opened at " + timeText(seen) + ", late for " + timeText(at));

    HWND w = p.window(kAlarmCaption);
    expect(waitFor([&] { return shown(w); }, 3000), "AlarmWindow is not shown");
    expectRect(w, centredRect(276, 206), "AlarmWindow, centred at 276 x 206");
    expect(GetWindow(w, GW_OWNER) != nullptr && GetWindow(w, GW_OWNER) != p.main(),
           "AlarmWindow is not owned by the invisible owner");
    expect(!hasTaskbarButton(w), "AlarmWindow has a taskbar button");
    expect(!(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST), "AlarmWindow is always on top");
    p.expectText(w, alarmwin::标签1, L"闹钟提醒事件：", 0);
    p.expectText(w, alarmwin::编辑框1, L"买菜\r\n下午三点", 0);
    // 买菜, CR LF, 下午三点
    expectFile(folder + L"\\记事本", "\xc2\xf2\xb2\xcb\r\n\xcf\xc2\xce\xe7\xc8\xfd\xb5\xe3",
               "the alarm record");

    // Esc with the focus in its edit box closes it.
    p.click(w, alarmwin::编辑框1);
    expect(waitFor([&] { return focusOf(w) == p.find(w, alarmwin::编辑框1); }, 3000),
           "a click did not put the focus into AlarmWindow's edit box");
    pressKey(VK_ESCAPE);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "Esc did not close AlarmWindow");
    expect(!p.ended(500) && shown(p.main()), "closing AlarmWindow ended the program");
    p.quit();
}

// ---- the end of the session ---------------------------------------------------------------

// An unforced log-off asked by another program is refused while the program runs; its
// window goes into the notification area.
void sessionEndRefused(const Env& env) {
    Program p(env.exe);
    HWND w = p.main();
    waitTrayIcons(0, "at start");
    expect(ExitWindowsEx(EWX_LOGOFF, 0) != FALSE, "ExitWindowsEx(EWX_LOGOFF, 0) failed");
    expect(waitFor([&] { return !shown(w); }, 10000),
           "MainWindow was not put away by the session-end query");
    const std::vector<TrayIcon> icons = waitTrayIcons(1, "after the session-end query");
    expectText(trayTip(icons[0]), L"Kestrune软件", "the icon's tip after the session-end query");
    sleepMs(3000);
    expect(!p.ended(), "the program ended: the log-off was not refused");
    expect(kst::desktopReady(0), "the session ended");
    clickTrayIcon(icons[0]);
    expect(waitFor([&] { return shown(w); }, 3000), "a click on the icon did not show MainWindow");
    p.quit();
}

// ---- planted libraries ----------------------------------------------------------------------

// The harness puts DLLs named like Windows libraries that are not known DLLs beside the
// program, and tells Wine to prefer such a copy to its own, as Windows would: through a start,
// every page, the notification area and the end, the program loads none of them.
void plantedDlls(const Env& env) {
    const std::wstring dir = dirOf(env.exe);
    const wchar_t* const planted[] = {L"uxtheme.dll", L"comctl32.dll"};
    for (const wchar_t* name : planted)
        expect(fileExists(dir + L"\\" + name), "the harness planted no " + utf8(name));
    const auto expectNoneLoaded = [&] {
        for (const wchar_t* name : planted)
            expect(!fileExists(dir + L"\\" + name + L".loaded"),
                   "the program loaded the " + utf8(name) + " planted beside it");
    };
    try {
        Program p(env.exe);
        HWND w = p.main();
        for (int page = 1; page < 4; ++page) {
            p.selectPage(mainwin::选择夹1, page);
            sleepMs(200);
        }
        p.selectPage(mainwin::选择夹1, 0);
        p.click(mainwin::单选框_倒计时);
        expect(waitFor([&] { return p.visible(mainwin::选择夹2); }, 3000),
               "the countdown page did not show");
        p.click(mainwin::单选框_指定时间);
        click(titleBarPoint(w, HTCLOSE));
        const std::vector<TrayIcon> icons = waitTrayIcons(1, "after the close box");
        clickTrayIcon(icons[0]);
        expect(waitFor([&] { return shown(w); }, 3000), "a click on the icon did not show MainWindow");
        expectNoneLoaded();
        p.quit();
    } catch (const Failure&) {
        expectNoneLoaded(); // the likelier cause of a failure on the way
        throw;
    }
    expectNoneLoaded();
}

// ---- bad settings files, an unwritable folder ----------------------------------------------

// Starts the program and checks that it comes up within two seconds, whatever close.ini holds.
std::unique_ptr<Program> startWithin2s(const Env& env, std::string_view what) {
    const std::int64_t t0 = nowMs();
    auto p = std::make_unique<Program>(env.exe);
    const std::int64_t took = nowMs() - t0;
    say("  " + std::string(what) + ": MainWindow shown " + std::to_string(took) +
        " ms after the start");
    expect(took <= 2000, std::string(what) + ": the program took " + std::to_string(took) +
                             " ms to show MainWindow, more than 2 s");
    return p;
}

// When the file was last written, read without opening it.
std::optional<ULONGLONG> writtenAt(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// A large file, compared without printing it, once it has been written anew. It is not opened
// before: a reader holding it would make the program's saves wait or fail.
void expectRewritten(const std::wstring& path, std::optional<ULONGLONG> before,
                     const std::string& expected, std::string_view what, int timeoutMs) {
    if (!waitFor([&] { return writtenAt(path) != before; }, timeoutMs, 100))
        fail(std::string(what) + ": the file was not written");
    sleepMs(200);
    const std::optional<std::string> actual = tryReadFile(path);
    if (!actual) fail(std::string(what) + ": cannot read " + utf8(path));
    if (*actual == expected) return;
    std::size_t at = 0;
    while (at < actual->size() && at < expected.size() && (*actual)[at] == expected[at])
        ++at;
    fail(std::string(what) + ": " + std::to_string(actual->size()) + " bytes, expected " +
         std::to_string(expected.size()) + "; first difference at byte " + std::to_string(at));
}

// The program goes on after what it was given: no message box, the clock line ticks, and
// "退出" ends it normally.
void expectGoesOn(const Program& p) {
    expect(!p.window(kMessageCaption), "a message box is shown");
    expectClockTicking(p);
    p.quit();
}

// 10 MB: filler sections first, the program's own at the very end, so every read goes
// through the whole file; a save then changes the one line it must.
void badIniLarge(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    std::string file;
    const std::string tail =
        profileBytes({L"[关机列表]", L"星期一=N", L"星期二=Y", L"星期三=N", L"星期四=N",
                      L"星期五=N", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=2",
                      L"[关机时间]", L"小时=7", L"分钟=5", L"秒=9", L"[提醒时间]", L"秒=25"});
    const std::size_t size = 10u << 20;
    file.reserve(size);
    for (int i = 0; file.size() + tail.size() < size; ++i) {
        file += gbk(L"[填充") + std::to_string(i) + "]\r\n";
        for (int k = 0; k < 8 && file.size() + tail.size() < size; ++k)
            file += gbk(L"小时") + std::to_string(k) + "=" + std::string(100, 'x') + "\r\n";
    }
    file += tail;
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini of " + std::to_string(file.size()) + " bytes");
    const bool ticked[7] = {false, false, true, false, false, false, false};
    expectDays(*p, ticked);
    expectTimes(*p, L"7", L"5", L"9");
    expectActionPage(*p, 2, L"25");

    p->type(mainwin::编辑框1, L"8");
    p->expectText(mainwin::编辑框1, L"8");
    std::string saved = file;
    const std::string hour7 = "\r\n" + gbk(L"小时=7") + "\r\n";
    const std::size_t at = saved.rfind(hour7);
    saved.replace(at, hour7.size(), "\r\n" + gbk(L"小时=8") + "\r\n");
    // Each of the save's sixteen writes reads the whole file again, as the profile functions
    // do: a second or so here, longer on a busy machine.
    const std::optional<ULONGLONG> before = writtenAt(path);
    const std::int64_t t0 = nowMs();
    p->click(mainwin::保存);
    expectRewritten(path, before, saved, "close.ini of 10 MB after a save", 30000);
    say("  saved in about " + std::to_string(nowMs() - t0) + " ms");
    expectGoesOn(*p);
}

// Random bytes: nothing in them names a section of ours, so every read gives its default; a
// save keeps them and adds the sections after them.
void badIniRandom(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    std::string file(64 * 1024, '\0');
    std::uint32_t x = 20261212;
    for (char& c : file) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini of random bytes");
    const bool none[7] = {};
    expectDays(*p, none);
    expectTimes(*p, L"00", L"00", L"00");
    expectActionPage(*p, 1, L"30");

    p->click(mainwin::保存);
    const std::string added =
        profileBytes({L"[关机列表]", L"星期一=N", L"星期二=N", L"星期三=N", L"星期四=N",
                      L"星期五=N", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                      L"[关机时间]", L"小时=0", L"分钟=0", L"秒=0", L"[提醒时间]", L"秒=30"});
    std::optional<std::string> now;
    const auto savedAfter = [&] {
        now = tryReadFile(path);
        return now && now->size() >= file.size() + added.size() &&
               now->compare(now->size() - added.size(), added.size(), added) == 0;
    };
    expect(waitFor(savedAfter, 5000, 100),
           "the save did not add the program's sections at the end");
    expect(now->compare(0, file.size(), file) == 0,
           "the save changed the random bytes before them");
    expectGoesOn(*p);
}

// Broken double-byte characters: a line break always ends a line, a stray lead byte never
// makes a value match, and a "]" that is the trail byte of a character is not syntax.
void badIniGbk(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    const std::string file =
        "\x81\r\n" + gbk(L"[关机列表]") + "\r\n" + gbk(L"星期一=Y") +
        "\x81\r\n" +                        // "Y" and a stray lead byte
        gbk(L"星期二=Y") + "\r\n" +         // its own line still
        gbk(L"星期三=") + "\x80Y\r\n" +     // 0x80 is no character
        gbk(L"星期四=Y") + "\xff\xff\r\n" + // nor is 0xFF
        gbk(L"星期五=Y") + "\r" +           // a lone CR ends a line
        "\xfe\r\n" +                        // a line of a lead byte
        gbk(L"[关机操作]") + "\x81\r\n" +   // after "]": ignored
        gbk(L"关机方式=3") + "\r\n" + gbk(L"[关机时间]") + "\x81]\r\n" + // 0x81 0x5D is a character
        gbk(L"小时=7") + "\r\n" + gbk(L"分钟=5") + "\r\n" + gbk(L"秒=9") + "\r\n" +
        gbk(L"[提醒时间]") + "\r\n" + gbk(L"秒=25") + "\r\n\x81"; // ends in a lead byte
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini with broken characters");
    const bool ticked[7] = {false, false, true, false, false, true, false};
    expectDays(*p, ticked);
    expectTimes(*p, L"7", L"5", L"9");
    expectActionPage(*p, 3, L"25");
    expectGoesOn(*p);
}

// Values of 100,000 bytes: trimmed, unquoted, and cut to 10,239 bytes at a whole character.
void badIniLongValue(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    std::string zhong;
    for (int i = 0; i < 50000; ++i)
        zhong += gbk(L"中");
    const std::string file =
        gbk(L"[关机列表]") + "\r\n" + gbk(L"星期一=") + std::string(100000, 'Y') + "\r\n" +
        gbk(L"星期二=Y") + "\r\n" + gbk(L"[关机时间]") + "\r\n" + gbk(L"小时=7") +
        std::string(99999, ' ') + "\r\n" + gbk(L"分钟=\"5\"") + "\r\n" + gbk(L"秒='9'") + "\r\n" +
        gbk(L"[提醒时间]") + "\r\n" + gbk(L"秒=") + zhong + "\r\n";
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini with values of 100,000 bytes");
    const bool ticked[7] = {false, false, true, false, false, false, false};
    expectDays(*p, ticked);
    p->expectText(mainwin::编辑框1, L"7", 0);
    p->expectText(mainwin::编辑框2, L"5", 0);
    p->expectText(mainwin::编辑框3, L"9", 0);
    p->selectPage(mainwin::选择夹1, 1);
    p->expectText(mainwin::编辑框4, std::wstring(5119, L'中'), 0); // 10,238 bytes
    expectGoesOn(*p);
}

// The harness has made the program's folder unwritable (close.ini in it is not): no temporary
// file can be made beside close.ini, so the settings are written in place without a word; the
// record 进程 cannot be made, and that save says so in one box naming the file. The program
// goes on.
void settingsUnwritable(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    const std::string before = profileBytes({L"[关机时间]", L"小时=7"});
    expectFile(folder + L"\\close.ini", before, "close.ini as the harness left it", 0);
    auto p = startWithin2s(env, "an unwritable folder");
    p->expectText(mainwin::编辑框1, L"7", 0);
    p->type(mainwin::编辑框1, L"8");
    p->expectText(mainwin::编辑框1, L"8");
    p->click(mainwin::保存);
    expectFile(folder + L"\\close.ini",
               profileBytes({L"[关机时间]", L"小时=8", L"分钟=0", L"秒=0", L"[关机列表]",
                             L"星期一=N", L"星期二=N", L"星期三=N", L"星期四=N", L"星期五=N",
                             L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                             L"[提醒时间]", L"秒=30"}),
               "close.ini after a save in an unwritable folder (written in place)");
    expect(!p->window(kMessageCaption), "the save written in place showed a message box");

    p->selectPage(mainwin::选择夹1, 2);
    p->type(mainwin::编辑框_进程编辑框, L"abc.exe");
    p->expectText(mainwin::编辑框_进程编辑框, L"abc.exe");
    p->click(mainwin::按钮_进程名保存);
    HWND box = p->waitWindow(kMessageCaption, 5000);
    expect(box != nullptr, "no message box captioned \"信息：\" after a failed save of 进程");
    std::vector<std::wstring> texts;
    HWND ok = nullptr;
    for (HWND c : children(box)) {
        const std::wstring cls = classOf(c);
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && !textOf(c).empty()) texts.push_back(textOf(c));
        if (_wcsicmp(cls.c_str(), L"Button") == 0 && shown(c)) ok = c;
    }
    expect(texts.size() == 1, "the message box holds " + std::to_string(texts.size()) + " texts");
    expectText(texts[0], L"设置未能保存到文件：\r\n" + folder + L"\\进程", "the message box's text");
    expect(ok != nullptr, "the message box has no button");
    clickWindow(ok);
    expect(waitFor([&] { return !IsWindow(box); }, 3000), "the message box did not close on OK");
    sleepMs(500);
    expect(!p->window(kMessageCaption), "a second message box followed");
    expect(!fileExists(folder + L"\\进程"),
           "the record 进程 was written into the unwritable folder");
    expectGoesOn(*p);
}

// ---- a long run ---------------------------------------------------------------------------

int envNumber(const wchar_t* name, int def) {
    wchar_t buf[32] = {};
    const DWORD n = GetEnvironmentVariableW(name, buf, 32);
    if (n == 0 || n >= 32) return def;
    const int v = _wtoi(buf);
    return v > 0 ? v : def;
}

// The program runs for $KESTRUNE_SOAK_SECONDS with its clock ticking while its icon is put into the
// notification area and taken out again $KESTRUNE_SOAK_TOGGLES times (minimise, click the icon).
// What it holds is sampled about a hundred times. A sample may catch a paint in progress with
// its device contexts, so single samples wander by a few objects; a leak shows as a rise of the
// whole run instead: the lowest figure of the last quarter of the run must not pass the
// highest of the first quarter after the warm-up (plus a page or two for the working set).
void soak(const Env& env) {
    const int seconds = envNumber(L"KESTRUNE_SOAK_SECONDS", 60);
    const int toggles = envNumber(L"KESTRUNE_SOAK_TOGGLES", 50);
    const int warmup = std::max(1, toggles / 20);
    const int every = std::max(1, toggles / 100);
    removeFile(dirOf(env.exe) + L"\\close.ini");
    Program p(env.exe);
    HWND w = p.main();
    const RECT home = screenRect(w);
    const std::int64_t start = nowMs();
    std::vector<std::pair<int, Resources>> samples; // after the warm-up, by toggle
    const auto sample = [&](int k) {
        const Resources r = resourcesOf(p.handle(), p.pid());
        say("@sample toggles=" + std::to_string(k) +
            " seconds=" + std::to_string((nowMs() - start) / 1000) + " " + describe(r));
        expect(r.gdiObjects >= 0 && r.handles >= 0, "the program's resources cannot be read");
        if (k >= warmup) samples.emplace_back(k, r);
    };
    sample(0);
    for (int k = 1; k <= toggles; ++k) {
        const std::int64_t due = start + static_cast<std::int64_t>(seconds) * 1000 * k / toggles;
        if (due > nowMs()) sleepMs(static_cast<int>(due - nowMs()));
        click(titleBarPoint(w, HTMINBUTTON));
        expect(waitFor([&] { return !shown(w); }, 3000), "minimising did not hide MainWindow");
        const std::vector<TrayIcon> icons = waitTrayIcons(1, "after minimising");
        clickTrayIcon(icons[0]);
        expect(waitFor([&] { return shown(w) && !IsIconic(w); }, 3000),
               "a click on the icon did not restore MainWindow");
        waitTrayIcons(0, "after a click restored the window");
        if (k == warmup || k % every == 0 || k == toggles) sample(k);
        if (k % std::max(1, toggles / 10) == 0) expectClockTicking(p);
    }
    expectRect(w, home, "MainWindow after the long run");

    const int span = toggles - warmup;
    const auto highest = [&](auto field, int from, int to) {
        long long v = -1;
        for (const auto& [k, r] : samples)
            if (k >= from && k <= to) v = std::max(v, static_cast<long long>(field(r)));
        return v;
    };
    const auto lowest = [&](auto field, int from, int to) {
        long long v = -1;
        for (const auto& [k, r] : samples)
            if (k >= from && k <= to && (v < 0 || field(r) < v))
                v = static_cast<long long>(field(r));
        return v;
    };
    const int firstEnd = warmup + span / 4, lastStart = toggles - span / 4;
    struct Figure {
        const char* name;
        long long (*field)(const Resources&);
        long long slack;
    };
    const Figure figures[] = {
        {"GDI objects", [](const Resources& r) { return static_cast<long long>(r.gdiObjects); }, 0},
        {"windows", [](const Resources& r) { return static_cast<long long>(r.windows); }, 0},
        {"handles", [](const Resources& r) { return static_cast<long long>(r.handles); }, 0},
        {"working set", [](const Resources& r) { return static_cast<long long>(r.workingSet); },
         64 * 1024},
    };
    std::string report = "@soak " + std::to_string(toggles) + " toggles in " +
                         std::to_string((nowMs() - start) / 1000) + " s, " +
                         std::to_string(samples.size()) + " samples after the warm-up;";
    bool flat = true;
    std::string grew;
    for (const Figure& f : figures) {
        const long long first = highest(f.field, warmup, firstEnd);
        const long long last = lowest(f.field, lastStart, toggles);
        report += std::string(" ") + f.name + ": first quarter up to " + std::to_string(first) +
                  ", last quarter from " + std::to_string(last) + " (range " +
                  std::to_string(lowest(f.field, warmup, toggles)) + ".." +
                  std::to_string(highest(f.field, warmup, toggles)) + ");";
        if (last > first + f.slack) {
            flat = false;
            grew += std::string(" ") + f.name;
        }
    }
    say(report);
    expect(flat, "grew during the long run:" + grew);
    p.quit();
}

const Case kCases[] = {
    {"startup", startupDefaults},
    {"startup-settings", startupShowsSettings},
    {"settings-save", settingsWorkedExample},
    {"settings-invalid-hour", settingsInvalidHour},
    {"tray", trayIcon},
    {"f9", hotkeyF9},
    {"second-start", secondStart},
    {"countdown-restart", countdownRestart},
    {"power-off-now", powerOffNow},
    {"absent-action", absentActionPowersOff},
    {"suspend", suspendAction},
    {"hibernate", hibernateAction},
    {"warning-esc", warningEsc},
    {"quit-while-warning", quitWhileWarning},
    {"weekly-today", weeklyToday},
    {"weekly-not-today", weeklyNotToday},
    {"weekly-other-hour", weeklyOtherHour},
    {"weekly-restart", weeklyRestart},
    {"weekly-restarted", weeklyRestarted},
    {"time-zone", timeZoneChange},
    {"schedule-pages", schedulePages},
    {"alarm", alarm},
    {"session-end", sessionEndRefused},
    {"planted-dll", plantedDlls},
    {"bad-ini-large", badIniLarge},
    {"bad-ini-random", badIniRandom},
    {"bad-ini-gbk", badIniGbk},
    {"bad-ini-long-value", badIniLongValue},
    {"settings-unwritable", settingsUnwritable},
    {"soak", soak},
};

} // namespace

std::span<const Case> allCases() {
    return kCases;
}

} // namespace e2e
