// The cases of the end of the session.
#include "case_helpers.h"

namespace e2e {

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

} // namespace e2e
