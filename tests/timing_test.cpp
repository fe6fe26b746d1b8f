// How precisely every schedule acts when its timer misbehaves: each tick comes 16 ms late (and
// the next is due a period after it came, so the rhythm drifts), a 5-second stall after which
// the overdue ticks come as one, and a 2-hour sleep. Whatever the disturbance, a schedule acts
// on the first tick of its timer at or after its moment, never before; undisturbed, that is
// within one period and the lateness of the moment. The delays are recorded as test properties
// for the benchmark table.
#include <algorithm>
#include <cstdint>
#include <string>

#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr std::int64_t kLateMs = 16;
constexpr std::int64_t kPeriodMs = 1000;
constexpr std::int64_t kStallMs = 5000;
constexpr std::int64_t kSleepMs = 2 * 3600 * 1000;
constexpr std::int64_t kNone = INT64_MIN;

// Where the disturbance falls, relative to the schedule's moment.
struct Disturbance {
    const char* name;
    std::int64_t stallAt = kNone; // a 5-second stall starting here
    std::int64_t sleepAt = kNone; // a 2-hour sleep starting here
};

void PrintTo(const Disturbance& d, std::ostream* os) {
    *os << d.name;
}

const Disturbance kDisturbances[] = {
    {"LateTicksOnly"},
    // The moment passes during the stall: the coalesced tick is the first one after it.
    {"StallAcrossTheMoment", -2000},
    // The coalesced tick comes just before the moment and must not act.
    {"StallEndingJustBefore", -kStallMs - 600},
    {"SleepEarlier", kNone, -3 * 3600 * 1000},
};

class Timing : public ::testing::TestWithParam<Disturbance> {
  protected:
    sim::Scenario s;

    void SetUp() override { s.windows().lateMs = kLateMs; }

    // Runs the program up to `untilMs` before the moment (wall clock), with the disturbance on
    // the way if it falls there.
    void runUpTo(std::int64_t momentMs, std::int64_t untilMs) {
        const Disturbance& d = GetParam();
        for (std::int64_t at : {d.sleepAt, d.stallAt}) {
            if (at == kNone || at > untilMs) continue;
            advanceTo(momentMs + at);
            s.windows().stallMs(at == d.sleepAt ? kSleepMs : kStallMs);
        }
        advanceTo(momentMs + untilMs);
    }

    void advanceTo(std::int64_t wallMs) {
        if (wallMs > s.clock().utcMs()) s.windows().advanceMs(wallMs - s.clock().utcMs());
    }

    // Delivers `timer`'s ticks one by one (and whatever else falls due) until `window` opens
    // or a minute past the moment. A stall that falls inside is taken on the way. Fails on a
    // window opened by any tick but the first at or after the moment; returns its delay.
    std::int64_t opening(ui::CtlRef timer, WindowKind window, std::int64_t momentMs) {
        const Disturbance& d = GetParam();
        bool stalled = d.stallAt == kNone || momentMs + d.stallAt <= s.clock().utcMs();
        std::int64_t firstAtOrAfter = kNone;
        while (s.clock().utcMs() < momentMs + 60'000) {
            EXPECT_FALSE(s.alive(window)) << "opened between two ticks";
            const auto due =
                s.windows().timerDue.find({static_cast<int>(timer.window), timer.index});
            if (due == s.windows().timerDue.end()) {
                ADD_FAILURE() << "the timer stopped without opening the window";
                return kNone;
            }
            const std::int64_t tickAt = std::max(due->second + kLateMs, s.clock().monotonicMs());
            const std::int64_t wallAt = s.clock().utcMs() + (tickAt - s.clock().monotonicMs());
            if (!stalled && wallAt > momentMs + d.stallAt) {
                advanceTo(momentMs + d.stallAt);
                s.windows().stallMs(kStallMs);
                stalled = true;
                continue;
            }
            s.windows().advanceMs(tickAt - s.clock().monotonicMs());
            if (firstAtOrAfter == kNone && wallAt >= momentMs) firstAtOrAfter = wallAt;
            if (s.alive(window)) {
                EXPECT_NE(firstAtOrAfter, kNone) << "opened before its moment, at " << wallAt;
                EXPECT_EQ(wallAt, firstAtOrAfter) << "not the first tick at or after the moment";
                const std::int64_t delay = wallAt - momentMs;
                if (d.stallAt == kNone || d.stallAt + kStallMs < 0)
                    EXPECT_LE(delay, kPeriodMs + kLateMs);
                else
                    EXPECT_LE(delay, d.stallAt + kStallMs);
                RecordProperty("delay_ms", std::to_string(delay));
                return delay;
            }
        }
        ADD_FAILURE() << "did not open within a minute of its moment";
        return kNone;
    }
};

// The largest countdown, 71:59:59, against its deadline on the monotonic clock (which goes on
// through a sleep, as GetTickCount64 does): the warning opens at the first tick at or after
// 59 seconds before it.
TEST_P(Timing, SeventyTwoHourCountdownOpensTheWarningFiftyNineSecondsBeforeItsDeadline) {
    s.clock().setLocalTime(2026, 12, 7, 10, 0, 0);
    ASSERT_TRUE(s.start());
    s.click("单选框_倒计时");
    s.paste("时", "71");
    s.paste("分", "59");
    s.paste("秒", "59");
    const std::int64_t startMs = s.clock().utcMs();
    s.click("确定按钮");
    ASSERT_EQ(s.period("时钟1"), 1000);
    const std::int64_t moment = startMs + (259'199 - 59) * 1000;
    runUpTo(moment, -10'000);
    ASSERT_FALSE(s.alive(kWarning));
    opening(s.ctl("时钟1"), kWarning, moment);
}

TEST_P(Timing, WeeklyScheduleOpensTheWarningOnTheFirstTickAtOrAfterTheSetSecond) {
    s.clock().setLocalTime(2026, 12, 7, 10, 0, 0); // a Monday
    ASSERT_TRUE(s.start());
    s.click("选择框1");
    s.paste("编辑框1", "21");
    s.paste("编辑框2", "0");
    s.paste("编辑框3", "30");
    s.click("应用");
    const std::int64_t moment = s.clock().utcMs() + (11 * 3600 + 30) * 1000;
    runUpTo(moment, -10'000);
    ASSERT_FALSE(s.alive(kWarning));
    opening(s.ctl("时钟1"), kWarning, moment);
    EXPECT_EQ(s.clock().localNow().hour, 21);
    EXPECT_EQ(s.clock().localNow().minute, 0);
}

TEST_P(Timing, AlarmFiresOnTheFirstTickAtOrAfterItsSecond) {
    s.clock().setLocalTime(2026, 12, 7, 1, 0, 0);
    ASSERT_TRUE(s.start());
    s.paste("编辑框7", "7");
    s.paste("编辑框6", "30");
    s.paste("编辑框5", "20");
    s.paste("编辑框8", "note");
    s.click("按钮_定时保存");
    const std::int64_t moment = s.clock().utcMs() + (6 * 3600 + 30 * 60 + 20) * 1000;
    runUpTo(moment, -10'000);
    ASSERT_FALSE(s.alive(kAlarm));
    opening(s.ctl("时钟3"), kAlarm, moment);
    EXPECT_EQ(s.caption("编辑框1", kAlarm), "note");
}

INSTANTIATE_TEST_SUITE_P(Disturbed, Timing, ::testing::ValuesIn(kDisturbances),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kestrune::test
