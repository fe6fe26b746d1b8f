#include <windows.h>

#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {

// Asked of Windows at every call, never of the C runtime, which reads the time zone once per
// process: a zone changed by the user, or by Windows while travelling, applies at once. Nothing
// here is kept between calls, so a time change needs no handling of its own.
LocalTime Win32Platform::localNow() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// GetTickCount64 keeps counting while the computer sleeps or hibernates, so a countdown
// armed before a sleep is due on waking (the "unbiased" clocks leave sleep out).
std::int64_t Win32Platform::monotonicMs() {
    return static_cast<std::int64_t>(GetTickCount64());
}

} // namespace kestrune::win32
