#include "ui/model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kestrune::ui {
namespace {

const ControlDef& defOf(CtlRef c) {
    return windowDef(c.window).controls[c.index];
}

} // namespace

bool Model::create(WindowKind kind) {
    const WindowDef& def = windowDef(kind);
    WindowState& w = windowState(kind);
    w = WindowState{};
    w.alive = true;
    w.caption = Text(def.caption);
    w.controls.resize(def.controls.size());
    for (std::size_t i = 0; i < def.controls.size(); ++i) {
        const ControlDef& cd = def.controls[i];
        ControlState& cs = w.controls[i];
        cs.caption = Text(cd.caption);
        cs.visible = cd.visible;
        cs.checked = cd.checked;
        cs.spinUpper = cd.spinUpper;
    }
    // Position state 1 at creation: centred on the screen.
    w.x = centredX(def);
    w.y = centredY(def);
    if (!frontend_.createWindow(kind)) {
        w = WindowState{};
        return false;
    }
    for (std::size_t i = 0; i < def.controls.size(); ++i)
        if (def.controls[i].kind == Kind::Timer && def.controls[i].period > 0)
            setPeriod(CtlRef(kind, static_cast<int>(i)), def.controls[i].period);
    return true;
}

void Model::destroy(WindowKind kind) {
    WindowState& w = windowState(kind);
    if (!w.alive) return;
    for (std::size_t i = 0; i < w.controls.size(); ++i)
        if (w.controls[i].period > 0) frontend_.stopTimer(CtlRef(kind, static_cast<int>(i)));
    frontend_.destroyWindow(kind);
    w = WindowState{};
}

bool Model::visible(WindowKind kind) const {
    const WindowState& w = window(kind);
    return w.alive && w.visible;
}

void Model::setVisible(WindowKind kind, bool on) {
    WindowState& w = windowState(kind);
    if (!w.alive) return;
    w.visible = on;
    frontend_.showWindow(kind, on);
}

bool Model::onCurrentPage(CtlRef ctl) const {
    const ControlDef& d = defOf(ctl);
    return d.parent < 0 || control(CtlRef(ctl.window, d.parent)).currentPage == d.page;
}

bool Model::visible(CtlRef ctl) const {
    if (!visible(ctl.window)) return false;
    for (CtlRef c = ctl;;) {
        if (!control(c).visible || !onCurrentPage(c)) return false;
        const int parent = defOf(c).parent;
        if (parent < 0) return true;
        c = CtlRef(c.window, parent);
    }
}

void Model::setVisible(CtlRef ctl, bool on) {
    if (!alive(ctl.window)) return;
    ControlState& c = controlState(ctl);
    if (c.visible == on) return;
    c.visible = on;
    frontend_.controlChanged(ctl, Prop::Visible);
}

void Model::setCaption(CtlRef ctl, Text value) {
    if (!alive(ctl.window)) return;
    ControlState& c = controlState(ctl);
    if (c.caption == value) return; // nothing to redraw
    c.caption = std::move(value);
    frontend_.controlChanged(ctl, Prop::Caption);
}

void Model::setWindowCaption(WindowKind kind, Text value) {
    WindowState& w = windowState(kind);
    if (!w.alive || w.caption == value) return;
    w.caption = std::move(value);
    frontend_.windowCaptionChanged(kind);
}

void Model::setChecked(CtlRef ctl, int value) {
    if (!alive(ctl.window)) return;
    ControlState& c = controlState(ctl);
    const bool on = value == 1;
    if (c.checked == on) return;
    c.checked = on;
    frontend_.controlChanged(ctl, Prop::Checked);
}

void Model::setPeriod(CtlRef timer, int ms) {
    if (!alive(timer.window)) return;
    ControlState& c = controlState(timer);
    ms = std::max(ms, 0);
    if (ms == c.period) return; // a running timer keeps its phase
    if (c.period > 0) frontend_.stopTimer(timer);
    c.period = ms;
    // A timer whose ticks no handler takes (MainWindow's "现行时间") gets no native timer: it would
    // only wake the program up every second for nothing.
    if (ms > 0 && sink_.handles(timer, Input::Tick)) frontend_.startTimer(timer, ms);
}

bool Model::markPendingDestroy(WindowKind kind) {
    WindowState& w = windowState(kind);
    if (!w.alive || w.pendingDestroy) return false;
    w.pendingDestroy = true;
    return true;
}

void Model::recordTrayIcon(WindowKind kind, OsHandle icon) {
    WindowState& w = windowState(kind);
    w.trayShown = icon != 0;
    w.trayIcon = icon;
}

void Model::centre(WindowKind kind, bool raiseEvent) {
    WindowState& w = windowState(kind);
    const WindowDef& def = windowDef(kind);
    const int x = centredX(def);
    const int y = centredY(def);
    if (x == w.x && y == w.y) return;
    w.x = x;
    w.y = y;
    frontend_.applyPlacement(kind);
    if (raiseEvent) positionChanged(kind);
}

