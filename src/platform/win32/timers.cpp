// One window timer per timer control the model starts, on the control's window.
#include <windows.h>

#include "platform/win32/frontend_win32.h"
#include "platform/win32/messages.h"

namespace kestrune::win32 {

void Win32Frontend::startTimer(ui::CtlRef timer, int periodMs) {
    HWND hwnd = win(timer.window).hwnd;
    if (!hwnd || periodMs <= 0) return;
    // Setting an existing identifier restarts it: the first tick comes one period later.
    SetTimer(hwnd, kTimerIdBase + static_cast<UINT_PTR>(timer.index), static_cast<UINT>(periodMs),
             nullptr);
}

void Win32Frontend::stopTimer(ui::CtlRef timer) {
    if (HWND hwnd = win(timer.window).hwnd)
        KillTimer(hwnd, kTimerIdBase + static_cast<UINT_PTR>(timer.index));
}

} // namespace kestrune::win32
