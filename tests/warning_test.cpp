// WarningWindow's count, the programs it closes and the action it performs.
#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

struct Warning : ::testing::Test {
    sim::Scenario s;
    void open(std::initializer_list<std::string_view> ini) {
        if (ini.size()) s.files().writeHostFile(kIni, iniLines(ini));
        ASSERT_TRUE(s.start());
        s.program().openWindow(kWarning);
    }
    std::vector<std::string> power() { return powerRequests(s.os()); }
    std::vector<std::string> lookedUp() {
        std::vector<std::string> names;
        for (const auto& c : s.os().callsStartingWith("FindWindow "))
            names.push_back(c.substr(11));
        return names;
    }
};

TEST_F(Warning, CountsDownTheLeadTimeAndActsAtZero) {
    open({"[提醒时间]", "秒=30", "[关机操作]", "关机方式=2"});
    EXPECT_EQ(s.caption("标签1", kWarning), "");
    struct Row {
        int tick;
        const char* left;
        const char* close;
        bool closes;
        bool acts;
    };
    const Row rows[] = {
        {1, "剩余时间：29秒", "本机P2P下载距离关闭还有：14秒", false, false},
        {14, "剩余时间：16秒", "本机P2P下载距离关闭还有：1秒", false, false},
        {15, "剩余时间：15秒", "本机P2P下载距离关闭还有：0秒", true, false},
        {20, "剩余时间：10秒", "本机P2P下载距离关闭还有：-5秒", true, false},
        {30, "剩余时间：0秒", "本机P2P下载距离关闭还有：-15秒", true, true},
    };
    int tick = 0;
    for (const Row& r : rows) {
        s.advance(r.tick - tick - 1);
        const std::size_t looked = lookedUp().size();
        s.advance(1);
        tick = r.tick;
        EXPECT_EQ(s.caption("标签1", kWarning), gbk(r.left)) << tick;
        EXPECT_EQ(s.caption("标签2", kWarning), gbk(r.close)) << tick;
        EXPECT_EQ(lookedUp().size() > looked, r.closes) << tick;
        EXPECT_EQ(!power().empty(), r.acts) << tick;
    }
    EXPECT_EQ(power(), std::vector<std::string>{"ExitWindowsEx 6 80000000"});
    EXPECT_EQ(s.period("时钟1", kWarning), 0);
    s.advance(10);
    EXPECT_EQ(power().size(), 1u);
    EXPECT_TRUE(s.alive(kWarning)); // stays open after the action
}

TEST_F(Warning, ClosesTheDownloadProgramsInOrderEveryClosingTick) {
    open({"[提醒时间]", "秒=16"});
    s.click("按钮_进程名保存"); // empty custom name: the ninth call does nothing
    s.advance(1);
    const std::vector<std::string> expected = {
        "QQDownload.exe",      "Thunder.exe",   "ThunderPlatform.exe", "ThunderPlatform.exe",
        "ThunderMinisite.exe", "RaySource.exe", "PeerAdapter.exe",     "peer.exe"};
    EXPECT_EQ(lookedUp(), expected);
    s.advance(1);
    EXPECT_EQ(lookedUp().size(), 16u);
}

TEST_F(Warning, EndsTheProgramsItFindsOnePerNamePerTick) {
    s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=10"}));
    const auto thunder = s.processes().startProcess("THUNDER.EXE");
    const auto peer1 = s.processes().startProcess("peer.exe");
    const auto peer2 = s.processes().startProcess("peer.exe");
    const auto custom = s.processes().startProcess("notepad.exe", gbk("无标题 - 记事本"));
    ASSERT_TRUE(s.start());
    s.selectPage("选择夹1", 2);
    s.paste("编辑框_进程编辑框", gbk("无标题 - 记事本"));
    s.click("按钮_进程名保存");
    s.program().openWindow(kWarning);
    s.advance(1);
    EXPECT_EQ(s.caption("标签1", kWarning), gbk("剩余时间：9秒"));
    EXPECT_EQ(s.caption("标签2", kWarning), gbk("本机P2P下载距离关闭还有：-6秒"));
    EXPECT_FALSE(s.processes().processAlive(thunder));
    EXPECT_FALSE(s.processes().processAlive(custom));
    EXPECT_NE(s.processes().processAlive(peer1), s.processes().processAlive(peer2)); // one per call
    s.advance(1);
    EXPECT_FALSE(s.processes().processAlive(peer1) || s.processes().processAlive(peer2));
    EXPECT_TRUE(s.processes().processAlive(s.processes().selfPid));
}