void Model::setPositionState(WindowKind kind, int value) {
    WindowState& w = windowState(kind);
    value = std::clamp(value, 0, 3);
    if (!w.alive || !w.visible) return; // no visible effect on a hidden window
    switch (value) {
    case 0:
        if (w.placement != Placement::Normal) {
            w.placement = Placement::Normal;
            frontend_.applyPlacement(kind);
            frontend_.activateWindow(kind);
            positionChanged(kind);
        } else {
            frontend_.activateWindow(kind);
        }
        break;
    case 1:
        if (w.placement != Placement::Normal) {
            w.placement = Placement::Normal;
            frontend_.applyPlacement(kind);
            positionChanged(kind);
        }
        if (w.alive && w.visible && w.placement == Placement::Normal) centre(kind, true);
        break;
    default: {
        const auto p = static_cast<Placement>(value);
        if (w.placement != p) {
            w.placement = p;
            frontend_.applyPlacement(kind);
            positionChanged(kind);
        }
        break;
    }
    }
}

bool Model::userAskedPlacement(WindowKind kind, Placement asked, Placement shown) {
    if (asked == Placement::Minimised) {
        userMinimise(kind);
        return true;
    }
    if (asked == Placement::Normal && shown == Placement::Minimised) {
        setPlacement(kind, Placement::Normal);
        return true;
    }
    return false;
}

bool Model::userShowsPlacement(WindowKind kind, Placement shown) {
    const bool minimised = placement(kind) == Placement::Minimised;
    if (shown == Placement::Minimised) {
        if (!minimised) userMinimise(kind);
        return true;
    }
    if (minimised) {
        setPlacement(kind, Placement::Normal);
        return true;
    }
    return false;
}

void Model::setSpinUpper(CtlRef edit, int value) {
    if (!alive(edit.window)) return;
    ControlState& c = controlState(edit);
    if (c.spinUpper == value) return;
    c.spinUpper = value;
    frontend_.controlChanged(edit, Prop::SpinRange);
}

std::optional<CtlRef> Model::radioArrowTarget(CtlRef from, bool forward) const {
    const auto [first, last] = radioRun(windowDef(from.window).controls, from.index);
    const int count = last - first + 1;
    for (int step = 1; step < count; ++step) {
        const int offset = forward ? step : count - step;
        const CtlRef to(from.window, first + (from.index - first + offset) % count);
        if (visible(to)) return to;
    }
    return std::nullopt;
}

void Model::userClick(CtlRef ctl) {
    if (!alive(ctl.window)) return;
    const ControlDef& d = defOf(ctl);
    switch (d.kind) {
    case Kind::Check:
        setChecked(ctl, checked(ctl) ? 0 : 1);
        return;
    case Kind::Radio: {
        // Radio buttons exclude one another only within their container.
        const auto& controls = windowDef(ctl.window).controls;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlDef& o = controls[i];
            if (sameRadioGroup(o, d))
                setChecked(CtlRef(ctl.window, static_cast<int>(i)),
                           static_cast<int>(i) == ctl.index ? 1 : 0);
        }
        break;
    }
    case Kind::Button:
        break;
    default:
        return;
    }
    if (sink_.handles(ctl, Input::Click)) sink_.input(InputEvent::on(Input::Click, ctl));
}

bool Model::acceptsChar(CtlRef edit, unsigned ch) const {
    if (!defOf(edit).digitsOnly) return true;
    if (ch < 0x20 || ch == 0x7F) return true; // Backspace, Enter and the other control keys
    return (ch >= '0' && ch <= '9') || ch == '-';
}

void Model::userEdited(CtlRef edit, Text value) {
    if (!alive(edit.window)) return;
    controlState(edit).caption = std::move(value); // already on screen: no mirroring back
}

Text spinResult(std::string_view text, bool up, int lower, int upper) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), INT64_C(1) << 40);
    if (negative) v = -v;
    v += up ? 1 : -1;
    if (v > upper || v < lower) v = up ? lower : upper;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
}

void Model::userSpin(CtlRef edit, bool up) {
    if (!alive(edit.window)) return;
    const ControlDef& d = defOf(edit);
    if (!d.spin) return;
    setText(edit, spinResult(text(edit), up, d.spinLower, spinUpper(edit)));
    frontend_.focusAndSelectAll(edit);
}

bool Model::userArrowKey(CtlRef edit, ArrowKey key) {
    const ControlDef& d = defOf(edit);
    if (!d.spin || d.multiline || (key != ArrowKey::Up && key != ArrowKey::Down)) return false;
    userSpin(edit, key == ArrowKey::Up);
    return true;
}

void Model::userSelectPage(CtlRef tab, int page) {
    if (!alive(tab.window)) return;
    const ControlDef& d = defOf(tab);
    if (d.kind != Kind::Tab || page < 0 || page >= static_cast<int>(d.pages.size())) return;
    ControlState& c = controlState(tab);
    if (c.currentPage == page) return;
    c.currentPage = page;
    frontend_.controlChanged(tab, Prop::Page);
}

void Model::userMoved(WindowKind kind, int x, int y) {
    WindowState& w = windowState(kind);
    if (!w.alive || w.placement != Placement::Normal || (w.x == x && w.y == y)) return;
    w.x = x;
    w.y = y;
    positionChanged(kind);
}

void Model::timerTick(CtlRef timer) {
    if (!alive(timer.window) || control(timer).period <= 0) return; // a tick already queued
    if (sink_.handles(timer, Input::Tick)) sink_.input(InputEvent::on(Input::Tick, timer));
}

} // namespace kestrune::ui
