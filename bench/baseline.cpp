// The yardstick of the benchmarks: the least a Win32 program with MainWindow's outer size
// does. One window of 387 x 272, one label that a one-second timer rewrites, and a "退出"
// button so that the bench ends it exactly as it ends kestrune.exe. No resources, no fonts of
// its own, no common controls; built with the toolchain and flags of kestrune.exe.
//
// Built with KESTRUNE_BASELINE_VISUAL_STYLES (and bench/baseline_styles.rc, kestrune.exe's
// manifest) it also asks for the common controls 6 with visual styles and registers the classes
// kestrune.exe uses, and nothing more: the share of the costs that comes with the visual styles.
//
// Built with KESTRUNE_BASELINE_TEXTS as well, it shows MainWindow's texts besides, in their
// fonts and places (main_texts.h, written by bench/main_texts.cpp): its memory has the same
// glyphs in it as kestrune.exe's, so what remains between the two is the program's own.
#include <windows.h>
#ifdef KESTRUNE_BASELINE_VISUAL_STYLES
#include <commctrl.h>
#endif
#ifdef KESTRUNE_BASELINE_TEXTS
struct ShownText {
    int font; // 0 the GUI font, 1 SimSun 12 px, 2 SimSun 16 px
    int x, y, w, h;
    const char* gbk;
};
#include "main_texts.h"
#endif
#include "platform/win32/bench_marks.h"

namespace {

constexpr wchar_t kClass[] = L"KestruneBaseline";
constexpr wchar_t kCaption[] = L"\u57fa\u51c6\u7a97\u53e3"; // 基准窗口
constexpr wchar_t kQuit[] = L"\u9000\u51fa";                // 退出
constexpr int kWidth = 387;
constexpr int kHeight = 272;
constexpr UINT_PTR kTimer = 1;
constexpr int kQuitId = 100;

HWND label = nullptr;

// hh:mm:ss by hand: no C library formatting is linked in.
void showTime() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    wchar_t text[9];
    const WORD parts[3] = {t.wHour, t.wMinute, t.wSecond};
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = static_cast<wchar_t>(L'0' + parts[i] / 10);
        text[i * 3 + 1] = static_cast<wchar_t>(L'0' + parts[i] % 10);
        if (i < 2) text[i * 3 + 2] = L':';
    }
    text[8] = 0;
    SetWindowTextW(label, text);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        KESTRUNE_MARK("window");
        const auto instance = reinterpret_cast<const CREATESTRUCTW*>(lp)->hInstance;
        label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 102, 16, 256,
                                32, hwnd, nullptr, instance, nullptr);
        CreateWindowExW(0, L"BUTTON", kQuit, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        288, 213, 80, 24, hwnd, reinterpret_cast<HMENU>(INT_PTR{kQuitId}), instance,
                        nullptr);
        SetTimer(hwnd, kTimer, 1000, nullptr);
#ifdef KESTRUNE_BASELINE_TEXTS
        HFONT fonts[3] = {static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
                          CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"\u5b8b\u4f53"),
                          CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"\u5b8b\u4f53")};
        for (const ShownText& t : kTexts) {
            wchar_t wide[128] = {};
            MultiByteToWideChar(936, 0, t.gbk, -1, wide, 127);
            HWND h = CreateWindowExW(0, L"STATIC", wide, WS_CHILD | WS_VISIBLE | SS_LEFT, t.x, t.y,
                                     t.w, t.h, hwnd, nullptr, instance, nullptr);
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[t.font]), FALSE);
        }
#endif
        KESTRUNE_MARK("controls");
        return 0;
    }
    case WM_TIMER:
        if (wp == kTimer) showTime();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kQuitId && HIWORD(wp) == BN_CLICKED) DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kTimer);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    KESTRUNE_MARK("entry");
#ifdef KESTRUNE_BASELINE_VISUAL_STYLES
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                             ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    if (!InitCommonControlsEx(&icc)) return 1;
    KESTRUNE_MARK("comctl");
#endif
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    if (!RegisterClassExW(&wc)) return 1;
    KESTRUNE_MARK("classes");
    KESTRUNE_MARK("frontend");
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    HWND hwnd =
        CreateWindowExW(0, kClass, kCaption,
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                        x, y, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    KESTRUNE_MARK("showing");
    ShowWindow(hwnd, SW_SHOW);
    KESTRUNE_MARK("shown");
    KESTRUNE_MARK("started");
    KESTRUNE_MARK_WHEN_IDLE();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        KESTRUNE_MARK_WHEN_IDLE();
    }
    return 0;
}
