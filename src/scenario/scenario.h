// Drives the program on the simulated platform as a user would, and shows what a user sees.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/program.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_windows.h"

namespace kestrune::sim {

class Scenario {
  public:
    Scenario();
    // Starts the program: the module path and the clock are set before.
    bool start();

    // The simulated system, by part; os() also holds the record of requests and open handles.
    SimPlatform& os() { return os_; }
    SimClock& clock() { return os_.clock; }
    SimFiles& files() { return os_.files; }
    SimProcesses& processes() { return os_.processes; }
    SimPower& power() { return os_.power; }
    SimWindows& windows() { return windows_; }
    Program& program() { return *program_; }
    ui::Model& model() { return program_->model(); }
    FrameVariables& vars() { return program_->vars(); }
    ScheduleState& schedule() { return program_->schedule(); }
    WarningState& warning() { return program_->warning(); }
    RemindersState& reminders() { return program_->reminders(); }

    // A control by its definition name, in MainWindow unless told.
    static ui::CtlRef ctl(std::string_view name, ui::WindowKind w = ui::WindowKind::Main);

    // Acting.
    void click(std::string_view name, ui::WindowKind w = ui::WindowKind::Main);
    // Types the characters of a GBK text one by one; the typing filter may drop some.
    void type(std::string_view name, std::string_view chars,
              ui::WindowKind w = ui::WindowKind::Main);
    // Replaces a box's content as a paste over a selection would (not filtered).
    void paste(std::string_view name, std::string_view text,
               ui::WindowKind w = ui::WindowKind::Main);
    void spin(std::string_view name, bool up, ui::WindowKind w = ui::WindowKind::Main);
    void selectPage(std::string_view tab, int page);
    void esc(ui::WindowKind w);
    void closeBox(ui::WindowKind w);
    void minimise(ui::WindowKind w = ui::WindowKind::Main);
    void moveTo(ui::WindowKind w, int x, int y);
    void trayMouse(unsigned mouseMessage);
    void trayClick() { trayMouse(0x0202); }
    void pressF9();
    // Windows asks whether the session may end; critical for a forced end.
    bool sessionEndQuery(bool critical = false);
    // WM_ENDSESSION: the session ends, or its end was called off.
    void sessionEnded(bool ending);
    // A later start's command line handed to this copy, as the hand-over delivers it; what the
    // copy answered.
    bool handOver(const std::vector<Text>& args);
    command::HandOver handOverAnswer(const std::vector<Text>& args);
    void advance(double seconds);
    // The computer sleeps this long: both clocks run on and nothing is delivered; then, unless
    // told otherwise, Windows tells the program it is awake before the overdue ticks come.
    void sleep(double seconds, bool resumeNoticeFirst = true);
    void resume(); // the notice that the computer is awake again

    // Seeing.
    bool visible(ui::WindowKind w) { return model().visible(w); }
    bool alive(ui::WindowKind w) { return model().alive(w); }
    bool visible(std::string_view name, ui::WindowKind w = ui::WindowKind::Main);
    const Text& caption(std::string_view name, ui::WindowKind w = ui::WindowKind::Main);
    const Text& text(std::string_view name, ui::WindowKind w = ui::WindowKind::Main) {
        return caption(name, w);
    }
    bool checked(std::string_view name, ui::WindowKind w = ui::WindowKind::Main);
    int period(std::string_view name, ui::WindowKind w = ui::WindowKind::Main);
    bool trayShown() { return model().window(ui::WindowKind::Main).trayShown; }
    const Text& trayTip();
    bool exited() const { return exited_; }
    // What the program's entry returns: 1 when MainWindow could not be created, 0 once the
    // program has ended; nothing while it runs.
    std::optional<int> exitCode() const;
    const Text& settingsPath() const { return settingsPath_; }

  private:
    void settle(); // delivers posted requests, and ends the program when its loop quits

    SimPlatform os_;
    SimWindows windows_{os_.clock, os_.calls};
    std::unique_ptr<Program> program_;
    bool exited_ = false;
    bool startFailed_ = false;
    Text settingsPath_;
};

} // namespace kestrune::sim
