#include <windows.h>

#include <tlhelp32.h>
#include <wtsapi32.h>

#include "platform/win32/system_dlls.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {

std::uint32_t Win32Platform::currentProcessId() {
    return GetCurrentProcessId();
}

OsHandle Win32Platform::findWindowByTitle(const Text& title) {
    return reinterpret_cast<OsHandle>(FindWindowW(nullptr, widen(title).c_str()));
}

std::uint32_t Win32Platform::windowProcessId(OsHandle window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &pid);
    return pid;
}

std::optional<std::vector<ProcessEntry>> Win32Platform::processSnapshot() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<ProcessEntry> entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // The name is matched as GBK bytes by the core, as the program always has.
        entries.push_back({entry.th32ProcessID, narrow(entry.szExeFile)});
    }
    CloseHandle(snapshot);
    return entries;
}

namespace {

// The session of a process that cannot be opened (one run elevated, seen from a normal copy):
// the terminal services list every process's session without opening any. wtsapi32 is no
// known DLL, so it comes from the system folder, looked up when first needed.
std::optional<std::uint32_t> sessionListed(std::uint32_t pid) {
    using EnumerateFn = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, PWTS_PROCESS_INFOW*, DWORD*);
    using FreeFn = void(WINAPI*)(PVOID);
    static const auto enumerate =
        systemFunction<EnumerateFn>(L"wtsapi32.dll", "WTSEnumerateProcessesW");
    static const auto freeMemory = systemFunction<FreeFn>(L"wtsapi32.dll", "WTSFreeMemory");
    PWTS_PROCESS_INFOW list = nullptr;
    DWORD count = 0;
    if (!enumerate || !freeMemory || !enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count))
        return std::nullopt;
    std::optional<std::uint32_t> session;
    for (DWORD i = 0; i < count; ++i)
        if (list[i].ProcessId == pid) session = list[i].SessionId;
    freeMemory(list);
    return session;
}

} // namespace

std::optional<std::uint32_t> Win32Platform::processSessionId(std::uint32_t pid) {
    DWORD session = 0;
    if (ProcessIdToSessionId(pid, &session)) return session;
    return sessionListed(pid);
}

OsHandle Win32Platform::openProcessForTerminate(std::uint32_t pid) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    lastError_ = GetLastError();
    return reinterpret_cast<OsHandle>(process);
}

bool Win32Platform::terminateProcess(OsHandle process, std::uint32_t exitCode) {
    const BOOL ok = TerminateProcess(reinterpret_cast<HANDLE>(process), exitCode);
    lastError_ = GetLastError();
    return ok != FALSE;
}

} // namespace kestrune::win32
