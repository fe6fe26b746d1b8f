#include "platform/win32/command_start.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace kestrune::win32 {

Text commandLineText() {
    return narrow(GetCommandLineW());
}

} // namespace kestrune::win32
