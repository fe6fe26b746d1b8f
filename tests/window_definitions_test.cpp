// The three windows as their layouts document them, written out here by hand, and held field by
// field against the program's tables in both directions. A slip in either copy shows up as a
// failure naming the window, the control and the field.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/gbk.h"
#include "ui/definitions.h"

namespace kestrune::test {
namespace {

using namespace kestrune::ui;

// A control without a spin button keeps the defaults (off, 0, 0), and the program's spinLower and
// spinUpper must be zero to match.
struct Spin {
    bool on = false;
    int lower = 0, upper = 0;
};
// The only two ranges the layout uses: 0 to 23, and 0 to 59.
constexpr Spin to23{true, 0, 23}, to59{true, 0, 59};

// The inputs a control hands to the program, as bits.
constexpr std::uint8_t kClick = 1, kTick = 2, kFeedback = 4;

// Asks handledBy about each of the three inputs and ORs in the bit for each one handled; for
// example, a control handling clicks and ticks yields 1 | 2 = 3. The result is compared with
// Control::on, so it must use the same bits.
std::uint8_t handledInputs(CtlRef ctl) {
    return static_cast<std::uint8_t>((handledBy(ctl, Input::Click) ? kClick : 0) |
                                     (handledBy(ctl, Input::Tick) ? kTick : 0) |
                                     (handledBy(ctl, Input::Feedback) ? kFeedback : 0));
}

// Radio groups follow the container (window, or tab control and page), so `tab` and `page`
// also fix which buttons exclude one another.
struct Control {
    // The key for findControl and for the check that every program control is documented.
    const char* name;
    Kind kind;
    // Compared as one array with the program's x, y, w and h, in this order.
    std::array<int, 4> place; // x, y, width, height
    // Compared with the name of the control at the program's parent index; an empty name stands
    // for a negative parent.
    const char* tab = "";     // the tab control whose page holds it; "" on the window itself
    // The page index on that tab control; also 0 for controls on the window itself.
    int page = 0;
    // Converted with gbk() before the comparison, since the program's captions are compared in
    // that encoding.
    const char* text = ""; // caption, or an edit box's initial text; UTF-8
    // Inverted against the program's visible flag, so the default false means shown.
    bool hidden = false;
    bool checked = false;
    Font font = Font::Default;
    // Compared with greenBackground.
    bool green = false;
    Border border = Border::None;
    bool centred = false;
    bool lines = false;  // several lines
    bool digits = false; // typing filter
    Spin spin{};
    // Left at 0 for every non-timer and for timers whose period the layout does not give.
    int period = 0;
    // Each caption is converted to GBK before it is compared.
    std::vector<std::string> pages{}; // tab captions, UTF-8
    // A mask of kClick, kTick and kFeedback, matched against handledInputs.
    std::uint8_t on = 0;              // events handled
};

// Each field is checked against the WindowDef field of the same meaning; the icon is compared as a
// number.
struct Window {
    WindowKind kind;
    const char* name;
    const char* caption;
    int width, height;
    bool minimizeBox, taskbarButton, topmost, escCloses;
    IconKind icon;
    // A control's position in this vector must equal the index findControl returns for it.
    std::vector<Control> controls; // stacking order, topmost first
};

// The two tab controls' names, used as Control::tab for controls placed on their pages.
const char* const T1 = "选择夹1";
const char* const T2 = "选择夹2";

// One row per control reads best against the layout tables.
// clang-format off
const std::vector<Window>& documented() {
    // Static, so the table is built on the first call and every later call returns the same vector
    // by reference.
    static const std::vector<Window> windows = {
        {WindowKind::Main, "MainWindow", "Kestrune软件", 387, 272, true, false, false, false, IconKind::Program,
         {
             {.name = "倒计时", .kind = Kind::Timer, .place = {344, 48, 26, 26}},
             {.name = "确定按钮", .kind = Kind::Button, .place = {289, 181, 80, 24}, .text = "开始倒计时", .hidden = true, .on = kClick},
             {.name = "现行时间", .kind = Kind::Timer, .place = {16, 32, 32, 32}, .tab = T2, .period = 1000},
             {.name = "标签_冒号2", .kind = Kind::Label, .place = {200, 80, 8, 24}, .tab = T2, .text = ":"},
             {.name = "标签_冒号1", .kind = Kind::Label, .place = {128, 80, 8, 24}, .tab = T2, .text = ":"},
             {.name = "秒", .kind = Kind::Edit, .place = {216, 80, 40, 24}, .tab = T2, .text = "0", .border = Border::Thin, .centred = true, .spin = to59},
             {.name = "分", .kind = Kind::Edit, .place = {139, 80, 40, 24}, .tab = T2, .text = "0", .border = Border::Thin, .centred = true, .spin = to59},
             {.name = "时", .kind = Kind::Edit, .place = {64, 80, 40, 24}, .tab = T2, .text = "0", .border = Border::Thin, .centred = true, .spin = to23},
             {.name = "标签_时关闭电脑", .kind = Kind::Label, .place = {280, 80, 64, 24}, .tab = T2, .text = "时关闭电脑"},
             {.name = "标签_倒计时", .kind = Kind::Label, .place = {24, 80, 40, 24}, .tab = T2, .text = "倒计时"},
             {.name = "标签6", .kind = Kind::Label, .place = {104, 24, 160, 32}, .tab = T2, .text = "你想在什么时候关闭计算机？"},
             {.name = "选择夹2", .kind = Kind::Tab, .place = {0, 64, 376, 112}, .hidden = true, .pages = {"倒计时"}},
             {.name = "单选框_倒计时", .kind = Kind::Radio, .place = {0, 24, 72, 24}, .text = "倒计时", .green = true, .on = kClick},
             {.name = "单选框_指定时间", .kind = Kind::Radio, .place = {0, 0, 72, 24}, .text = "指定时间", .font = Font::Song12, .green = true, .on = kClick},
             {.name = "时钟3", .kind = Kind::Timer, .place = {267, 33, 26, 26}, .tab = T1, .page = 3, .on = kTick},
             {.name = "按钮_定时保存", .kind = Kind::Button, .place = {308, 65, 68, 18}, .text = "定时保存", .on = kClick},
             {.name = "编辑框8", .kind = Kind::Edit, .place = {5, 49, 360, 56}, .tab = T1, .page = 3, .border = Border::Sunken, .lines = true},
             {.name = "编辑框5", .kind = Kind::Edit, .place = {191, 26, 20, 20}, .tab = T1, .page = 3, .text = "00", .border = Border::Sunken, .spin = to59},
             {.name = "编辑框6", .kind = Kind::Edit, .place = {155, 26, 20, 20}, .tab = T1, .page = 3, .text = "00", .border = Border::Sunken, .digits = true, .spin = to59},
             {.name = "编辑框7", .kind = Kind::Edit, .place = {120, 26, 20, 20}, .tab = T1, .page = 3, .text = "21", .border = Border::Sunken, .digits = true, .spin = to23},
             {.name = "标签_闹钟提醒", .kind = Kind::Label, .place = {11, 25, 112, 24}, .tab = T1, .page = 3, .text = "定时闹钟提醒时间："},
             {.name = "按钮_进程名保存", .kind = Kind::Button, .place = {270, 73, 80, 32}, .tab = T1, .page = 2, .text = "进程名保存", .on = kClick},
             {.name = "编辑框_进程编辑框", .kind = Kind::Edit, .place = {131, 30, 128, 20}, .tab = T1, .page = 2, .border = Border::Sunken},
             {.name = "标签_自定义", .kind = Kind::Label, .place = {11, 24, 112, 32}, .tab = T1, .page = 2, .text = "自定义软件进程名："},
             {.name = "保存", .kind = Kind::Button, .place = {197, 181, 80, 24}, .text = "保存设置", .on = kClick},
             {.name = "应用", .kind = Kind::Button, .place = {288, 181, 80, 24}, .text = "开启自动关机", .on = kClick},
             {.name = "标签7", .kind = Kind::Label, .place = {8, 185, 160, 24}, .green = true},
             {.name = "标签2", .kind = Kind::Label, .place = {102, 16, 256, 32}, .font = Font::Song16, .green = true},
             {.name = "时钟1", .kind = Kind::Timer, .place = {160, 216, 32, 32}, .on = kTick},
             {.name = "时钟2", .kind = Kind::Timer, .place = {128, 216, 32, 32}, .period = 1000, .on = kTick},
             {.name = "标签3", .kind = Kind::Label, .place = {153, 59, 72, 16}, .tab = T1, .page = 1, .text = "在关闭计算机"},
             {.name = "编辑框4", .kind = Kind::Edit, .place = {226, 57, 20, 20}, .tab = T1, .page = 1, .text = "10", .border = Border::Sunken, .digits = true, .spin = to59},
             {.name = "标签4", .kind = Kind::Label, .place = {266, 60, 64, 16}, .tab = T1, .page = 1, .text = "秒前提示。"},
             {.name = "单选框3", .kind = Kind::Radio, .place = {9, 63, 80, 16}, .tab = T1, .page = 1, .text = "注销计算机"},
             {.name = "单选框1", .kind = Kind::Radio, .place = {9, 35, 80, 16}, .tab = T1, .page = 1, .text = "关闭计算机", .checked = true},
             {.name = "单选框2", .kind = Kind::Radio, .place = {151, 35, 80, 16}, .tab = T1, .page = 1, .text = "重启计算机"},
             {.name = "标签1", .kind = Kind::Label, .place = {163, 66, 56, 16}, .tab = T1, .text = "关机时间"},
             {.name = "编辑框1", .kind = Kind::Edit, .place = {228, 64, 20, 20}, .tab = T1, .text = "21", .border = Border::Sunken, .digits = true, .spin = to23},
             {.name = "编辑框2", .kind = Kind::Edit, .place = {263, 64, 20, 20}, .tab = T1, .text = "00", .border = Border::Sunken, .digits = true, .spin = to59},
             {.name = "编辑框3", .kind = Kind::Edit, .place = {299, 64, 20, 20}, .tab = T1, .text = "00", .border = Border::Sunken, .spin = to59},
             {.name = "选择框7", .kind = Kind::Check, .place = {84, 64, 64, 24}, .tab = T1, .text = "星期日"},
             {.name = "选择框6", .kind = Kind::Check, .place = {8, 64, 64, 24}, .tab = T1, .text = "星期六"},
             {.name = "选择框1", .kind = Kind::Check, .place = {8, 29, 64, 24}, .tab = T1, .text = "星期一"},
             {.name = "选择框2", .kind = Kind::Check, .place = {84, 29, 64, 24}, .tab = T1, .text = "星期二"},
             {.name = "选择框3", .kind = Kind::Check, .place = {160, 29, 64, 24}, .tab = T1, .text = "星期三"},
             {.name = "选择框4", .kind = Kind::Check, .place = {236, 29, 64, 24}, .tab = T1, .text = "星期四"},
             {.name = "选择框5", .kind = Kind::Check, .place = {304, 29, 64, 24}, .tab = T1, .text = "星期五"},
             {.name = "选择夹1", .kind = Kind::Tab, .place = {5, 64, 371, 111}, .pages = {"关机时间", "关机操作", "自定义结束软件", "定时提醒闹钟"}},
             {.name = "标签5", .kind = Kind::Label, .place = {8, 216, 88, 24}, .text = "热键呼出请按F9", .green = true, .on = kFeedback},
             {.name = "按钮_隐藏", .kind = Kind::Button, .place = {197, 213, 80, 24}, .text = "隐藏", .on = kClick},
             {.name = "按钮1", .kind = Kind::Button, .place = {288, 213, 80, 24}, .text = "退出", .on = kClick},
         }},
        {WindowKind::Warning, "WarningWindow", "提示窗口", 242, 172, false, true, true, true, IconKind::File,
         {
             {.name = "标签1", .kind = Kind::Label, .place = {0, 8, 232, 32}, .green = true},
             {.name = "标签2", .kind = Kind::Label, .place = {0, 48, 232, 32}, .green = true},
             {.name = "按钮1", .kind = Kind::Button, .place = {19, 88, 88, 24}, .text = "立即关机", .on = kClick},
             {.name = "按钮2", .kind = Kind::Button, .place = {130, 88, 88, 24}, .text = "放弃关机", .on = kClick},
             {.name = "时钟1", .kind = Kind::Timer, .place = {136, 0, 40, 24}, .period = 1000, .on = kTick},
         }},
        {WindowKind::Alarm, "AlarmWindow", "闹钟提醒：", 276, 206, false, false, false, true, IconKind::File,
         {
             {.name = "标签1", .kind = Kind::Label, .place = {8, 8, 88, 32}, .text = "闹钟提醒事件：", .green = true},
             {.name = "按钮1", .kind = Kind::Button, .place = {200, 8, 56, 24}, .text = "退出", .on = kClick},
             {.name = "编辑框1", .kind = Kind::Edit, .place = {8, 46, 254, 122}, .border = Border::Sunken, .lines = true},
         }},
    };
    return windows;
}
// clang-format on

int asInt(auto e) {
    // Turns enums, and the spin bool, into plain ints so EXPECT_EQ can compare and print them
    // whatever their type.
    return static_cast<int>(e);
}

// Checks both directions: the counts must agree, every program control's name must be documented,
// and every documented control must sit at its own index with every field equal.
TEST(WindowDefinitions, MatchTheDocumentedLayoutFieldByField) {
    for (const Window& want : documented()) {
        const WindowDef& got = windowDef(want.kind);
        const std::string w = want.name;
        EXPECT_EQ(got.name, want.name) << w << ": name";
        // On failure, the program's GBK caption is printed back as UTF-8 so it stays readable.
        EXPECT_EQ(got.caption, gbk(want.caption)) << w << ": caption " << utf8(got.caption);
        EXPECT_EQ(got.width, want.width) << w << ": width";
        EXPECT_EQ(got.height, want.height) << w << ": height";
        EXPECT_EQ(got.minimizeBox, want.minimizeBox) << w << ": minimize button";
        EXPECT_EQ(got.taskbarButton, want.taskbarButton) << w << ": taskbar button";
        EXPECT_EQ(got.topmost, want.topmost) << w << ": always on top";
        EXPECT_EQ(got.escCloses, want.escCloses) << w << ": Esc closes it";
        EXPECT_EQ(asInt(got.icon), asInt(want.icon)) << w << ": icon";

        // Every program control is documented...
        EXPECT_EQ(got.controls.size(), want.controls.size()) << w << ": number of controls";
        // Given equal counts and every documented control found at its index, an extra control
        // would already fail; this loop adds a message that names it.
        for (const ControlDef& c : got.controls) {
            bool known = false;
            for (const Control& d : want.controls)
                known = known || c.name == d.name;
            EXPECT_TRUE(known) << w << " " << c.name << ": not in the documented layout";
        }
        // ...and every documented control is in the program, at its place in the stacking order.
        for (std::size_t i = 0; i < want.controls.size(); ++i) {
            const Control& d = want.controls[i];
            const std::string at = w + " " + d.name + ": ";
            // Negative when no control has that name; for example, 确定按钮 is the second documented
            // row, so it must be found at index 1.
            const int index = findControl(want.kind, d.name);
            EXPECT_EQ(index, static_cast<int>(i)) << at << "stacking order";
            // A missing control is reported by the stacking-order check alone, since there is no
            // ControlDef whose fields could be read.
            if (index < 0) continue;
            const ControlDef& c = got.controls[static_cast<std::size_t>(index)];
            // parent indexes the same controls vector; for example, 现行时间 is documented on T2, so
            // the control at its parent index must be named 选择夹2.
            const std::string_view tab =
                c.parent < 0 ? "" : got.controls[static_cast<std::size_t>(c.parent)].name;
            std::vector<std::string> pages;
            for (const auto& p : d.pages)
                pages.push_back(gbk(p));

            EXPECT_EQ(asInt(c.kind), asInt(d.kind)) << at << "kind";
            EXPECT_EQ((std::array{c.place.x, c.place.y, c.place.w, c.place.h}), d.place)
                << at << "place and size";
            EXPECT_EQ(tab, d.tab) << at << "tab control";
            EXPECT_EQ(c.page, d.page) << at << "page";
            // Also holds an edit box's initial text, for example "0" for 秒 and "21" for 编辑框1.
            EXPECT_EQ(c.caption, gbk(d.text)) << at << "caption or text " << utf8(c.caption);
            EXPECT_EQ(c.visible, !d.hidden) << at << "visible";
            EXPECT_EQ(c.checked, d.checked) << at << "checked";
            EXPECT_EQ(asInt(c.font), asInt(d.font)) << at << "font";
            EXPECT_EQ(c.greenBackground, d.green) << at << "background";
            EXPECT_EQ(asInt(c.border), asInt(d.border)) << at << "border";
            EXPECT_EQ(c.centred, d.centred) << at << "centred";
            EXPECT_EQ(c.multiline, d.lines) << at << "several lines";
            EXPECT_EQ(c.digitsOnly, d.digits) << at << "digits only";
            // The spin flag and both limits are compared as one array, for example {1, 0, 59} for
            // 秒, so any one mismatch shows all three.
            EXPECT_EQ((std::array{asInt(c.spin), c.spinLower, c.spinUpper}),
                      (std::array{asInt(d.spin.on), d.spin.lower, d.spin.upper}))
                << at << "spin button and limits";
            EXPECT_EQ(c.period, d.period) << at << "timer period";
            // Copied into a vector of strings so the two lists compare element by element,
            // whatever container the program uses.
            EXPECT_EQ(std::vector<std::string>(c.pages.begin(), c.pages.end()), pages)
                << at << "page captions";
            // The program's handlers for this control, rebuilt as bits; for example, 标签5 must
            // handle only feedback, giving 4.
            EXPECT_EQ(asInt(handledInputs(CtlRef(want.kind, index))), asInt(d.on))
                << at << "events handled";
        }
    }
}

} // namespace
} // namespace kestrune::test
