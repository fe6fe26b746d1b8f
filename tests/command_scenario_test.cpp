// A command line carried out by the program as a user would by hand: at the first start, and
// handed to the running copy.
#include "command/command_line.h"
#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

command::Plan planOf(std::initializer_list<const char*> list) {
    return std::get<command::Plan>(command::parse(gbkArgs(list)));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/countdown", "1:0"})));
    EXPECT_FALSE(s.visible(kMain));
    s.trayClick();
    ASSERT_TRUE(s.visible(kMain));
    EXPECT_TRUE(s.handOver(gbkArgs({"/action", "2"})));
    EXPECT_TRUE(s.visible(kMain));
    EXPECT_TRUE(s.handOver(gbkArgs({"/hide"})));
    EXPECT_FALSE(s.visible(kMain));
    EXPECT_TRUE(s.trayShown());
}

TEST_F(CommandScenario, AtTypesTheTimeTicksTheDaysAndSwitchesOnRemembered) {
    ASSERT_TRUE(s.start());
    s.click("选择框2"); // Tuesday, not among the days asked for
    EXPECT_TRUE(s.handOver(gbkArgs({"/days", "357", "/at", "21:30"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/at", "10:0:30"})));
    EXPECT_TRUE(s.checked("选择框1")); // Monday: today
    for (int i = 2; i <= 7; ++i)
        EXPECT_FALSE(s.checked("选择框" + std::to_string(i)));
    s.advance(31);
    EXPECT_EQ(windowsCreated(s, kWarning), 1); // today, at the time typed

    sim::Scenario t;
    t.clock().setLocalTime(2026, 12, 7, 10, 0, 0);
    ASSERT_TRUE(t.start());
    t.click("选择框5");
    EXPECT_TRUE(t.handOver(gbkArgs({"/at", "9:0"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/at", "9:30"})));
    EXPECT_EQ(s.caption("应用"), gbk("关闭自动关机"));
    EXPECT_TRUE(s.schedule().countdownArmed);
    EXPECT_TRUE(has("开启=Y"));
    EXPECT_TRUE(has("[关机时间]\r\n小时=9\r\n分钟=30\r\n秒=0"));
}

TEST_F(CommandScenario, ActionIsSavedAndChecksItsRadioButtonWhereOneExists) {
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.handOver(gbkArgs({"/action", "restart"})));
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=2"));
    EXPECT_TRUE(s.checked("单选框2"));
    EXPECT_FALSE(s.checked("单选框1"));
    EXPECT_TRUE(s.handOver(gbkArgs({"/action", "HIBERNATE"})));
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=5"));
    // No button for it: none is checked, as after a load, so that a save keeps it.
    for (auto radio : {"单选框1", "单选框2", "单选框3"}) EXPECT_FALSE(s.checked(radio)) << radio;
    s.click("保存");
    EXPECT_TRUE(has("[关机操作]\r\n关机方式=5"));
}

TEST_F(CommandScenario, LockIsPerformedByLockingAndTheWarningCloses) {
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.handOver(gbkArgs({"/action", "lock", "/countdown", "0:0:0"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/cancel"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/after", "render.exe"})));
    EXPECT_TRUE(s.handOver(gbkArgs({"/cancel"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/after", "render.exe"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/idle", "30"})));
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
    EXPECT_TRUE(s.handOver(gbkArgs({"/idle", "1"})));
    s.click("应用");
    EXPECT_FALSE(s.schedule().waits.ticking());
    s.advance(120);
    EXPECT_EQ(windowsCreated(s, kWarning), 0);
}

TEST_F(CommandScenario, ABadHandOverChangesNothing) {
    ASSERT_TRUE(s.start());
    const std::size_t calls = s.os().calls.size();
    EXPECT_FALSE(s.handOver(gbkArgs({"/after", "render.exe"}))); // not running
    EXPECT_FALSE(s.handOver(gbkArgs({"/action", "lock", "/cancel"})));
    EXPECT_FALSE(s.handOver(gbkArgs({"/countdown", "72:0"})));
    EXPECT_FALSE(s.schedule().countdownArmed);
    EXPECT_FALSE(s.schedule().waits.ticking());
    EXPECT_FALSE(s.files().readHostFile(kIni));
    for (std::size_t i = calls; i < s.os().calls.size(); ++i)
        EXPECT_EQ(s.os().calls[i].rfind("ReplaceFile", 0), std::string::npos) << s.os().calls[i];
}


// The copy in each state a later start may find it in: what each hand-over is answered, and
// what it does there. Without MainWindow only what needs none of its page is taken.
namespace states {

enum class State { Main, OnlyWarning, OnlyAlarm };

// Opens what the state has; the warning counts a long lead time.
void enter(sim::Scenario& s, State state) {
    s.files().writeHostFile(kIni, gbk("[提醒时间]\r\n秒=600\r\n"));
    ASSERT_TRUE(s.start());
    if (state == State::OnlyAlarm) {
        s.selectPage("选择夹1", 3);
        s.paste("编辑框7", "10");
        s.paste("编辑框6", "0");
        s.paste("编辑框5", "5");
        s.click("按钮_定时保存");
        s.advance(6);
        ASSERT_TRUE(s.alive(kAlarm));
    } else {
        s.click("单选框_倒计时");
        s.type("秒", "5");
        s.click("确定按钮");
        s.advance(2);
        ASSERT_TRUE(s.alive(kWarning));
    }
    if (state != State::Main) {
        s.click("按钮1"); // 退出
        ASSERT_FALSE(s.alive(kMain));
    }
}

} // namespace states

TEST(HandOverStates, EachStateTakesWhatItCanAndRefusesTheRest) {
    using states::State;
    using enum command::HandOver;
    const struct {
        State state;
        std::initializer_list<const char*> line;
        command::HandOver answer;
        bool warningLeft; // the warning still open after the hand-over
    } cases[] = {
        {State::Main, {"/cancel"}, Taken, false},
        {State::Main, {"/countdown", "1:0:0"}, Taken, true},
        {State::OnlyWarning, {"/cancel"}, Taken, false},
        {State::OnlyWarning, {"/cancel", "/hide"}, Taken, false},
        {State::OnlyWarning, {"/hide"}, Taken, true},
        {State::OnlyWarning, {"/countdown", "1:0:0"}, NeedsMainWindow, true},
        {State::OnlyWarning, {"/at", "9:0"}, NeedsMainWindow, true},
        {State::OnlyWarning, {"/idle", "5"}, NeedsMainWindow, true},
        {State::OnlyWarning, {"/action", "restart"}, NeedsMainWindow, true},
        {State::OnlyWarning, {"/countdown", "99:0"}, Bad, true},
        {State::OnlyAlarm, {"/cancel"}, Taken, false},
        {State::OnlyAlarm, {"/at", "9:0"}, NeedsMainWindow, false},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const char* a : c.line) what += std::string(a) + " ";
        SCOPED_TRACE(what + "in state " + std::to_string(static_cast<int>(c.state)));
        sim::Scenario s;
        s.clock().setLocalTime(2026, 12, 7, 10, 0, 0);
        states::enter(s, c.state);
        const std::string before = s.files().readHostFile(kIni).value_or("");
        EXPECT_EQ(s.handOverAnswer(gbkArgs(c.line)), c.answer);
        EXPECT_EQ(s.alive(kWarning), c.warningLeft);
        if (c.state == State::OnlyAlarm) {
            EXPECT_TRUE(s.alive(kAlarm));
        }
        if (c.answer != Taken) {
            EXPECT_EQ(s.files().readHostFile(kIni).value_or(""), before);
        }
        // A warning given up never acts; one left counts on to its action.
        s.advance(700);
        EXPECT_EQ(powerRequests(s.os()).empty(), !c.warningLeft);
    }
}

// A hand-over that comes while a message box is open (its loop dispatches the nudge) is
// answered at once, but carried out only once the handler that showed the box has returned:
// never inside it, and never undone by what that handler still does after the box.
TEST_F(CommandScenario, AHandOverInsideABoxWaitsForTheHandlerThatShowedIt) {
    ASSERT_TRUE(s.start());
    s.files().lockedFiles.insert(kIni);
    std::optional<command::HandOver> answered;
    bool waitingInsideTheBox = false;
    s.windows().onMessageBox = [&](sim::SimWindows&) {
        if (answered) return;
        s.files().lockedFiles.clear();
        answered = s.handOverAnswer(gbkArgs({"/cancel"}));
        waitingInsideTheBox = s.program().hasPending();
    };
    // Its first write fails and tells so; it then switches the schedule on, remembered.
    EXPECT_TRUE(s.handOver(gbkArgs({"/action", "restart", "/at", "21:30"})));
    EXPECT_EQ(answered, command::HandOver::Taken);
    EXPECT_TRUE(waitingInsideTheBox);
    ASSERT_GE(s.windows().messageBoxes.size(), 1u);
    EXPECT_FALSE(s.schedule().weeklyOn);
    EXPECT_TRUE(has("开启=N"));
    EXPECT_EQ(s.caption("标签7"), gbk("无关机事件"));
}

// The start is answered before anything is carried out: a save that fails during the plan
// shows its box after the answer.
TEST_F(CommandScenario, TheAnswerComesBeforeThePlanIsCarriedOut) {
    ASSERT_TRUE(s.start());
    s.files().lockedFiles.insert(kIni);
    std::string line = "\"D:\\Tools\\Clock\\kestrune.exe\" /action restart";
    int answer = -1;
    s.program().input({ui::Input::CommandLine, kMain, -1, reinterpret_cast<std::intptr_t>(&line),
                       reinterpret_cast<std::intptr_t>(&answer)});
    EXPECT_EQ(answer, static_cast<int>(command::HandOver::Taken));
    EXPECT_TRUE(s.windows().messageBoxes.empty());
    EXPECT_FALSE(s.checked("单选框2"));
    s.advance(0);
    EXPECT_EQ(s.windows().messageBoxes.size(), 1u);
    EXPECT_TRUE(s.checked("单选框2"));
}
} // namespace
} // namespace kestrune::test
