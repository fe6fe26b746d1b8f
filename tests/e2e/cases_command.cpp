// The command line: a first start with options, options handed to the running copy, and bad
// input that changes nothing.
#include <cstdio>

#include "case_helpers.h"

namespace e2e {
namespace {

// As Wine's trace writes a process id, by which the harness finds the program's requests.
std::string pidText(DWORD pid) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04lx", static_cast<unsigned long>(pid));
    return buf;
}

// A message box's text and its shown OK button (none when it has none).
struct BoxContent {
    std::wstring text;
    HWND ok = nullptr;
};
BoxContent boxContent(HWND box) {
    BoxContent c;
    for (HWND ch : children(box)) {
        if (_wcsicmp(classOf(ch).c_str(), L"Static") == 0) c.text += textOf(ch);
        if (_wcsicmp(classOf(ch).c_str(), L"Button") == 0 && shown(ch)) c.ok = ch;
    }
    return c;
}

// A later start with options, to its end: its exit code.
DWORD startWith(const Env& env, std::wstring_view args) {
    Process p = startProcess(env.exe, moduleDir(), args);
    const bool ended = hasEnded(p.handle, 15000);
    const DWORD code = exitCodeOf(p.handle);
    endProcess(p);
    expect(ended, "a start with \"" + utf8(std::wstring(args)) + "\" did not end");
    return code;
}

void expectCode(const Env& env, std::wstring_view args, DWORD want) {
    const DWORD code = startWith(env, args);
    expect(code == want, "a start with \"" + utf8(std::wstring(args)) + "\" ended with " +
                             std::to_string(code) + ", expected " + std::to_string(want));
}

bool iniHolds(const Program& p, std::initializer_list<const wchar_t*> lines) {
    const auto ini = tryReadFile(p.folder() + L"\\close.ini");
    return ini && ini->find(profileBytes(lines)) != std::string::npos;
}

} // namespace

void commandFirstCountdown(const Env& env) {
    Program p(env.exe, L"/countdown 0:1:5");
    expect(p.checked(mainwin::单选框_倒计时), "/countdown did not select \"倒计时\"");
    p.expectText(mainwin::时, L"0");
    p.expectText(mainwin::分, L"1");
    p.expectText(mainwin::秒, L"5");
    // 65 s: the warning opens once less than a minute is left.
    expectWarningWindow(p, 15000);
    p.click(p.window(kWarningCaption), warnwin::按钮2);
}

void commandHandOver(const Env& env) {
    Program p(env.exe);
    expectCode(env, L"-COUNTDOWN 0:1:3 /action restart", 0);
    p.expectText(mainwin::分, L"1");
    p.expectText(mainwin::秒, L"3");
    expect(iniHolds(p, {L"[关机操作]", L"关机方式=2"}), "/action restart was not saved");
    expect(topWindows(p.pid()).size() >= 1, "the running copy has no window");
    expectWarningWindow(p, 15000);
    p.click(p.window(kWarningCaption), warnwin::按钮2);
}

void commandCancel(const Env& env) {
    Program p(env.exe);
    startCountdown(p, 0, 0, 1);
    HWND w = expectWarningWindow(p, 10000);
    expectCode(env, L"/cancel", 0);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "/cancel did not give up the warning");
    p.expectText(mainwin::标签7, L"无关机事件");
}

void commandAtHide(const Env& env) {
    Program p(env.exe, L"/at 23:59:30 /days 67 /hide", false);
    sleepMs(1000);
    expect(!shown(p.main()), "/hide at the first start showed MainWindow");
    waitTrayIcons(1, "after a first start with /hide");
    expect(iniHolds(p, {L"[自动关机]", L"开启=Y"}),
           "/at did not switch the schedule on, remembered");
    // A plain second start brings the window forward, showing what /at typed and ticked.
    expectCode(env, L"", 0);
    expect(waitFor([&] { return shown(p.main()); }, 3000),
           "a second start did not show MainWindow");
    p.expectText(mainwin::编辑框1, L"23");
    p.expectText(mainwin::编辑框2, L"59");
    p.expectText(mainwin::编辑框3, L"30");
    expect(p.checked(mainwin::选择框6) && p.checked(mainwin::选择框7) &&
               !p.checked(mainwin::选择框1),
           "/days 67 did not tick exactly Saturday and Sunday");
    p.expectText(mainwin::应用, L"关闭自动关机");
    expectCode(env, L"/hide", 0);
    expect(waitFor([&] { return !shown(p.main()); }, 3000),
           "a hand-over of /hide left MainWindow shown");
}

