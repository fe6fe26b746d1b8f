// The notification-area icon of a window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/ico.h"
#include "ui/model.h"

namespace kestrune::ui {

inline constexpr std::size_t kTipBytes = 62; // of the shell's 64-byte tip field

// Adds, replaces or removes the window's icon. The icon is made anew from the images on every
// call; no images, or images that yield no icon, remove a shown icon.
void setTrayIcon(Model& m, WindowKind kind, std::optional<IconImages> image,
                 std::string_view tip);

} // namespace kestrune::ui
