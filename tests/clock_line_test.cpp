// The clock line of MainWindow.
#include "support/run.h"

namespace kestrune::test {
namespace {

TEST(ClockLine, ShowsDateTimeAndWeekdayWithoutLeadingZeros) {
    struct Row {
        int y, mo, d, h, mi, sec;
        const char* line;
    };
    const Row rows[] = {
        {2012, 10, 30, 14, 5, 9, "2012年10月30日14时5分9秒星期二"},
        {2012, 10, 30, 14, 5, 0, "2012年10月30日14时5分星期二"},
        {2012, 10, 30, 14, 0, 0, "2012年10月30日14时星期二"},
        {2012, 10, 30, 0, 0, 0, "2012年10月30日星期二"},
        {2012, 11, 4, 9, 30, 5, "2012年11月4日9时30分5秒星期日"},
        {2012, 11, 3, 9, 3, 7, "2012年11月3日9时3分7秒星期六"},
        {2012, 10, 29, 8, 1, 1, "2012年10月29日8时1分1秒星期一"},
        {2012, 10, 31, 8, 1, 1, "2012年10月31日8时1分1秒星期三"},
        {2012, 11, 1, 8, 1, 1, "2012年11月1日8时1分1秒星期四"},
        {2012, 11, 2, 8, 1, 1, "2012年11月2日8时1分1秒星期五"},
    };
    for (const Row& r : rows) {
        sim::Scenario s;
        ASSERT_TRUE(s.start());
        s.clock().setLocalTime(r.y, r.mo, r.d, r.h, r.mi, r.sec);
        s.clock().jumpWallClock(-1000); // the next tick, a second later, reads the moment
        s.advance(1);
        EXPECT_EQ(s.caption("标签2"), gbk(r.line));
    }
}

TEST(ClockLine, FollowsTheClockSecondBySecondAndF9RewritesItAtOnce) {
    sim::Scenario s;
    s.clock().setLocalTime(2026, 12, 7, 23, 59, 58);
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.caption("标签2"), "");
    s.advance(1);
    EXPECT_EQ(s.caption("标签2"), gbk("2026年12月7日23时59分59秒星期一"));
    s.advance(1);
    EXPECT_EQ(s.caption("标签2"), gbk("2026年12月8日星期二"));
    s.advance(0.5);
    s.clock().jumpWallClock(3600 * 1000);
    s.pressF9();
    EXPECT_EQ(s.caption("标签2"), gbk("2026年12月8日1时星期二"));
}

} // namespace
} // namespace kestrune::test
