// Reading an icon held in memory: which of its images to turn into an icon of a given width.
// The bytes may come from anywhere, so every count, offset and size in them is checked against
// the buffer before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace kestrune::ui {

struct IconImage {
    const std::uint8_t* data; // the image's bytes: bitmap header onwards
    std::size_t size;
    int width;  // from the directory entry (0 there means 256)
    int height; // half the height in the bitmap header, which counts the AND mask too
};

// An icon's directory and its images, in either of two layouts: an .ico file, whose 16-byte
// entries give each image's place in the file itself; or an icon group as a program's
// resources hold it, whose 14-byte entries name each image by an identifier that `image` looks
// up (an empty span when there is none).
struct IconImages {
    std::span<const std::uint8_t> directory;
    std::function<std::span<const std::uint8_t>(unsigned id)> image; // empty for an .ico file

    IconImages(std::span<const std::uint8_t> ico) : directory(ico) {}
    IconImages(std::span<const std::uint8_t> group,
               std::function<std::span<const std::uint8_t>(unsigned)> lookup)
        : directory(group), image(std::move(lookup)) {}
};

// The image to show at `width`: the first entry with a colour count of 16 or more and that
// width; if none, the last entry. Entries whose image does not lie inside the buffer or has no
// bitmap header are passed over. nullopt when the icon holds no usable entry.
std::optional<IconImage> chooseIconImage(const IconImages& icon, int width);

// The image to show at `size` pixels, whatever its colour count: the smallest usable one at
// least that wide, which the window system scales down; the widest when none is. nullopt when
// the icon holds no usable entry.
std::optional<IconImage> iconImageFor(const IconImages& icon, int size);

inline std::optional<IconImage> chooseIconImage(std::span<const std::uint8_t> ico, int width) {
    return chooseIconImage(IconImages(ico), width);
}
inline std::optional<IconImage> iconImageFor(std::span<const std::uint8_t> ico, int size) {
    return iconImageFor(IconImages(ico), size);
}

} // namespace kestrune::ui