namespace {
// The dummy program started as Render.exe from a folder of its own, for /after to await.
Process startRender(const std::wstring& dir) {
    makeDir(dir);
    const std::wstring exe = dir + L"\\Render.exe";
    if (!CopyFileW((moduleDir() + L"\\kestrune_dummy.exe").c_str(), exe.c_str(), FALSE))
        fail("cannot copy the dummy");
    return startProcess(exe, dir);
}
} // namespace

void commandAfter(const Env& env) {
    Process render = startRender(env.work + L"\\after");
    Program p(env.exe);
    expectCode(env, L"/after render.exe", 0);
    p.expectText(mainwin::标签7, L"等待程序结束：render.exe");
    sleepMs(2500);
    expect(p.window(kWarningCaption) == nullptr, "the warning opened while the program runs");
    endProcess(render);
    expectWarningWindow(p, 5000);
    p.click(p.window(kWarningCaption), warnwin::按钮2);
}

// Locking is no power request: the warning closes after it and the program runs on.
void commandLock(const Env& env) {
    writeFile(dirOf(env.exe) + L"\\close.ini", profileBytes({L"[提醒时间]", L"秒=2"}));
    Program p(env.exe, L"/action lock /countdown 0:0:0");
    expect(iniHolds(p, {L"[关机操作]", L"关机方式=6"}), "/action lock was not saved as 6");
    HWND w = expectWarningWindow(p, 5000);
    expect(waitFor([&] { return !IsWindow(w); }, 6000), "the warning stayed open after locking");
    // Wine's LockWorkStation is a stub that fails, so the failure is told as any failed action
    // is; where locking works, no box comes.
    HWND box = nullptr;
    waitFor([&] { return (box = topWindow(p.pid(), kMessageCaption)) != nullptr; }, 3000);
    if (box) {
        const BoxContent c = boxContent(box);
        expect(c.text.rfind(L"未能锁定计算机。", 0) == 0,
               "a box after locking that does not say locking failed: " + utf8(c.text));
        if (c.ok) clickWindow(c.ok);
        expect(waitFor([&] { return !IsWindow(box); }, 3000), "the box did not close");
    }
    expectClockTicking(p);
    p.quit();
}

// A copy that runs without MainWindow ("退出" while its warning counts) has no page to type a
// countdown into: it refuses, and the start tells so as bad input is told, ending with 2 at
// once; the warning counts on.
void commandRefusedWithoutMainWindow(const Env& env) {
    Program p(env.exe);
    HWND w = warningWithoutMainWindow(p);
    Process s = startProcess(env.exe, moduleDir(), L"/countdown 0:10:0");
    HWND box = nullptr;
    waitFor([&] { return (box = topWindow(s.pid, kMessageCaption)) != nullptr; }, 4000);
    expect(box != nullptr, "a refused start showed no box captioned \"信息：\"");
    expect(IsWindow(w) && topWindow(p.pid(), kMainCaption) == nullptr,
           "the refused start changed the running copy's windows");
    // The warning stays in front of everything: given up first, it uncovers the box.
    p.click(w, warnwin::按钮2);
    if (box) {
        const auto [text, ok] = boxContent(box);
        expect(text.find(L"/cancel") != std::wstring::npos,
               "the refusal does not say what the copy still takes: " + utf8(text));
        expect(waitFor([&] { return !IsWindow(w); }, 3000), "the warning was not given up");
        if (ok) clickWindow(ok);
    }
    const bool ended = hasEnded(s.handle, 5000);
    const DWORD code = exitCodeOf(s.handle);
    endProcess(s);
    expect(ended && code == 2, "the refused start ended with " + std::to_string(code));
}

