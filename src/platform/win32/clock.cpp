#include <windows.h>

#include <ctime>

#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {

LocalTime Win32Platform::localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_s(&tm, &now) != 0) return {};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// GetTickCount64 keeps counting while the computer sleeps or hibernates, so a countdown
// armed before a sleep is due on waking (the "unbiased" clocks leave sleep out).
std::int64_t Win32Platform::monotonicMs() {
    return static_cast<std::int64_t>(GetTickCount64());
}

} // namespace kestrune::win32
