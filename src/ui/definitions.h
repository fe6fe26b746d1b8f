// The three windows of the program, as data: every control with its kind, place, size, page,
// initial values, look and the events it hands to the program. Read by the control model and
// by every front end alike.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kestrune::ui {

enum class Kind : std::uint8_t { Label, Button, Edit, Check, Radio, Tab, Timer };
enum class Font : std::uint8_t { Default, Song12, Song16 }; // "宋体" 12 px; "宋体" 16 px GB2312
enum class Border : std::uint8_t { None, Sunken, Thin };
enum class WindowKind : std::uint8_t { Main, Warning, Alarm };
enum class IconKind : std::uint8_t { Program, File }; // orange clock; pink clock

namespace Handles {
inline constexpr std::uint8_t Click = 1, Tick = 2, Feedback = 4;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct ControlDef {
    std::string_view name; // definition name, UTF-8
    Kind kind = Kind::Label;
    Rect place;      // relative to the client area, or to the tab control it lies on
    int parent = -1; // index of the tab control whose page holds it, or -1
    int page = 0;
    std::string_view caption{}; // GBK; the text of an edit box
    bool visible = true;
    bool checked = false;
    Font font = Font::Default;
    bool greenBackground = false;
    Border border = Border::None;
    bool centred = false;
    bool multiline = false;
    bool digitsOnly = false;
    bool spin = false;
    int spinLower = 0, spinUpper = 0;
    int period = 0;
    std::span<const std::string_view> pages{}; // tab captions, GBK
    std::uint8_t handles = 0;
};

struct WindowDef {
    WindowKind kind;
    std::string_view name;    // UTF-8
    std::string_view caption; // GBK
    int width, height;        // outer size
    bool minimizeBox;
    bool taskbarButton; // own taskbar button and no owner
    bool topmost;
    bool escCloses;
    IconKind icon;
    std::span<const ControlDef> controls; // in stacking order, topmost first
};

enum class MainCtl : int {
    倒计时,
    确定按钮,
    现行时间,
    标签_冒号2,
    标签_冒号1,
    秒,
    分,
    时,
    标签_时关闭电脑,
    标签_倒计时,
    标签6,
    选择夹2,
    单选框_倒计时,
    单选框_指定时间,
    时钟3,
    按钮_定时保存,
    编辑框8,
    编辑框5,
    编辑框6,
    编辑框7,
    标签_闹钟提醒,
    按钮_进程名保存,
    编辑框_进程编辑框,
    标签_自定义,
    保存,
    应用,
    标签7,
    标签2,
    时钟1,
    时钟2,
    标签3,
    编辑框4,
    标签4,
    单选框3,
    单选框1,
    单选框2,
    标签1,
    编辑框1,
    编辑框2,
    编辑框3,
    选择框7,
    选择框6,
    选择框1,
    选择框2,
    选择框3,
    选择框4,
    选择框5,
    选择夹1,
    标签5,
    按钮_隐藏,
    按钮1
};
enum class WarningCtl : int { 标签1, 标签2, 按钮1, 按钮2, 时钟1 };
enum class AlarmCtl : int { 标签1, 按钮1, 编辑框1 };

struct CtlRef {
    WindowKind window;
    int index;
    constexpr CtlRef(WindowKind w, int i) : window(w), index(i) {}
    constexpr CtlRef(MainCtl c) : window(WindowKind::Main), index(static_cast<int>(c)) {}
    constexpr CtlRef(WarningCtl c) : window(WindowKind::Warning), index(static_cast<int>(c)) {}
    constexpr CtlRef(AlarmCtl c) : window(WindowKind::Alarm), index(static_cast<int>(c)) {}
    friend constexpr bool operator==(CtlRef, CtlRef) = default;
};

inline constexpr int kWindowKinds = 3;
const WindowDef& windowDef(WindowKind kind);
// Index of the control with that definition name in the window, or -1.
int findControl(WindowKind kind, std::string_view name);

inline constexpr unsigned kGreen = 0x00E080; // RGB(128, 224, 0) as 0x00BBGGRR

} // namespace kestrune::ui
