// kestrune_e2e.exe CASE PROGRAM: runs one end-to-end case against the program at that path.
// kestrune_e2e.exe desktop: waits until the Wine desktop with its taskbar is up.
// kestrune_e2e.exe list: prints the case names.
// kestrune_e2e.exe icons: prints the icons of the notification area (a diagnostic).
// kestrune_e2e.exe places: prints "WINDOW NAME X Y W H" for every control, its place in its
// window's client area at 96 DPI (for scripts that place the mouse, such as the screenshots).
//
// Lines starting with "@" are for the harness: "@pid" names the program's process, "@power"
// the one power request the program must make, "@await-end" says the driver now waits for the
// session end that request causes, which ends the driver too; "@pass" or "@fail" is the
// verdict of a case that ran to its end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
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

// The screen as it stood when a case failed, as a bitmap file at the path in KESTRUNE_E2E_SHOT.
void saveScreenshot() {
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KESTRUNE_E2E_SHOT", path, MAX_PATH)) return;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp && bits) {
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
        const std::size_t size = stride * static_cast<std::size_t>(h);
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42; // "BM"
        file.bfOffBits = sizeof file + sizeof info.bmiHeader;
        file.bfSize = static_cast<DWORD>(file.bfOffBits + size);
        std::string out(reinterpret_cast<const char*>(&file), sizeof file);
        out.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
        out.append(static_cast<const char*>(bits), size);
        try {
            e2e::writeFile(path, out);
        } catch (const e2e::Failure&) {
        }
        SelectObject(mem, old);
    }
    if (bmp) DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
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
            saveScreenshot();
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
    if (argc >= 2 && std::wstring(argv[1]) == L"places") {
        using namespace e2e::kst;
        const std::pair<const char*, std::span<const Control* const>> windows[] = {
            {"main", kMainControls}, {"warning", kWarningControls}, {"alarm", kAlarmControls}};
        for (const auto& [window, controls] : windows) {
            for (const Control* c : controls) {
                // Pages lie inside their tab control's place.
                const e2e::Place tab = c->on == On::Tab1   ? mainwin::选择夹1.place
                                       : c->on == On::Tab2 ? mainwin::选择夹2.place
                                                           : e2e::Place{0, 0, 0, 0};
                char buf[64];
                std::snprintf(buf, sizeof buf, " %d %d %d %d", tab.x + c->place.x,
                              tab.y + c->place.y, c->place.w, c->place.h);
                e2e::say(std::string(window) + " " + c->name + buf);
            }
        }
        return 0;
    }
    if (argc < 3) {
        e2e::say("usage: kestrune_e2e.exe CASE PROGRAM | desktop | list");
        return 2;
    }
    return runCase(e2e::utf8(argv[1]).c_str(), argv[2]);
}
