// The control model: the single source of truth for every window and control property, and
// the built-in behaviour of the controls (spin buttons, typing filter, tab pages, radio groups,
// timer periods, position state). Handlers read and write properties here; the model tells
// the front end what changed and raises events synchronously, nested as on Windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/text.h"
#include "ui/definitions.h"
#include "ui/frontend.h"
#include "ui/input.h"

namespace kestrune::ui {

// Where a window stands. The numbers are the position-state values the handlers read; asked for,
// 1 restores and centres the window and is never a state of its own.
enum class Placement : std::uint8_t { Normal = 0, Minimised = 2, Maximised = 3 };

struct ControlState {
    Text caption;        // the caption, or the text of an edit box
    bool visible = true; // the marked property; shown only if its containers are
    bool checked = false;
    int period = 0;
    int spinUpper = 0;
    int currentPage = 0;
};

struct WindowState {
    bool alive = false;
    bool pendingDestroy = false;
    bool visible = false;
    Placement placement = Placement::Normal;
    int x = 50, y = 50; // outer top-left of the normal place
    Text caption;
    std::vector<ControlState> controls;
    bool trayShown = false; // notification-area icon
    OsHandle trayIcon = 0;
};

class Model {
  public:
    Model(Frontend& frontend, InputSink& sink) : frontend_(frontend), sink_(sink) {}

    Frontend& frontend() { return frontend_; }

    // Lifetime, used by the program frame. create builds the state from the definition and
    // the native window, hidden and centred, and starts the timers with a period.
    bool create(WindowKind kind);
    void destroy(WindowKind kind);
    // A destroy asked for and not yet delivered; false when the window is not alive.
    bool markPendingDestroy(WindowKind kind);
    // The state as it stands, to read; it changes only through the operations here.
    const WindowState& window(WindowKind kind) const {
        return windows_[static_cast<std::size_t>(kind)];
    }
    bool alive(WindowKind kind) const { return window(kind).alive; }
    const ControlState& control(CtlRef c) const { return window(c.window).controls[c.index]; }
    // The notification-area icon the window now shows, or none.
    void recordTrayIcon(WindowKind kind, OsHandle icon);

    // Properties.
    bool visible(WindowKind kind) const;
    void setVisible(WindowKind kind, bool on);
    bool visible(CtlRef ctl) const; // actually shown: it and every container it lies in
    void setVisible(CtlRef ctl, bool on);
    const Text& caption(CtlRef ctl) const { return control(ctl).caption; }
    void setCaption(CtlRef ctl, Text value);
    const Text& text(CtlRef edit) const { return control(edit).caption; }
    void setText(CtlRef edit, Text value) { setCaption(edit, std::move(value)); }
    const Text& windowCaption(WindowKind kind) const { return window(kind).caption; }
    void setWindowCaption(WindowKind kind, Text value);
    bool checked(CtlRef ctl) const { return control(ctl).checked; }
    void setChecked(CtlRef ctl, int value);
    int period(CtlRef timer) const { return control(timer).period; }
    void setPeriod(CtlRef timer, int ms);
    Placement placement(WindowKind kind) const { return window(kind).placement; }
    int positionState(WindowKind kind) const { return static_cast<int>(placement(kind)); }
    void setPositionState(WindowKind kind, int value); // 1: restored and centred
    void setPlacement(WindowKind kind, Placement p) { setPositionState(kind, static_cast<int>(p)); }
    void restoreCentred(WindowKind kind) { setPositionState(kind, 1); }
    int spinUpper(CtlRef edit) const { return control(edit).spinUpper; }
    void setSpinUpper(CtlRef edit, int value);
    int currentPage(CtlRef tab) const { return control(tab).currentPage; }
    bool onCurrentPage(CtlRef ctl) const; // true for controls that lie on no page

    // Built-in behaviour on user input, called by the front end.
    void userClick(CtlRef ctl);                       // buttons, radio buttons, check boxes
    // Where an arrow key moves from a radio button: the next one of its run that is shown,
    // round the run; nothing when no other is shown. The front end focuses it and clicks it.
    std::optional<CtlRef> radioArrowTarget(CtlRef from, bool forward) const;
    // Down and right go forward, up and left back.
    std::optional<CtlRef> radioArrowTarget(CtlRef from, ArrowKey key) const {
        return radioArrowTarget(from, key == ArrowKey::Down || key == ArrowKey::Right);
    }
    bool acceptsChar(CtlRef edit, unsigned ch) const; // the digits-only typing filter
    void userEdited(CtlRef edit, Text value);         // the native box's content changed
    void userSpin(CtlRef edit, bool up);
    // An arrow key in a box: up and down work the spin button of a one-line box. True when
    // the model took the key and the box must not see it.
    bool userArrowKey(CtlRef edit, ArrowKey key);
    void userSelectPage(CtlRef tab, int page);
    void userMinimise(WindowKind kind) { setPlacement(kind, Placement::Minimised); }
    // The user asked for a placement (system menu, title-bar buttons) while the native window
    // shows `shown`. True when the model carried it out and the front end must not: minimising,
    // and restoring a minimised window, go through the program; maximising does not.
    bool userAskedPlacement(WindowKind kind, Placement asked, Placement shown);
    // The native window turned out to show `shown` after something the front end did not do
    // (the shell, the taskbar). True when that was a change of state, which a move then is not.
    bool userShowsPlacement(WindowKind kind, Placement shown);
    void userMoved(WindowKind kind, int x, int y);
    void timerTick(CtlRef timer);

    // Raises the position-changed event (also right after a window's created handler).
    void positionChanged(WindowKind kind) { sink_.input({Input::PositionChanged, kind}); }

  private:
    WindowState& windowState(WindowKind kind) { return windows_[static_cast<std::size_t>(kind)]; }
    ControlState& controlState(CtlRef c) { return windowState(c.window).controls[c.index]; }
    void centre(WindowKind kind, bool raiseEvent);
    int centredX(const WindowDef& def) { return centredOn(frontend_.screenWidth(), def.width); }
    int centredY(const WindowDef& def) { return centredOn(frontend_.screenHeight(), def.height); }
    static int centredOn(int screen, int size) { return (screen - size) / 2; }

    Frontend& frontend_;
    InputSink& sink_;
    std::array<WindowState, kWindowKinds> windows_{};
};

// The spin arrows' arithmetic: the new text of a box with limits lower..upper.
Text spinResult(std::string_view text, bool up, int lower, int upper);

} // namespace kestrune::ui
