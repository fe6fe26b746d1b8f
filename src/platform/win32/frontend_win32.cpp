#include "platform/win32/frontend_win32.h"

#include <commctrl.h>

#include "platform/win32/bench_marks.h"
#include "platform/win32/messages.h"
#include "platform/win32/resource.h"
#include "platform/win32/system_dlls.h"
#include "platform/win32/wide.h"
#include "ui/text_fit.h"

namespace kestrune::win32 {
namespace {

constexpr wchar_t kSongTi[] = L"\u5b8b\u4f53"; // 宋体
// Where "宋体" is missing: a Chinese face that Windows 10 and 11 install in every language and
// edition (the optional Chinese fonts are others), with the same name in every language.
constexpr wchar_t kFallbackFace[] = L"Microsoft YaHei";

bool faceInstalled(const wchar_t* face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &query,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM out) -> int {
            *reinterpret_cast<bool*>(out) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// The image of the .ico that fits the size the system asks for at its DPI (SM_CXICON for the
// large icon, SM_CXSMICON for the small one), rather than a 16-pixel image stretched.
HICON loadIcon(HINSTANCE instance, int id, int metricX, int metricY) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                         LR_DEFAULTCOLOR));
}

} // namespace

Win32Frontend::Win32Frontend(HINSTANCE instance) : instance_(instance) {}

Win32Frontend::~Win32Frontend() {
    // The program may be gone already: nothing more reaches it.
    model_ = nullptr;
    sink_ = nullptr;
    for (std::size_t k = 0; k < windows_.size(); ++k)
        if (windows_[k].hwnd) destroyWindow(static_cast<ui::WindowKind>(k));
    if (owner_) DestroyWindow(owner_);
    if (song12_) DeleteObject(song12_);
    if (song16_) DeleteObject(song16_);
    if (ownDefaultFont_) DeleteObject(defaultFont_);
    for (const SmallerFont& f : smallerFonts_)
        DeleteObject(f.handle);
    if (green_) DeleteObject(green_);
    for (HICON icon : {programIcon_, fileIcon_, programIconSmall_, fileIconSmall_})
        if (icon) DestroyIcon(icon);
}

