#include "platform/win32/tab_forwarding.h"

#include <commctrl.h>

namespace kestrune::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x4B54; // any number unique to this subclass

bool fromChild(HWND tab, HWND sender) {
    return sender && GetParent(sender) == tab;
}

LRESULT CALLBACK forwardingProc(HWND tab, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (isForwardedToWindow(tab, msg, wp, lp)) return SendMessageW(GetParent(tab), msg, wp, lp);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(tab, forwardingProc, kSubclassId);
    return DefSubclassProc(tab, msg, wp, lp);
}

} // namespace

bool isForwardedToWindow(HWND tab, UINT msg, WPARAM, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_VSCROLL:
    case WM_HSCROLL:
        return fromChild(tab, reinterpret_cast<HWND>(lp));
    case WM_NOTIFY:
        return lp && fromChild(tab, reinterpret_cast<const NMHDR*>(lp)->hwndFrom);
    default:
        return false;
    }
}

bool installTabForwarding(HWND tab) {
    return SetWindowSubclass(tab, forwardingProc, kSubclassId, 0) != FALSE;
}

} // namespace kestrune::win32