// After "退出" the warning counts on alone; /cancel still gives it up: no power-off comes, and
// the program, its last window closed, ends.
void commandCancelWithoutMainWindow(const Env& env) {
    Program p(env.exe);
    HWND w = warningWithoutMainWindow(p);
    expectCode(env, L"/cancel", 0);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "/cancel did not give up the warning");
    expect(p.ended(5000), "the program did not end with its last window");
    expect(p.exitCode() == 0, "exit code " + std::to_string(p.exitCode()));
}

// The start is answered before the plan is carried out: a save held up by another program
// (close.ini open without sharing) neither keeps the start waiting nor makes it report that
// no copy answered; the box comes from the running copy afterwards.
void commandHandOverSaveFails(const Env& env) {
    Program p(env.exe);
    const std::wstring ini = p.folder() + L"\\close.ini";
    writeFile(ini, profileBytes({L"[关机操作]", L"关机方式=1"}));
    HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) fail("cannot hold close.ini");
    const std::int64_t started = nowMs();
    expectCode(env, L"/action restart", 0);
    const std::int64_t tookMs = nowMs() - started;
    expect(tookMs < 1500, "the start was answered after " + std::to_string(tookMs) + " ms");
    HWND box = p.waitWindow(kMessageCaption, 6000);
    expect(box != nullptr, "the failed save showed no box");
    CloseHandle(held);
    if (box) {
        const auto [text, ok] = boxContent(box);
        if (ok) clickWindow(ok);
        expect(waitFor([&] { return !IsWindow(box); }, 3000), "the box did not close");
    }
    p.selectPage(mainwin::选择夹1, 1);
    expect(p.checked(mainwin::单选框2), "/action restart was not shown on the page");
    p.quit();
}

// Input moves the moment on; without input the warning opens after the minute.
void commandIdle(const Env& env) {
    Program p(env.exe);
    expectCode(env, L"/idle 1", 0);
    p.expectText(mainwin::标签7, L"等待无键盘鼠标输入满1分钟");
    const RECT r = screenRect(p.main());
    for (int i = 0; i < 8; ++i) { // 80 s with input every 10 s
        moveMouse({r.left + 20 + (i % 2) * 10, r.top + 40});
        sleepMs(10000);
        expect(p.window(kWarningCaption) == nullptr,
               "the warning opened while the user gave input");
    }
    expectWarningWindow(p, 75000);
    p.click(p.window(kWarningCaption), warnwin::按钮2);
}

// Until `ms` after `since`, the warning stays shut.
void expectNoWarningUntil(const Program& p, std::int64_t since, std::int64_t ms,
                          const std::string& why) {
    while (nowMs() - since < ms) {
        if (p.window(kWarningCaption) != nullptr) {
            fail("the warning opened " + std::to_string((nowMs() - since) / 1000) + " s in, " + why);
            return;
        }
        sleepMs(1000);
    }
}

// A threshold the quiet test machine stays under (100 MB a second): the status line shows the
// minute's average against it, and the warning opens a minute after the start, not before.
void commandNetwork(const Env& env) {
    Program p(env.exe);
    const std::int64_t started = nowMs();
    expectCode(env, L"/network 100000 1", 0);
    std::wstring line;
    expect(waitFor([&] {
               line = p.text(mainwin::标签7);
               return line.rfind(L"网速", 0) == 0 && line.find(L"KB/秒<100000") != std::wstring::npos &&
                      line.find(L"?") == std::wstring::npos;
           }, 5000),
           "the status line does not show the traffic against 100000 KB/s: " + utf8(line));
    expectNoWarningUntil(p, started, 58000, "before the quiet minute");
    expectWarningWindow(p, 15000);
    p.click(p.window(kWarningCaption), warnwin::按钮2);
}

