// Typed wrappers over the control messages, so message numbers and casts live in one place.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace kestrune::win32::ctl {

inline std::wstring text(HWND h) {
    const int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
    const int got = GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return s;
}
inline void setText(HWND h, const std::wstring& s) {
    SetWindowTextW(h, s.c_str());
}

inline void setFont(HWND h, HFONT font) {
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

inline bool isChecked(HWND button) {
    return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline void setChecked(HWND button, bool on) {
    SendMessageW(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

inline void editSelectAll(HWND edit) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
}
inline void editNoLimit(HWND edit) {
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
}

inline void tabInsert(HWND tab, int index, const std::wstring& caption) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}
inline int tabCurrent(HWND tab) {
    return static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
}
inline void tabSelect(HWND tab, int page) {
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
}
inline int tabCount(HWND tab) {
    return static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
}

// The arrows never move a position of their own: the model computes the text. The range is
// set so the upper arrow always proposes +1 and neither end is ever reached.
inline void spinNeutral(HWND spin) {
    SendMessageW(spin, UDM_SETRANGE32, 0, 100);
    SendMessageW(spin, UDM_SETPOS32, 0, 50);
}

inline bool styleHas(HWND h, LONG_PTR bits) {
    return (GetWindowLongPtrW(h, GWL_STYLE) & bits) == bits;
}

} // namespace kestrune::win32::ctl
