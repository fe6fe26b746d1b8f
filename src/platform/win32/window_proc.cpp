// User input: native messages turned into the model's built-in behaviour and the program's input.
#include <windows.h>

#include <commctrl.h>

#include "platform/win32/bench_marks.h"
#include "platform/win32/controls.h"
#include "platform/win32/frontend_win32.h"
#include "platform/win32/messages.h"
#include "platform/win32/subclass.h"
#include "platform/win32/system_dlls.h"
#include "platform/win32/wide.h"
#include "ui/tab_order.h"

namespace kestrune::win32 {

namespace {

// The placement a system command asks for; nothing for the other commands.
std::optional<ui::Placement> placementAsked(WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_MINIMIZE:
        return ui::Placement::Minimised;
    case SC_MAXIMIZE:
        return ui::Placement::Maximised;
    case SC_RESTORE:
        return ui::Placement::Normal;
    default:
        return std::nullopt;
    }
}

std::optional<ui::ArrowKey> arrowKeyOf(WPARAM key) {
    switch (key) {
    case VK_UP:
        return ui::ArrowKey::Up;
    case VK_DOWN:
        return ui::ArrowKey::Down;
    case VK_LEFT:
        return ui::ArrowKey::Left;
    case VK_RIGHT:
        return ui::ArrowKey::Right;
    default:
        return std::nullopt;
    }
}

bool isMultiline(HWND edit) {
    return ctl::styleHas(edit, ES_MULTILINE);
}

ui::Placement placementShown(HWND hwnd) {
    if (IsIconic(hwnd)) return ui::Placement::Minimised;
    return IsZoomed(hwnd) ? ui::Placement::Maximised : ui::Placement::Normal;
}

} // namespace