bool Win32Frontend::init(Scale scale) {
    scale_ = scale;
    // The common controls are not a known DLL: loaded from the system (version 6 through the
    // manifest), never imported.
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto initCommonControls = systemFunction<InitFn>(L"comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                             ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    if (!initCommonControls || !initCommonControls(&icc)) return false;
    KESTRUNE_MARK("comctl");

    green_ = CreateSolidBrush(static_cast<COLORREF>(ui::kGreen));
    const bool songTi = faceInstalled(kSongTi);
    face_ = songTi ? kSongTi : kFallbackFace;
    defaultFont_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!songTi) {
        // The system's dialog font is "宋体" by another name on a Chinese system; without it,
        // the mapper would take any face that has the characters, however wide.
        LOGFONTW lf{};
        GetObjectW(defaultFont_, sizeof lf, &lf);
        wcsncpy(lf.lfFaceName, face_.c_str(), LF_FACESIZE - 1);
        if (HFONT own = CreateFontIndirectW(&lf)) {
            defaultFont_ = own;
            ownDefaultFont_ = true;
        }
    }
    // The character height in pixels (for SimSun the same as its cell height).
    song12_ = CreateFontW(-scale_.px(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face_.c_str());
    song16_ = CreateFontW(-scale_.px(16), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face_.c_str());
    KESTRUNE_MARK("fonts");
    // The file image's icons are loaded with the first window that shows them (the warning or
    // the alarm note): MainWindow has the program's.
    programIcon_ = loadIcon(instance_, KESTRUNE_IDI_PROGRAM, SM_CXICON, SM_CYICON);
    programIconSmall_ = loadIcon(instance_, KESTRUNE_IDI_PROGRAM, SM_CXSMICON, SM_CYSMICON);
    KESTRUNE_MARK("icons");
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr; // the green is painted per front end, which owns the brush
    wc.lpszClassName = kWindowClass;
    // A second front end in one process (the tests make several) shares the classes.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

    WNDCLASSEXW oc{};
    oc.cbSize = sizeof oc;
    oc.lpfnWndProc = ownerProc;
    oc.hInstance = instance_;
    oc.lpszClassName = kOwnerClass;
    if (!RegisterClassExW(&oc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    KESTRUNE_MARK("classes");
    // Owns MainWindow and AlarmWindow so they get no taskbar button; never shown.
    owner_ = CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_,
                             nullptr);
    if (owner_) {
        SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Also from a copy that is not elevated when this one is.
        ChangeWindowMessageFilterEx(owner_, kMsgAnotherStart, MSGFLT_ALLOW, nullptr);
    }
    return green_ && song12_ && song16_ && owner_;
}

// The owner lives as long as the program, with or without MainWindow: a second start always
// finds it, and the program decides what comes forward.
LRESULT CALLBACK Win32Frontend::ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Win32Frontend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == kMsgAnotherStart) {
        if (self && self->sink_) self->sink_->input({ui::Input::AnotherStart, ui::WindowKind::Main});
        return 0;
    }
    if (msg == kMsgHandOver) {
        // Comes in whatever state the copy is, inside a message box's loop too: the line is
        // only read and checked here, and answered at once; the program carries it out from
        // the top of the event loop.
        if (!self || !self->sink_ || !self->handOver_) return 0;
        const std::uint64_t nonce = static_cast<std::uint32_t>(wp) |
                                    std::uint64_t{static_cast<std::uint32_t>(lp)} << 32;
        const std::optional<std::string> line = self->handOver_->take(nonce);
        if (!line) return 0;
        int answer = 0;
        self->sink_->input({ui::Input::CommandLine, ui::WindowKind::Main, -1,
                            reinterpret_cast<std::intptr_t>(&*line),
                            reinterpret_cast<std::intptr_t>(&answer)});
        // GetMessage takes a sent message without returning: a posted one wakes the loop.
        PostMessageW(hwnd, WM_NULL, 0, 0);
        return kNudgeAnswered + answer;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Frontend::takeHandOvers(HandOverServer& server) {
    handOver_ = &server;
    if (owner_ && server.letNudgeThrough())
        ChangeWindowMessageFilterEx(owner_, kMsgHandOver, MSGFLT_ALLOW, nullptr);
}

void Win32Frontend::loadFileIcons() {
    if (!fileIcon_) fileIcon_ = loadIcon(instance_, KESTRUNE_IDI_FILE, SM_CXICON, SM_CYICON);
    if (!fileIconSmall_)
        fileIconSmall_ = loadIcon(instance_, KESTRUNE_IDI_FILE, SM_CXSMICON, SM_CYSMICON);
}

int Win32Frontend::screenWidth() {
    return scale_.logical(GetSystemMetrics(SM_CXSCREEN));
}
int Win32Frontend::screenHeight() {
    return scale_.logical(GetSystemMetrics(SM_CYSCREEN));
}

HWND Win32Frontend::controlHandle(ui::CtlRef ctl) const {
    const NativeWindow& w = win(ctl.window);
    return ctl.index >= 0 && static_cast<std::size_t>(ctl.index) < w.controls.size()
               ? w.controls[static_cast<std::size_t>(ctl.index)]
               : nullptr;
}

HWND Win32Frontend::spinHandle(ui::CtlRef edit) const {
    const NativeWindow& w = win(edit.window);
    return edit.index >= 0 && static_cast<std::size_t>(edit.index) < w.spins.size()
               ? w.spins[static_cast<std::size_t>(edit.index)]
               : nullptr;
}

bool Win32Frontend::kindOf(HWND top, ui::WindowKind& kind) const {
    for (std::size_t k = 0; k < windows_.size(); ++k) {
        if (top && windows_[k].hwnd == top) {
            kind = static_cast<ui::WindowKind>(k);
            return true;
        }
    }
    return false;
}

namespace {

bool indexIn(const std::vector<HWND>& list, int base, HWND h, int& index) {
    if (!h) return false;
    const int i = GetDlgCtrlID(h) - base;
    if (i < 0 || static_cast<std::size_t>(i) >= list.size() ||
        list[static_cast<std::size_t>(i)] != h)
        return false;
    index = i;
    return true;
}

} // namespace

bool Win32Frontend::controlOf(ui::WindowKind kind, HWND child, int& index) const {
    return indexIn(win(kind).controls, kControlIdBase, child, index);
}

bool Win32Frontend::spinOf(ui::WindowKind kind, HWND spin, int& index) const {
    return indexIn(win(kind).spins, kSpinIdBase, spin, index);
}

bool Win32Frontend::locate(HWND child, ui::CtlRef& ref) const {
    ui::WindowKind kind{};
    int index = 0;
    if (!kindOf(GetAncestor(child, GA_ROOT), kind) || !controlOf(kind, child, index)) return false;
    ref = ui::CtlRef(kind, index);
    return true;
}

HFONT Win32Frontend::fontFor(ui::Font font) const {
    switch (font) {
    case ui::Font::Song12:
        return song12_;
    case ui::Font::Song16:
        return song16_;
    case ui::Font::Default:
        break;
    }
    return defaultFont_;
}

// The font of a role with the given character height (the role's own at its scaled height).
HFONT Win32Frontend::fontOfHeight(ui::Font font, int height) {
    const HFONT nominal = fontFor(font);
    LOGFONTW lf{};
    GetObjectW(nominal, sizeof lf, &lf);
    if (height == (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight)) return nominal;
    for (const SmallerFont& f : smallerFonts_)
        if (f.font == font && f.height == height) return f.handle;
    lf.lfHeight = lf.lfHeight < 0 ? -height : height;
    const HFONT made = CreateFontIndirectW(&lf);
    if (!made) return nominal;
    smallerFonts_.push_back({font, height, made});
    return made;
}

namespace {

// The width a control gives its text: without the frame and face of a button, the box of a
// check box or radio button, or the edit box's margins.
int textRoom(HWND h, ui::Kind kind) {
    RECT r{};
    if (kind == ui::Kind::Edit) {
        SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.right - r.left;
    }
    GetClientRect(h, &r);
    const int width = r.right - r.left;
    switch (kind) {
    case ui::Kind::Button:
        return width - 2 * (GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXBORDER));
    case ui::Kind::Check:
    case ui::Kind::Radio:
        return width - GetSystemMetrics(SM_CXMENUCHECK) - GetSystemMetrics(SM_CXEDGE);
    default:
        return width;
    }
}

} // namespace

// The definitions' sizes hold their texts at 96 DPI with "宋体"; another scale or face gives
// other widths (digits grow faster than the boxes), so a text that would be cut gets the
// largest smaller height of the same face that shows it whole.
HFONT Win32Frontend::fittedFont(ui::CtlRef ctl, HWND h) {
    const ui::ControlDef& d = ui::windowDef(ctl.window).controls[static_cast<std::size_t>(ctl.index)];
    const HFONT nominal = fontFor(d.font);
    KESTRUNE_SPAN("fit");
    // At 96 DPI with "宋体" the layout is the one the definitions were drawn for, kept to the
    // pixel: there the edit boxes' digits reach into the box's inner border, as they always have.
    if (scale_.dpi() == 96 && face_ == kSongTi) return nominal;
    if (d.kind == ui::Kind::Tab || d.multiline) return nominal; // tabs size to their text
    const std::vector<Text> texts = ui::textsToFit(ctl.window, ctl.index);
    if (texts.empty()) return nominal;
    std::vector<std::wstring> wide;
    for (const Text& t : texts)
        wide.push_back(widen(t));
    const int room = textRoom(h, d.kind);
    HDC dc = GetDC(h);
    const HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
    auto fits = [&](int height) {
        SelectObject(dc, fontOfHeight(d.font, height));
        for (const std::wstring& w : wide) {
            SIZE size{};
            GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
            if (size.cx > room) return false;
        }
        return true;
    };
    LOGFONTW lf{};
    GetObjectW(nominal, sizeof lf, &lf);
    const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    const int fitted = ui::fittedHeight(height, ui::fittingFloor(height), fits);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return fontOfHeight(d.font, fitted);
}

void Win32Frontend::runMessageLoop(void (*afterDispatch)(void*), void* context) {
    MSG msg;
    KESTRUNE_MARK_WHEN_IDLE();
    if (afterDispatch) afterDispatch(context); // what came in while the program started
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
#ifdef KESTRUNE_BENCH_MARKS
        const bench::Span span(bench::dispatchName(msg));
#endif
        if (!preTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (afterDispatch) afterDispatch(context);
        KESTRUNE_MARK_WHEN_IDLE();
    }
}

} // namespace kestrune::win32
