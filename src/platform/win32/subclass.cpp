#include "platform/win32/subclass.h"

namespace kestrune::win32 {
namespace {

struct Hook {
    WNDPROC original;
    SubclassProc proc;
    void* data;
    LONG_PTR kept = 0;
};

Hook* hookOf(HWND hwnd) {
    return reinterpret_cast<Hook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK hookedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Hook* hook = hookOf(hwnd);
    if (msg != WM_NCDESTROY) return hook->proc(hwnd, msg, wp, lp, hook->data);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook->original));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    const LRESULT r = CallWindowProcW(hook->original, hwnd, msg, wp, lp);
    delete hook;
    return r;
}

} // namespace

bool subclassWindow(HWND hwnd, SubclassProc proc, void* data) {
    if (!hwnd || GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0) return false;
    auto* hook = new Hook{nullptr, proc, data};
    // The hook is in place before the procedure changes: the change itself sends no message,
    // but the procedure must find its hook from the first one on.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hook));
    hook->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hookedProc)));
    if (!hook->original) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete hook;
        return false;
    }
    return true;
}

LONG_PTR& subclassKept(HWND hwnd) {
    return hookOf(hwnd)->kept;
}

LRESULT callOriginal(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcW(hookOf(hwnd)->original, hwnd, msg, wp, lp);
}

} // namespace kestrune::win32
