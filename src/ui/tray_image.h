// The notification-area icon: a complete .ico file (the pink clock, five sizes from 128 down
// to 16 pixels), embedded at build time from res/tray.ico.
#pragma once

#include <cstddef>

namespace kestrune::ui {

inline constexpr std::size_t kTrayIconImageSize = 99678;
extern const unsigned char kTrayIconImage[kTrayIconImageSize];

} // namespace kestrune::ui
