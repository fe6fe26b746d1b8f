// The texts the front end fits each control's font to, and the choice of the height.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/run.h"
#include "ui/text_fit.h"

namespace kestrune::test {
namespace {

using ui::MainCtl;
using ui::WindowKind;

// A text of the clock line is covered when a sample has the same pieces, each number no
// shorter and each other piece the same number of bytes (CJK characters share one width).
bool covers(const Text& sample, const Text& shown) {
    auto pieces = [](const Text& t) {
        std::vector<std::pair<bool, std::size_t>> out; // (digits?, length)
        for (char c : t) {
            const bool digit = c >= '0' && c <= '9';
            if (out.empty() || out.back().first != digit) out.push_back({digit, 0});
            ++out.back().second;
        }
        return out;
    };
    const auto s = pieces(sample), w = pieces(shown);
    if (s.size() != w.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].first != w[i].first ||
            (s[i].first ? s[i].second < w[i].second : s[i].second != w[i].second))
            return false;
    return true;
}

TEST(TextFit, ClockLineSamplesCoverEveryMomentsLine) {
    const std::vector<Text> samples = ui::textsToFit(WindowKind::Main, static_cast<int>(MainCtl::标签2));
    ASSERT_EQ(samples.size(), 10u); // each digit in every place
    struct Moment {
        int y, mo, d, h, mi, sec;
    };
    // The widest moments: two-digit months, days and times, and a Sunday and a Wednesday.
    for (const Moment& m : {Moment{2026, 12, 28, 23, 58, 59}, Moment{2026, 12, 13, 20, 45, 37},
                            Moment{2027, 11, 10, 10, 10, 10}}) {
        sim::Scenario s;
        ASSERT_TRUE(s.start());
        s.clock().setLocalTime(m.y, m.mo, m.d, m.h, m.mi, m.sec);
        s.clock().jumpWallClock(-1000);
        s.advance(1);
        const Text shown = s.caption("标签2");
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                                [&](const Text& t) { return covers(t, shown); }))
            << shown;
    }
}

TEST(TextFit, NumberBoxesAreFittedToEveryDigitAndTheirCaption) {
    const std::vector<Text> texts = ui::textsToFit(WindowKind::Main, static_cast<int>(MainCtl::编辑框5));
    for (const char* t : {"00", "11", "88", "99"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // A label of fixed text is fitted to that text alone.
    EXPECT_EQ(ui::textsToFit(WindowKind::Main, static_cast<int>(MainCtl::标签5)),
              std::vector<Text>{Text(ui::windowDef(WindowKind::Main)
                                         .controls[static_cast<std::size_t>(MainCtl::标签5)]
                                         .caption)});
}

TEST(TextFit, HeightIsTheLargestThatFitsAndNeverBelowTheFloor) {
    struct Row {
        int nominal, floor, widestFitting; // every height up to widestFitting fits
        int expected;
    };
    const Row rows[] = {
        {18, 12, 30, 18}, // fits as it is: kept
        {18, 12, 18, 18},
        {18, 12, 17, 17}, // one pixel less
        {24, 16, 20, 20},
        {24, 16, 16, 16},
        {24, 16, 3, 16}, // nothing fits: the floor, never smaller
    };
    for (const Row& r : rows) {
        int asked = 0;
        const int h = ui::fittedHeight(r.nominal, r.floor, [&](int height) {
            ++asked;
            return height <= r.widestFitting;
        });
        EXPECT_EQ(h, r.expected) << r.nominal << " " << r.widestFitting;
        EXPECT_LE(asked, r.nominal - r.floor + 1);
    }
    EXPECT_EQ(ui::fittingFloor(12), 8);
    EXPECT_EQ(ui::fittingFloor(24), 16);
}

} // namespace
} // namespace kestrune::test
