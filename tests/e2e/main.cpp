// kestrune_e2e.exe CASE PROGRAM: runs one end-to-end case against the program at that path.
// kestrune_e2e.exe desktop: waits until the Wine desktop with its taskbar is up.
// kestrune_e2e.exe list: prints the case names.
// kestrune_e2e.exe icons: prints the icons of the notification area (a diagnostic).
//
// Lines starting with "@" are for the harness: "@pid" names the program's process, "@power"
// the one power request the program must make, "@await-end" says the driver now waits for the
// session end that request causes, which ends the driver too; "@pass" or "@fail" is the
// verdict of a case that ran to its end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cases.h"
#include "driver.h"
#include "kestrune.h"

namespace {

std::wstring scratchFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir =
        std::wstring(temp) + L"kestrune-e2e-" + std::to_wstring(GetCurrentProcessId());
    e2e::makeDir(dir);
    return dir;
}

int runCase(const char* name, const wchar_t* exe) {
    for (const e2e::Case& c : e2e::allCases()) {
        if (std::strcmp(c.name, name) != 0) continue;
        e2e::say(std::string("@case ") + name);
        if (!e2e::kst::desktopReady(30000)) {
            e2e::say("@fail the Wine desktop with its taskbar did not come up");
            return 1;
        }
        try {
            c.run({exe, scratchFolder()});
        } catch (const e2e::Failure& f) {
            e2e::say("@fail " + f.what);
            return 1;
        }
        e2e::say("@pass");
        return 0;
    }
    e2e::say(std::string("@fail no case named ") + name);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && std::wstring(argv[1]) == L"desktop")
        return e2e::kst::desktopReady(60000) ? 0 : 1;
    if (argc >= 2 && std::wstring(argv[1]) == L"list") {
        for (const e2e::Case& c : e2e::allCases())
            e2e::say(c.name);
        return 0;
    }
    if (argc >= 2 && std::wstring(argv[1]) == L"icons") {
        for (const e2e::kst::TrayIcon& i : e2e::kst::trayIcons()) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%ld,%ld)-(%ld,%ld) ", i.rect.left, i.rect.top,
                          i.rect.right, i.rect.bottom);
            e2e::say(buf + e2e::utf8(e2e::kst::trayTip(i)));
        }
        return 0;
    }
    if (argc < 3) {
        e2e::say("usage: kestrune_e2e.exe CASE PROGRAM | desktop | list");
        return 2;
    }
    return runCase(e2e::utf8(argv[1]).c_str(), argv[2]);
}