LRESULT CALLBACK Win32Frontend::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Frontend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    ui::WindowKind kind{};
    if (self && self->model_ && self->kindOf(hwnd, kind))
        return self->handle(kind, hwnd, msg, wp, lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Frontend::handle(ui::WindowKind kind, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ui::Model& model = *model_;
    ui::InputSink& program = *sink_;
    switch (msg) {
    case WM_COMMAND:
        return onCommand(kind, hwnd, wp, lp);
    case WM_NOTIFY:
        return onNotify(kind, hwnd, wp, lp);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return onColour(kind, hwnd, msg, wp, lp);
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r,
                 highContrast() ? GetSysColorBrush(COLOR_BTNFACE) : green_);
        return 1;
    }
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // A high-contrast theme switched on or off comes as all three; asked again, painted anew.
        dropPageBrushes(kind); // painted again in the new look when next asked for
        themed_ = -1;
        highContrast_ = -1;
        if (msg != WM_THEMECHANGED) InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case WM_CLOSE: // the close box, Alt+F4, the system menu, the taskbar
        program.input({ui::Input::CloseRequest, kind});
        return 0;
    case WM_SYSCOMMAND:
        if (rendering_ == 0) {
            if (const auto asked = placementAsked(wp);
                asked && model.userAskedPlacement(kind, *asked, placementShown(hwnd)))
                return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (rendering_ == 0) onWindowMoved(kind, hwnd);
        break;
    case WM_QUERYENDSESSION:
        // A forced end, the program's own among them, comes marked critical.
        if (kind == ui::WindowKind::Main)
            return program.input({ui::Input::SessionEnd, kind, -1,
                                  (lp & ENDSESSION_CRITICAL) != 0 ? 1 : 0})
                       ? TRUE
                       : FALSE;
        break;
    case WM_ENDSESSION:
        if (kind == ui::WindowKind::Main)
            program.input({ui::Input::SessionEnded, kind, -1, wp ? 1 : 0});
        return 0;
    case WM_HOTKEY:
        program.input({ui::Input::Hotkey, kind, -1, static_cast<std::intptr_t>(wp)});
        return 0;
    case kMsgTray:
        if (const auto click = ui::trayClickOf(trayEvent(win(kind).trayVersion4, lp)))
            program.input({ui::Input::TrayClick, kind, -1, static_cast<std::intptr_t>(*click)});
        return 0;
    case kMsgDestroy:
        program.input({ui::Input::Destroyed, kind});
        return 0;
    case WM_POWERBROADCAST: // awake again: by itself (automatic) or for the user (suspend)
        if (kind == ui::WindowKind::Main &&
            (wp == PBT_APMRESUMEAUTOMATIC || wp == PBT_APMRESUMESUSPEND))
            program.input({ui::Input::Resume, kind});
        return TRUE;
    case kMsgAnotherStart:
        if (kind == ui::WindowKind::Main) program.input({ui::Input::AnotherStart, kind});
        return 0;
    case WM_TIMER: {
        const std::size_t count = win(kind).controls.size();
        if (wp >= kTimerIdBase && wp - kTimerIdBase < count)
            model.timerTick(ui::CtlRef(kind, static_cast<int>(wp - kTimerIdBase)));
        return 0;
    }
    case WM_ACTIVATEAPP:
        if (wp) activatedByUser(kind, hwnd);
        break;
    case WM_ACTIVATE: {
        // The focus goes back to the control that had it, as in a dialog; the first time,
        // the window keeps it so the Tab key can start.
        NativeWindow& w = win(kind);
        if (LOWORD(wp) != WA_INACTIVE) activatedByUser(kind, hwnd);
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus)) w.lastFocus = focus;
        } else if (w.lastFocus && IsWindow(w.lastFocus) && IsWindowVisible(w.lastFocus)) {
            SetFocus(w.lastFocus);
            return 0;
        }
        break;
    }
    default:
        if (msg == taskbarCreated_ && taskbarCreated_ != 0) reAddTrayIcons();
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Frontend::onCommand(ui::WindowKind kind, HWND, WPARAM wp, LPARAM lp) {
    HWND from = reinterpret_cast<HWND>(lp);
    int index = 0;
    if (rendering_ != 0 || !controlOf(kind, from, index)) return 0;
    const ui::CtlRef ref(kind, index);
    ui::Model& model = *model_;
    switch (ui::windowDef(kind).controls[static_cast<std::size_t>(index)].kind) {
    case ui::Kind::Button:
    case ui::Kind::Check:
    case ui::Kind::Radio:
        if (HIWORD(wp) == BN_CLICKED && from != focusingRadio_) model.userClick(ref);
        break;
    case ui::Kind::Edit:
        if (HIWORD(wp) == EN_CHANGE) model.userEdited(ref, narrow(ctl::text(from)));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT Win32Frontend::onNotify(ui::WindowKind kind, HWND, WPARAM, LPARAM lp) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    int index = 0;
    ui::Model& model = *model_;
    if (hdr->code == UDN_DELTAPOS && spinOf(kind, hdr->hwndFrom, index)) {
        const auto* ud = reinterpret_cast<const NMUPDOWN*>(lp);
        if (rendering_ == 0 && ud->iDelta != 0)
            model.userSpin(ui::CtlRef(kind, index), ud->iDelta > 0);
        return 1; // the up-down keeps no position of its own
    }
    if (hdr->code == TCN_SELCHANGE && controlOf(kind, hdr->hwndFrom, index)) {
        const ui::CtlRef tab(kind, index);
        if (rendering_ == 0) model.userSelectPage(tab, ctl::tabCurrent(hdr->hwndFrom));
        // Whatever the model made of it, the strip shows the model's page.
        if (model.alive(kind) && ctl::tabCurrent(hdr->hwndFrom) != model.currentPage(tab))
            controlChanged(tab, ui::Prop::Page);
        return 0;
    }
    return 0;
}

LRESULT Win32Frontend::onColour(ui::WindowKind kind, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    KESTRUNE_SPAN("colour");
    HWND control = reinterpret_cast<HWND>(lp);
    HDC dc = reinterpret_cast<HDC>(wp);
    int index = 0;
    if (!controlOf(kind, control, index)) return DefWindowProcW(hwnd, msg, wp, lp);
    const ui::ControlDef& d = ui::windowDef(kind).controls[static_cast<std::size_t>(index)];
    // The text colour is set with every background: left as the DC has it, a label could be
    // drawn in the colour of what lies behind it.
    if (d.greenBackground) {
        if (highContrast()) {
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, static_cast<COLORREF>(ui::kGreen));
        return reinterpret_cast<LRESULT>(green_);
    }
    // With visual styles a tab page is not the dialog colour: labels, check boxes and radio
    // buttons on it show the page behind them, as in a dialog.
    if (msg == WM_CTLCOLORSTATIC && d.parent >= 0 && d.kind != ui::Kind::Edit && appThemed()) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        if (HBRUSH page = pageBrush(kind, d.parent)) {
            // The brush holds the whole page; its origin lays the part behind this control here.
            POINT at{0, 0};
            MapWindowPoints(control, GetParent(control), &at, 1);
            SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
            return reinterpret_cast<LRESULT>(page);
        }
        using DrawFn = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
        static const auto drawParent =
            systemFunction<DrawFn>(L"uxtheme.dll", "DrawThemeParentBackground");
        if (drawParent) drawParent(control, dc, nullptr);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The user's high-contrast theme: the program's own green gives way to the system's colours.
bool Win32Frontend::highContrast() {
    if (highContrast_ < 0) {
        HIGHCONTRASTW hc{};
        hc.cbSize = sizeof hc;
        highContrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) &&
                                (hc.dwFlags & HCF_HIGHCONTRASTON) != 0
                            ? 1
                            : 0;
    }
    return highContrast_ == 1;
}

// Asked once until the theme changes: each IsAppThemed is three requests to Wine's server, and
// the colour of every label and box on a page is asked for at each paint.
bool Win32Frontend::appThemed() {
    using ThemedFn = BOOL(WINAPI*)();
    static const auto isAppThemed = systemFunction<ThemedFn>(L"uxtheme.dll", "IsAppThemed");
    if (themed_ < 0) themed_ = isAppThemed && isAppThemed() ? 1 : 0;
    return themed_ == 1;
}

// The page of a tab control painted once, as DrawThemeParentBackground would paint it behind
// any control on it: painting the tab control again behind every label and check box made
// showing a page cost a tab control's paint per control.
HBRUSH Win32Frontend::pageBrush(ui::WindowKind kind, int tab) {
    NativeWindow& w = win(kind);
    HWND h = controlHandle(ui::CtlRef(kind, tab));
    if (!h) return nullptr;
    if (w.pageBrushes.size() <= static_cast<std::size_t>(tab))
        w.pageBrushes.resize(static_cast<std::size_t>(tab) + 1, nullptr);
    HBRUSH& brush = w.pageBrushes[static_cast<std::size_t>(tab)];
    if (brush) return brush;
    KESTRUNE_SPAN("page");
    RECT r{};
    GetClientRect(h, &r);
    HDC screen = GetDC(h);
    HDC mem = screen ? CreateCompatibleDC(screen) : nullptr;
    HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, r.right, r.bottom) : nullptr;
    if (screen) ReleaseDC(h, screen);
    if (mem && bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
        SendMessageW(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        SelectObject(mem, old);
        brush = CreatePatternBrush(bitmap);
    }
    if (bitmap) DeleteObject(bitmap);
    if (mem) DeleteDC(mem);
    return brush;
}

void Win32Frontend::dropPageBrushes(ui::WindowKind kind) {
    for (HBRUSH& b : win(kind).pageBrushes) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

// Moves and minimising that the user (or the shell) did, not the front end.
void Win32Frontend::onWindowMoved(ui::WindowKind kind, HWND hwnd) {
    ui::Model& model = *model_;
    if (!model.alive(kind) || !IsWindowVisible(hwnd)) return;
    if (model.userShowsPlacement(kind, placementShown(hwnd))) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    const RECT known = normalRect(kind);
    if (r.left != known.left || r.top != known.top)
        model.userMoved(kind, scale_.logical(r.left), scale_.logical(r.top));
}

bool Win32Frontend::preTranslate(MSG& msg) {
    if (!model_ || !msg.hwnd) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    ui::WindowKind kind{};
    if (!kindOf(top, kind)) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && ui::windowDef(kind).escCloses) {
        sink_->input({ui::Input::Esc, kind});
        return true;
    }
    // Tab and Shift+Tab in reading order, which is not the stacking order the dialog manager
    // would follow.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        tabFrom(kind, GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    // Space on a button, Enter on a focused button, Esc: the other dialog keys.
    return IsDialogMessageW(top, &msg) != FALSE;
}

void Win32Frontend::tabFrom(ui::WindowKind kind, bool forward) {
    const ui::Model& model = *model_;
    ui::CtlRef ref(kind, -1);
    int at = locate(GetFocus(), ref) && ref.window == kind ? ref.index : -1;
    const std::size_t stops = ui::tabOrder(model, kind).size();
    for (std::size_t tried = 0; tried < stops; ++tried) {
        at = ui::nextTabStop(model, kind, at, forward);
        if (at < 0) return;
        HWND h = controlHandle(ui::CtlRef(kind, at));
        if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        SetFocus(h);
        // As the dialog manager does: a box reached by Tab has its text selected.
        if (ui::windowDef(kind).controls[static_cast<std::size_t>(at)].kind == ui::Kind::Edit)
            ctl::editSelectAll(h);
        return;
    }
}

LRESULT Win32Frontend::editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, void* data) {
    auto* self = static_cast<Win32Frontend*>(data);
    ui::CtlRef ref(ui::WindowKind::Main, 0);
    switch (msg) {
    case WM_CHAR:
        // The typing filter; pasted text does not come this way and is not filtered.
        if (self->model_ && self->locate(hwnd, ref) &&
            !self->model_->acceptsChar(ref, static_cast<unsigned>(wp)))
            return 0;
        break;
    case WM_KEYDOWN:
        if (const auto key = arrowKeyOf(wp);
            key && self->model_ && self->locate(hwnd, ref) && self->model_->userArrowKey(ref, *key))
            return 0;
        // A box of several lines that sees Esc itself posts WM_CLOSE to its parent, which for
        // a box on a tab page destroys the tab control and every page with it. Esc is the
        // window's key (preTranslate), never the box's.
        if (wp == VK_ESCAPE && isMultiline(hwnd)) return 0;
        break;
    case WM_KILLFOCUS:
        // A box of one line scrolled to keep the caret in view stays scrolled: "19" in a
        // 20-pixel box would show "9". Left, it shows its text from the first character; the
        // caret and selection come back with the focus.
        if (!isMultiline(hwnd)) {
            const LRESULT r = callOriginal(hwnd, msg, wp, lp);
            DWORD start = 0, end = 0;
            SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            subclassKept(hwnd) = static_cast<LONG_PTR>(start + 1ull) << 32 | end;
            SendMessageW(hwnd, EM_SETSEL, 0, 0);
            SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
            return r;
        }
        break;
    case WM_SETFOCUS:
        if (const LONG_PTR kept = subclassKept(hwnd); kept != 0 && !isMultiline(hwnd)) {
            subclassKept(hwnd) = 0;
            SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>((kept >> 32) - 1),
                         static_cast<LPARAM>(kept & 0xFFFF'FFFF));
            const LRESULT r = callOriginal(hwnd, msg, wp, lp);
            SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
            return r;
        }
        break;
    case WM_GETDLGCODE:
        // A box of several lines asks for every key; Tab and Esc are left to the window's keys,
        // so Tab moves on (a box in dialog mode would send WM_NEXTDLGCTL, which only a dialog
        // understands) and Esc does what it does in the window.
        if (lp && isMultiline(hwnd)) {
            const auto* m = reinterpret_cast<const MSG*>(lp);
            if (m->message == WM_KEYDOWN &&
                (m->wParam == VK_ESCAPE || (m->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0)))
                return callOriginal(hwnd, msg, wp, lp) &
                       ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB);
        }
        break;
    case WM_SETTEXT: {
        // Text set by another program (an accessibility tool, a script): a box of several
        // lines reports no EN_CHANGE for it, so the model is told here, for every box alike.
        const LRESULT r = callOriginal(hwnd, msg, wp, lp);
        if (r && self->model_ && self->rendering_ == 0 && self->locate(hwnd, ref))
            self->model_->userEdited(ref, narrow(ctl::text(hwnd)));
        return r;
    }
    default:
        break;
    }
    return callOriginal(hwnd, msg, wp, lp);
}