// With /after, a quiet computer is not enough: nothing opens while the program runs, long after
// the quiet minute; once it ends, the warning opens at once.
void commandAfterNetwork(const Env& env) {
    Process render = startRender(env.work + L"\\after-network");
    Program p(env.exe);
    const std::int64_t started = nowMs();
    expectCode(env, L"/after render.exe /network 100000 1", 0);
    p.expectText(mainwin::标签7, L"等待程序结束：render.exe");
    expectNoWarningUntil(p, started, 66000, "while the program runs");
    endProcess(render);
    expectWarningWindow(p, 5000);
    p.click(p.window(kWarningCaption), warnwin::按钮2);
}

// "/?": a box lists the options; the start ends with 0 and starts nothing.
void commandHelp(const Env& env) {
    Process s = startProcess(env.exe, moduleDir(), L"/?");
    say("@pid " + pidText(s.pid));
    HWND box = nullptr;
    waitFor([&] { return (box = topWindow(s.pid, kMessageCaption)) != nullptr; }, 10000);
    expect(box != nullptr, "\"/?\" showed no box captioned \"信息：\"");
    const auto [text, ok] = box ? boxContent(box) : BoxContent{};
    for (const wchar_t* option :
         {L"/countdown", L"/at", L"/days", L"/action", L"/after", L"/idle", L"/network", L"/cpu",
          L"/cancel", L"/hide"})
        expect(text.find(option) != std::wstring::npos,
               "the usage box does not list " + utf8(option));
    expect(topWindow(s.pid, kMainCaption) == nullptr, "\"/?\" made MainWindow");
    if (ok) clickWindow(ok);
    const bool ended = hasEnded(s.handle, 5000);
    const DWORD code = exitCodeOf(s.handle);
    endProcess(s);
    expect(ended && code == 0, "\"/?\" ended with " + std::to_string(code) + ", expected 0");
}

void commandBadInput(const Env& env) {
    const struct {
        const wchar_t* args;
        const wchar_t* named; // what the box must name
    } cases[] = {
        {L"/shutdown", L"/shutdown"},
        {L"/hide -HIDE", L"/hide"},
        {L"/countdown 72:0:0", L"/countdown"},
        {L"/at 1:0 /idle 5", L"/idle"},
        {L"/days 12", L"/days"},
        {L"/action lock /cancel", L"/action"},
        {L"/after notrunning.exe", L"/after"},
        {L"/network 20 5 /countdown 0:5", L"/countdown"},
    };
    for (const auto& c : cases) {
        const std::string what = "a start with \"" + utf8(c.args) + "\"";
        Process s = startProcess(env.exe, moduleDir(), c.args);
        if (&c == &cases[0]) say("@pid " + pidText(s.pid)); // for the harness's power check
        HWND box = nullptr;
        waitFor([&] { return (box = topWindow(s.pid, kMessageCaption)) != nullptr; }, 10000);
        expect(box != nullptr, what + " showed no box captioned \"信息：\"");
        if (!box) {
            endProcess(s);
            continue;
        }
        const auto [text, ok] = boxContent(box);
        expect(text.find(std::wstring(L"命令行有误：")) != std::wstring::npos &&
                   text.find(c.named) != std::wstring::npos &&
                   text.find(L"/countdown H:M:S") != std::wstring::npos,
               what + ": the box does not name " + utf8(c.named) + " and show the usage");
        expect(topWindow(s.pid, kMainCaption) == nullptr, what + " made MainWindow");
        if (ok) clickWindow(ok);
        const bool ended = hasEnded(s.handle, 5000);
        const DWORD code = exitCodeOf(s.handle);
        endProcess(s);
        expect(ended && code == 2, what + " ended with " + std::to_string(code) + ", expected 2");
    }
    expect(!fileExists(dirOf(env.exe) + L"\\close.ini"), "bad input wrote close.ini");
}

