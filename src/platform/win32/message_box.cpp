#include <windows.h>

#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {

// Task-modal with no owner: the program's windows are disabled while it waits, yet the box's
// own message loop keeps dispatching timer ticks and the hotkey to them.
namespace {
int boxesOpen = 0;
bool quitAfterBoxes = false;
} // namespace

void Win32Platform::messageBox(const Text& text, const Text& caption) {
    ++boxesOpen;
    MessageBoxW(nullptr, widenShown(text).c_str(), widenShown(caption).c_str(),
                MB_OK | MB_TASKMODAL);
    if (--boxesOpen == 0 && quitAfterBoxes) {
        quitAfterBoxes = false;
        PostQuitMessage(0);
    }
}

void quitOnceNoBoxIsOpen() {
    // WM_QUIT in a box's own loop ends the box before anyone has read it (its window that
    // failed to act closed while it was up): the program ends when the box is closed.
    if (boxesOpen > 0)
        quitAfterBoxes = true;
    else
        PostQuitMessage(0);
}

} // namespace kestrune::win32
