#include "platform/win32/dpi.h"

#include <windows.h>

namespace kestrune::win32 {

Scale Scale::ofSystem() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return Scale(dpi);
}

} // namespace kestrune::win32
