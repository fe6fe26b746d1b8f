#include "platform/win32/tab_forwarding.h"

#include "platform/win32/subclass.h"

namespace kestrune::win32 {
namespace {

bool fromChild(HWND tab, HWND sender) {
    return sender && GetParent(sender) == tab;
}

LRESULT forwardingProc(HWND tab, UINT msg, WPARAM wp, LPARAM lp, void*) {
    if (isForwardedToWindow(tab, msg, wp, lp)) return SendMessageW(GetParent(tab), msg, wp, lp);
    return callOriginal(tab, msg, wp, lp);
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
    return subclassWindow(tab, forwardingProc, nullptr);
}

} // namespace kestrune::win32
