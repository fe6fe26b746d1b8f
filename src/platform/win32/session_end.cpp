// The reason Windows lists beside the program while it refuses the end of the session.
#include <windows.h>

#include "platform/win32/frontend_win32.h"
#include "platform/win32/wide.h"

namespace kestrune::win32 {

// Windows keeps the reason with the window, and shows it in the list of programs that hold up
// a log-off, restart or shut-down.
void Win32Frontend::setSessionEndBlockReason(ui::WindowKind kind, const char* reason) {
    HWND hwnd = win(kind).hwnd;
    if (!hwnd) return;
    if (reason)
        ShutdownBlockReasonCreate(hwnd, widen(reason).c_str());
    else
        ShutdownBlockReasonDestroy(hwnd);
}

} // namespace kestrune::win32
