// Everything the core asks of the operating system goes through Platform; everything it
// asks of the window system goes through Frontend. The simulated platform records every
// request; the Win32 one makes the real calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace kestrune {

// Local calendar time in the time zone in force at the moment of asking.
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct ProcessEntry {
    std::uint32_t pid = 0;
    Text exeFile; // bare executable name, GBK
};

using OsHandle = std::uintptr_t; // 0 = none

// What the machine's power states allow. A Modern Standby machine has no S1-S3 state, and
// hibernation may be switched off.
struct PowerCapabilities {
    bool sleep = false;     // some state of S1-S3
    bool hibernate = false; // S4, with its hibernation file in place
};

// An interface's octets received and sent together, counted since it came up; one that is up and
// carries traffic of its own (not loopback, not a filter repeating the adapter's below it).
struct InterfaceOctets {
    std::uint64_t id = 0; // the interface's own, kept while it exists
    std::uint64_t octets = 0;
    bool operator==(const InterfaceOctets&) const = default;
};

// The whole computer's processor time since it started, in 100 ns units of all processors;
// kernel time includes idle time, as Windows counts it.
struct ProcessorTimes {
    std::uint64_t idle = 0, kernel = 0, user = 0;
    bool operator==(const ProcessorTimes&) const = default;
};

// The time since a stamp on the 32-bit tick count: right across the count's wrap every 49.7
// days, and none for a stamp ahead of now (input injected with a time of its own), which the
// unsigned difference would read as some 49 days.
constexpr std::uint32_t ticksSince(std::uint32_t now, std::uint32_t stamp) {
    const auto d = static_cast<std::int32_t>(now - stamp);
    return d > 0 ? static_cast<std::uint32_t>(d) : 0;
}

class Platform {
  public:
    virtual ~Platform() = default;

    // Time. The wall clock follows the user's clock (it may jump); the monotonic clock
    // never goes back and keeps counting while the computer sleeps.
    virtual LocalTime localNow() = 0;
    virtual std::int64_t monotonicMs() = 0;

    // Program file and current directory.
    virtual Text modulePath() = 0;
    virtual void setCurrentDirectory(const Text& dir) = 0;

    // Files. Paths are Windows paths, GBK for every character GBK has; the platform carries
    // any other character so that the path reaches the file system exactly, in bytes that
    // walk by code page 936's rules without splitting a character.
    virtual std::optional<std::string> readFile(const Text& path) = 0;
    // Whether something is at the path, readable or not. A platform that cannot tell answers
    // false, and a file it cannot read then counts as missing.
    virtual bool fileExists(const Text& /*path*/) { return false; }
    // Replaces the file's whole content atomically: the file is either as before or as
    // given, never half-written. False, with the old file intact, on any failure.
    virtual bool replaceFile(const Text& path, const std::string& content) = 0;
    // Removes the temporary files that replaceFile left beside the file when a process was
    // killed while saving it: only names replaceFile makes, of processes no longer running.
    virtual void removeReplaceLeftovers(const Text& path) = 0;
    // Code page 936 and UTF-16 as Windows converts them, for a settings file saved as Unicode.
    // Each unit GBK lacks becomes four carrying bytes (carry), as paths carry them, or what
    // Windows' "A" functions give for it: the code page's best fit where it has one, else "?".
    virtual Text unicodeToGbk(std::u16string_view units, bool carry) = 0;
    // Carried units come back as they were; a byte that starts no character becomes "?".
    virtual std::u16string gbkToUnicode(std::string_view gbk) = 0;
    // Creates or empties the file, opened without sharing, and writes the bytes.
    virtual bool writeRecord(const Text& path, const std::string& content) = 0;

    // A task-modal message box with one OK button and no owner. While it is shown, timer
    // ticks and hotkey events go on being delivered.
    virtual void messageBox(const Text& text, const Text& caption) = 0;

    // Power.
    virtual int versionPlatformId() = 0;                         // 2 = NT family
    virtual OsHandle openProcessToken(std::uint32_t access) = 0; // 0 on failure
    virtual bool lookupShutdownPrivilege(std::uint64_t& luid) = 0;
    virtual void adjustTokenPrivileges(OsHandle token, std::uint64_t luid,
                                       std::uint32_t attributes) = 0;
    virtual std::uint32_t lastError() = 0;
    virtual void closeHandle(OsHandle h) = 0;
    virtual bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) = 0;
    // nullopt, with lastError set, when the machine cannot be asked.
    virtual std::optional<PowerCapabilities> powerCapabilities() = 0;
    // Sleep (hibernate false) or hibernate; returns when the computer is awake again.
    virtual bool setSuspendState(bool hibernate, bool force) = 0;
    // While on, the computer does not go to sleep on its own (the display may still turn
    // off); off lets it again.
    virtual void keepSystemAwake(bool on) = 0;

    // Processes.
    virtual std::uint32_t currentProcessId() = 0;
    virtual OsHandle findWindowByTitle(const Text& title) = 0; // top-level window, 0 if none
    virtual std::uint32_t windowProcessId(OsHandle window) = 0;
    virtual std::optional<std::vector<ProcessEntry>> processSnapshot() = 0;
    // The Windows session the process runs in; nullopt when it cannot be told.
    virtual std::optional<std::uint32_t> processSessionId(std::uint32_t pid) = 0;
    virtual OsHandle openProcessForTerminate(std::uint32_t pid) = 0; // 0 on failure
    virtual bool terminateProcess(OsHandle process, std::uint32_t exitCode) = 0;

    // Locks the computer, as Win+L does; false when it could not.
    virtual bool lockWorkStation() { return false; }
    // How long the user's session has had no keyboard or mouse input, on a tick count that runs
    // on while the computer sleeps; nothing when it cannot be told.
    virtual std::optional<std::uint32_t> inputIdleMs() { return std::nullopt; }
    // The network interfaces' counters; nothing when they cannot be read.
    virtual std::optional<std::vector<InterfaceOctets>> networkOctets() { return std::nullopt; }
    virtual std::optional<ProcessorTimes> processorTimes() { return std::nullopt; }
};

} // namespace kestrune
