// The program's private window messages and control identifiers.
#pragma once

#include <windows.h>

namespace kestrune::win32 {

inline constexpr UINT kMsgTray = WM_APP + 1; // notification-area callback; lParam = the event
inline constexpr UINT kMsgFeedback =
    WM_APP + 2; // to a label: raise its feedback event (wParam, lParam)
inline constexpr UINT kMsgDestroy = WM_APP + 3; // a deferred destruction reaches its window
// To MainWindow, from a second start of the program: come forward.
inline constexpr UINT kMsgAnotherStart = WM_APP + 4;
// To the invisible owner, from a later start with options: its command line waits in the
// hand-over pipe (hand_over.h). wParam and lParam: the nonce's low and high 32 bits. Carries
// no data of its own, so a sender that may not write the pipe can hand nothing over.
inline constexpr UINT kMsgHandOver = WM_APP + 5;

// MainWindow's class, by which a second start finds the running copy; the other windows share
// kWindowClass.
inline constexpr wchar_t kMainWindowClass[] = L"KestruneMain";
inline constexpr wchar_t kWindowClass[] = L"KestruneWindow";
// The invisible owner of the program's windows, there from start-up to the end: a second start
// that finds no MainWindow (its "退出" was pressed while another window is open) finds this.
inline constexpr wchar_t kOwnerClass[] = L"KestruneOwner";

inline constexpr UINT kTrayIconId = 100;

// The notification area's callback in the program's terms (see tray.cpp).
unsigned trayEvent(bool version4, LPARAM lp);

// Control identifiers are the definition index plus a base, clear of IDOK and IDCANCEL that
// dialog navigation sends; timers use the same index with their own base.
inline constexpr int kControlIdBase = 1000;
inline constexpr int kSpinIdBase = 3000;
inline constexpr UINT_PTR kTimerIdBase = 1000;

} // namespace kestrune::win32