// Arguments without an option (a file dropped on the program, a stray word, an empty "") start
// as no arguments do: the window shows and no box comes; a later such start brings the running
// copy forward and ends with 0. A stray word beside an option is bad input.
void commandStrayArgument(const Env& env) {
    Program p(env.exe, L"\"C:\\Users\\Public\\notes.txt\"");
    expect(topWindow(p.pid(), kMessageCaption) == nullptr, "a dropped file showed a box");
    p.expectText(mainwin::标签7, L""); // nothing armed, as at a start without arguments
    expectCode(env, L"hello", 0);
    expectCode(env, L"\"\"", 0);
    expect(topWindow(p.pid(), kMessageCaption) == nullptr, "a stray word showed a box");
    p.expectText(mainwin::标签7, L"");

    Process s = startProcess(env.exe, moduleDir(), L"/hide now");
    HWND box = nullptr;
    waitFor([&] { return (box = topWindow(s.pid, kMessageCaption)) != nullptr; }, 10000);
    expect(box != nullptr, "\"/hide now\" showed no box captioned \"信息：\"");
    if (box) {
        const auto [text, ok] = boxContent(box);
        expect(text.find(L"now") != std::wstring::npos, "the box does not name \"now\"");
        if (ok) clickWindow(ok);
    }
    const bool ended = hasEnded(s.handle, 5000);
    const DWORD code = exitCodeOf(s.handle);
    endProcess(s);
    expect(ended && code == 2, "\"/hide now\" ended with " + std::to_string(code) + ", expected 2");
    expect(shown(p.main()), "bad input hid the running copy's window");
    p.quit();
}

// "退出" while the warning counts, and its action fails: the warning closes, and the failure
// box stays until it is closed; only then does the program end. (Wine's LockWorkStation is a
// stub that fails.)
void commandFailureBoxOutlivesTheWindows(const Env& env) {
    writeFile(dirOf(env.exe) + L"\\close.ini", profileBytes({L"[提醒时间]", L"秒=3"}));
    Program p(env.exe, L"/action lock /countdown 0:0:0");
    HWND w = expectWarningWindow(p, 5000);
    HWND main = p.main();
    p.click(mainwin::按钮1);
    expect(waitFor([&] { return !IsWindow(main); }, 3000), "\"退出\" did not close MainWindow");
    expect(waitFor([&] { return !IsWindow(w); }, 8000), "the warning stayed after its action");
    HWND box = p.waitWindow(kMessageCaption, 3000);
    expect(box != nullptr, "the failed action showed no box");
    if (!box) return;
    sleepMs(2000);
    expect(IsWindow(box) && !p.ended(), "the box went with the program's last window");
    const auto [text, ok] = boxContent(box);
    if (ok) clickWindow(ok);
    expect(p.ended(5000), "the program did not end once its box was closed");
    expect(p.exitCode() == 0, "exit code " + std::to_string(p.exitCode()));
}

// Two digits typed into each 20-pixel box still show from the first after Tab has left it.
void commandTwoDigitBoxes(const Env& env) {
    Program p(env.exe);
    const struct {
        int page; // of 选择夹1
        const Control* box;
    } boxes[] = {{0, &mainwin::编辑框1}, {0, &mainwin::编辑框2}, {0, &mainwin::编辑框3},
                 {1, &mainwin::编辑框4}, {3, &mainwin::编辑框7}, {3, &mainwin::编辑框6},
                 {3, &mainwin::编辑框5}};
    for (const auto& b : boxes) {
        p.selectPage(mainwin::选择夹1, b.page);
        p.type(*b.box, L"19");
        pressKey(VK_TAB);
        HWND h = p.find(*b.box);
        settled(h);
        expectText(textOf(h), L"19", "the box's text");
        // Where the first character stands in the box: left of it when scrolled out of view.
        const LRESULT at = SendMessageW(h, EM_POSFROMCHAR, 0, 0);
        const short x = static_cast<short>(LOWORD(at));
        expect(at != -1 && x >= 0, "the box " + std::string(b.box->name) +
                                       " shows \"19\" from x " + std::to_string(x));
    }
}

} // namespace e2e
