#include "scenario/scenario.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "text/gbk.h"

namespace kestrune::sim {

Scenario::Scenario() : program_(std::make_unique<Program>(os_, windows_)) {
    windows_.attach(&program_->model(), program_.get());
    windows_.afterDispatch = [this] { program_->runPending(); };
    os_.showBoxesOn(&windows_);
    // The program's own top-level windows are found by their captions like any other.
    os_.processes.ownWindowTitled = [this](const Text& title) {
        for (int k = 0; k < ui::kWindowKinds; ++k) {
            const auto kind = static_cast<ui::WindowKind>(k);
            if (model().alive(kind) && model().windowCaption(kind) == title) return true;
        }
        return false;
    };
}

bool Scenario::start() {
    // The program's folder exists: the program file lies in it.
    std::filesystem::create_directories(os_.files.hostPath(os_.processes.module).parent_path());
    const bool ok = program_->start();
    startFailed_ = !ok;
    settingsPath_ = dirWithBackslashOf(runDirectoryOf(os_.processes.module)) + "close.ini";
    settle();
    return ok;
}

ui::CtlRef Scenario::ctl(std::string_view name, ui::WindowKind w) {
    const int i = ui::findControl(w, name);
    if (i < 0) throw std::invalid_argument("no control " + std::string(name));
    return ui::CtlRef(w, i);
}

void Scenario::settle() {
    windows_.pump();
    // The user's own input and a hand-over were dispatched as messages too.
    windows_.dispatched();
    windows_.pump();
    if (windows_.quitCalled && !exited_) {
        exited_ = true;
        program_->cleanUp();
    }
}

void Scenario::click(std::string_view name, ui::WindowKind w) {
    model().userClick(ctl(name, w));
    settle();
}

void Scenario::type(std::string_view name, std::string_view chars, ui::WindowKind w) {
    const ui::CtlRef c = ctl(name, w);
    for (std::size_t i = 0; i < chars.size();) {
        const std::size_t n = gbk::charLen(chars, i);
        const unsigned ch = n == 2 ? 0x4E00u : static_cast<unsigned char>(chars[i]);
        if (model().acceptsChar(c, ch)) {
            if (ch == 0x08) {
                Text t = model().text(c);
                if (!t.empty()) t.pop_back();
                model().userEdited(c, t);
            } else {
                model().userEdited(c, model().text(c) + std::string(chars.substr(i, n)));
            }
        }
        i += n;
    }
    settle();
}

void Scenario::paste(std::string_view name, std::string_view text, ui::WindowKind w) {
    model().userEdited(ctl(name, w), Text(text));
    settle();
}

void Scenario::spin(std::string_view name, bool up, ui::WindowKind w) {
    model().userSpin(ctl(name, w), up);
    settle();
}

void Scenario::selectPage(std::string_view tab, int page) {
    model().userSelectPage(ctl(tab), page);
    settle();
}

void Scenario::esc(ui::WindowKind w) {
    program_->input({ui::Input::Esc, w});
    settle();
}

void Scenario::closeBox(ui::WindowKind w) {
    program_->input({ui::Input::CloseRequest, w});
    settle();
}

void Scenario::minimise(ui::WindowKind w) {
    model().userMinimise(w);
    settle();
}

void Scenario::moveTo(ui::WindowKind w, int x, int y) {
    model().userMoved(w, x, y);
    settle();
}

void Scenario::trayMouse(unsigned mouseMessage) {
    if (const auto click = ui::trayClickOf(mouseMessage))
        program_->input({ui::Input::TrayClick, ui::WindowKind::Main, -1, static_cast<int>(*click)});
    settle();
}

void Scenario::pressF9() {
    for (const auto& [id, vk] : windows_.hotkeys)
        if (vk == ui::kVkF9) program_->input({ui::Input::Hotkey, ui::WindowKind::Main, -1, id});
    settle();
}

bool Scenario::sessionEndQuery(bool critical) {
    const bool ok =
        program_->input({ui::Input::SessionEnd, ui::WindowKind::Main, -1, critical ? 1 : 0});
    settle();
    return ok;
}

void Scenario::sessionEnded(bool ending) {
    program_->input({ui::Input::SessionEnded, ui::WindowKind::Main, -1, ending ? 1 : 0});
    settle();
}

void Scenario::sleep(double seconds, bool resumeNoticeFirst) {
    windows_.stallMs(static_cast<std::int64_t>(seconds * 1000.0));
    if (resumeNoticeFirst) resume();
}

void Scenario::resume() {
    program_->input({ui::Input::Resume, ui::WindowKind::Main});
    settle();
}

bool Scenario::handOver(const std::vector<Text>& args) {
    return handOverAnswer(args) == command::HandOver::Taken;
}

command::HandOver Scenario::handOverAnswer(const std::vector<Text>& args) {
    // The line as Windows passes it: the program's name first, each argument quoted.
    std::string line = "\"D:\\Tools\\Clock\\kestrune.exe\"";
    for (const Text& a : args)
        line += " \"" + a + "\"";
    int answer = -1;
    program_->input({ui::Input::CommandLine, ui::WindowKind::Main, -1,
                     reinterpret_cast<std::intptr_t>(&line),
                     reinterpret_cast<std::intptr_t>(&answer)});
    settle();
    return static_cast<command::HandOver>(answer);
}

void Scenario::advance(double seconds) {
    windows_.advance(seconds);
    settle();
}

bool Scenario::visible(std::string_view name, ui::WindowKind w) {
    return model().visible(ctl(name, w));
}

const Text& Scenario::caption(std::string_view name, ui::WindowKind w) {
    return model().caption(ctl(name, w));
}

bool Scenario::checked(std::string_view name, ui::WindowKind w) {
    return model().checked(ctl(name, w));
}

int Scenario::period(std::string_view name, ui::WindowKind w) {
    return model().period(ctl(name, w));
}

std::optional<int> Scenario::exitCode() const {
    if (startFailed_) return Program::kExitCannotStart;
    if (exited_) return 0;
    return std::nullopt;
}

const Text& Scenario::trayTip() {
    static const Text none;
    return windows_.trayCalls.empty() ? none : windows_.trayCalls.back().tip;
}

} // namespace kestrune::sim
