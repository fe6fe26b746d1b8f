// A stand-in for a DLL that a web page drops into the downloads folder under the name of a
// Windows library. Loaded into a process, it leaves a mark beside itself ("<its name>.loaded")
// and does nothing else. It exports what a program importing the real library would look for,
// so that a program that did take it would start and be seen to have taken it.
#include <windows.h>

namespace {

void leaveMark(HINSTANCE self) {
    wchar_t path[MAX_PATH + 16];
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    lstrcatW(path, L".loaded");
    HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) leaveMark(self);
    return TRUE;
}

// uxtheme.dll
__declspec(dllexport) BOOL WINAPI IsAppThemed() {
    return FALSE;
}
__declspec(dllexport) HRESULT WINAPI DrawThemeParentBackground(HWND, HDC, const RECT*) {
    return S_OK;
}

// comctl32.dll
__declspec(dllexport) BOOL WINAPI InitCommonControlsEx(const void*) {
    return TRUE;
}
__declspec(dllexport) void WINAPI InitCommonControls() {}

} // extern "C"
