// A command line carried out by the program as a user would by hand: at the first start, and
// handed to the running copy.
#include "command/command_line.h"
#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

std::vector<Text> args(std::initializer_list<const char*> list) {
    std::vector<Text> out;
    for (const char* a : list)
        out.push_back(gbk(a));
    return out;
}

command::Plan planOf(std::initializer_list<const char*> list) {
    return std::get<command::Plan>(command::parse(args(list)));
}

struct CommandScenario : ::testing::Test {
    sim::Scenario s;
    void SetUp() override { s.clock().setLocalTime(2026, 12, 7, 10, 0, 0); } // a Monday
    std::string ini() { return s.files().readHostFile(kIni).value_or(""); }
    bool has(std::string_view utf8) { return ini().find(gbk(utf8)) != std::string::npos; }
};

TEST_F(CommandScenario, AFirstStartWithACountdownClicksItThroughAndShowsTheWindow) {
    s.program().applyAtStart(planOf({"/countdown", "0:2:0"}));
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.visible(kMain));
    EXPECT_TRUE(s.checked("单选框_倒计时"));
    EXPECT_TRUE(s.visible("确定按钮")); // the countdown page, as the radio button shows it
    EXPECT_EQ(s.text("时"), "0");
    EXPECT_EQ(s.text("分"), "2");
    EXPECT_EQ(s.text("秒"), "0");
    EXPECT_TRUE(s.schedule().countdownArmed);
    s.advance(59);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.advance(5);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

TEST_F(CommandScenario, AFirstStartWithHideIsNeverShown) {
    s.files().writeHostFile(kIni, iniLines({"[关机列表]", "星期三=Y", "[关机时间]", "小时=22",
                                            "分钟=0", "秒=0", "[自动关机]", "开启=Y"}));
    s.program().applyAtStart(planOf({"/hide"}));
    ASSERT_TRUE(s.start());
    EXPECT_FALSE(s.visible(kMain));
    EXPECT_EQ(s.windows().timesShown[0], 0);
    EXPECT_TRUE(s.trayShown());
    EXPECT_EQ(s.caption("应用"), gbk("关闭自动关机")); // the remembered schedule holds
    s.trayClick();
    EXPECT_TRUE(s.visible(kMain));
}

TEST_F(CommandScenario, AHandOverLeavesTheWindowAsItIsUnlessHideIsGiven) {
    ASSERT_TRUE(s.start());
    s.closeBox(kMain);
    ASSERT_FALSE(s.visible(kMain));
    EXPECT_TRUE(s.handOver(args({"/countdown", "1:0"})));
    EXPECT_FALSE(s.visible(kMain));
    s.trayClick();
    ASSERT_TRUE(s.visible(kMain));
    EXPECT_TRUE(s.handOver(args({"/action", "2"})));
    EXPECT_TRUE(s.visible(kMain));
    EXPECT_TRUE(s.handOver(args({"/hide"})));
    EXPECT_FALSE(s.visible(kMain));
    EXPECT_TRUE(s.trayShown());
}

TEST_F(CommandScenario, AtTypesTheTimeTicksTheDaysAndSwitchesOnRemembered) {
    ASSERT_TRUE(s.start());
    s.click("选择框2"); // Tuesday, not among the days asked for
    EXPECT_TRUE(s.handOver(args({"/days", "357", "/at", "21:30"})));
    EXPECT_TRUE(s.checked("单选框_指定时间"));
    EXPECT_EQ(s.text("编辑框1"), "21");
    EXPECT_EQ(s.text("编辑框2"), "30");
    EXPECT_EQ(s.text("编辑框3"), "0");
    const bool want[] = {false, false, true, false, true, false, true};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.checked("选择框" + std::to_string(i + 1)), want[i]) << i;
    EXPECT_EQ(s.caption("应用"), gbk("关闭自动关机"));
    EXPECT_TRUE(has("[自动关机]\r\n开启=Y"));
    s.advance(2 * 86400 + 11.5 * 3600); // Wednesday 21:30
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

TEST_F(CommandScenario, AtWithoutDaysKeepsTheTickedOnesOrTicksToday) {
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.handOver(args({"/at", "10:0:30"})));
    EXPECT_TRUE(s.checked("选择框1")); // Monday: today
    for (int i = 2; i <= 7; ++i)
        EXPECT_FALSE(s.checked("选择框" + std::to_string(i)));
    s.advance(31);
    EXPECT_EQ(windowsCreated(s, kWarning), 1); // today, at the time typed

    sim::Scenario t;
    t.clock().setLocalTime(2026, 12, 7, 10, 0, 0);
    ASSERT_TRUE(t.start());
    t.click("选择框5");
    EXPECT_TRUE(t.handOver(args({"/at", "9:0"})));
    EXPECT_TRUE(t.checked("选择框5"));
    EXPECT_FALSE(t.checked("选择框1"));
}

TEST_F(CommandScenario, AtWhileTheSwitchIsOnRemembersTheNewTimeAndKeepsACountdown) {
    ASSERT_TRUE(s.start());
    s.click("选择框1");
    s.click("应用"); // on, for 21:00:00
    s.click("单选框_倒计时");
    s.paste("时", "2");
    s.click("确定按钮");
    EXPECT_TRUE(s.handOver(args({"/at", "9:30"})));
    EXPECT_EQ(s.caption("应用"), gbk("关闭自动关机"));
    EXPECT_TRUE(s.schedule().countdownArmed);
    EXPECT_TRUE(has("开启=Y"));
    EXPECT_TRUE(has("[关机时间]\r\n小时=9\r\n分钟=30\r\n秒=0"));
}

