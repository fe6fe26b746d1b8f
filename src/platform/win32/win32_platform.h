// The real operating-system services behind Platform. Every call is the Windows one; the
// results go back to the core unchanged so its logic decides what they mean.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kestrune::win32 {

class Win32Platform final : public Platform {
  public:
    LocalTime localNow() override;
    std::int64_t monotonicMs() override;

    Text modulePath() override;
    void setCurrentDirectory(const Text& dir) override;

    std::optional<std::string> readFile(const Text& path) override;
    bool fileExists(const Text& path) override;
    bool replaceFile(const Text& path, const std::string& content) override;
    void removeReplaceLeftovers(const Text& path) override;
    bool writeRecord(const Text& path, const std::string& content) override;
    Text unicodeToGbk(std::u16string_view units, bool carry) override;
    std::u16string gbkToUnicode(std::string_view gbk) override;

    void messageBox(const Text& text, const Text& caption) override;

    int versionPlatformId() override;
    OsHandle openProcessToken(std::uint32_t access) override;
    bool lookupShutdownPrivilege(std::uint64_t& luid) override;
    void adjustTokenPrivileges(OsHandle token, std::uint64_t luid,
                               std::uint32_t attributes) override;
    std::uint32_t lastError() override;
    void closeHandle(OsHandle h) override;
    bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
    std::optional<PowerCapabilities> powerCapabilities() override;
    bool setSuspendState(bool hibernate, bool force) override;
    void keepSystemAwake(bool on) override;

    std::uint32_t currentProcessId() override;
    OsHandle findWindowByTitle(const Text& title) override;
    std::uint32_t windowProcessId(OsHandle window) override;
    std::optional<std::vector<ProcessEntry>> processSnapshot() override;
    std::optional<std::uint32_t> processSessionId(std::uint32_t pid) override;
    OsHandle openProcessForTerminate(std::uint32_t pid) override;
    bool terminateProcess(OsHandle process, std::uint32_t exitCode) override;

    bool lockWorkStation() override;                       // input_idle.cpp
    std::optional<std::uint32_t> inputIdleMs() override;
    std::optional<std::vector<InterfaceOctets>> networkOctets() override; // quiet_counters.cpp
    std::optional<ProcessorTimes> processorTimes() override;

  private:
    // The error code of the last Windows call made here, taken at once: anything the core
    // does between the call and its question must not change the answer.
    std::uint32_t lastError_ = 0;
};

// Ends the event loop, but not while a message box the program shows is open: then once the
// last such box is closed.
void quitOnceNoBoxIsOpen();

} // namespace kestrune::win32
