#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "icon_files.h"
#include "ui/ico.h"

using namespace kestrune::ui;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t le16(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

Bytes readFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Bytes trayImage() {
    return readFile(kestrune::test::kTrayIconFile);
}

std::size_t offsetIn(const Bytes& ico, const IconImage& img) {
    return static_cast<std::size_t>(img.data - ico.data());
}

// Checks one of our generated icons image by image: the directory, each bitmap header, the
// layout of the pixel and mask data, and that the AND mask marks exactly the transparent
// pixels. Gives the sums of the opaque pixels' red, green and blue in the largest image.
std::array<double, 3> checkClockIcon(const Bytes& ico) {
    std::array<double, 3> rgb{};
    EXPECT_EQ(ico.size(), 99678u);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u); // an icon, not a cursor
    EXPECT_EQ(le16(ico, 4), 5u);
    std::size_t next = 6 + 5 * 16;
    const std::uint32_t sizes[] = {128, 64, 48, 32, 16};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        const std::size_t e = 6 + 16 * i;
        const std::uint32_t w = sizes[i];
        const std::uint32_t maskStride = (w + 31) / 32 * 4;
        const std::uint32_t bytes = 40 + w * w * 4 + maskStride * w;
        EXPECT_EQ(ico.at(e), w);
        EXPECT_EQ(ico.at(e + 1), w);
        EXPECT_EQ(ico.at(e + 2), 0u); // colour count: 32-bit images have no palette
        EXPECT_EQ(le16(ico, e + 4), 1u);
        EXPECT_EQ(le16(ico, e + 6), 32u);
        EXPECT_EQ(le32(ico, e + 8), bytes);
        EXPECT_EQ(le32(ico, e + 12), next); // images follow each other with no gap
        const std::size_t h = next;
        EXPECT_EQ(le32(ico, h), 40u);
        EXPECT_EQ(le32(ico, h + 4), w);
        EXPECT_EQ(le32(ico, h + 8), 2 * w); // colour rows plus mask rows
        EXPECT_EQ(le16(ico, h + 12), 1u);
        EXPECT_EQ(le16(ico, h + 14), 32u);
        EXPECT_EQ(le32(ico, h + 16), 0u); // uncompressed
        int transparent = 0, opaque = 0;
        for (std::uint32_t row = 0; row < w; ++row) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::size_t px = h + 40 + (row * w + x) * 4;
                const std::uint8_t alpha = ico.at(px + 3);
                const bool masked =
                    ico.at(h + 40 + w * w * 4 + row * maskStride + x / 8) & (0x80 >> (x % 8));
                EXPECT_EQ(masked, alpha == 0) << "row " << row << " x " << x;
                transparent += alpha == 0;
                opaque += alpha == 255;
                if (i == 0 && alpha == 255) {
                    rgb[0] += ico.at(px + 2);
                    rgb[1] += ico.at(px + 1);
                    rgb[2] += ico.at(px);
                }
            }
        }
        // A clock on a clear background: neither an empty nor a filled square.
        EXPECT_GT(transparent, static_cast<int>(w * w / 8));
        EXPECT_GT(opaque, static_cast<int>(w * w / 2));
        next += bytes;
    }
    EXPECT_EQ(next, ico.size());
    return rgb;
}

// A small .ico built by hand. Each entry's image is a bitmap header followed by `extra`
// bytes; the header's height is `headerHeight`.
struct Entry {
    std::uint8_t width;
    std::uint8_t colours;
    std::int32_t headerHeight;
    std::uint32_t extra = 8;
};