// Windows has a radio button that receives the focus from the keyboard report itself clicked,
// so tabbing onto one would check it; Wine does not. Both behave alike here: the focus alone
// checks nothing, and the arrow keys move through the button's run and click the one reached,
// as the dialog manager does for automatic radio buttons.
LRESULT Win32Frontend::radioProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, void* data) {
    auto* self = static_cast<Win32Frontend*>(data);
    switch (msg) {
    case WM_SETFOCUS: {
        HWND outer = self->focusingRadio_;
        self->focusingRadio_ = hwnd;
        const LRESULT r = callOriginal(hwnd, msg, wp, lp);
        self->focusingRadio_ = outer;
        return r;
    }
    case WM_GETDLGCODE:
        return callOriginal(hwnd, msg, wp, lp) | DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        ui::CtlRef ref(ui::WindowKind::Main, 0);
        if (const auto key = arrowKeyOf(wp); key && self->model_ && self->locate(hwnd, ref)) {
            self->radioArrow(ref, *key);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return callOriginal(hwnd, msg, wp, lp);
}

// The model decides where the arrow goes; focusing first keeps the focus's own click from
// counting as the user's.
void Win32Frontend::radioArrow(ui::CtlRef from, ui::ArrowKey key) {
    const auto to = model_->radioArrowTarget(from, key);
    HWND h = to ? controlHandle(*to) : nullptr;
    if (!h) return;
    SetFocus(h);
    model_->userClick(*to);
}

LRESULT Win32Frontend::labelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, void* data) {
    auto* self = static_cast<Win32Frontend*>(data);
    ui::CtlRef ref(ui::WindowKind::Main, 0);
    if (msg == kMsgFeedback) {
        if (self->model_ && self->locate(hwnd, ref))
            self->sink_->input(ui::InputEvent::on(ui::Input::Feedback, ref,
                                                  static_cast<std::intptr_t>(wp),
                                                  static_cast<std::intptr_t>(lp)));
        return 0;
    }
    return callOriginal(hwnd, msg, wp, lp);
}

} // namespace kestrune::win32
