// A start with options: its command line (the hand-over is hand_over.h).
#pragma once

#include "text/text.h"

namespace kestrune::win32 {

// This process's whole command line, GBK.
Text commandLineText();

} // namespace kestrune::win32
