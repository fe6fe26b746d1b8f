// A stand-in for a download program: it only waits, so that the test sees whether and when
// the program ends it. Ended by TerminateProcess it leaves exit code 0; left alone it gives
// up after a while with exit code 3, so no stray process outlives a test run.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(120000);
    return 3;
}
