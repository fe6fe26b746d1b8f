#include "platform/sim/sim_processes.h"

#include <algorithm>
#include <string>

namespace kestrune::sim {

SimProcesses::SimProcesses(CallLog& calls) : calls_(calls) {
    list_.push_back({selfPid, "kestrune.exe"});
}

std::uint32_t SimProcesses::startProcess(const Text& exe, const Text& windowTitle,
                                         std::optional<std::uint32_t> session) {
    std::uint32_t pid = 5000;
    for (const auto& p : list_)
        pid = std::max(pid, p.pid + 1);
    list_.push_back({pid, exe, true, session});
    if (!windowTitle.empty()) windows_.push_back({windowTitle, pid});
    return pid;
}

bool SimProcesses::processAlive(std::uint32_t pid) const {
    return std::any_of(list_.begin(), list_.end(),
                       [&](const FakeProcess& p) { return p.pid == pid && p.alive; });
}

OsHandle SimProcesses::findWindowByTitle(const Text& title) {
    calls_.push_back("FindWindow " + title);
    if (ownWindowTitled && ownWindowTitled(title)) return 0x10000 + static_cast<OsHandle>(selfPid);
    for (const FakeWindow& w : windows_)
        if (w.title == title && processAlive(w.pid)) return 0x10000 + static_cast<OsHandle>(w.pid);
    return 0;
}

std::uint32_t SimProcesses::windowProcessId(OsHandle window) const {
    return static_cast<std::uint32_t>(window - 0x10000);
}

std::optional<std::vector<ProcessEntry>> SimProcesses::snapshot() {
    calls_.push_back("CreateToolhelp32Snapshot");
    if (snapshotFails) return std::nullopt;
    std::vector<ProcessEntry> out;
    for (const FakeProcess& p : list_)
        if (p.alive) out.push_back({p.pid, p.exeFile});
    return out;
}

// This program runs in session 1.
std::optional<std::uint32_t> SimProcesses::sessionId(std::uint32_t pid) {
    calls_.push_back("ProcessIdToSessionId " + std::to_string(pid));
    if (pid == selfPid) return 1;
    for (const FakeProcess& p : list_)
        if (p.pid == pid && p.alive) return p.session;
    return std::nullopt;
}

OsHandle SimProcesses::openForTerminate(std::uint32_t pid) {
    calls_.push_back("OpenProcess " + std::to_string(pid));
    if (!processAlive(pid)) return 0;
    return 0x20000 + static_cast<OsHandle>(pid);
}

bool SimProcesses::terminate(OsHandle process, std::uint32_t exitCode) {
    const auto pid = static_cast<std::uint32_t>(process - 0x20000);
    calls_.push_back("TerminateProcess " + std::to_string(pid) + " " + std::to_string(exitCode));
    for (FakeProcess& p : list_)
        if (p.pid == pid && p.alive) {
            p.alive = false;
            return true;
        }
    return false;
}

} // namespace kestrune::sim