Bytes makeIco(const std::vector<Entry>& entries) {
    std::size_t total = 6 + 16 * entries.size();
    for (const Entry& e : entries)
        total += 40 + e.extra;
    Bytes ico(total, 0);
    put16(ico, 2, 1);
    put16(ico, 4, static_cast<std::uint32_t>(entries.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::size_t at = 6 + 16 * i;
        ico.at(at) = e.width;
        ico.at(at + 1) = e.width;
        ico.at(at + 2) = e.colours;
        put16(ico, at + 4, 1);
        put16(ico, at + 6, 32);
        put32(ico, at + 8, 40 + e.extra);
        put32(ico, at + 12, offset);
        put32(ico, offset, 40);
        put32(ico, offset + 4, e.width);
        put32(ico, offset + 8, static_cast<std::uint32_t>(e.headerHeight));
        offset += 40 + e.extra;
    }
    return ico;
}

std::size_t entryOffset(const Bytes& ico, std::size_t i) {
    return le32(ico, 6 + 16 * i + 12);
}

// An icon as a program's resources hold it: a directory of 14-byte entries, each naming its
// image by an identifier, and the images apart, looked up by it.
struct Group {
    Bytes directory;
    std::map<unsigned, Bytes> images;

    IconImages icons() const {
        return IconImages(directory, [this](unsigned id) -> std::span<const std::uint8_t> {
            const auto found = images.find(id);
            if (found == images.end()) return {};
            return found->second;
        });
    }
    const std::uint8_t* image(unsigned id) const { return images.at(id).data(); }
};

// The .ico's entries in the same order, named by `ids`.
Group groupOf(const Bytes& ico, const std::vector<unsigned>& ids) {
    Group g;
    g.directory.assign(ico.begin(), ico.begin() + 6);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t e = 6 + 16 * i;
        g.directory.insert(g.directory.end(), ico.begin() + static_cast<std::ptrdiff_t>(e),
                           ico.begin() + static_cast<std::ptrdiff_t>(e + 12));
        g.directory.push_back(static_cast<std::uint8_t>(ids[i]));
        g.directory.push_back(static_cast<std::uint8_t>(ids[i] >> 8));
        const auto begin = ico.begin() + static_cast<std::ptrdiff_t>(entryOffset(ico, i));
        g.images[ids[i]] = Bytes(begin, begin + le32(ico, e + 8));
    }
    return g;
}

} // namespace

TEST(Icons, TrayImageIsTheCommittedPinkClock) {
    const Bytes tray = trayImage();
    EXPECT_EQ(tray, readFile(kestrune::test::kTrayIconFile));
    const auto rgb = checkClockIcon(tray);
    EXPECT_GT(rgb[2], rgb[1]); // pink: more blue than green
}

TEST(Icons, ProgramIconIsTheOrangeClock) {
    const Bytes program = readFile(kestrune::test::kProgramIconFile);
    ASSERT_FALSE(program.empty()) << kestrune::test::kProgramIconFile;
    const auto rgb = checkClockIcon(program);
    EXPECT_GT(rgb[1], 1.5 * rgb[2]); // orange: far more green than blue
    EXPECT_NE(program, trayImage());
}

TEST(Icons, TrayImageGivesItsSixteenPixelImage) {
    const Bytes tray = trayImage();
    // No entry has a colour count of 16 or more, so every width falls to the last entry; the
    // search for 32 that follows a failed icon would find the same.
    for (const int width : {16, 32}) {
        const auto img = chooseIconImage(tray, width);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(offsetIn(tray, *img), entryOffset(tray, 4));
        EXPECT_EQ(img->size, 40u + 16 * 16 * 4 + 4 * 16);
        EXPECT_EQ(img->width, 16);
        EXPECT_EQ(img->height, 16); // 32 in the bitmap header
        EXPECT_EQ(img->data + img->size, tray.data() + tray.size());
    }
}

// For a size the system asks for, the smallest image at least that wide, whatever its colour
// count; the widest when none is. The tray image holds 128, 64, 48, 32 and 16 pixels.
TEST(Icons, ImageForASizeIsTheSmallestAtLeastThatWide) {
    const Bytes tray = trayImage();
    // As the program's resources hold it, with the identifiers the resource compiler gives.
    const Group group = groupOf(tray, {1, 2, 3, 4, 5});
    struct Case {
        int size, width;
        std::size_t entry;
    };
    for (const Case& c : {Case{16, 16, 4}, Case{20, 32, 3}, Case{24, 32, 3}, Case{32, 32, 3},
                          Case{40, 48, 2}, Case{64, 64, 1}, Case{100, 128, 0}, Case{256, 128, 0},
                          Case{1, 16, 4}}) {
        SCOPED_TRACE(c.size);
        const auto img = iconImageFor(tray, c.size);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.width);
        EXPECT_EQ(offsetIn(tray, *img), entryOffset(tray, c.entry));
        const auto fromGroup = iconImageFor(group.icons(), c.size);
        ASSERT_TRUE(fromGroup.has_value());
        EXPECT_EQ(fromGroup->data, group.image(static_cast<unsigned>(c.entry + 1)));
        EXPECT_EQ(fromGroup->size, img->size);
        EXPECT_EQ(fromGroup->width, c.width);
        EXPECT_EQ(fromGroup->height, c.width);
    }
    EXPECT_FALSE(iconImageFor(Bytes{}, 16).has_value());
    EXPECT_FALSE(iconImageFor(Bytes{0, 0, 1, 0, 0, 0}, 16).has_value()); // no entry
}

