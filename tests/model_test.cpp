// The control model's built-in behaviour, driven through MainWindow as a user would.
#include "support/run.h"

namespace kestrune::test {
namespace {

struct Model : ::testing::Test {
    sim::Scenario s;
    void SetUp() override { ASSERT_TRUE(s.start()); }
};

TEST_F(Model, StartUpShowsMainWindowCentredOnItsFirstPage) {
    EXPECT_TRUE(s.visible(kMain));
    const auto& w = s.model().window(kMain);
    EXPECT_EQ(w.x, (1280 - 387) / 2);
    EXPECT_EQ(w.y, (800 - 272) / 2);
    EXPECT_EQ(s.model().windowCaption(kMain), gbk("Kestrune软件"));
    EXPECT_EQ(s.model().currentPage(s.ctl("选择夹1")), 0);
    EXPECT_TRUE(s.visible("编辑框1"));
    EXPECT_FALSE(s.visible("选择夹2"));
    EXPECT_FALSE(s.visible("秒"));
    EXPECT_FALSE(s.visible("确定按钮"));
    EXPECT_FALSE(s.visible("编辑框4")); // page 1 is not showing
    EXPECT_EQ(s.caption("应用"), gbk("开启自动关机"));
    for (auto day : {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5", "选择框6", "选择框7"})
        EXPECT_FALSE(s.checked(day)) << day;
    EXPECT_TRUE(s.checked("单选框1"));
    EXPECT_EQ(s.period("时钟2"), 1000);
    EXPECT_EQ(s.period("时钟1"), 0);
    EXPECT_EQ(s.period("时钟3"), 0);
    EXPECT_EQ(s.period("倒计时"), 0);
    EXPECT_EQ(s.caption("标签2"), "");
    EXPECT_EQ(s.text("编辑框1"), "21");
    EXPECT_EQ(s.text("编辑框4"), "10");
}

TEST_F(Model, SpinArrowsWrapAroundTheirLimits) {
    struct Case {
        const char* box;
        const char* before;
        bool up;
        const char* after;
    };
    const Case cases[] = {
        {"编辑框2", "59", true, "0"},   {"编辑框2", "0", false, "59"},
        {"编辑框2", "abc", true, "1"},  {"编辑框2", "99", false, "59"},
        {"编辑框2", "99", true, "0"},   {"编辑框2", "-5", true, "0"},
        {"编辑框1", "23", true, "0"},   {"编辑框1", "0", false, "23"},
        {"编辑框1", " +7x", true, "8"}, {"编辑框4", "10", false, "9"},
        {"编辑框5", "", false, "59"},
    };
    for (const Case& c : cases) {
        s.paste(c.box, c.before);
        s.spin(c.box, c.up);
        EXPECT_EQ(s.text(c.box), c.after) << c.box << " '" << c.before << "' " << c.up;
        ASSERT_TRUE(s.windows().focus.has_value());
        EXPECT_EQ(*s.windows().focus, s.ctl(c.box));
    }
}

TEST_F(Model, ArrowKeysInABoxWorkOnlyASpinButton) {
    using K = ui::ArrowKey;
    struct Case {
        const char* box;
        K key;
        bool taken;
        const char* after; // from "5"
    } const cases[] = {
        {"编辑框2", K::Up, true, "6"},
        {"编辑框2", K::Down, true, "4"},
        {"编辑框2", K::Left, false, "5"}, // the caret's keys stay the box's
        {"编辑框2", K::Right, false, "5"},
        {"编辑框_进程编辑框", K::Up, false, "5"}, // no spin button
        {"编辑框8", K::Down, false, "5"},         // several lines
    };
    for (const Case& c : cases) {
        s.paste(c.box, "5");
        EXPECT_EQ(s.model().userArrowKey(s.ctl(c.box), c.key), c.taken) << c.box;
        EXPECT_EQ(s.text(c.box), c.after) << c.box;
    }
}

TEST_F(Model, OnlyTimersWhoseTicksAreTakenRunNatively) {
    struct Case {
        const char* timer;
        bool runs;
    } const cases[] = {{"时钟2", true}, {"现行时间", false}};
    for (const Case& c : cases) {
        const auto ref = s.ctl(c.timer);
        const std::pair<int, int> key{static_cast<int>(ref.window), ref.index};
        EXPECT_EQ(s.period(c.timer), 1000) << c.timer;
        EXPECT_EQ(s.windows().timerDue.count(key), c.runs ? 1U : 0U) << c.timer << " at start";
        s.model().setPeriod(ref, 500);
        EXPECT_EQ(s.windows().timerDue.count(key), c.runs ? 1U : 0U) << c.timer << " restarted";
    }
}

TEST_F(Model, RaisedUpperLimitOfTheHoursBoxWrapsAt71) {
    s.click("单选框_倒计时");
    s.paste("时", "70");
    s.spin("时", true);
    EXPECT_EQ(s.text("时"), "71");
    s.spin("时", true);
    EXPECT_EQ(s.text("时"), "0");
    s.spin("时", false);
    EXPECT_EQ(s.text("时"), "71");
}

TEST_F(Model, DigitsOnlyBoxesDropOtherTypedCharactersButNotPastes) {
    s.paste("编辑框1", "");
    s.type("编辑框1", "1a2");
    EXPECT_EQ(s.text("编辑框1"), "12");
    s.paste("编辑框3", "");
    s.type("编辑框3", "1a2");
    EXPECT_EQ(s.text("编辑框3"), "1a2");
    s.paste("编辑框4", "");
    s.type("编辑框4", "-3" + gbk("秒") + " 4");
    EXPECT_EQ(s.text("编辑框4"), "-34");
    s.type("编辑框4", "\b");
    EXPECT_EQ(s.text("编辑框4"), "-3");
    s.type("编辑框4", "+.,e " + gbk("５") + "7");
    EXPECT_EQ(s.text("编辑框4"), "-37");
    s.paste("编辑框1", "1a2");
    EXPECT_EQ(s.text("编辑框1"), "1a2");
}

TEST_F(Model, ControlsOnAPageShowOnlyWithTheirPage) {
    s.model().setVisible(s.ctl("编辑框8"), false);
    s.model().setVisible(s.ctl("编辑框8"), true);
    EXPECT_FALSE(s.visible("编辑框8"));
    s.selectPage("选择夹1", 3);
    EXPECT_TRUE(s.visible("编辑框8"));
    EXPECT_FALSE(s.visible("编辑框1"));
}

TEST_F(Model, HidingATabControlHidesEveryControlOfItsPagesAndKeepsItsPage) {
    const auto& controls = ui::windowDef(kMain).controls;
    const int tab = ui::findControl(kMain, "选择夹1");
    s.selectPage("选择夹1", 2);
    s.model().setVisible(s.ctl("选择夹1"), false);
    int hidden = 0;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].parent == tab) {
            EXPECT_FALSE(s.model().visible(ui::CtlRef(kMain, static_cast<int>(i))))
                << controls[i].name;
            ++hidden;
        }
    EXPECT_EQ(hidden, 26);
    s.model().setVisible(s.ctl("选择夹1"), true);
    EXPECT_EQ(s.model().currentPage(s.ctl("选择夹1")), 2);
    EXPECT_TRUE(s.visible("编辑框_进程编辑框"));
    EXPECT_FALSE(s.visible("编辑框1"));
}

TEST_F(Model, RadioButtonsExcludeOnlyWithinTheirContainer) {
    s.click("单选框_指定时间");
    s.click("单选框2");
    EXPECT_TRUE(s.checked("单选框2"));
    EXPECT_FALSE(s.checked("单选框1"));
    EXPECT_FALSE(s.checked("单选框3"));
    EXPECT_TRUE(s.checked("单选框_指定时间"));
    s.click("单选框_倒计时");
    EXPECT_FALSE(s.checked("单选框_指定时间"));
    EXPECT_TRUE(s.checked("单选框2"));
    // Writing the property touches no other button.
    s.model().setChecked(s.ctl("单选框3"), 1);
    EXPECT_TRUE(s.checked("单选框2"));
    EXPECT_TRUE(s.checked("单选框3"));
    s.model().setChecked(s.ctl("单选框3"), 7);
    EXPECT_FALSE(s.checked("单选框3"));
}

TEST_F(Model, RadioArrowKeysDownAndRightGoForward) {
    using K = ui::ArrowKey;
    s.selectPage("选择夹1", 1);
    const struct {
        K key;
        const char* to;
    } cases[] = {{K::Down, "单选框2"}, {K::Right, "单选框2"}, {K::Up, "单选框3"}, {K::Left, "单选框3"}};
    for (const auto& c : cases) {
        const auto to = s.model().radioArrowTarget(s.ctl("单选框1"), c.key);
        ASSERT_TRUE(to.has_value()) << static_cast<int>(c.key);
        EXPECT_EQ(*to, s.ctl(c.to)) << static_cast<int>(c.key);
    }
}

// The arrow keys walk a radio button's run (单选框3, 单选框1, 单选框2 on the action page, in
// that order; the two mode buttons on the window), round it, past buttons not shown.
TEST_F(Model, RadioArrowsGoToTheNextShownButtonOfTheRunRoundIt) {
    struct Case {
        int page;           // of 选择夹1
        const char* hidden; // a button hidden first, or null
        const char* from;
        bool forward;
        const char* to; // null: nowhere
    } cases[] = {
        {1, nullptr, "单选框1", true, "单选框2"},
        {1, nullptr, "单选框2", true, "单选框3"},
        {1, nullptr, "单选框3", false, "单选框2"},
        {1, nullptr, "单选框1", false, "单选框3"},
        {1, "单选框2", "单选框1", true, "单选框3"},
        {1, "单选框3", "单选框1", false, "单选框2"},
        {0, nullptr, "单选框1", true, nullptr}, // their page is not showing
        {0, nullptr, "单选框_倒计时", true, "单选框_指定时间"},
        {0, nullptr, "单选框_指定时间", true, "单选框_倒计时"},
        {0, nullptr, "单选框_指定时间", false, "单选框_倒计时"},
    };
    for (const Case& c : cases) {
        sim::Scenario t;
        ASSERT_TRUE(t.start());
        t.selectPage("选择夹1", c.page);
        if (c.hidden) t.model().setVisible(t.ctl(c.hidden), false);
        const auto to = t.model().radioArrowTarget(t.ctl(c.from), c.forward);
        const std::string at = std::string(c.from) + (c.forward ? " forward" : " back");
        if (!c.to) {
            EXPECT_FALSE(to.has_value()) << at;
            continue;
        }
        ASSERT_TRUE(to.has_value()) << at;
        EXPECT_EQ(to->index, t.ctl(c.to).index) << at << " reaches " << to->index;
    }
}

TEST_F(Model, CheckBoxesToggleOnClick) {
    s.click("选择框3");
    EXPECT_TRUE(s.checked("选择框3"));
    s.click("选择框3");
    EXPECT_FALSE(s.checked("选择框3"));
}

TEST_F(Model, WritingTheSamePeriodKeepsATimersPhase) {
    s.clock().setLocalTime(2012, 10, 30, 14, 5, 0);
    s.advance(0.5);
    s.model().setPeriod(s.ctl("时钟2"), 1000);
    s.advance(0.5);
    EXPECT_EQ(s.caption("标签2"), gbk("2012年10月30日14时5分1秒星期二"));
    // Another period restarts it: the next tick is a whole period after the write.
    s.advance(0.5);
    s.model().setPeriod(s.ctl("时钟2"), 2000);
    s.advance(1.9);
    EXPECT_EQ(s.caption("标签2"), gbk("2012年10月30日14时5分1秒星期二"));
    s.advance(0.1);
    EXPECT_EQ(s.caption("标签2"), gbk("2012年10月30日14时5分3秒星期二"));
    s.model().setPeriod(s.ctl("时钟2"), -3);
    EXPECT_EQ(s.period("时钟2"), 0);
}

TEST_F(Model, CentringRaisesAPositionEventOnlyWhenItMovesTheWindow) {
    // The icon put up by the close box stays until a position change with state 0 removes it.
    s.closeBox(kMain);
    s.trayClick();
    ASSERT_TRUE(s.visible(kMain));
    ASSERT_TRUE(s.trayShown());
    s.model().setPositionState(kMain, 1);
    EXPECT_TRUE(s.trayShown());

    s.moveTo(kMain, 10, 10);
    s.closeBox(kMain);
    s.trayClick();
    ASSERT_TRUE(s.trayShown());
    s.model().setPositionState(kMain, 1);
    EXPECT_FALSE(s.trayShown());
    EXPECT_EQ(s.model().window(kMain).x, (1280 - 387) / 2);
}

TEST_F(Model, CentringAMinimisedWindowRestoresAndCentresIt) {
    s.moveTo(kMain, 10, 20);
    s.minimise();
    EXPECT_FALSE(s.visible(kMain));
    s.model().setVisible(kMain, true);
    EXPECT_EQ(s.model().positionState(kMain), 2);
    s.model().setPositionState(kMain, 1);
    EXPECT_EQ(s.model().positionState(kMain), 0);
    EXPECT_EQ(s.model().window(kMain).x, (1280 - 387) / 2);
    EXPECT_EQ(s.model().window(kMain).y, (800 - 272) / 2);
    EXPECT_FALSE(s.trayShown());
}

// What the native window reports or asks for, and what the model makes of it: minimising and
// restoring a minimised window are the program's; maximising and restoring from maximised are
// left to the system; a window found as the model already has it changes nothing.
TEST(ModelPlacement, NativeRequestsAndReportsDecidedByTheModel) {
    using P = ui::Placement;
    struct Case {
        const char* what;
        bool minimisedBefore;
        bool asked; // a request (system command) rather than a report of what the window shows
        P requested, shown;
        bool taken;
        P after;
    } const cases[] = {
        {"minimise asked", false, true, P::Minimised, P::Normal, true, P::Minimised},
        {"restore asked while normal", false, true, P::Normal, P::Normal, false, P::Normal},
        {"restore asked while maximised", false, true, P::Normal, P::Maximised, false, P::Normal},
        {"maximise asked", false, true, P::Maximised, P::Normal, false, P::Normal},
        {"restore asked while minimised", true, true, P::Normal, P::Minimised, true, P::Normal},
        {"minimise asked again", true, true, P::Minimised, P::Minimised, true, P::Minimised},
        {"found minimised", false, false, P{}, P::Minimised, true, P::Minimised},
        {"found normal", false, false, P{}, P::Normal, false, P::Normal},
        {"found maximised", false, false, P{}, P::Maximised, false, P::Normal},
        {"found restored", true, false, P{}, P::Normal, true, P::Normal},
        {"found still minimised", true, false, P{}, P::Minimised, true, P::Minimised},
    };
    for (const Case& c : cases) {
        sim::Scenario s;
        ASSERT_TRUE(s.start());
        if (c.minimisedBefore) {
            s.minimise(); // the program hides MainWindow; shown again, it is still minimised
            s.model().setVisible(kMain, true);
            ASSERT_EQ(s.model().placement(kMain), P::Minimised) << c.what;
        }
        const bool taken = c.asked ? s.model().userAskedPlacement(kMain, c.requested, c.shown)
                                   : s.model().userShowsPlacement(kMain, c.shown);
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(s.model().placement(kMain), c.after) << c.what;
        EXPECT_EQ(s.model().positionState(kMain), static_cast<int>(c.after)) << c.what;
    }
}

} // namespace
} // namespace kestrune::test
