/*
 * Checks the main window's definition: its control count, first and last control, GBK caption,
 * size, and how many controls sit on 选择夹1.
 */
#include <gtest/gtest.h>

#include "support/gbk.h"
#include "ui/definitions.h"

using namespace kestrune::ui;
using kestrune::test::gbk;

TEST(Definitions, MainWindowHoldsEveryControlInStackingOrder) {
    const auto& def = windowDef(WindowKind::Main);
    ASSERT_EQ(def.controls.size(), 51u);
    EXPECT_EQ(def.controls.front().name, "倒计时");
    EXPECT_EQ(def.controls.back().name, "按钮1");
    EXPECT_EQ(def.caption, gbk("Kestrune软件"));
    EXPECT_EQ(def.width, 387);
    EXPECT_EQ(def.height, 272);
    int onTab1 = 0;
    const int tab1 = findControl(WindowKind::Main, "选择夹1");
    // A control is on the tab when its parent equals the value findControl gives for 选择夹1.
    for (const auto& c : def.controls)
        onTab1 += c.parent == tab1;
    EXPECT_EQ(onTab1, 26);
}
