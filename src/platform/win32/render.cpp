// Mirroring the model's changes onto the native windows and controls.
#include <windows.h>

#include "platform/win32/bench_marks.h"
#include "platform/win32/controls.h"
#include "platform/win32/frontend_win32.h"
#include "platform/win32/messages.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {
namespace {

bool isDescendant(HWND ancestor, HWND h) {
    return h && (h == ancestor || IsChild(ancestor, h));
}

} // namespace

RECT Win32Frontend::normalRect(ui::WindowKind kind) const {
    const ui::WindowDef& def = ui::windowDef(kind);
    const ui::WindowState& s = model_->window(kind);
    const int x = scale_.px(s.x), y = scale_.px(s.y);
    return {x, y, x + scale_.px(def.width), y + scale_.px(def.height)};
}

void Win32Frontend::showWindow(ui::WindowKind kind, bool visible) {
    HWND hwnd = win(kind).hwnd;
    if (!hwnd) return;
    Rendering rendering(*this);
    if (!visible) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    KESTRUNE_MARK("showing");
    // Shown and activated in its present state: a minimised window stays minimised.
    switch (model_->placement(kind)) {
    case ui::Placement::Minimised:
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
        break;
    case ui::Placement::Maximised:
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
    default:
        ShowWindow(hwnd, SW_SHOW);
        KESTRUNE_MARK("shown");
        bringToUser(kind, hwnd);
        break;
    }
}

// Windows gives the foreground only to the program the user is working in: a window shown on a
// timer (the alarm note) would open behind the active program, even a full-screen one, and be
// missed. Refused, the window is put in front of every other, topmost; one that is not topmost
// by definition stays so only until the user first activates it. Its size, place and controls
// stay as defined, and it takes no taskbar button it does not have.
void Win32Frontend::bringToUser(ui::WindowKind kind, HWND hwnd) {
    if (SetForegroundWindow(hwnd) && GetForegroundWindow() == hwnd) return;
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!ui::windowDef(kind).topmost) win(kind).topmostUntilActive = true;
}

void Win32Frontend::activatedByUser(ui::WindowKind kind, HWND hwnd) {
    NativeWindow& w = win(kind);
    if (!w.topmostUntilActive || GetForegroundWindow() != hwnd) return;
    Rendering rendering(*this);
    w.topmostUntilActive = false;
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Frontend::applyPlacement(ui::WindowKind kind) {
    HWND hwnd = win(kind).hwnd;
    if (!hwnd) return;
    Rendering rendering(*this);
    const ui::Placement placement = model_->placement(kind);
    const RECT screen = normalRect(kind);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    // The normal place is kept in workspace coordinates, which start at the work area.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    wp.rcNormalPosition = screen;
    OffsetRect(&wp.rcNormalPosition, -work.left, -work.top);
    wp.flags = 0;
    if (!IsWindowVisible(hwnd)) {
        wp.showCmd = SW_HIDE;
        SetWindowPlacement(hwnd, &wp);
        return;
    }
    switch (placement) {
    case ui::Placement::Minimised:
        if (!IsIconic(hwnd)) ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case ui::Placement::Maximised:
        wp.showCmd = SW_SHOWMAXIMIZED;
        SetWindowPlacement(hwnd, &wp);
        break;
    default:
        // Restores from minimised or maximised, or only moves; activation is the model's
        // separate request.
        wp.showCmd = SW_SHOWNOACTIVATE;
        SetWindowPlacement(hwnd, &wp);
        break;
    }
}

void Win32Frontend::activateWindow(ui::WindowKind kind) {
    HWND hwnd = win(kind).hwnd;
    if (!hwnd || !IsWindowVisible(hwnd)) return;
    Rendering rendering(*this);
    bringToUser(kind, hwnd);
    SetActiveWindow(hwnd);
}

void Win32Frontend::windowCaptionChanged(ui::WindowKind kind) {
    HWND hwnd = win(kind).hwnd;
    if (!hwnd) return;
    Rendering rendering(*this);
    ctl::setText(hwnd, widen(model_->windowCaption(kind)));
}

bool Win32Frontend::shownNatively(ui::CtlRef ctl) const {
    // The containers are native parents and hide their children themselves.
    const ui::Model& model = *model_;
    return model.control(ctl).visible && model.onCurrentPage(ctl);
}

void Win32Frontend::syncVisibility(ui::WindowKind kind) {
    NativeWindow& w = win(kind);
    Rendering rendering(*this);
    createShownControls(kind);
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
        const bool want = shownNatively(ui::CtlRef(kind, static_cast<int>(i)));
        for (HWND h : {w.controls[i], w.spins[i]})
            if (h && ctl::styleHas(h, WS_VISIBLE) != want)
                ShowWindow(h, want ? SW_SHOWNA : SW_HIDE);
    }
    // Keyboard input must not go on into a control that was just hidden.
    HWND focus = GetFocus();
    if (isDescendant(w.hwnd, focus) && focus != w.hwnd && !IsWindowVisible(focus)) {
        HWND to = w.hwnd;
        for (HWND up = GetParent(focus); up && up != w.hwnd; up = GetParent(up))
            if (IsWindowVisible(up)) to = up;
        SetFocus(to);
    }
}

void Win32Frontend::controlChanged(ui::CtlRef ref, ui::Prop what) {
    HWND h = controlHandle(ref);
    const ui::Model& model = *model_;
    Rendering rendering(*this);
    switch (what) {
    case ui::Prop::Caption: {
        if (!h) return;
        const std::wstring want = widen(model.caption(ref));
        // Rewriting an unchanged text would only move the caret of an edit box.
        if (ctl::text(h) != want) ctl::setText(h, want);
        break;
    }
    case ui::Prop::Checked:
        if (h) ctl::setChecked(h, model.checked(ref));
        break;
    case ui::Prop::Page:
        if (h && ctl::tabCurrent(h) != model.currentPage(ref))
            ctl::tabSelect(h, model.currentPage(ref));
        syncVisibility(ref.window);
        break;
    case ui::Prop::Visible:
        syncVisibility(ref.window);
        break;
    case ui::Prop::SpinRange:
        // The arrows' arithmetic is the model's; the native up-down has no range to follow.
        break;
    }
}

void Win32Frontend::focusAndSelectAll(ui::CtlRef edit) {
    HWND h = controlHandle(edit);
    if (!h) return;
    Rendering rendering(*this);
    SetFocus(h);
    ctl::editSelectAll(h);
}

void Win32Frontend::postDestroy(ui::WindowKind kind) {
    if (HWND hwnd = win(kind).hwnd) PostMessageW(hwnd, kMsgDestroy, 0, 0);
}

void Win32Frontend::quit() {
    quitOnceNoBoxIsOpen();
}

} // namespace kestrune::win32