TEST(Icons, ChoiceFollowsColourCountAndWidth) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        int width;
        std::size_t chosen;
        int expectWidth, expectHeight;
    };
    const std::vector<Case> cases{
        {"a 16-colour match is taken before the last entry",
         {{32, 0, 64}, {16, 16, 32}, {16, 0, 32}},
         16,
         1,
         16,
         16},
        {"the first of two matches", {{16, 255, 32}, {16, 16, 40}}, 16, 0, 16, 16},
        {"fewer than 16 colours does not match", {{16, 8, 32}, {48, 0, 96}}, 16, 1, 48, 48},
        {"a match needs the asked width", {{32, 16, 64}, {48, 0, 96}}, 16, 1, 48, 48},
        {"the height is half the header's, not the directory's",
         {{16, 16, 20}, {32, 0, 64}},
         16,
         0,
         16,
         10},
        {"an odd header height rounds down", {{16, 0, 33}}, 16, 0, 16, 16},
        {"a width byte of 0 means 256", {{0, 16, 512}, {16, 0, 32}}, 256, 0, 256, 256},
        {"a lone entry is the last one", {{48, 0, 96}}, 16, 0, 48, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes ico = makeIco(c.entries);
        const auto img = chooseIconImage(ico, c.width);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(offsetIn(ico, *img), entryOffset(ico, c.chosen));
        EXPECT_EQ(img->size, 48u);
        EXPECT_EQ(img->width, c.expectWidth);
        EXPECT_EQ(img->height, c.expectHeight);
    }
}

