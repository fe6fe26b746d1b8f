// The weekly switch is remembered in close.ini and switched on again when the program starts,
// so a schedule holds across restarts of the program and of the computer.
#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

struct RememberedSwitch : ::testing::Test {
    // Each run of the program is a scenario of its own on the same folder: what one leaves in
    // close.ini the next one starts with.
    std::string file;

    std::unique_ptr<sim::Scenario> run(int day, int hour, int minute, int second) {
        auto s = std::make_unique<sim::Scenario>();
        if (!file.empty()) s->files().writeHostFile(kIni, file);
        s->clock().setLocalTime(2026, 12, day, hour, minute, second); // 7th: a Monday
        EXPECT_TRUE(s->start());
        return s;
    }
    void end(sim::Scenario& s) { file = s.files().readHostFile(kIni).value_or(""); }
};

TEST_F(RememberedSwitch, ASwitchTurnedOnIsOnAtTheNextStartAndFiresOnTickedDaysOnly) {
    auto first = run(7, 10, 0, 0);
    first->click("选择框2"); // Tuesday
    first->click("选择框4"); // Thursday
    first->click("保存");
    first->click("应用");
    end(*first);
    EXPECT_NE(file.find(gbk("[自动关机]\r\n开启=Y\r\n")), std::string::npos);

    auto next = run(8, 9, 0, 0); // Tuesday morning
    EXPECT_EQ(next->caption("应用"), gbk("关闭自动关机"));
    EXPECT_EQ(next->period("时钟1"), 1000);
    EXPECT_EQ(next->caption("标签7"), gbk("关机时间为21:0:0")); // the saved texts
    next->advance(12 * 3600 - 1);
    EXPECT_EQ(windowsCreated(*next, kWarning), 0);
    next->advance(1); // Tuesday 21:00:00
    EXPECT_EQ(windowsCreated(*next, kWarning), 1);
    next->click("按钮2", kWarning);
    next->advance(24 * 3600); // Wednesday is not ticked
    EXPECT_EQ(windowsCreated(*next, kWarning), 1);
    next->advance(24 * 3600); // Thursday
    EXPECT_EQ(windowsCreated(*next, kWarning), 2);
}

TEST_F(RememberedSwitch, AStartRightAfterTheSetTimeDoesNotActOnItAgain) {
    auto first = run(7, 20, 59, 50);
    first->click("选择框1");
    first->click("选择框2");
    first->click("保存");
    first->click("应用");
    first->advance(10);
    ASSERT_EQ(windowsCreated(*first, kWarning), 1);
    end(*first); // the action ends the program and the computer

    auto next = run(7, 21, 0, 15); // back within the half minute the set time may still fire
    EXPECT_EQ(next->caption("应用"), gbk("关闭自动关机"));
    next->advance(60);
    EXPECT_EQ(windowsCreated(*next, kWarning), 0);
    next->advance(24 * 3600); // Tuesday 21:00:15 has passed its set time
    EXPECT_EQ(windowsCreated(*next, kWarning), 1);
}

TEST_F(RememberedSwitch, OnlyAnExactYSwitchesOn) {
    const struct {
        const char* line;
        bool on;
    } cases[] = {{"开启=Y", true}, {"开启=N", false}, {"开启=y", false}, {"开启=YES", false},
                 {"开启=", false}, {"开启=1", false}, {"其他=Y", false}};
    for (const auto& c : cases) {
        file = iniLines({"[关机列表]", "星期一=Y", "[自动关机]", c.line});
        auto s = run(7, 10, 0, 0);
        EXPECT_EQ(s->caption("应用"), gbk(c.on ? "关闭自动关机" : "开启自动关机")) << c.line;
        EXPECT_EQ(s->period("时钟1"), c.on ? 1000 : 0) << c.line;
        EXPECT_EQ(s->files().readHostFile(kIni), file) << c.line; // a start writes nothing
    }
}

TEST_F(RememberedSwitch, SwitchingOffIsRememberedAndASaveLeavesTheSectionAlone) {
    auto first = run(7, 10, 0, 0);
    first->click("应用");
    first->click("应用");
    for (auto day : {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5"})
        first->click(day);
    first->click("保存");
    end(*first);
    // The save writes the same lines as without the switch, after the switch's own section.
    EXPECT_EQ(file,
              iniLines({"[自动关机]", "开启=N", "[关机列表]", "星期一=Y", "星期二=Y", "星期三=Y",
                        "星期四=Y", "星期五=Y", "星期六=N", "星期日=N", "[关机操作]", "关机方式=1",
                        "[关机时间]", "小时=21", "分钟=0", "秒=0", "[提醒时间]", "秒=10"}));
    auto next = run(7, 20, 0, 0);
    EXPECT_EQ(next->caption("应用"), gbk("开启自动关机"));
    next->advance(3600);
    EXPECT_EQ(windowsCreated(*next, kWarning), 0);
}

TEST_F(RememberedSwitch, ASwitchThatCannotBeRememberedSaysSoAndStillSwitches) {
    auto s = run(7, 10, 0, 0);
    s->files().readOnlyFolders.insert("D:\\Tools\\Clock");
    s->click("应用");
    EXPECT_EQ(s->caption("应用"), gbk("关闭自动关机"));
    EXPECT_EQ(s->period("时钟1"), 1000);
    ASSERT_EQ(s->windows().messageBoxes.size(), 1u);
    EXPECT_EQ(s->windows().messageBoxes[0].caption, gbk("信息："));
    EXPECT_NE(s->windows().messageBoxes[0].text.find(kIni), std::string::npos);
    s->files().readOnlyFolders.clear();
    s->click("应用");
    EXPECT_EQ(s->windows().messageBoxes.size(), 1u); // a write that works says nothing
}

} // namespace
} // namespace kestrune::test
