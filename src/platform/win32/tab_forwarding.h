// A tab control is the parent of the controls on its pages, so their WM_COMMAND, WM_NOTIFY and
// WM_CTLCOLOR* messages reach the tab control. Windows' tab control drops them; this subclass
// hands them on to the tab control's own parent, the window, and keeps them from the original
// procedure so none arrives twice where a tab control happens to pass some on itself.
#pragma once

#include <windows.h>

namespace kestrune::win32 {

bool installTabForwarding(HWND tab);
// Whether the message is one that the subclass hands on to the window.
bool isForwardedToWindow(HWND tab, UINT msg, WPARAM wp, LPARAM lp);

} // namespace kestrune::win32
