#include "platform/win32/single_instance.h"

#include "platform/win32/messages.h"

namespace kestrune::win32 {

SingleInstance::SingleInstance() {
    mutex_ = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    anotherRuns_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
    if (mutex_) CloseHandle(mutex_);
}

bool bringRunningCopyForward(DWORD waitMs) {
    const ULONGLONG end = GetTickCount64() + waitMs;
    for (;;) {
        if (HWND main = FindWindowW(kMainWindowClass, nullptr)) {
            // The user started this copy, so it may take the foreground; without handing that
            // on, the running copy's SetForegroundWindow would only flash its taskbar entry.
            DWORD pid = 0;
            GetWindowThreadProcessId(main, &pid);
            if (pid) AllowSetForegroundWindow(pid);
            return PostMessageW(main, kMsgAnotherStart, 0, 0) != FALSE;
        }
        if (GetTickCount64() >= end) return false;
        Sleep(50);
    }
}

} // namespace kestrune::win32
