// The cases of the tray icon and F9.
#include "case_helpers.h"

namespace e2e {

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
        // Shown and no longer minimised can be seen a moment before the window is back in place.
        waitFor([&] {
            const RECT now = screenRect(w);
            return EqualRect(&now, &home) != FALSE;
        }, 3000);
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
            if (textOf(h) == kMainCaption)
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&mains));
    expect(mains.size() == 1, "MainWindows on the desktop: " + std::to_string(mains.size()));
    waitTrayIcons(0, "after the second starts");
    p.quit();
}

// "退出" while the warning counts leaves the program without MainWindow: a second start brings
// the warning in front of the program the user is in and ends at once, without waiting for a
// MainWindow that will not come.
void secondStartWithoutMainWindow(const Env& env) {
    Program p(env.exe);
    HWND w = warningWithoutMainWindow(p);

    HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_POPUP | WS_VISIBLE, 0, 0,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    expect(waitFor([&] { return GetForegroundWindow() == other; }, 3000),
           "another program's window did not take the foreground");

    const ULONGLONG started = GetTickCount64();
    Process second = startProcess(env.exe, moduleDir());
    const bool ended = hasEnded(second.handle, 15000);
    const ULONGLONG tookMs = GetTickCount64() - started;
    const DWORD code = exitCodeOf(second.handle);
    const bool ownWindows = !topWindows(second.pid).empty();
    endProcess(second);
    expect(ended, "the second start did not end");
    expect(code == 0, "the second start ended with exit code " + std::to_string(code));
    expect(!ownWindows, "the second start showed a window");
    // The old wait for a MainWindow lasted five seconds.
    expect(tookMs < 4000, "the second start took " + std::to_string(tookMs) + " ms to end");
    expect(waitFor([&] { return GetForegroundWindow() == w; }, 3000),
           "the warning did not come forward after the second start");
    DestroyWindow(other);

    p.click(w, warnwin::按钮2);
    expect(p.ended(5000), "the program did not end with its last window");
}

} // namespace e2e
