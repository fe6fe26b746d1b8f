// Building native windows and controls from the definitions and the model's current state.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32/bench_marks.h"
#include "platform/win32/controls.h"
#include "platform/win32/frontend_win32.h"
#include "platform/win32/messages.h"
#include "platform/win32/subclass.h"
#include "platform/win32/tab_forwarding.h"
#include "platform/win32/wide.h"

namespace kestrune::win32 {
namespace {

constexpr int kSpinWidth = 18; // outside the box's own width, as high as the box

using ui::Kind;

struct Native {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle;
};

Native nativeOf(const ui::ControlDef& d) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    switch (d.kind) {
    case Kind::Label:
        // One line, vertically centred, "&" shown as it is.
        return {L"STATIC", child | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0};
    case Kind::Button:
        return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    // Not the automatic kinds: the model decides what is checked and the group of a radio.
    case Kind::Check:
        return {L"BUTTON", child | WS_TABSTOP | BS_CHECKBOX, 0};
    case Kind::Radio:
        return {L"BUTTON", child | WS_TABSTOP | BS_RADIOBUTTON, 0};
    case Kind::Edit: {
        DWORD style = child | WS_TABSTOP | (d.centred ? ES_CENTER : ES_LEFT);
        // Several lines wrap and scroll with no scroll bar; one line scrolls sideways, without
        // which a 20-pixel box would take no character beyond its width.
        style |= d.multiline ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN : ES_AUTOHSCROLL;
        const DWORD ex = d.border == ui::Border::Sunken ? WS_EX_CLIENTEDGE
                         : d.border == ui::Border::Thin ? WS_EX_STATICEDGE
                                                        : 0;
        return {L"EDIT", style, ex};
    }
    case Kind::Tab:
        return {WC_TABCONTROLW, child | WS_CLIPCHILDREN | WS_TABSTOP | TCS_TABS | TCS_SINGLELINE,
                WS_EX_CONTROLPARENT};
    case Kind::Timer:
        break;
    }
    return {nullptr, 0, 0};
}

} // namespace

bool Win32Frontend::createWindow(ui::WindowKind kind) {
    if (!model_ || win(kind).hwnd) return false;
    const ui::WindowDef& def = ui::windowDef(kind);
    const ui::WindowState& state = model_->window(kind);
    Rendering rendering(*this);

    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (def.minimizeBox) style |= WS_MINIMIZEBOX;
    DWORD ex = WS_EX_CONTROLPARENT;
    if (def.topmost) ex |= WS_EX_TOPMOST;
    if (def.taskbarButton) ex |= WS_EX_APPWINDOW;
    // A window with its own taskbar button has no owner; the others share the invisible one.
    HWND owner = def.taskbarButton ? nullptr : owner_;
    const RECT r = normalRect(kind);
    HWND hwnd =
        CreateWindowExW(ex, kind == ui::WindowKind::Main ? kMainWindowClass : kWindowClass,
                        widen(state.caption).c_str(), style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, instance_, this);
    if (!hwnd) return false;
    NativeWindow& w = win(kind);
    w = NativeWindow{};
    w.hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const bool program = def.icon == ui::IconKind::Program;
    if (!program) loadFileIcons();
    SendMessageW(hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(program ? programIcon_ : fileIcon_));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(program ? programIconSmall_ : fileIconSmall_));
    // Messages from other programs that an elevated copy must still take: a restarted shell's
    // call to put the icon back, and a second start's. Allowed per window, not per process.
    // No data comes this way: a command line comes through the hand-over pipe.
    if (taskbarCreated_) ChangeWindowMessageFilterEx(hwnd, taskbarCreated_, MSGFLT_ALLOW, nullptr);
    if (kind == ui::WindowKind::Main)
        ChangeWindowMessageFilterEx(hwnd, kMsgAnotherStart, MSGFLT_ALLOW, nullptr);
    KESTRUNE_MARK("window");
    createControls(kind);
    KESTRUNE_MARK("controls");
    return true;
}

void Win32Frontend::createControls(ui::WindowKind kind) {
    const auto& defs = ui::windowDef(kind).controls;
    NativeWindow& w = win(kind);
    w.controls.assign(defs.size(), nullptr);
    w.spins.assign(defs.size(), nullptr);
    syncVisibility(kind); // creates what is shown
}

// A control's native window is made when the control is first shown. The pages not in view and
// the hidden tab control hold half of MainWindow's windows; made at start-up, each a run of
// requests to Wine's server, they held up the first paint, and a user may never open them. The
// model keeps every control's state, so a control made late starts from where the model is.
void Win32Frontend::createShownControls(ui::WindowKind kind) {
    const auto& defs = ui::windowDef(kind).controls;
    NativeWindow& w = win(kind);
    bool created = false;
    // A tab control is made before the controls of its pages, which are its children, in
    // whatever order the definitions list them.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (w.controls[i] || defs[i].kind == Kind::Timer) continue;
            const int parent = defs[i].parent;
            HWND parentHwnd = parent < 0 ? w.hwnd : w.controls[static_cast<std::size_t>(parent)];
            if (!parentHwnd || !shownNatively(ui::CtlRef(kind, static_cast<int>(i)))) continue;
            w.controls[i] = createControl(kind, static_cast<int>(i), parentHwnd);
            if (w.controls[i]) progress = created = true;
        }
    }
    if (created) orderControls(kind);
}

