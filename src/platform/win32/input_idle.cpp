// Locking the computer and the user's time without input, for the command line's lock action
// and its wait for the user to be away.
#include <windows.h>

#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {

bool Win32Platform::lockWorkStation() {
    return LockWorkStation() != FALSE;
}

std::optional<std::uint32_t> Win32Platform::inputIdleMs() {
    // The last input of this session's desktop, on the 32-bit tick count.
    LASTINPUTINFO info{sizeof info, 0};
    if (!GetLastInputInfo(&info)) return std::nullopt;
    return ticksSince(GetTickCount(), info.dwTime);
}

} // namespace kestrune::win32
