#include "ui/ico.h"

namespace kestrune::ui {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::size_t kBitmapHeaderSize = 40;

std::uint32_t le16(const std::uint8_t* p) {
    return p[0] | std::uint32_t{p[1]} << 8;
}
std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

std::size_t entrySize(const IconImages& icon) {
    return icon.image ? kGroupEntrySize : kFileEntrySize;
}

// The number of entries, or 0 when the directory is too short for its own count.
std::size_t entryCount(const IconImages& icon) {
    const auto dir = icon.directory;
    if (dir.size() < kHeaderSize) return 0;
    const std::size_t count = le16(dir.data() + 4);
    return count > (dir.size() - kHeaderSize) / entrySize(icon) ? 0 : count;
}

// One directory entry, its image located and its header read; nullopt when the image lies
// outside the buffer or is too short to hold a bitmap header.
std::optional<IconImage> readEntry(const IconImages& icon, std::size_t index, int& colours) {
    const auto dir = icon.directory;
    const std::uint8_t* e = dir.data() + kHeaderSize + index * entrySize(icon);
    colours = e[2];
    std::span<const std::uint8_t> bytes;
    if (icon.image) {
        bytes = icon.image(le16(e + 12));
    } else {
        const std::size_t size = le32(e + 8);
        const std::size_t offset = le32(e + 12);
        if (offset > dir.size() || size > dir.size() - offset) return std::nullopt;
        bytes = dir.subspan(offset, size);
    }
    if (bytes.size() < kBitmapHeaderSize) return std::nullopt;
    const std::uint8_t* image = bytes.data();
    if (le32(image) < kBitmapHeaderSize) return std::nullopt;
    // Signed: a bottom-up bitmap of at least one row of colour and one of mask.
    const auto headerHeight = static_cast<std::int32_t>(le32(image + 8));
    if (headerHeight < 2) return std::nullopt;
    return IconImage{image, bytes.size(), e[0] == 0 ? 256 : e[0], headerHeight / 2};
}

} // namespace

std::optional<IconImage> iconImageFor(const IconImages& ico, int size) {
    const std::size_t count = entryCount(ico);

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

std::optional<IconImage> chooseIconImage(const IconImages& ico, int width) {
    const std::size_t count = entryCount(ico);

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
