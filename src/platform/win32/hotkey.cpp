// The global hotkey and the label notification that delivers it.
#include <windows.h>

#include "platform/win32/frontend_win32.h"
#include "platform/win32/messages.h"

namespace kestrune::win32 {

bool Win32Frontend::registerHotKey(ui::WindowKind kind, int id, unsigned modifiers, unsigned vk) {
    HWND hwnd = win(kind).hwnd;
    return hwnd && RegisterHotKey(hwnd, id, modifiers, vk) != FALSE;
}

// Synchronous: the label's feedback event has run to its end when this returns.
void Win32Frontend::sendToLabel(ui::CtlRef label, std::intptr_t a, std::intptr_t b) {
    if (HWND h = controlHandle(label))
        SendMessageW(h, kMsgFeedback, static_cast<WPARAM>(a), static_cast<LPARAM>(b));
}

} // namespace kestrune::win32