// A lock only means the user stepped away: its count closes neither the download programs nor
// the named one, while every other action, saved or chosen on the page, closes them.
TEST(WarningClosing, EveryActionButLockClosesThePrograms) {
    struct Case {
        const char* line; // the saved action; none: the page's choice
        bool closes;
    };
    const Case cases[] = {
        {"关机方式=1", true}, {"关机方式=2", true},  {"关机方式=3", true}, {"关机方式=4", true},
        {"关机方式=5", true}, {"关机方式=6", false}, {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "page");
        sim::Scenario t;
        t.files().writeHostFile(kIni, c.line
                                          ? iniLines({"[提醒时间]", "秒=3", "[关机操作]", c.line})
                                          : iniLines({"[提醒时间]", "秒=3"}));
        const auto thunder = t.processes().startProcess("Thunder.exe");
        const auto custom = t.processes().startProcess("render.exe");
        ASSERT_TRUE(t.start());
        t.selectPage("选择夹1", 2);
        t.paste("编辑框_进程编辑框", "render.exe");
        t.click("按钮_进程名保存");
        t.program().openWindow(kWarning);
        t.advance(3);
        EXPECT_EQ(t.processes().processAlive(thunder), !c.closes);
        EXPECT_EQ(t.processes().processAlive(custom), !c.closes);
        EXPECT_EQ(powerRequests(t.os()).size(), 1u);
    }
}

TEST_F(Warning, TheSavedLeadTimeDecidesTheTickThatActs) {
    // A number of one or less acts in the first tick; a value that is no number (a cleared box
    // was saved) is the default of 30 seconds, as an absent one is.
    const struct {
        const char* line;
        int ticks;
    } cases[] = {{"秒=1", 1}, {"秒=0", 1},  {"秒=-5", 1}, {"秒=abc", 30},
                 {"秒=", 30}, {"秒= ", 30}, {"秒=7s", 7}, {"秒=-", 30}};
    for (const auto& c : cases) {
        sim::Scenario t;
        t.files().writeHostFile(kIni, iniLines({"[提醒时间]", c.line, "[关机操作]", "关机方式=3"}));
        ASSERT_TRUE(t.start());
        t.program().openWindow(kWarning);
        t.advance(c.ticks - 1);
        EXPECT_TRUE(t.os().callsStartingWith("ExitWindowsEx").empty()) << c.line;
        t.advance(1);
        EXPECT_EQ(t.caption("标签1", kWarning), gbk("剩余时间：0秒")) << c.line;
        EXPECT_EQ(t.caption("标签2", kWarning), gbk("本机P2P下载距离关闭还有：-15秒")) << c.line;
        EXPECT_EQ(t.os().callsStartingWith("ExitWindowsEx"),
                  std::vector<std::string>{"ExitWindowsEx 4 80000000"})
            << c.line;
        t.advance(5);
        EXPECT_EQ(t.os().callsStartingWith("ExitWindowsEx").size(), 1u) << c.line;
    }
}

TEST_F(Warning, WithoutAFileTheLeadIs30AndTheActionIsPowerOff) {
    open({});
    s.advance(29);
    EXPECT_TRUE(power().empty());
    s.advance(1);
    EXPECT_EQ(power(), std::vector<std::string>{"ExitWindowsEx 12 80000000"});
}

TEST_F(Warning, ActionCodesFromTheFile) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"关机方式=2", {"ExitWindowsEx 6 80000000"}},
        {"关机方式=", {"ExitWindowsEx 12 80000000"}},
        {"其他=1", {"ExitWindowsEx 12 80000000"}},
        {"关机方式=7", {}},
        {"关机方式=0", {}},
        {"关机方式=4", {"SetSuspendState 0 1 0"}},
        {"关机方式=5", {"SetSuspendState 1 1 0"}},
    };
    for (const Case& c : cases) {
        sim::Scenario t;
        t.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=2", "[关机操作]", c.line}));
        ASSERT_TRUE(t.start());
        t.program().openWindow(kWarning);
        t.advance(2);
        EXPECT_EQ(powerRequests(t.os()), c.calls) << c.line;
    }
}

TEST_F(Warning, TheActionIsTheOneSavedWhenTheCountEnds) {
    open({"[提醒时间]", "秒=10", "[关机操作]", "关机方式=2"});
    s.advance(3);
    s.click("单选框3"); // log off, saved while the warning counts
    s.click("保存");
    s.advance(7);
    EXPECT_EQ(power(), std::vector<std::string>{"ExitWindowsEx 4 80000000"});
}