TEST_F(CommandScenario, ActionIsSavedAndChecksItsRadioButtonWhereOneExists) {
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.handOver(args({"/action", "restart"})));
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=2"));
    EXPECT_TRUE(s.checked("单选框2"));
    EXPECT_FALSE(s.checked("单选框1"));
    EXPECT_TRUE(s.handOver(args({"/action", "HIBERNATE"})));
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=5"));
    // No button for it: none is checked, as after a load, so that a save keeps it.
    for (auto radio : {"单选框1", "单选框2", "单选框3"}) EXPECT_FALSE(s.checked(radio)) << radio;
    s.click("保存");
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=5"));
}

TEST_F(CommandScenario, LockIsPerformedByLockingAndTheWarningCloses) {
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.handOver(args({"/action", "lock", "/countdown", "0:0:0"})));
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=6"));
    s.advance(1);
    ASSERT_TRUE(s.alive(kWarning));
    s.advance(31);
    EXPECT_EQ(powerRequests(s.os()), std::vector<std::string>{"LockWorkStation"});
    EXPECT_FALSE(s.alive(kWarning)); // the computer runs on: the next schedule can open it
    EXPECT_FALSE(s.exited());
}

TEST_F(CommandScenario, CancelGivesUpTheWarningAndLeavesNothingArmed) {
    ASSERT_TRUE(s.start());
    s.paste("编辑框1", "23");
    s.click("选择框3");
    s.click("应用");
    ASSERT_TRUE(has("开启=Y"));
    s.click("单选框_倒计时");
    s.type("分", "1");
    s.click("确定按钮");
    s.advance(2);
    ASSERT_TRUE(s.alive(kWarning));
    s.advance(5);
    EXPECT_TRUE(s.handOver(args({"/cancel"})));
    EXPECT_FALSE(s.alive(kWarning));
    EXPECT_FALSE(s.schedule().countdownArmed);
    EXPECT_EQ(s.caption("应用"), gbk("开启自动关机"));
    EXPECT_TRUE(has("开启=N"));
    EXPECT_EQ(s.caption("标签7"), gbk("无关机事件"));
    EXPECT_EQ(s.period("时钟1"), 0);
    s.advance(3 * 86400);
    EXPECT_TRUE(powerRequests(s.os()).empty());
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

TEST_F(CommandScenario, CancelStopsAWaitAndACountdownWithTheSwitchOff) {
    ASSERT_TRUE(s.start());
    s.processes().startProcess("render.exe");
    EXPECT_TRUE(s.handOver(args({"/after", "render.exe"})));
    EXPECT_TRUE(s.handOver(args({"/cancel"})));
    EXPECT_FALSE(s.schedule().waits.ticking());
    EXPECT_EQ(s.period("时钟1"), 0);
    EXPECT_EQ(s.caption("标签7"), gbk("无关机事件"));
    EXPECT_FALSE(s.files().readHostFile(kIni)); // the switch was off: nothing to remember
}

TEST_F(CommandScenario, AfterOpensTheWarningWhenTheProgramHasEnded) {
    ASSERT_TRUE(s.start());
    const auto one = s.processes().startProcess("Render.exe");
    const auto two = s.processes().startProcess("RENDER.EXE");
    s.processes().startProcess("render.exe", {}, 2); // another user's: not awaited
    EXPECT_TRUE(s.handOver(args({"/after", "render.exe"})));
    EXPECT_EQ(s.caption("标签7"), gbk("等待程序结束：render.exe"));
    s.advance(10);
    EXPECT_EQ(s.caption("标签7"), gbk("等待程序结束：render.exe"));
    s.processes().terminate(s.processes().openForTerminate(one), 0);
    s.advance(10);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.processes().terminate(s.processes().openForTerminate(two), 0);
    s.advance(1);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
    EXPECT_EQ(s.period("时钟1"), 0);
    s.click("按钮2", kWarning);
    s.advance(3600);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

TEST_F(CommandScenario, IdleOpensTheWarningAfterMinutesWithoutInput) {
    ASSERT_TRUE(s.start());
    s.os().userInput();
    EXPECT_TRUE(s.handOver(args({"/idle", "30"})));
    EXPECT_EQ(s.caption("标签7"), gbk("等待无键盘鼠标输入满30分钟"));
    s.advance(29 * 60);
    s.os().userInput();
    s.advance(29 * 60);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
    s.advance(61);
    EXPECT_EQ(windowsCreated(s, kWarning), 1);
}

TEST_F(CommandScenario, SwitchingTheScheduleOffByHandStopsAWait) {
    ASSERT_TRUE(s.start());
    s.click("选择框1");
    s.click("应用");
    EXPECT_TRUE(s.handOver(args({"/idle", "1"})));
    s.click("应用");
    EXPECT_FALSE(s.schedule().waits.ticking());
    s.advance(120);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
}

TEST_F(CommandScenario, ABadHandOverChangesNothing) {
    ASSERT_TRUE(s.start());
    const std::size_t calls = s.os().calls.size();
    EXPECT_FALSE(s.handOver(args({"/after", "render.exe"}))); // not running
    EXPECT_FALSE(s.handOver(args({"/action", "lock", "/cancel"})));
    EXPECT_FALSE(s.handOver(args({"/countdown", "72:0"})));
    EXPECT_FALSE(s.schedule().countdownArmed);
    EXPECT_FALSE(s.schedule().waits.ticking());
    EXPECT_FALSE(s.files().readHostFile(kIni));
    for (std::size_t i = calls; i < s.os().calls.size(); ++i)
        EXPECT_EQ(s.os().calls[i].rfind("ReplaceFile", 0), std::string::npos) << s.os().calls[i];
}

} // namespace
} // namespace kestrune::test
