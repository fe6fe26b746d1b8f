// One run of the program: its options, the one copy, the platform and the front end around the
// portable program, start-up, the event loop and the clean-up. Built into the program alone:
// it is the one place below the entry point that sees the program.
#include "platform/win32/program_run.h"

#include <optional>

#include "app/program.h"
#include "platform/win32/bench_marks.h"
#include "platform/win32/command_start.h"
#include "platform/win32/frontend_win32.h"
#include "platform/win32/hand_over.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {
namespace {

bool anyWindowAlive(Program& program) {
    for (int k = 0; k < ui::kWindowKinds; ++k)
        if (program.model().alive(static_cast<ui::WindowKind>(k))) return true;
    return false;
}

// The options, read before anything else: bad ones are told and change nothing, start nothing
// and hand nothing over. Nothing when there are none; an exit code when the start ends here.
std::optional<int> readOptions(const std::vector<Text>& args,
                               std::optional<command::Plan>& plan) {
    if (!command::holdsOption(args)) return std::nullopt;
    Win32Platform platform;
    command::Parsed parsed = command::parse(args);
    if (const auto* p = std::get_if<command::Plan>(&parsed))
        if (const auto error = command::checkNow(platform, *p)) parsed = *error;
    // get_if throughout: std::get would link an exception class that nothing catches.
    switch (command::decide(parsed, true, false)) {
    case command::Start::Bad:
        platform.messageBox(command::errorMessage(*std::get_if<command::Error>(&parsed)),
                            Text(command::infoCaption()));
        return command::kExitBadInput;
    case command::Start::Help:
        platform.messageBox(command::usageText(), Text(command::infoCaption()));
        return 0;
    default:
        plan = *std::get_if<command::Plan>(&parsed);
        return std::nullopt;
    }
}

} // namespace

int runProgram(HINSTANCE instance) {
    const Text line = commandLineText();
    const std::vector<Text> args = command::splitCommandLine(line);
    std::optional<command::Plan> plan;
    if (const auto exitCode = readOptions(args, plan)) return *exitCode;
    // A second start never runs a rival copy (a second icon, F9 taken, two writers of
    // close.ini): it brings the running copy forward and ends, successfully, at once; with
    // options, it hands them to that copy instead.
    const SingleInstance instanceName;
    if (instanceName.anotherRuns()) {
        if (plan) {
            const auto answer = handOverCommandLine(line, command::kHandOverWaitMs);
            if (!answer) return command::kExitNoAnswer;
            const auto handOver = static_cast<command::HandOver>(*answer);
            if (handOver == command::HandOver::Taken) return 0;
            // Refused: told as any bad input is.
            Win32Platform().messageBox(command::refusalMessage(handOver),
                                       Text(command::infoCaption()));
            return command::kExitBadInput;
        }
        bringRunningCopyForward(5000);
        return 0;
    }
    KESTRUNE_MARK("instance");
    // Made before the owner that a later start looks for, so that start finds the pipe too.
    HandOverServer handOver;
    handOver.listen();
    Win32Platform platform;
    Win32Frontend frontend(instance);
    const bool ready = frontend.init(Scale::ofSystem());
    KESTRUNE_MARK("frontend");
    Program program(platform, frontend);
    frontend.attach(program);
    frontend.takeHandOvers(handOver);
    if (plan) program.applyAtStart(*plan); // carried out once the window is made
    const bool started = ready && program.start();
    KESTRUNE_MARK("started");
    if (!started) {
        // "无法创建主窗口。" (the main window cannot be created)
        MessageBoxW(nullptr, L"\u65e0\u6cd5\u521b\u5efa\u4e3b\u7a97\u53e3\u3002", L"Kestrune",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return Program::kExitCannotStart;
    }
    if (anyWindowAlive(program) && !program.quitRequested())
        frontend.runMessageLoop([](void* p) { static_cast<Program*>(p)->runPending(); }, &program);
    program.cleanUp();
    return 0;
}


} // namespace kestrune::win32
