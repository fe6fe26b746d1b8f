// Reading an .ico file held in memory: which of its images to turn into an icon of a given
// width. The bytes may come from anywhere, so every count, offset and size in them is checked
// against the buffer before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrune::ui {

struct IconImage {
    const std::uint8_t* data; // the image's bytes inside the .ico buffer: bitmap header onwards
    std::size_t size;
    int width;  // from the directory entry (0 there means 256)
    int height; // half the height in the bitmap header, which counts the AND mask too
};

// The image to show at `width`: the first entry with a colour count of 16 or more and that
// width; if none, the last entry. Entries whose image does not lie inside the buffer or has no
// bitmap header are passed over. nullopt when the file holds no usable entry.
std::optional<IconImage> chooseIconImage(std::span<const std::uint8_t> ico, int width);

// The image to show at `size` pixels, whatever its colour count: the smallest usable one at
// least that wide, which the window system scales down; the widest when none is. nullopt when
// the file holds no usable entry.
std::optional<IconImage> iconImageFor(std::span<const std::uint8_t> ico, int size);

} // namespace kestrune::ui
