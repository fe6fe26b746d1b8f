// Subclassing through the window procedure itself. comctl32's SetWindowSubclass keeps its
// bookkeeping in a window property, and under Wine reading a window property is a request to
// the server: one for every message a subclassed control gets, hundreds while MainWindow first
// paints. Here the bookkeeping lies in the window's GWLP_USERDATA, which is read in the process.
#pragma once

#include <windows.h>

namespace kestrune::win32 {

// Gets every message of the window but WM_NCDESTROY, which ends the subclass; passes on what it
// does not handle with callOriginal.
using SubclassProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, void* data);

// One subclass per window, on a window whose GWLP_USERDATA is free; false otherwise.
bool subclassWindow(HWND hwnd, SubclassProc proc, void* data);
// A value the subclass keeps with the window for its own use; 0 until set.
LONG_PTR& subclassKept(HWND hwnd);
// The procedure the window had before it was subclassed.
LRESULT callOriginal(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

} // namespace kestrune::win32
