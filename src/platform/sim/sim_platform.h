// A deterministic, headless platform: the simulated clock, file system, processes and power
// side behind the program's Platform interface, with a record of everything the program asked
// of the operating system. The window system (the front end) is a part of its own, which a
// scenario joins to it so that message boxes show on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_calls.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_power.h"
#include "platform/sim/sim_processes.h"
#include "text/unicode.h"

namespace kestrune::sim {

class SimWindows;

class SimPlatform : public Platform {
  public:
    SimPlatform() = default;
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    // Message boxes show on this window system; without one they are only recorded.
    void showBoxesOn(SimWindows* windows) { windows_ = windows; }

    CallLog calls; // OS requests, in order: "ExitWindowsEx 12 80000000", ...
    std::vector<std::string> callsStartingWith(std::string_view prefix) const {
        return sim::callsStartingWith(calls, prefix);
    }
    int openHandles = 0; // tokens and processes opened and not yet closed

    SimClock clock;
    SimFiles files{calls};
    SimProcesses processes{calls};
    SimPower power{calls};

    // --- Platform ---
    LocalTime localNow() override { return clock.localNow(); }
    std::int64_t monotonicMs() override { return clock.monotonicMs(); }
    Text modulePath() override { return processes.module; }
    void setCurrentDirectory(const Text& dir) override { files.setCurrentDirectory(dir); }
    std::optional<std::string> readFile(const Text& path) override { return files.read(path); }
    bool fileExists(const Text& path) override { return files.exists(path); }
    bool replaceFile(const Text& path, const std::string& content) override {
        return files.replace(path, content);
    }
    void removeReplaceLeftovers(const Text& path) override { files.removeReplaceLeftovers(path); }
    bool writeRecord(const Text& path, const std::string& content) override {
        return files.writeRecord(path, content);
    }
    // Windows' own table, held in the core for the platforms that are not Windows.
    Text unicodeToGbk(std::u16string_view units, bool carry) override {
        return unicode::toGbk(units, carry);
    }
    std::u16string gbkToUnicode(std::string_view gbk) override { return unicode::fromGbk(gbk); }
    void messageBox(const Text& text, const Text& caption) override;
    int versionPlatformId() override { return power.versionPlatformId(); }
    OsHandle openProcessToken(std::uint32_t access) override {
        return counted(power.openProcessToken(access));
    }
    bool lookupShutdownPrivilege(std::uint64_t& luid) override {
        return power.lookupShutdownPrivilege(luid);
    }
    void adjustTokenPrivileges(OsHandle, std::uint64_t luid, std::uint32_t attributes) override {
        power.adjustTokenPrivileges(luid, attributes);
    }
    std::uint32_t lastError() override { return power.lastError(); }
    void closeHandle(OsHandle) override { --openHandles; }
    bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override {
        return power.exitWindowsEx(flags, reason);
    }
    std::optional<PowerCapabilities> powerCapabilities() override {
        return power.powerCapabilities();
    }
    bool setSuspendState(bool hibernate, bool force) override {
        return power.setSuspendState(hibernate, force);
    }
    void keepSystemAwake(bool on) override { power.keepSystemAwake(on); }
    std::uint32_t currentProcessId() override { return processes.selfPid; }
    OsHandle findWindowByTitle(const Text& title) override {
        return processes.findWindowByTitle(title);
    }
    std::uint32_t windowProcessId(OsHandle window) override {
        return processes.windowProcessId(window);
    }
    std::optional<std::vector<ProcessEntry>> processSnapshot() override {
        return processes.snapshot();
    }
    std::optional<std::uint32_t> processSessionId(std::uint32_t pid) override {
        return processes.sessionId(pid);
    }
    OsHandle openProcessForTerminate(std::uint32_t pid) override {
        return counted(processes.openForTerminate(pid));
    }
    bool terminateProcess(OsHandle process, std::uint32_t exitCode) override {
        return processes.terminate(process, exitCode);
    }

    bool lockWorkStation() override {
        calls.push_back("LockWorkStation");
        return true;
    }
    // The user's last keyboard or mouse input, on the monotonic clock; tests move it, ahead of
    // now too, as input injected with a time of its own is. Read as Windows stamps it, on the
    // 32-bit tick count.
    std::int64_t lastInputMs = 0;
    void userInput() { lastInputMs = clock.monotonicMs(); }
    std::optional<std::uint32_t> inputIdleMs() override {
        return ticksSince(static_cast<std::uint32_t>(clock.monotonicMs()),
                          static_cast<std::uint32_t>(lastInputMs));
    }

    // The counters as the tests set them; nothing: they cannot be read.
    std::optional<std::vector<InterfaceOctets>> interfaces = std::vector<InterfaceOctets>{};
    std::optional<ProcessorTimes> processor = ProcessorTimes{};
    std::optional<std::vector<InterfaceOctets>> networkOctets() override { return interfaces; }
    std::optional<ProcessorTimes> processorTimes() override { return processor; }

  private:
    OsHandle counted(OsHandle h) {
        if (h) ++openHandles;
        return h;
    }

    SimWindows* windows_ = nullptr;
};

} // namespace kestrune::sim
