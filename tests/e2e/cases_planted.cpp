// The cases of planted libraries.
#include "case_helpers.h"

namespace e2e {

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
        expect(waitFor([&] { return shown(w); }, 3000),
               "a click on the icon did not show MainWindow");
        expectNoneLoaded();
        p.quit();
    } catch (const Failure&) {
        expectNoneLoaded(); // the likelier cause of a failure on the way
        throw;
    }
    expectNoneLoaded();
}

} // namespace e2e