HWND Win32Frontend::createControl(ui::WindowKind kind, int index, HWND parent) {
    const ui::ControlDef& d = ui::windowDef(kind).controls[static_cast<std::size_t>(index)];
    const Native n = nativeOf(d);
    if (!n.cls) return nullptr; // a timer has no window
    const ui::ControlState& state = model_->control(ui::CtlRef(kind, index));
    const ui::Rect& p = d.place;
    // Arrow keys move only within a run of radio buttons of one container; every other
    // control is a group of its own, so they never wander into a radio group and click it.
    DWORD style = n.style;
    const auto& defs = ui::windowDef(kind).controls;
    const bool continuesRadioRun = d.kind == Kind::Radio && index > 0 &&
                                   defs[static_cast<std::size_t>(index) - 1].kind == Kind::Radio &&
                                   defs[static_cast<std::size_t>(index) - 1].parent == d.parent &&
                                   defs[static_cast<std::size_t>(index) - 1].page == d.page;
    if (!continuesRadioRun) style |= WS_GROUP;
    HWND h = CreateWindowExW(n.exStyle, n.cls, widen(state.caption).c_str(), style, scale_.px(p.x),
                             scale_.px(p.y), scale_.px(p.w), scale_.px(p.h), parent,
                             reinterpret_cast<HMENU>(INT_PTR{kControlIdBase + index}), instance_,
                             nullptr);
    if (!h) return nullptr;
    ctl::setFont(h, fontFor(d.font));
    void* const self = this;
    // Narrow margins, so two digits fit a 20-pixel box without scrolling out of sight; set
    // before the font is fitted, as they take from the text's room. A new font resets them.
    auto setEditMargins = [this, &d, h] {
        if (d.kind == Kind::Edit && !d.multiline)
            SendMessageW(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELPARAM(scale_.px(1), scale_.px(1)));
    };
    setEditMargins();
    if (const HFONT fitted = fittedFont(ui::CtlRef(kind, index), h); fitted != fontFor(d.font)) {
        ctl::setFont(h, fitted);
        setEditMargins();
    }
    switch (d.kind) {
    case Kind::Check:
        ctl::setChecked(h, state.checked);
        break;
    case Kind::Radio:
        ctl::setChecked(h, state.checked);
        subclassWindow(h, radioProc, self);
        break;
    case Kind::Label:
        if (sink_->handles(ui::CtlRef(kind, index), ui::Input::Feedback))
            subclassWindow(h, labelProc, self);
        break;
    case Kind::Edit: {
        ctl::editNoLimit(h);
        subclassWindow(h, editProc, self);
        if (!d.spin) break;
        HWND spin = CreateWindowExW(
            0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_CLIPSIBLINGS, scale_.px(p.x + p.w),
            scale_.px(p.y), scale_.px(kSpinWidth), scale_.px(p.h), parent,
            reinterpret_cast<HMENU>(INT_PTR{kSpinIdBase + index}), instance_, nullptr);
        if (spin) {
            ctl::spinNeutral(spin);
            // Wine's up-down takes a width of its own at creation; the definition's wins.
            SetWindowPos(spin, nullptr, scale_.px(p.x + p.w), scale_.px(p.y), scale_.px(kSpinWidth),
                         scale_.px(p.h), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        win(kind).spins[static_cast<std::size_t>(index)] = spin;
        break;
    }
    case Kind::Tab: {
        int page = 0;
        for (std::string_view caption : d.pages)
            ctl::tabInsert(h, page++, widen(caption));
        ctl::tabSelect(h, state.currentPage);
        installTabForwarding(h);
        break;
    }
    case Kind::Button:
    case Kind::Timer:
        break;
    }
    return h;
}

// The definitions list each window's controls topmost first; an up-down lies just below its
// edit box. Set explicitly, per parent, rather than relying on where a new child is linked.
void Win32Frontend::orderControls(ui::WindowKind kind) {
    KESTRUNE_SPAN("order");
    NativeWindow& w = win(kind);
    std::vector<std::pair<HWND, HWND>> lastOfParent; // parent -> the sibling placed last
    auto place = [&lastOfParent](HWND h) {
        const HWND parent = GetParent(h);
        auto it = std::find_if(lastOfParent.begin(), lastOfParent.end(),
                               [parent](const auto& e) { return e.first == parent; });
        if (it == lastOfParent.end()) it = lastOfParent.insert(it, {parent, HWND_TOP});
        SetWindowPos(h, it->second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        it->second = h;
    };
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
        if (w.controls[i]) place(w.controls[i]);
        if (w.spins[i]) place(w.spins[i]);
    }
}

void Win32Frontend::destroyWindow(ui::WindowKind kind) {
    NativeWindow& w = win(kind);
    if (!w.hwnd) return;
    Rendering rendering(*this);
    if (w.trayAdded) trayNotify(NIM_DELETE, w.hwnd, nullptr, {});
    dropPageBrushes(kind);
    HWND hwnd = w.hwnd;
    w = NativeWindow{};
    DestroyWindow(hwnd);
}

} // namespace kestrune::win32
