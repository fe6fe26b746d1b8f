// The notification-area icon of a window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/model.h"

namespace kestrune::ui {

inline constexpr std::size_t kTipBytes = 62; // of the shell's 64-byte tip field

// Adds, replaces or removes the window's icon. The icon is made anew from the .ico image on
// every call; no image, or an image that yields no icon, removes a shown icon.
void setTrayIcon(Model& m, WindowKind kind, std::optional<std::span<const std::uint8_t>> image,
                 std::string_view tip);

// The constant pink clock shown in the notification area.
std::span<const std::uint8_t> trayIconImage();

} // namespace kestrune::ui
