// Tab follows reading order: top to bottom, left to right, a tab control's page after its strip,
// one stop per radio group, only what is shown.
#include <string>
#include <vector>

#include "support/run.h"
#include "ui/tab_order.h"

namespace kestrune::test {
namespace {

std::vector<std::string> stopNames(sim::Scenario& s, WindowKind kind) {
    std::vector<std::string> out;
    for (int i : ui::tabOrder(s.model(), kind))
        out.emplace_back(ui::windowDef(kind).controls[i].name);
    return out;
}

struct TabOrder : ::testing::Test {
    sim::Scenario s;
    void SetUp() override { ASSERT_TRUE(s.start()); }
};

TEST_F(TabOrder, EveryPageOfMainWindowInReadingOrder) {
    const std::vector<std::string> before = {"单选框_指定时间", "选择夹1"};
    const std::vector<std::string> after = {"按钮_定时保存", "保存", "应用", "按钮_隐藏", "按钮1"};
    const std::vector<std::vector<std::string>> pages = {
        {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5", "选择框6", "选择框7", "编辑框1",
         "编辑框2", "编辑框3"},
        {"单选框1", "编辑框4"},
        {"编辑框_进程编辑框", "按钮_进程名保存"},
        {"编辑框7", "编辑框6", "编辑框5", "编辑框8"},
    };
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        s.selectPage("选择夹1", page);
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), pages[page].begin(), pages[page].end());
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(stopNames(s, kMain), expected);
    }
}

// In the countdown mode "开始倒计时" lies over "应用", which is then no stop: the focus would be
// out of sight.
TEST_F(TabOrder, TheCountdownModeAndTheOtherWindows) {
    s.click("单选框_倒计时");
    ASSERT_TRUE(s.visible("应用"));
    EXPECT_EQ(stopNames(s, kMain),
              (std::vector<std::string>{"单选框_倒计时", "选择夹2", "时", "分", "秒", "确定按钮",
                                        "按钮_隐藏", "按钮1"}));
    s.program().openWindow(kWarning);
    EXPECT_EQ(stopNames(s, kWarning), (std::vector<std::string>{"按钮1", "按钮2"}));
    s.program().openWindow(kAlarm);
    EXPECT_EQ(stopNames(s, kAlarm), (std::vector<std::string>{"按钮1", "编辑框1"}));
}

// A radio group is one stop, at its checked button; the focus on any of its buttons leaves the
// group with Tab.
TEST_F(TabOrder, ARadioGroupIsOneStopAtItsCheckedButton) {
    s.selectPage("选择夹1", 1);
    s.click("单选框3");
    const std::vector<int> order = ui::tabOrder(s.model(), kMain);
    EXPECT_EQ(std::count(order.begin(), order.end(), s.ctl("单选框3").index), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), s.ctl("单选框1").index), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), s.ctl("单选框2").index), 0);
    for (const char* from : {"单选框1", "单选框2", "单选框3"}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(ui::nextTabStop(s.model(), kMain, s.ctl(from).index, true),
                  s.ctl("编辑框4").index);
        EXPECT_EQ(ui::nextTabStop(s.model(), kMain, s.ctl(from).index, false),
                  s.ctl("选择夹1").index);
    }
}

TEST_F(TabOrder, TheCycleWrapsRoundAndStartsFromAnyFocus) {
    const int first = s.ctl("单选框_指定时间").index, last = s.ctl("按钮1").index;
    EXPECT_EQ(ui::nextTabStop(s.model(), kMain, last, true), first);
    EXPECT_EQ(ui::nextTabStop(s.model(), kMain, first, false), last);
    // From no control (the window itself) or a label: the first stop, or the last backwards.
    for (int from : {-1, s.ctl("标签2").index}) {
        EXPECT_EQ(ui::nextTabStop(s.model(), kMain, from, true), first);
        EXPECT_EQ(ui::nextTabStop(s.model(), kMain, from, false), last);
    }
    s.click("按钮_隐藏");
    EXPECT_TRUE(ui::tabOrder(s.model(), kMain).empty()); // nothing shown, nothing to stop at
    EXPECT_EQ(ui::nextTabStop(s.model(), kMain, first, true), -1);
}

} // namespace
} // namespace kestrune::test
