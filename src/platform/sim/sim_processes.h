// The simulated processes: this program's own entry, the other programs a test starts (some
// with a top-level window of their own) and what ending them leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_calls.h"

namespace kestrune::sim {

struct FakeProcess {
    std::uint32_t pid;
    Text exeFile;
    bool alive = true;
    std::optional<std::uint32_t> session = 1; // nullopt: the session cannot be told
};

struct FakeWindow {
    Text title;
    std::uint32_t pid;
};

class SimProcesses {
  public:
    explicit SimProcesses(CallLog& calls);

    Text module = "D:\\Tools\\Clock\\kestrune.exe"; // this program's file
    std::uint32_t selfPid = 4242;                   // in session 1
    bool snapshotFails = false;
    // Whether this program has a top-level window of that caption (found like any other).
    std::function<bool(const Text& title)> ownWindowTitled;

    std::uint32_t startProcess(const Text& exe, const Text& windowTitle = {},
                               std::optional<std::uint32_t> session = 1);
    bool processAlive(std::uint32_t pid) const;

    // As the program asks.
    OsHandle findWindowByTitle(const Text& title);
    std::uint32_t windowProcessId(OsHandle window) const;
    std::optional<std::vector<ProcessEntry>> snapshot();
    std::optional<std::uint32_t> sessionId(std::uint32_t pid);
    OsHandle openForTerminate(std::uint32_t pid); // 0 when it is not running
    bool terminate(OsHandle process, std::uint32_t exitCode);

  private:
    CallLog& calls_;
    std::vector<FakeProcess> list_;
    std::vector<FakeWindow> windows_; // other programs' top-level windows
};

} // namespace kestrune::sim
