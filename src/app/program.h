// The program: the frame with its handlers bound to it. Start-up, the table binding each
// control's inputs to its handler, the handler each window runs when it opens, and the
// dispatch of every event from the front end to the handler that owns it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "command/command_line.h"
#include "frame/frame.h"
#include "reminders/reminders.h"
#include "schedule/schedule.h"
#include "ui/input.h"
#include "warning/warning_window.h"

namespace kestrune {

// Whether a handler of the program takes the input on the control.
bool handledBy(CtlRef ctl, ui::Input kind);

class Program : public Frame {
  public:
    Program(Platform& platform, ui::Frontend& frontend);

    // Start-up up to the event loop. False when MainWindow could not be created: the caller
    // shows an error and ends with kExitCannotStart, without the loop or the clean-up.
    bool start();
    // A first start's command line, carried out once the window is made; with /hide the
    // window is never shown.
    void applyAtStart(const command::Plan& plan) { startPlan_ = plan; }
    static constexpr int kExitCannotStart = 1;

    // Input from the front ends and the model, each kind to the handler the program's table
    // binds it to.
    bool input(const ui::InputEvent& event) override;
    bool handles(CtlRef ctl, ui::Input kind) const override { return handledBy(ctl, kind); }

    // The inputs' handlers.
    void closeRequest(WindowKind kind); // close box, Alt+F4, system menu, Esc
    void escPressed(WindowKind kind);
    bool sessionEndQuery(bool critical); // true lets the session end
    void sessionEnded(bool ending);
    void trayClick(WindowKind kind, ui::TrayClick click);
    void hotkeyMessage(std::intptr_t id);
    void anotherStart(); // the program was started again while this copy runs
    void labelFeedback(CtlRef label, std::intptr_t a, std::intptr_t b);
    // A later start's arguments, checked and queued, to be carried out as that start's user
    // would by hand once the handler under way has returned (runPending); refused, nothing is
    // queued and that start tells its user.
    command::HandOver commandLine(const std::vector<Text>& args);
    // Carries out the queued plans, oldest first. The event loop calls it after each message
    // it has dispatched, never from inside a handler or a message box's loop.
    void runPending();
    bool hasPending() const { return !pending_.empty(); }

    void cleanUp() override;

    // Runs a handler with the state of its own folder, and only that.
    void run(void (*handler)(Frame&)) { handler(*this); }
    void run(void (*handler)(Frame&, ScheduleState&)) { handler(*this, schedule_); }
    void run(void (*handler)(Frame&, WarningState&, const RemindersState&)) {
        handler(*this, warning_, reminders_);
    }
    void run(void (*handler)(Frame&, RemindersState&)) { handler(*this, reminders_); }

    // The folders' states, for the tests and the bench.
    ScheduleState& schedule() { return schedule_; }
    WarningState& warning() { return warning_; }
    RemindersState& reminders() { return reminders_; }

  protected:
    void windowCreated(WindowKind kind) override;
    bool countdownArmed() const override { return schedule_.countdownArmed; }

  private:
    void carryOut(const command::Plan& plan);
    std::optional<command::Plan> startPlan_;
    std::vector<command::Plan> pending_;
    void dispatch(const ui::InputEvent& event); // to the handlers bound to the event's control

    ScheduleState schedule_;
    WarningState warning_;
    RemindersState reminders_;
    // When a keyboard selection of the icon last acted, on the monotonic clock.
    std::optional<std::int64_t> keySelectedMs_;
};

} // namespace kestrune
