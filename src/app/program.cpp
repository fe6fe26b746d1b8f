#include "app/program.h"

#include "app/clock_line.h"
#include "app/main_window.h"
#include "command/apply.h"
#include "reminders/reminders.h"
#include "schedule/schedule.h"
#include "settings/settings.h"
#include "ui/tray.h"
#include "warning/warning_window.h"

namespace kestrune {
namespace {

// A handler run with its folder's state.
template <auto Handler>
void bound(Program& p, const ui::InputEvent&) {
    p.run(Handler);
}
template <WindowKind Kind>
void closeWindow(Program& p, const ui::InputEvent&) {
    p.destroyWindow(Kind);
}
void feedback(Program& p, const ui::InputEvent& e) {
    mainFeedback(p, e.argument, e.second);
}

// Which handler takes which input on which control: the program's whole wiring to the
// windows' controls. A control not named here hands the program nothing.
struct Binding {
    CtlRef ctl;
    ui::Input input;
    void (*handler)(Program&, const ui::InputEvent&);
};
using enum ui::Input;
const Binding kBindings[] = {
    {mainwin::timeOfDayModeButton, Click, bound<timeOfDayModeClicked>},
    {mainwin::countdownModeButton, Click, bound<countdownModeClicked>},
    {mainwin::startCountdownButton, Click, bound<startCountdown>},
    {mainwin::weeklySwitchButton, Click, bound<weeklySwitch>},
    {mainwin::saveButton, Click, bound<saveSettings>},
    {mainwin::armAlarmButton, Click, bound<armAlarm>},
    {mainwin::saveProcessNameButton, Click, bound<saveProcessName>},
    {mainwin::hideButton, Click, bound<hideClicked>},
    {mainwin::quitButton, Click, closeWindow<WindowKind::Main>},
    {mainwin::shutdownTimer, Tick, bound<shutdownTick>},
    // After the shutdown tick, whose status line a wait overwrites.
    {mainwin::shutdownTimer, Tick, bound<command::waitTick>},
    {mainwin::clockTimer, Tick, bound<refreshClockLine>},
    {mainwin::alarmTimer, Tick, bound<alarmTick>},
    {mainwin::hotkeyLabel, Feedback, feedback},
    {warnwin::powerOffNowButton, Click, bound<powerOffNowClicked>},
    {warnwin::giveUpButton, Click, bound<giveUpClicked>},
    {warnwin::countTimer, Tick, bound<warningTick>},
    {alarmwin::closeButton, Click, closeWindow<WindowKind::Alarm>},
};

} // namespace

Program::Program(Platform& platform, ui::Frontend& frontend) : Frame(platform, frontend) {}

bool Program::start() {
    // The run directory is fixed once, and the current directory follows it.
    runDirectory_ = runDirectoryOf(platform_.modulePath());
    platform_.setCurrentDirectory(runDirectory_);
    vars_ = FrameVariables{};
    schedule_ = ScheduleState{};
    warning_ = WarningState{};
    reminders_ = RemindersState{};
    // Saves and loads always name the program folder's close.ini, never a bare file name
    // that the profile functions would look for elsewhere.
    vars_.settingsDir = dirWithBackslash();
    // A save killed mid-way left its temporary file beside close.ini; nothing else would
    // ever remove it.
    platform_.removeReplaceLeftovers(settingsPath(*this));

    if (!model_.create(WindowKind::Main)) return false;
    mainCreated(*this);
    sessionEndRefusal(WindowKind::Main, true);
    // The controls show what the user saved, when there is a saved file.
    if (settingsFileExists(*this)) {
        loadSettings(*this);
        restoreWeeklySwitch(*this, schedule_);
    }
    model_.positionChanged(WindowKind::Main);
    loopRunning_ = true;
    if (startPlan_) {
        command::applyPlan(*this, schedule_, *startPlan_);
        holdAwakeWhileCounting();
        if (startPlan_->hide) {
            mainCanClose(*this); // into the notification area, never shown
            return true;
        }
    }
    model_.setVisible(WindowKind::Main, true);
    return true;
}

void Program::windowCreated(WindowKind kind) {
    switch (kind) {
    case WindowKind::Main:
        mainCreated(*this);
        break;
    case WindowKind::Warning:
        warningCreated(*this, warning_);
        break;
    case WindowKind::Alarm:
        alarmWindowCreated(*this, reminders_);
        break;
    }
}

void Program::cleanUp() {
    Frame::cleanUp();
    reminders_.alarmText.clear();
    reminders_.customProcessName.clear();
    warning_.warningDir.clear();
}

void Program::closeRequest(WindowKind kind) {
    if (!model_.alive(kind)) return;
    if (kind == WindowKind::Main) {
        mainCanClose(*this); // answers false: the window only hides
        return;
    }
    ui::setTrayIcon(model_, kind, std::nullopt, "");
    model_.destroy(kind);
    holdAwakeWhileCounting();
    endRule();
}

void Program::escPressed(WindowKind kind) {
    if (ui::windowDef(kind).escCloses) closeRequest(kind);
}

// Only an unforced end asked by the user or another program is refused: a forced one (Windows
// marks it critical) cannot be stopped and is still asked, and the program's own power action
// must not stop at its own refusal.
bool Program::sessionEndQuery(bool critical) {
    if (critical || ownSessionEndUnderWay()) return true;
    if (!model_.alive(WindowKind::Main)) return true; // no window left that can refuse
    return mainCanClose(*this);
}

// The program's own power action called off (another program held it up and the user chose to
// cancel): the session goes on, and MainWindow guards it again.
void Program::sessionEnded(bool ending) {
    if (!ending && ownSessionEndUnderWay()) ownSessionEnd(false);
}

// The shell may report one Enter on the icon twice: a keyboard selection this soon after one
// that acted is the same key, and toggling the window twice would leave it as it was.
constexpr std::int64_t kKeySelectRepeatMs = 500;

void Program::trayClick(WindowKind kind, ui::TrayClick click) {
    if (kind != WindowKind::Main || !model_.alive(kind)) return;
    if (click == ui::TrayClick::Key) {
        const std::int64_t now = platform_.monotonicMs();
        if (keySelectedMs_ && now - *keySelectedMs_ < kKeySelectRepeatMs) return;
        keySelectedMs_ = now;
        click = ui::TrayClick::Left; // then as a click
    } else {
        keySelectedMs_.reset();
    }
    mainTrayEvent(*this, static_cast<int>(click));
}

void Program::hotkeyMessage(std::intptr_t id) {
    hotkeys_.deliver(id);
}

// Without MainWindow ("退出" was pressed while the warning or the alarm note was open) the user
// who starts the program again is shown what this copy still has open, the warning in front.
void Program::anotherStart() {
    if (model_.alive(WindowKind::Main)) {
        mainAnotherStart(*this);
        return;
    }
    bringForward(WindowKind::Alarm);
    bringForward(WindowKind::Warning);
}

void Program::labelFeedback(CtlRef label, std::intptr_t a, std::intptr_t b) {
    if (model_.alive(label.window)) dispatch(ui::InputEvent::on(ui::Input::Feedback, label, a, b));
}

command::HandOver Program::commandLine(const std::vector<Text>& args) {
    const command::Parsed parsed = command::parse(args);
    const auto* plan = std::get_if<command::Plan>(&parsed);
    if (!plan || plan->help || command::checkNow(platform_, *plan)) return command::HandOver::Bad;
    if (!model_.alive(WindowKind::Main) && command::needsMainWindow(*plan))
        return command::HandOver::NeedsMainWindow;
    pending_.push_back(*plan);
    return command::HandOver::Taken;
}

void Program::runPending() {
    while (!pending_.empty() && !quitRequested()) {
        const command::Plan plan = pending_.front();
        pending_.erase(pending_.begin());
        carryOut(plan);
    }
}

void Program::carryOut(const command::Plan& plan) {
    command::applyPlan(*this, schedule_, plan);
    holdAwakeWhileCounting();
    if (plan.hide) closeRequest(WindowKind::Main); // as the close box puts it away
}

void Program::dispatch(const ui::InputEvent& e) {
    for (const Binding& b : kBindings)
        if (b.ctl == e.ctl() && b.input == e.kind) b.handler(*this, e);
}

bool handledBy(CtlRef ctl, ui::Input kind) {
    for (const Binding& b : kBindings)
        if (b.ctl == ctl && b.input == kind) return true;
    return false;
}

bool Program::input(const ui::InputEvent& e) {
    using ui::Input;
    bool answer = true;
    switch (e.kind) {
    case Input::Click:
    case Input::Tick:
        dispatch(e);
        holdAwakeWhileCounting();
        break;
    case Input::Feedback:
        labelFeedback(e.ctl(), e.argument, e.second);
        break;
    case Input::PositionChanged:
        if (e.window == WindowKind::Main) mainPositionChanged(*this);
        break;
    case Input::CloseRequest:
        closeRequest(e.window);
        break;
    case Input::Esc:
        escPressed(e.window);
        break;
    case Input::TrayClick:
        trayClick(e.window, static_cast<ui::TrayClick>(e.argument));
        break;
    case Input::Hotkey:
        hotkeyMessage(e.argument);
        break;
    case Input::SessionEnd:
        answer = sessionEndQuery(e.argument != 0);
        break;
    case Input::SessionEnded:
        sessionEnded(e.argument != 0);
        break;
    case Input::Destroyed:
        destroyDelivered(e.window);
        break;
    case Input::AnotherStart:
        anotherStart();
        break;
    case Input::Resume:
        run(command::resumed);
        break;
    case Input::CommandLine: {
        // The running copy splits the line as the start that sent it did.
        const command::HandOver handOver = commandLine(
            command::splitCommandLine(*reinterpret_cast<const std::string*>(e.argument)));
        if (e.second) *reinterpret_cast<int*>(e.second) = static_cast<int>(handOver);
        answer = handOver == command::HandOver::Taken;
        break;
    }
    }
    return answer;
}

} // namespace kestrune
