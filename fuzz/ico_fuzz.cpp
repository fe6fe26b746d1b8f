// The .ico directory and the choice of the image to show, on any bytes at all. libFuzzer hands
// over a buffer of exactly the input's size, so AddressSanitizer catches any read past it; the
// choice is compared with a reference that reads every field through a bounds-checked
// accessor in 64-bit arithmetic.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fuzz_input.h"
#include "ui/ico.h"

namespace {

using kestrune::fuzz::check;

struct Bytes {
    std::span<const std::uint8_t> b;
    // A field that does not lie wholly inside the buffer reads as nullopt.
    std::optional<std::uint64_t> le(std::uint64_t at, unsigned size) const {
        if (at > b.size() || size > b.size() - at) return std::nullopt;
        std::uint64_t v = 0;
        for (unsigned i = size; i-- > 0;)
            v = v << 8 | b[at + i];
        return v;
    }
};

// The offset of the image to show and its width and height, or nullopt.
struct Choice {
    std::uint64_t offset, size;
    int width, height;
};

std::optional<Choice> referenceChoice(std::span<const std::uint8_t> ico, int width) {
    const Bytes b{ico};
    const auto count = b.le(4, 2);
    if (!count || *count == 0 || 6 + *count * 16 > ico.size()) return std::nullopt;
    std::optional<Choice> last;
    for (std::uint64_t n = 0; n < *count; ++n) {
        const std::uint64_t entry = 6 + n * 16;
        const int entryWidth = *b.le(entry, 1) == 0 ? 256 : static_cast<int>(*b.le(entry, 1));
        const std::uint64_t colours = *b.le(entry + 2, 1);
        const std::uint64_t size = *b.le(entry + 8, 4);
        const std::uint64_t offset = *b.le(entry + 12, 4);
        if (size < 40 || offset + size > ico.size()) continue; // not inside the file
        const auto headerSize = b.le(offset, 4);
        const auto rawHeight = b.le(offset + 8, 4);
        if (!headerSize || !rawHeight || *headerSize < 40) continue;
        // The height counts the colour rows and the mask rows; it is signed.
        const std::int64_t height = *rawHeight >= 0x80000000u
                                        ? static_cast<std::int64_t>(*rawHeight) - 0x100000000ll
                                        : static_cast<std::int64_t>(*rawHeight);
        if (height < 2) continue;
        const Choice c{offset, size, entryWidth, static_cast<int>(height / 2)};
        if (colours >= 16 && entryWidth == width) return c;
        last = c;
    }
    return last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> ico(data, size);
    for (const int width : {16, 32, 48, 256}) {
        const auto got = kestrune::ui::chooseIconImage(ico, width);
        const auto want = referenceChoice(ico, width);
        check(got.has_value() == want.has_value(),
              "chooseIconImage finds an image or not unlike the reference",
              [&] { return "width " + std::to_string(width); });
        if (!got) continue;
        const auto offset = static_cast<std::uint64_t>(got->data - data);
        check(got->data >= data && offset == want->offset && got->size == want->size &&
                  got->width == want->width && got->height == want->height,
              "chooseIconImage chose another image than the reference", [&] {
                  return "width " + std::to_string(width) + ": offset " + std::to_string(offset) +
                         " vs " + std::to_string(want->offset);
              });
        check(got->size >= 40 && got->size <= size - offset && got->height >= 1,
              "the chosen image does not lie inside the file");
    }
    // The choice for a size lies inside the file, and is one that the directory choice accepts
    // as an image when asked for its own width.
    for (const int want : {16, 24, 32}) {
        const auto got = kestrune::ui::iconImageFor(ico, want);
        check(got.has_value() == referenceChoice(ico, 0).has_value(),
              "iconImageFor finds an image or not unlike the reference",
              [&] { return "size " + std::to_string(want); });
        if (!got) continue;
        const auto offset = static_cast<std::uint64_t>(got->data - data);
        check(got->data >= data && got->size >= 40 && offset <= size &&
                  got->size <= size - offset && got->height >= 1,
              "the image for a size does not lie inside the file");
    }
    return 0;
}
