#include "ui/ico.h"

namespace kestrune::ui {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;

std::uint32_t le16(const std::uint8_t* p) {
    return p[0] | std::uint32_t{p[1]} << 8;
}
std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

// One directory entry, its image located and its header read; nullopt when the entry points
// outside the buffer or at something too short to hold a bitmap header.
std::optional<IconImage> readEntry(std::span<const std::uint8_t> ico, std::size_t index,
                                   int& colours) {
    const std::uint8_t* e = ico.data() + kHeaderSize + index * kEntrySize;
    colours = e[2];
    const std::size_t size = le32(e + 8);
    const std::size_t offset = le32(e + 12);
    if (offset > ico.size() || size > ico.size() - offset || size < kBitmapHeaderSize) {
        return std::nullopt;
    }
    const std::uint8_t* image = ico.data() + offset;
    if (le32(image) < kBitmapHeaderSize) return std::nullopt;
    // Signed: a bottom-up bitmap of at least one row of colour and one of mask.
    const auto headerHeight = static_cast<std::int32_t>(le32(image + 8));
    if (headerHeight < 2) return std::nullopt;
    return IconImage{image, size, e[0] == 0 ? 256 : e[0], headerHeight / 2};
}

} // namespace

std::optional<IconImage> iconImageFor(std::span<const std::uint8_t> ico, int size) {
    if (ico.size() < kHeaderSize) return std::nullopt;
    const std::size_t count = le16(ico.data() + 4);
    if (count == 0 || count > (ico.size() - kHeaderSize) / kEntrySize) return std::nullopt;

    std::optional<IconImage> best;
    for (std::size_t i = 0; i < count; ++i) {
        int colours = 0;
        const auto image = readEntry(ico, i, colours);
        if (!image) continue;
        const bool fits = image->width >= size;
        const bool bestFits = best && best->width >= size;
        if (!best || (fits && (!bestFits || image->width < best->width)) ||
            (!fits && !bestFits && image->width > best->width))
            best = image;
    }
    return best;
}

std::optional<IconImage> chooseIconImage(std::span<const std::uint8_t> ico, int width) {
    if (ico.size() < kHeaderSize) return std::nullopt;
    const std::size_t count = le16(ico.data() + 4);
    if (count == 0 || count > (ico.size() - kHeaderSize) / kEntrySize) return std::nullopt;

    std::optional<IconImage> last;
    for (std::size_t i = 0; i < count; ++i) {
        int colours = 0;
        const auto image = readEntry(ico, i, colours);
        if (!image) continue;
        if (colours >= 16 && image->width == width) return image;
        last = image;
    }
    return last;
}

} // namespace kestrune::ui