// A group's entries are 14 bytes long and name their image by the identifier in their last two
// bytes, in any order; an entry whose image cannot be found or is no bitmap is passed over.
TEST(Icons, AResourceGroupNamesItsImages) {
    const Bytes ico = makeIco({{32, 0, 64}, {16, 16, 32}, {48, 0, 96}, {64, 0, 128}});
    const Group whole = groupOf(ico, {7, 300, 9, 2});
    struct Case {
        const char* what;
        Group group;
        int width;               // asked of chooseIconImage
        unsigned chosen;         // the image's identifier, 0 for none
        int size;                // asked of iconImageFor
        unsigned chosenForSize;  // likewise
    };
    const auto without = [&](unsigned id) {
        Group g = whole;
        g.images.erase(id);
        return g;
    };
    const auto shortened = [&](unsigned id, std::size_t n) {
        Group g = whole;
        g.images.at(id).resize(n);
        return g;
    };
    const auto counting = [&](unsigned n) {
        Group g = whole;
        put16(g.directory, 4, n);
        return g;
    };
    const std::vector<Case> cases{
        {"every image found", whole, 16, 300, 40, 9},
        {"a 16-colour match whose image is missing", without(300), 16, 2, 16, 7},
        {"the last entry's image missing", without(2), 48, 9, 50, 9},
        {"an image too short for its header", shortened(9, 39), 16, 300, 40, 2},
        {"three entries counted", counting(3), 64, 9, 64, 9},
        {"more entries counted than the directory holds", counting(5), 16, 0, 16, 0},
        {"nothing found", Group{whole.directory, {}}, 16, 0, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto chosen = chooseIconImage(c.group.icons(), c.width);
        const auto forSize = iconImageFor(c.group.icons(), c.size);
        ASSERT_EQ(chosen.has_value(), c.chosen != 0);
        ASSERT_EQ(forSize.has_value(), c.chosenForSize != 0);
        if (chosen) {
            EXPECT_EQ(chosen->data, c.group.image(c.chosen));
            EXPECT_EQ(chosen->size, c.group.images.at(c.chosen).size());
        }
        if (forSize) {
            EXPECT_EQ(forSize->data, c.group.image(c.chosenForSize));
        }
    }
}

TEST(Icons, BrokenEntriesArePassedOver) {
    // A matching first entry that points outside the file, and a last entry whose header is
    // unusable: the choice falls to the only sound entry.
    Bytes ico = makeIco({{16, 16, 32}, {48, 0, 96}, {32, 0, 64}});
    put32(ico, 6 + 12, static_cast<std::uint32_t>(ico.size()));
    put32(ico, entryOffset(ico, 2) + 8, 0);
    const auto img = chooseIconImage(ico, 16);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(offsetIn(ico, *img), entryOffset(ico, 1));
    EXPECT_EQ(img->width, 48);
}

TEST(Icons, MalformedFilesGiveNothing) {
    const Bytes good = makeIco({{16, 0, 32}});
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        Bytes ico;
    };
    const std::vector<Case> cases{
        {"empty", {}},
        {"truncated header", Bytes(good.begin(), good.begin() + 5)},
        {"no entries", with([](Bytes& b) { put16(b, 4, 0); })},
        {"directory cut short", Bytes(good.begin(), good.begin() + 6 + 15)},
        {"count larger than the data", with([](Bytes& b) { put16(b, 4, 0xFFFF); })},
        {"offset outside", with([](Bytes& b) { put32(b, 6 + 12, 0x7FFFFFF0); })},
        {"offset just past the end",
         with([](Bytes& b) { put32(b, 6 + 12, static_cast<std::uint32_t>(b.size())); })},
        {"size past the end", with([](Bytes& b) { put32(b, 6 + 8, 49); })},
        {"a size near 4 GiB", with([](Bytes& b) {
             put32(b, 6 + 8, 0xFFFFFFFF);
             put32(b, 6 + 12, 30);
         })},
        {"image smaller than a bitmap header", with([](Bytes& b) { put32(b, 6 + 8, 39); })},
        {"header size field too small", with([](Bytes& b) { put32(b, 22, 12); })},
        {"no rows in the header", with([](Bytes& b) { put32(b, 22 + 8, 1); })},
        {"negative header height", with([](Bytes& b) { put32(b, 22 + 8, 0xFFFFFFE0); })},
    };
    ASSERT_TRUE(chooseIconImage(good, 16).has_value()); // each case breaks one thing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact-size heap copy, so a sanitizer build sees any read past the end.
        const Bytes exact = c.ico;
        EXPECT_FALSE(chooseIconImage(exact, 16).has_value());
        EXPECT_FALSE(chooseIconImage(exact, 32).has_value());
    }
}

TEST(Icons, EveryTruncationStaysInsideTheBuffer) {
    // Cut a three-entry file at every length: the result is the last entry that still fits
    // whole, or nothing, and never reaches past the cut.
    const Bytes full = makeIco({{32, 0, 64}, {16, 16, 32}, {48, 0, 96}});
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const auto img = chooseIconImage(cut, 16);
        std::optional<std::size_t> expected;
        if (n >= 6 + 3 * 16) {
            for (std::size_t i = 0; i < 3; ++i) {
                if (entryOffset(full, i) + 48 <= n) expected = entryOffset(full, i);
            }
            if (entryOffset(full, 1) + 48 <= n) expected = entryOffset(full, 1); // the match
        }
        ASSERT_EQ(img.has_value(), expected.has_value());
        if (img) {
            EXPECT_EQ(offsetIn(cut, *img), *expected);
            EXPECT_LE(offsetIn(cut, *img) + img->size, n);
        }
    }
    // The real file cut inside its last image falls back to the 32-pixel one.
    const Bytes tray = trayImage();
    const auto img = chooseIconImage(std::span(tray).first(tray.size() - 1), 16);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 32);
    EXPECT_EQ(img->height, 32);
}
