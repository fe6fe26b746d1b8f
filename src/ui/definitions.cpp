#include "ui/definitions.h"

#include <array>

namespace kestrune::ui {
namespace {

constexpr int at(MainCtl c) { return static_cast<int>(c); }

constexpr std::string_view kPages1[] = {
    "\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4",                 // 关机时间
    "\xb9\xd8\xbb\xfa\xb2\xd9\xd7\xf7",                 // 关机操作
    "\xd7\xd4\xb6\xa8\xd2\xe5\xbd\xe1\xca\xf8\xc8\xed\xbc\xfe", // 自定义结束软件
    "\xb6\xa8\xca\xb1\xcc\xe1\xd0\xd1\xc4\xd6\xd6\xd3", // 定时提醒闹钟
};
constexpr std::string_view kPages2[] = {"\xb5\xb9\xbc\xc6\xca\xb1"}; // 倒计时

// Generated from the window layouts; captions are GBK bytes with their readable form beside.
constexpr ControlDef kMainControls[] = {
    // 倒计时
    {.name = "倒计时", .kind = Kind::Timer, .place = {344, 48, 26, 26}},
    // 确定按钮 "开始倒计时"
    {.name = "确定按钮", .kind = Kind::Button, .place = {289, 181, 80, 24}, .caption = "\xbf\xaa\xca\xbc\xb5\xb9\xbc\xc6\xca\xb1", .visible = false},
    // 现行时间
    {.name = "现行时间", .kind = Kind::Timer, .place = {16, 32, 32, 32}, .parent = at(MainCtl::选择夹2), .page = 0, .period = 1000},
    // 标签_冒号2 ":"
    {.name = "标签_冒号2", .kind = Kind::Label, .place = {200, 80, 8, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = ":"},
    // 标签_冒号1 ":"
    {.name = "标签_冒号1", .kind = Kind::Label, .place = {128, 80, 8, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = ":"},
    // 秒 "0"
    {.name = "秒", .kind = Kind::Edit, .place = {216, 80, 40, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = "0", .border = Border::Thin, .centred = true, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 分 "0"
    {.name = "分", .kind = Kind::Edit, .place = {139, 80, 40, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = "0", .border = Border::Thin, .centred = true, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 时 "0"
    {.name = "时", .kind = Kind::Edit, .place = {64, 80, 40, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = "0", .border = Border::Thin, .centred = true, .spin = true, .spinLower = 0, .spinUpper = 23},
    // 标签_时关闭电脑 "时关闭电脑"
    {.name = "标签_时关闭电脑", .kind = Kind::Label, .place = {280, 80, 64, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = "\xca\xb1\xb9\xd8\xb1\xd5\xb5\xe7\xc4\xd4"},
    // 标签_倒计时 "倒计时"
    {.name = "标签_倒计时", .kind = Kind::Label, .place = {24, 80, 40, 24}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = "\xb5\xb9\xbc\xc6\xca\xb1"},
    // 标签6 "你想在什么时候关闭计算机？"
    {.name = "标签6", .kind = Kind::Label, .place = {104, 24, 160, 32}, .parent = at(MainCtl::选择夹2), .page = 0, .caption = "\xc4\xe3\xcf\xeb\xd4\xda\xca\xb2\xc3\xb4\xca\xb1\xba\xf2\xb9\xd8\xb1\xd5\xbc\xc6\xcb\xe3\xbb\xfa\xa3\xbf"},
    // 选择夹2
    {.name = "选择夹2", .kind = Kind::Tab, .place = {0, 64, 376, 112}, .visible = false, .pages = kPages2},
    // 单选框_倒计时 "倒计时"
    {.name = "单选框_倒计时", .kind = Kind::Radio, .place = {0, 24, 72, 24}, .caption = "\xb5\xb9\xbc\xc6\xca\xb1", .greenBackground = true},
    // 单选框_指定时间 "指定时间"
    {.name = "单选框_指定时间", .kind = Kind::Radio, .place = {0, 0, 72, 24}, .caption = "\xd6\xb8\xb6\xa8\xca\xb1\xbc\xe4", .font = Font::Song12, .greenBackground = true},
    // 时钟3
    {.name = "时钟3", .kind = Kind::Timer, .place = {267, 33, 26, 26}, .parent = at(MainCtl::选择夹1), .page = 3},
    // 按钮_定时保存 "定时保存"
    {.name = "按钮_定时保存", .kind = Kind::Button, .place = {308, 65, 68, 18}, .caption = "\xb6\xa8\xca\xb1\xb1\xa3\xb4\xe6"},
    // 编辑框8
    {.name = "编辑框8", .kind = Kind::Edit, .place = {5, 49, 360, 56}, .parent = at(MainCtl::选择夹1), .page = 3, .border = Border::Sunken, .multiline = true},
    // 编辑框5 "00"
    {.name = "编辑框5", .kind = Kind::Edit, .place = {191, 26, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 3, .caption = "00", .border = Border::Sunken, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 编辑框6 "00"
    {.name = "编辑框6", .kind = Kind::Edit, .place = {155, 26, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 3, .caption = "00", .border = Border::Sunken, .digitsOnly = true, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 编辑框7 "21"
    {.name = "编辑框7", .kind = Kind::Edit, .place = {120, 26, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 3, .caption = "21", .border = Border::Sunken, .digitsOnly = true, .spin = true, .spinLower = 0, .spinUpper = 23},
    // 标签_闹钟提醒 "定时闹钟提醒时间："
    {.name = "标签_闹钟提醒", .kind = Kind::Label, .place = {11, 25, 112, 24}, .parent = at(MainCtl::选择夹1), .page = 3, .caption = "\xb6\xa8\xca\xb1\xc4\xd6\xd6\xd3\xcc\xe1\xd0\xd1\xca\xb1\xbc\xe4\xa3\xba"},
    // 按钮_进程名保存 "进程名保存"
    {.name = "按钮_进程名保存", .kind = Kind::Button, .place = {270, 73, 80, 32}, .parent = at(MainCtl::选择夹1), .page = 2, .caption = "\xbd\xf8\xb3\xcc\xc3\xfb\xb1\xa3\xb4\xe6"},
    // 编辑框_进程编辑框
    {.name = "编辑框_进程编辑框", .kind = Kind::Edit, .place = {131, 30, 128, 20}, .parent = at(MainCtl::选择夹1), .page = 2, .border = Border::Sunken},
    // 标签_自定义 "自定义软件进程名："
    {.name = "标签_自定义", .kind = Kind::Label, .place = {11, 24, 112, 32}, .parent = at(MainCtl::选择夹1), .page = 2, .caption = "\xd7\xd4\xb6\xa8\xd2\xe5\xc8\xed\xbc\xfe\xbd\xf8\xb3\xcc\xc3\xfb\xa3\xba"},
    // 保存 "保存设置"
    {.name = "保存", .kind = Kind::Button, .place = {197, 181, 80, 24}, .caption = "\xb1\xa3\xb4\xe6\xc9\xe8\xd6\xc3"},
    // 应用 "开启自动关机"
    {.name = "应用", .kind = Kind::Button, .place = {288, 181, 80, 24}, .caption = "\xbf\xaa\xc6\xf4\xd7\xd4\xb6\xaf\xb9\xd8\xbb\xfa"},
    // 标签7
    {.name = "标签7", .kind = Kind::Label, .place = {8, 185, 160, 24}, .greenBackground = true},
    // 标签2
    {.name = "标签2", .kind = Kind::Label, .place = {102, 16, 256, 32}, .font = Font::Song16, .greenBackground = true},
    // 时钟1
    {.name = "时钟1", .kind = Kind::Timer, .place = {160, 216, 32, 32}},
    // 时钟2
    {.name = "时钟2", .kind = Kind::Timer, .place = {128, 216, 32, 32}, .period = 1000},
    // 标签3 "在关闭计算机"
    {.name = "标签3", .kind = Kind::Label, .place = {153, 59, 72, 16}, .parent = at(MainCtl::选择夹1), .page = 1, .caption = "\xd4\xda\xb9\xd8\xb1\xd5\xbc\xc6\xcb\xe3\xbb\xfa"},
    // 编辑框4 "10"
    {.name = "编辑框4", .kind = Kind::Edit, .place = {226, 57, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 1, .caption = "10", .border = Border::Sunken, .digitsOnly = true, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 标签4 "秒前提示。"
    {.name = "标签4", .kind = Kind::Label, .place = {266, 60, 64, 16}, .parent = at(MainCtl::选择夹1), .page = 1, .caption = "\xc3\xeb\xc7\xb0\xcc\xe1\xca\xbe\xa1\xa3"},
    // 单选框3 "注销计算机"
    {.name = "单选框3", .kind = Kind::Radio, .place = {9, 63, 80, 16}, .parent = at(MainCtl::选择夹1), .page = 1, .caption = "\xd7\xa2\xcf\xfa\xbc\xc6\xcb\xe3\xbb\xfa"},
    // 单选框1 "关闭计算机"
    {.name = "单选框1", .kind = Kind::Radio, .place = {9, 35, 80, 16}, .parent = at(MainCtl::选择夹1), .page = 1, .caption = "\xb9\xd8\xb1\xd5\xbc\xc6\xcb\xe3\xbb\xfa", .checked = true},
    // 单选框2 "重启计算机"
    {.name = "单选框2", .kind = Kind::Radio, .place = {151, 35, 80, 16}, .parent = at(MainCtl::选择夹1), .page = 1, .caption = "\xd6\xd8\xc6\xf4\xbc\xc6\xcb\xe3\xbb\xfa"},
    // 标签1 "关机时间"
    {.name = "标签1", .kind = Kind::Label, .place = {163, 66, 56, 16}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4"},
    // 编辑框1 "21"
    {.name = "编辑框1", .kind = Kind::Edit, .place = {228, 64, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "21", .border = Border::Sunken, .digitsOnly = true, .spin = true, .spinLower = 0, .spinUpper = 23},
    // 编辑框2 "00"
    {.name = "编辑框2", .kind = Kind::Edit, .place = {263, 64, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "00", .border = Border::Sunken, .digitsOnly = true, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 编辑框3 "00"
    {.name = "编辑框3", .kind = Kind::Edit, .place = {299, 64, 20, 20}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "00", .border = Border::Sunken, .spin = true, .spinLower = 0, .spinUpper = 59},
    // 选择框7 "星期日"
    {.name = "选择框7", .kind = Kind::Check, .place = {84, 64, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xc8\xd5"},
    // 选择框6 "星期六"
    {.name = "选择框6", .kind = Kind::Check, .place = {8, 64, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xc1\xf9"},
    // 选择框1 "星期一"
    {.name = "选择框1", .kind = Kind::Check, .place = {8, 29, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xd2\xbb"},
    // 选择框2 "星期二"
    {.name = "选择框2", .kind = Kind::Check, .place = {84, 29, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xb6\xfe"},
    // 选择框3 "星期三"
    {.name = "选择框3", .kind = Kind::Check, .place = {160, 29, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xc8\xfd"},
    // 选择框4 "星期四"
    {.name = "选择框4", .kind = Kind::Check, .place = {236, 29, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xcb\xc4"},
    // 选择框5 "星期五"
    {.name = "选择框5", .kind = Kind::Check, .place = {304, 29, 64, 24}, .parent = at(MainCtl::选择夹1), .page = 0, .caption = "\xd0\xc7\xc6\xda\xce\xe5"},
    // 选择夹1
    {.name = "选择夹1", .kind = Kind::Tab, .place = {5, 64, 371, 111}, .pages = kPages1},
    // 标签5 "热键呼出请按F9"
    {.name = "标签5", .kind = Kind::Label, .place = {8, 216, 88, 24}, .caption = "\xc8\xc8\xbc\xfc\xba\xf4\xb3\xf6\xc7\xeb\xb0\xb4" "F9", .greenBackground = true},
    // 按钮_隐藏 "隐藏"
    {.name = "按钮_隐藏", .kind = Kind::Button, .place = {197, 213, 80, 24}, .caption = "\xd2\xfe\xb2\xd8"},
    // 按钮1 "退出"
    {.name = "按钮1", .kind = Kind::Button, .place = {288, 213, 80, 24}, .caption = "\xcd\xcb\xb3\xf6"},
};
constexpr ControlDef kWarningControls[] = {
    // 标签1
    {.name = "标签1", .kind = Kind::Label, .place = {0, 8, 232, 32}, .greenBackground = true},
    // 标签2
    {.name = "标签2", .kind = Kind::Label, .place = {0, 48, 232, 32}, .greenBackground = true},
    // 按钮1 "立即关机"
    {.name = "按钮1", .kind = Kind::Button, .place = {19, 88, 88, 24}, .caption = "\xc1\xa2\xbc\xb4\xb9\xd8\xbb\xfa"},
    // 按钮2 "放弃关机"
    {.name = "按钮2", .kind = Kind::Button, .place = {130, 88, 88, 24}, .caption = "\xb7\xc5\xc6\xfa\xb9\xd8\xbb\xfa"},
    // 时钟1
    {.name = "时钟1", .kind = Kind::Timer, .place = {136, 0, 40, 24}, .period = 1000},
};
constexpr ControlDef kAlarmControls[] = {
    // 标签1 "闹钟提醒事件："
    {.name = "标签1", .kind = Kind::Label, .place = {8, 8, 88, 32}, .caption = "\xc4\xd6\xd6\xd3\xcc\xe1\xd0\xd1\xca\xc2\xbc\xfe\xa3\xba", .greenBackground = true},
    // 按钮1 "退出"
    {.name = "按钮1", .kind = Kind::Button, .place = {200, 8, 56, 24}, .caption = "\xcd\xcb\xb3\xf6"},
    // 编辑框1
    {.name = "编辑框1", .kind = Kind::Edit, .place = {8, 46, 254, 122}, .border = Border::Sunken, .multiline = true},
};

// The tables against the enums' lists: the same names in the same order, and every parent a
// tab control.
#define KESTRUNE_CONTROL_NAME(name) #name,
constexpr std::string_view kMainNames[] = {KESTRUNE_MAIN_CONTROLS(KESTRUNE_CONTROL_NAME)};
constexpr std::string_view kWarningNames[] = {KESTRUNE_WARNING_CONTROLS(KESTRUNE_CONTROL_NAME)};
constexpr std::string_view kAlarmNames[] = {KESTRUNE_ALARM_CONTROLS(KESTRUNE_CONTROL_NAME)};
#undef KESTRUNE_CONTROL_NAME

template <std::size_t N, std::size_t M>
constexpr bool matches(const ControlDef (&defs)[N], const std::string_view (&names)[M]) {
    if (N != M) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (defs[i].name != names[i]) return false;
        const int parent = defs[i].parent;
        if (parent >= 0 && (parent >= static_cast<int>(N) ||
                            defs[static_cast<std::size_t>(parent)].kind != Kind::Tab))
            return false;
    }
    return true;
}
static_assert(matches(kMainControls, kMainNames), "MainWindow's table and MainCtl differ");
static_assert(matches(kWarningControls, kWarningNames), "WarningWindow's table and WarningCtl differ");
static_assert(matches(kAlarmControls, kAlarmNames), "AlarmWindow's table and AlarmCtl differ");

const std::array<WindowDef, kWindowKinds> kWindows = {{
    {WindowKind::Main, "MainWindow", "Kestrune\xc8\xed\xbc\xfe" /* Kestrune软件 */, 387, 272,
     true, false, false, false, IconKind::Program, kMainControls},
    {WindowKind::Warning, "WarningWindow", "\xcc\xe1\xca\xbe\xb4\xb0\xbf\xda" /* 提示窗口 */, 242,
     172, false, true, true, true, IconKind::File, kWarningControls},
    {WindowKind::Alarm, "AlarmWindow", "\xc4\xd6\xd6\xd3\xcc\xe1\xd0\xd1\xa3\xba" /* 闹钟提醒： */,
     276, 206, false, false, false, true, IconKind::File, kAlarmControls},
}};

} // namespace

const WindowDef& windowDef(WindowKind kind) { return kWindows[static_cast<std::size_t>(kind)]; }

RadioRun radioRun(std::span<const ControlDef> defs, int index) {
    const auto same = [&](int a, int b) {
        return sameRadioGroup(defs[static_cast<std::size_t>(a)], defs[static_cast<std::size_t>(b)]);
    };
    RadioRun run{index, index};
    while (run.first > 0 && same(run.first - 1, index))
        --run.first;
    while (run.last + 1 < static_cast<int>(defs.size()) && same(run.last + 1, index))
        ++run.last;
    return run;
}

int findControl(WindowKind kind, std::string_view name) {
    const auto& controls = windowDef(kind).controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace kestrune::ui