TEST_F(Warning, WithoutASavedActionThePagesChoiceIsPerformed) {
    const struct {
        const char* radio; // clicked on the page, nothing saved
        const char* call;
    } cases[] = {
        {nullptr, "ExitWindowsEx 12 80000000"},
        {"单选框1", "ExitWindowsEx 12 80000000"},
        {"单选框2", "ExitWindowsEx 6 80000000"},
        {"单选框3", "ExitWindowsEx 4 80000000"},
    };
    for (const auto& c : cases) {
        sim::Scenario t;
        ASSERT_TRUE(t.start()); // a fresh folder
        if (c.radio) t.click(c.radio);
        t.program().openWindow(kWarning);
        t.advance(30);
        EXPECT_EQ(powerRequests(t.os()), std::vector<std::string>{c.call})
            << (c.radio ? c.radio : "none");
    }
}

TEST_F(Warning, ThePagesChoiceChangedWhileCountingAndOutlivingMainWindowIsPerformed) {
    open({});
    s.advance(5);
    s.click("单选框3"); // log off, not saved
    s.advance(5);
    s.click("按钮1"); // 退出: MainWindow goes, the warning counts on
    ASSERT_FALSE(s.alive(kMain));
    ASSERT_TRUE(s.alive(kWarning));
    s.advance(20);
    EXPECT_EQ(power(), std::vector<std::string>{"ExitWindowsEx 4 80000000"});
}

TEST_F(Warning, ALeadTimeTooLargeToHoldStaysALongWait) {
    for (const char* lead : {"3000000000", "4294967297", "99999999999999999999"}) {
        sim::Scenario t;
        t.files().writeHostFile(kIni, iniLines({"[提醒时间]", std::string("秒=") + lead}));
        ASSERT_TRUE(t.start());
        t.program().openWindow(kWarning);
        t.advance(3600);
        EXPECT_TRUE(powerRequests(t.os()).empty()) << lead;
        EXPECT_EQ(t.caption("标签1", kWarning), gbk("剩余时间：2147480047秒")) << lead;
    }
}

TEST_F(Warning, PowerOffNowAlwaysPowersOffWithoutClosingTheList) {
    open({"[提醒时间]", "秒=10", "[关机操作]", "关机方式=2"});
    s.click("按钮1", kWarning);
    EXPECT_EQ(power(), std::vector<std::string>{"ExitWindowsEx 12 80000000"});
    EXPECT_TRUE(lookedUp().empty());
    EXPECT_FALSE(s.alive(kWarning));
}

TEST_F(Warning, GiveUpAndEscCloseWithoutAnAction) {
    open({"[提醒时间]", "秒=5"});
    s.advance(2);
    s.click("按钮2", kWarning);
    EXPECT_FALSE(s.alive(kWarning));
    s.program().openWindow(kWarning);
    s.advance(2);
    s.esc(kWarning);
    EXPECT_FALSE(s.alive(kWarning));
    s.advance(10);
    EXPECT_TRUE(power().empty());
    // After the count reached 0, giving up only closes the window.
    s.program().openWindow(kWarning);
    s.advance(5);
    ASSERT_EQ(power().size(), 1u);
    s.click("按钮2", kWarning);
    EXPECT_FALSE(s.alive(kWarning));
    EXPECT_EQ(power().size(), 1u);
}

// A sleep or hibernate returns when the computer wakes, and a refused action leaves nothing to
// wait for: the warning then closes. A power-off, restart or log-off under way keeps it.
TEST(WarningAfterTheAction, ClosesOnceASleepReturnsOrTheActionFailed) {
    struct Case {
        const char* line;
        bool refused;
        bool closes;
    };
    const Case cases[] = {
        {"关机方式=4", false, true},  {"关机方式=5", false, true},  {"关机方式=4", true, true},
        {"关机方式=1", false, false}, {"关机方式=2", false, false}, {"关机方式=3", false, false},
        {"关机方式=1", true, true},   {"关机方式=3", true, true},   {"关机方式=7", false, true},
    };
    for (const Case& c : cases) {
        sim::Scenario t;
        t.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=2", "[关机操作]", c.line}));
        ASSERT_TRUE(t.start());
        t.power().powerCallFails = c.refused;
        t.program().openWindow(kWarning);
        t.advance(1);
        EXPECT_TRUE(t.alive(kWarning)) << c.line;
        t.advance(1);
        EXPECT_EQ(t.alive(kWarning), !c.closes) << c.line << (c.refused ? " refused" : "");
    }
}

