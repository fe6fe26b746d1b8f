// The program frame: the program-wide variables, start-up, opening and destroying windows,
// the end rule and the clean-up step. Every event from the front end enters here and is
// dispatched to the handler that owns it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "ui/definitions.h"
#include "ui/hotkey.h"
#include "ui/input.h"
#include "ui/model.h"

namespace kestrune {

using ui::AlarmCtl;
using ui::CtlRef;
using ui::MainCtl;
using ui::WarningCtl;
using ui::WindowKind;

// A weekly set time as the boxes give it, and the calendar day it fired for.
struct SetTime {
    std::int32_t hour, minute, second;
    bool operator==(const SetTime&) const = default;
};
struct WeeklyFiring {
    std::int64_t day;
    SetTime at;
    bool operator==(const WeeklyFiring&) const = default;
};

// The program-wide variables: 0 and empty text at start.
struct ProgramVariables {
    std::int32_t scheduleMode = 0;
    std::int32_t remainingSeconds = 0;
    std::int32_t countdownHours = 0;
    std::int32_t countdownMinutes = 0;
    std::int32_t countdownSeconds = 0;
    std::int32_t hotkeyId = 0;
    Text settingsDir;
    Text alarmText;
    Text customProcessName;
    std::int32_t warningSecondsLeft = 0;
    Text warningDir;

    // The armed countdown: its deadline on the monotonic clock, so late or missed ticks and
    // sleep do not stretch it.
    bool countdownArmed = false;
    std::int64_t countdownDeadlineMs = 0;
    // The last weekly firing: the calendar day and set time it fired for, so a schedule
    // fires at most once a day for the same set time.
    std::optional<WeeklyFiring> weeklyFired;
};

// Whether a handler of the program takes the input on the control.
bool handledBy(CtlRef ctl, ui::Input kind);

class Program : public ui::InputSink {
  public:
    Program(Platform& platform, ui::Frontend& frontend);

    // Start-up up to the event loop. False when MainWindow could not be created: the caller
    // shows an error and ends with kExitCannotStart, without the loop or the clean-up.
    bool start();
    static constexpr int kExitCannotStart = 1;
    // Run once when the event loop has ended.
    void cleanUp();
    int cleanUpRuns() const { return cleanUpRuns_; }
    bool quitRequested() const { return quitRequested_; }

    // Window lifetime.
    void openWindow(WindowKind kind);
    void destroyWindow(WindowKind kind); // deferred until the running handler has returned

    // Input from the front ends and the model, each kind to the handler the program's table
    // binds it to.
    bool input(const ui::InputEvent& event) override;
    bool handles(CtlRef ctl, ui::Input kind) const override { return handledBy(ctl, kind); }

    // The inputs' handlers.
    void closeRequest(WindowKind kind); // close box, Alt+F4, system menu, Esc
    void escPressed(WindowKind kind);
    bool sessionEndQuery(); // true lets the session end
    void destroyDelivered(WindowKind kind);
    void trayClick(WindowKind kind, ui::TrayClick click);
    void hotkeyMessage(std::intptr_t id);
    void anotherStart(); // the program was started again while this copy runs
    void labelFeedback(CtlRef label, std::intptr_t a, std::intptr_t b);

    Platform& platform() { return platform_; }
    ui::Model& model() { return model_; }
    ProgramVariables& vars() { return vars_; }
    ui::HotkeyService& hotkeys() { return hotkeys_; }
    const Text& runDirectory() const { return runDirectory_; }
    Text dirWithBackslash() const { return dirWithBackslashOf(runDirectory_); }

  private:
    void dispatch(const ui::InputEvent& event); // to the handlers bound to the event's control
    void endRule();
    // Keeps the computer from sleeping on idle exactly while something counts down to an
    // action: an armed countdown or a counting warning. Run after every event.
    void holdAwakeWhileCounting();
    void sessionEndRefusal(WindowKind kind, bool refusing);

    Platform& platform_;
    ui::Model model_;
    ui::HotkeyService hotkeys_;
    ProgramVariables vars_;
    Text runDirectory_;
    bool loopRunning_ = false;
    bool quitRequested_ = false;
    int cleanUpRuns_ = 0;
    bool awakeHeld_ = false;
};

} // namespace kestrune
