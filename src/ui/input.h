// Everything a user or the system does that reaches the program, as one interface: the front
// ends deliver each happening as an Input, the control model raises its events the same way,
// and the program answers from its table of which handler takes which input on which control.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/definitions.h"

namespace kestrune::ui {

enum class Input : std::uint8_t {
    Click,           // control: a button, radio button or check box
    Tick,            // control: a timer
    PositionChanged, // the window moved between normal, minimised and maximised
    CloseRequest,    // close box, Alt+F4, system menu, taskbar
    Esc,
    TrayClick, // argument: a TrayClick
    Hotkey,    // argument: the hotkey's identifier
    SessionEnd,   // argument: 1 for a forced end, which Windows marks critical
    SessionEnded, // the answers are in; argument: 1 when the session ends, 0 when called off
    Destroyed,    // a destroy asked for earlier is delivered
    AnotherStart, // the program was started again while this copy runs
    Feedback,     // control: a label's private message; argument and second
    // A later start's command line; argument: its GBK text, a const std::string*; second:
    // where the answer goes, an int* for a command::HandOver's value, or 0.
    CommandLine,
    Resume,       // the computer is awake again after a sleep or hibernation
};

// An arrow key pressed on a control.
enum class ArrowKey : std::uint8_t { Up, Down, Left, Right };

// What the user did to a notification-area icon. Key: Enter or Space on the icon reached from
// the keyboard, which the shell may report twice for one key.
enum class TrayClick : std::uint8_t { Left = 1, Double = 2, Right = 3, Key = 4 };

// The shell's mouse message for an icon, as the click it is; nothing for moves and the rest.
constexpr std::optional<TrayClick> trayClickOf(unsigned mouseMessage) {
    switch (mouseMessage) {
    case 0x0401: // NIN_KEYSELECT
        return TrayClick::Key;
    case 0x0202: // WM_LBUTTONUP
        return TrayClick::Left;
    case 0x0203: // WM_LBUTTONDBLCLK
        return TrayClick::Double;
    case 0x0205: // WM_RBUTTONUP
    case 0x007B: // WM_CONTEXTMENU
        return TrayClick::Right;
    default:
        return std::nullopt;
    }
}

struct InputEvent {
    Input kind;
    WindowKind window;
    int control = -1; // for the inputs on a control
    std::intptr_t argument = 0, second = 0;

    static InputEvent on(Input kind, CtlRef ctl, std::intptr_t argument = 0,
                         std::intptr_t second = 0) {
        return {kind, ctl.window, ctl.index, argument, second};
    }
    CtlRef ctl() const { return CtlRef(window, control); }
};

class InputSink {
  public:
    virtual ~InputSink() = default;
    // Returns true but for a SessionEnd the program refuses.
    virtual bool input(const InputEvent& event) = 0;
    // Whether a handler takes the input on the control: a front end need not deliver, nor a
    // timer run, for what none takes.
    virtual bool handles(CtlRef ctl, Input kind) const = 0;
};

} // namespace kestrune::ui
