// Holds a file open the way another program might, until a release file appears (or a minute
// has passed), for the fault cases of the settings writer under Wine:
//
//   crash_locker <path> none|read-write <release file>
//
// "none" opens it with share mode 0, so nobody else may even read it; "read-write" lets others
// read and write but not delete or rename it. Prints "locked" once the file is held.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: crash_locker <path> none|read-write <release file>\n", stderr);
        return 2;
    }
    const DWORD share = std::wcscmp(argv[2], L"none") == 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE h = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::printf("cannot open: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    for (int i = 0; i < 1200 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(50);
    CloseHandle(h);
    return 0;
}