// A power action that cannot be done is told in one box naming it and the system's error
// number; the warning closes as after any failed action.
TEST(WarningAfterTheAction, AFailedActionIsToldOnce) {
    struct Case {
        const char* line;
        void (*set)(sim::SimPower&);
        const char* text; // none: no box
    };
    const Case cases[] = {
        {"关机方式=1",
         [](sim::SimPower& p) {
             p.powerCallFails = true;
             p.powerCallError = 1190;
         },
         "未能关闭计算机。\r\n系统错误代码：1190"},
        {"关机方式=2", [](sim::SimPower& p) { p.tokenFails = true; },
         "未能重启计算机。\r\n系统错误代码：5"},
        {"关机方式=1", [](sim::SimPower& p) { p.errorAfterAdjust = 1300; },
         "未能关闭计算机。\r\n系统错误代码：1300"},
        {"关机方式=3", [](sim::SimPower& p) { p.errorAfterAdjust = 1300; }, nullptr},
        // A call that failed without setting an error: no number to show.
        {"关机方式=3",
         [](sim::SimPower& p) {
             p.powerCallFails = true;
             p.powerCallError = 0;
         },
         "未能注销计算机。"},
        {"关机方式=4", [](sim::SimPower& p) { p.capabilities = {false, true}; },
         "未能使计算机睡眠。此计算机没有睡眠状态。\r\n系统错误代码：50"},
        {"关机方式=5", [](sim::SimPower& p) { p.capabilities = {true, false}; },
         "未能使计算机休眠。此计算机的休眠未开启。\r\n系统错误代码：50"},
        {"关机方式=4",
         [](sim::SimPower& p) {
             p.powerCallFails = true;
             p.powerCallError = 21;
         },
         "未能使计算机睡眠。\r\n系统错误代码：21"},
        {"关机方式=1", [](sim::SimPower&) {}, nullptr},
        {"关机方式=4", [](sim::SimPower&) {}, nullptr},
        {"关机方式=7", [](sim::SimPower&) {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sim::Scenario t;
        t.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=2", "[关机操作]", c.line}));
        ASSERT_TRUE(t.start());
        c.set(t.power());
        t.program().openWindow(kWarning);
        t.advance(2);
        if (!c.text) {
            EXPECT_TRUE(t.windows().messageBoxes.empty());
            EXPECT_EQ(powerRequests(t.os()).empty(), std::string_view(c.line) == "关机方式=7");
            continue;
        }
        ASSERT_EQ(t.windows().messageBoxes.size(), 1u);
        EXPECT_EQ(t.windows().messageBoxes[0].text, gbk(c.text));
        EXPECT_EQ(t.windows().messageBoxes[0].caption, gbk("信息："));
        EXPECT_FALSE(t.alive(kWarning));
        t.advance(5);
        EXPECT_EQ(t.windows().messageBoxes.size(), 1u);
    }
}

// "立即关机" refused: one box, and the count, whose ticks go on while the box is shown, does not
// go on to a second action.
TEST(WarningAfterTheAction, AFailedPowerOffNowIsToldAndTheCountStops) {
    sim::Scenario s;
    s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=5", "[关机操作]", "关机方式=2"}));
    ASSERT_TRUE(s.start());
    s.power().powerCallFails = true;
    s.windows().onMessageBox = [](sim::SimWindows& windows) { windows.advance(10); };
    s.program().openWindow(kWarning);
    s.click("按钮1", kWarning);
    ASSERT_EQ(s.windows().messageBoxes.size(), 1u);
    EXPECT_EQ(s.windows().messageBoxes[0].text, gbk("未能关闭计算机。\r\n系统错误代码：5"));
    EXPECT_EQ(powerRequests(s.os()), std::vector<std::string>{"ExitWindowsEx 12 80000000"});
    EXPECT_FALSE(s.alive(kWarning));
}

// After a sleep at the weekly firing, the next day's firing opens a new warning.
TEST(WarningAfterTheAction, TheWeeklyScheduleFiresAgainAfterASleep) {
    sim::Scenario s;
    s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=5", "[关机操作]", "关机方式=4"}));
    s.clock().setLocalTime(2026, 12, 7, 20, 59, 0); // a Monday
    ASSERT_TRUE(s.start());
    s.paste("编辑框1", "21");
    s.click("选择框1");
    s.click("选择框2");
    s.click("应用");
    s.advance(60 + 5);
    EXPECT_EQ(powerRequests(s.os()), std::vector<std::string>{"SetSuspendState 0 1 0"});
    EXPECT_FALSE(s.alive(kWarning));
    s.advance(24 * 3600);
    EXPECT_EQ(windowsCreated(s, kWarning), 2);
    EXPECT_EQ(powerRequests(s.os()).size(), 2u);
}

} // namespace
} // namespace kestrune::test
