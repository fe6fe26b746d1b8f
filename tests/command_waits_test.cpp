// The command line's waits as the user meant them: /idle counts only time the computer is awake,
// /after sees the user's programs whose session cannot be read, a new command line replaces
// what the last one armed, and a wait that fires leaves the weekly schedule armed.
#include "command/command_line.h"
#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

struct CommandWaits : ::testing::Test {
    sim::Scenario s;
    void SetUp() override {
        s.clock().setLocalTime(2026, 12, 7, 10, 0, 0); // a Monday
        ASSERT_TRUE(s.start());
    }
};

TEST(TicksSince, WrapsAndTakesAStampAheadAsNoTime) {
    const struct {
        std::uint32_t now, stamp, want;
    } cases[] = {
        {5000, 2000, 3000},      {5000, 5000, 0}, {5, 0xFFFFFFF0u, 21}, // across the count's wrap
        {2000, 2500, 0},         // input stamped half a second ahead
        {0xFFFFFF00u, 0x100, 0}, // ahead across the wrap
    };
    for (const auto& c : cases)
        EXPECT_EQ(ticksSince(c.now, c.stamp), c.want) << c.now << " " << c.stamp;
}

// A laptop that sleeps while /idle waits wakes to a tick count that ran on: the time asleep is
// no time away, whether Windows' notice of the resume comes before the overdue tick or after.
TEST(CommandWaitsAcrossSleep, IdleCountsFromTheResume) {
    const struct {
        const char* what;
        double awakeBefore; // seconds without input before the sleep
        double asleep;
        bool noticeFirst;
    } cases[] = {
        {"hours asleep, notice first", 120, 3 * 3600, true},
        {"hours asleep, tick first", 120, 3 * 3600, false},
        {"almost away before, notice first", 299, 600, true},
        {"almost away before, tick first", 299, 600, false},
        {"seconds asleep, notice first", 290, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Scenario s;
        ASSERT_TRUE(s.start());
        s.os().userInput();
        ASSERT_TRUE(s.handOver(gbkArgs({"/idle", "5"})));
        s.advance(c.awakeBefore);
        s.sleep(c.asleep, c.noticeFirst);
        s.advance(1);
        if (!c.noticeFirst) s.resume();
        EXPECT_EQ(windowsCreated(s, kWarning), 0);
        EXPECT_EQ(s.caption("标签7"), gbk("等待无键盘鼠标输入满5分钟"));
        s.advance(5 * 60 - 3);
        EXPECT_EQ(windowsCreated(s, kWarning), 0);
        s.advance(3);
        EXPECT_EQ(windowsCreated(s, kWarning), 1);
    }
}

// Input stamped ahead of now (injected with a time of its own) is no idle time, not 49 days.
TEST_F(CommandWaits, AnInputStampAheadOfNowIsNoIdleTime) {
    s.os().lastInputMs = s.clock().monotonicMs() + 2000;
    ASSERT_TRUE(s.handOver(gbkArgs({"/idle", "1"})));
    s.advance(5);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.advance(55);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.advance(3);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

// An elevated installer's session cannot be read from a normal copy: /after takes it as the
// user's and waits for its end, as for any of the user's programs.
TEST_F(CommandWaits, AfterWaitsForAProgramWhoseSessionCannotBeRead) {
    const auto setup = s.processes().startProcess("setup.exe", {}, std::nullopt);
    ASSERT_TRUE(s.handOver(gbkArgs({"/after", "setup.exe"})));
    s.advance(30);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.processes().terminate(s.processes().openForTerminate(setup), 0);
    s.advance(1);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

// A program name whose GBK character has 0x5C for its trail byte (運 DF 5C, 誠 D5 5C) is a name,
// not a path: taken as typed and awaited.
TEST_F(CommandWaits, AfterTakesANameWithABackslashTrailByteAsTyped) {
    for (const char* name : {"運行.exe", "誠.exe"}) {
        SCOPED_TRACE(name);
        const auto parsed = command::parse(gbkArgs({"/after", name}));
        ASSERT_TRUE(std::holds_alternative<command::Plan>(parsed));
        EXPECT_EQ(std::get<command::Plan>(parsed).program, gbk(name));
        const auto pid = s.processes().startProcess(gbk(name));
        const int before = windowsCreated(s, kWarning);
        ASSERT_TRUE(s.handOver(gbkArgs({"/after", name})));
        EXPECT_EQ(s.caption("标签7"), gbk("等待程序结束：") + gbk(name));
        s.advance(5);
        EXPECT_EQ(windowsCreated(s, kWarning), before);
        s.processes().terminate(s.processes().openForTerminate(pid), 0);
        s.advance(1);
        EXPECT_EQ(windowsCreated(s, kWarning), before + 1);
        s.click("按钮2", kWarning);
    }
}

// A new command line that arms replaces what the last one armed: one goal at a time. A line
// that arms nothing leaves it; a countdown started by hand is the user's, not a command line's.
TEST(CommandWaitsReplaced, ANewGoalReplacesTheLastLines) {
    const struct {
        const char* what;
        std::vector<const char*> first, second;
        bool handCountdown; // a countdown of 1 hour started by hand before the lines
        bool idleWaits, programWaits, countdown;
        const char* status; // nullptr: the weekly status line, whatever it shows
    } cases[] = {
        {"idle, then countdown",
         {"/idle", "5"},
         {"/countdown", "0:2:0"},
         false,
         false,
         false,
         true,
         nullptr},
        {"program, then idle",
         {"/after", "render.exe"},
         {"/idle", "5"},
         false,
         true,
         false,
         false,
         "等待无键盘鼠标输入满5分钟"},
        {"idle, then program",
         {"/idle", "5"},
         {"/after", "render.exe"},
         false,
         false,
         true,
         false,
         "等待程序结束：render.exe"},
        {"countdown, then idle",
         {"/countdown", "1:0:0"},
         {"/idle", "5"},
         false,
         true,
         false,
         false,
         "等待无键盘鼠标输入满5分钟"},
        {"countdown, then at",
         {"/countdown", "1:0:0"},
         {"/at", "22:00"},
         false,
         false,
         false,
         false,
         nullptr},
        {"idle, then at", {"/idle", "5"}, {"/at", "22:00"}, false, false, false, false, nullptr},
        {"idle, then hide",
         {"/idle", "5"},
         {"/hide"},
         false,
         true,
         false,
         false,
         "等待无键盘鼠标输入满5分钟"},
        {"idle, then an action",
         {"/idle", "5"},
         {"/action", "2"},
         false,
         true,
         false,
         false,
         "等待无键盘鼠标输入满5分钟"},
        {"hand countdown, then idle",
         {"/idle", "5"},
         {"/idle", "7"},
         true,
         true,
         false,
         true,
         "等待无键盘鼠标输入满7分钟"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Scenario s;
        s.clock().setLocalTime(2026, 12, 7, 10, 0, 0);
        ASSERT_TRUE(s.start());
        s.processes().startProcess("render.exe");
        s.os().userInput();
        if (c.handCountdown) {
            s.click("单选框_倒计时");
            s.type("时", "1");
            s.click("确定按钮");
        }
        std::vector<Text> first, second;
        for (const char* a : c.first)
            first.push_back(gbk(a));
        for (const char* a : c.second)
            second.push_back(gbk(a));
        ASSERT_TRUE(s.handOver(first));
        s.advance(2);
        ASSERT_TRUE(s.handOver(second));
        s.advance(2);
        const LineWaits& w = s.schedule().waits;
        EXPECT_EQ(w.idleMinutes.has_value(), c.idleWaits);
        EXPECT_EQ(w.program.has_value(), c.programWaits);
        EXPECT_EQ(s.schedule().countdownArmed, c.countdown);
        if (c.status) {
            EXPECT_EQ(s.caption("标签7"), gbk(c.status));
        } else {
            EXPECT_EQ(s.caption("标签7").find(gbk("等待")), std::string::npos);
        }
        // Only what stands fires: nothing the first line armed comes after the second.
        s.advance(8 * 60);
        const bool fires = c.idleWaits || (c.countdown && !c.handCountdown);
        EXPECT_EQ(windowsCreated(s, kWarning), fires ? 1 : 0);
    }
}

// A wait that fires while the weekly switch is on leaves the schedule armed: the switch stays
// on, its tick runs on, and the set time fires when it comes.
TEST(CommandWaitsAndTheWeeklySchedule, AFiredWaitLeavesTheWeeklyScheduleArmed) {
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program ? "/after" : "/idle");
        sim::Scenario s;
        s.clock().setLocalTime(2026, 12, 7, 10, 0, 0); // a Monday
        s.files().writeHostFile(kIni, iniLines({"[关机列表]", "星期一=Y", "[关机时间]", "小时=12",
                                                "分钟=0", "秒=0", "[自动关机]", "开启=Y"}));
        ASSERT_TRUE(s.start());
        ASSERT_EQ(s.caption("应用"), gbk("关闭自动关机"));
        s.os().userInput();
        const auto render = s.processes().startProcess("render.exe");
        ASSERT_TRUE(s.handOver(program ? gbkArgs({"/after", "render.exe"}) : gbkArgs({"/idle", "1"})));
        if (program) s.processes().terminate(s.processes().openForTerminate(render), 0);
        s.advance(62);
        ASSERT_EQ(windowsCreated(s, kWarning), 1);
        s.click("按钮2", kWarning); // given up
        EXPECT_FALSE(s.schedule().waits.ticking());
        EXPECT_TRUE(s.schedule().weeklyOn);
        EXPECT_EQ(s.caption("应用"), gbk("关闭自动关机"));
        EXPECT_EQ(s.period("时钟1"), 1000);
        s.advance(2 * 3600 - 70); // just before 12:00
        EXPECT_EQ(windowsCreated(s, kWarning), 1);
        s.advance(10);
        EXPECT_EQ(windowsCreated(s, kWarning), 2);
    }
}

// A Saturday set time just before midnight whose tick comes late, on Sunday: the weekday wraps
// from Sunday back to Saturday, and the schedule fires.
TEST(WeeklyLateTick, ASaturdayTimeWhoseTickComesOnSundayStillFires) {
    sim::Scenario s;
    s.clock().setLocalTime(2026, 12, 12, 23, 59, 40); // a Saturday
    s.files().writeHostFile(kIni, iniLines({"[关机列表]", "星期六=Y", "[关机时间]", "小时=23",
                                            "分钟=59", "秒=50", "[自动关机]", "开启=Y"}));
    ASSERT_TRUE(s.start());
    s.advance(5);                   // 23:59:45
    s.windows().stallMs(20 * 1000); // the next tick comes at 00:00:05, Sunday
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.advance(0.5);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

} // namespace
} // namespace kestrune::test
