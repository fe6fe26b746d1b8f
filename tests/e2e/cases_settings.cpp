// The cases of settings.
#include "case_helpers.h"

namespace e2e {

// The first save of a folder, made by clicking and typing: Monday to Friday, 21:00:00, lead
// time 10, "关闭计算机".
void settingsWorkedExample(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    removeFile(folder + L"\\close.ini");
    Program p(env.exe);
    for (const Control* c : {&mainwin::选择框1, &mainwin::选择框2, &mainwin::选择框3,
                             &mainwin::选择框4, &mainwin::选择框5}) {
        p.click(*c);
        waitFor([&] { return p.checked(*c); }, 2000);
        expectChecked(p, *c, true);
    }
    // A click on a ticked box unticks it again.
    p.click(mainwin::选择框6);
    waitFor([&] { return p.checked(mainwin::选择框6); }, 2000);
    p.click(mainwin::选择框6);
    waitFor([&] { return !p.checked(mainwin::选择框6); }, 2000);
    expectChecked(p, mainwin::选择框6, false);

    // The hour box takes digits only; its arrows count and wrap.
    p.type(mainwin::编辑框1, L"2x0");
    p.expectText(mainwin::编辑框1, L"20");
    p.spin(mainwin::编辑框1, true);
    p.expectText(mainwin::编辑框1, L"21");
    p.spin(mainwin::编辑框3, false);
    p.expectText(mainwin::编辑框3, L"59");
    p.spin(mainwin::编辑框3, true);
    p.expectText(mainwin::编辑框3, L"0");

    // The action page: radio buttons exclude each other within their group only.
    p.selectPage(mainwin::选择夹1, 1);
    expectShown(p, mainwin::编辑框4, true);
    expectShown(p, mainwin::编辑框1, false);
    p.click(mainwin::单选框2);
    waitFor([&] { return p.checked(mainwin::单选框2); }, 2000);
    expectChecked(p, mainwin::单选框2, true);
    expectChecked(p, mainwin::单选框1, false);
    p.click(mainwin::单选框1);
    waitFor([&] { return p.checked(mainwin::单选框1); }, 2000);
    expectChecked(p, mainwin::单选框1, true);
    expectChecked(p, mainwin::单选框2, false);
    expectChecked(p, mainwin::单选框_指定时间, false);
    p.expectText(mainwin::编辑框4, L"10", 0);

    p.click(mainwin::保存);
    expectFile(
        folder + L"\\close.ini",
        profileBytes({L"[关机列表]", L"星期一=Y", L"星期二=Y", L"星期三=Y", L"星期四=Y",
                      L"星期五=Y", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                      L"[关机时间]", L"小时=21", L"分钟=0", L"秒=0", L"[提醒时间]", L"秒=10"}),
        "close.ini after the first save");
    p.quit();
}

void settingsInvalidHour(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    removeFile(folder + L"\\close.ini");
    Program p(env.exe);
    p.type(mainwin::编辑框1, L"24");
    p.expectText(mainwin::编辑框1, L"24");
    p.click(mainwin::保存);

    HWND box = p.waitWindow(kMessageCaption, 5000);
    expect(box != nullptr, "no message box captioned \"信息：\" after saving hour 24");
    std::vector<std::wstring> texts;
    std::vector<HWND> buttons;
    for (HWND c : children(box)) {
        const std::wstring cls = classOf(c);
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && !textOf(c).empty()) texts.push_back(textOf(c));
        if (_wcsicmp(cls.c_str(), L"Button") == 0 && shown(c)) buttons.push_back(c);
    }
    expect(texts.size() == 1, "the message box holds " + std::to_string(texts.size()) + " texts");
    expectText(texts[0], L"时间输入格式不正确，请重新输入", "the message box's text");
    expect(buttons.size() == 1,
           "the message box has " + std::to_string(buttons.size()) + " buttons, expected one (OK)");
    for (HWND c : children(box)) {
        if (_wcsicmp(classOf(c).c_str(), L"Static") != 0 ||
            (GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON || !shown(c))
            continue;
        DWORD_PTR icon = 0;
        SendMessageTimeoutW(c, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon);
        expect(icon == 0, "the message box shows an icon");
    }
    // Task-modal without an owner: the program's windows wait behind it.
    expect(GetWindow(box, GW_OWNER) == nullptr, "the message box has an owner");
    expect(!IsWindowEnabled(p.main()), "MainWindow takes input while the message box waits");

    // The program's timers go on while the box waits: the clock line keeps changing.
    HWND clock = p.find(mainwin::标签2);
    const std::wstring before = textOf(clock);
    expect(waitFor([&] { return textOf(clock) != before; }, 3000),
           "the clock line stood still while the message box was shown");
    expect(IsWindow(box) && shown(box), "the message box went away by itself");

    clickWindow(buttons[0]);
    expect(waitFor([&] { return !IsWindow(box); }, 3000), "the message box did not close on OK");
    expect(waitFor([&] { return IsWindowEnabled(p.main()) != FALSE; }, 3000),
           "MainWindow stays disabled after the message box");
    // Days, action and lead time are written; the time of day is not.
    expectFile(folder + L"\\close.ini",
               profileBytes({L"[关机列表]", L"星期一=N", L"星期二=N", L"星期三=N", L"星期四=N",
                             L"星期五=N", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                             L"[提醒时间]", L"秒=10"}),
               "close.ini after a save with hour 24");
    p.quit();
}

namespace {

using Encode = std::string (*)(std::initializer_list<const wchar_t*> lines);

// The worked example's file in one encoding: its values show, and a save keeps the file in that
// encoding, with the comment GBK cannot hold as it was.
void settingsKeptInTheirEncoding(const Env& env, Encode encode, const std::string& what) {
    const std::wstring folder = dirOf(env.exe);
    writeFile(folder + L"\\close.ini",
              encode({L"[关机列表]", L"星期一=N", L"星期二=Y", L"星期三=N", L"星期四=Y",
                      L"星期五=N", L"星期六=N", L"星期日=Y", L"; 메모 한국어", L"[关机操作]",
                      L"关机方式=3", L"[关机时间]", L"小时=7", L"分钟=5", L"秒=9", L"[提醒时间]",
                      L"秒=25"}));
    Program p(env.exe);
    expectWorkedExampleShown(p);

    p.click(mainwin::选择框1);
    waitFor([&] { return p.checked(mainwin::选择框1); }, 2000);
    p.click(mainwin::保存);
    expectFile(folder + L"\\close.ini",
               encode({L"[关机列表]", L"星期一=Y", L"星期二=Y", L"星期三=N", L"星期四=Y",
                       L"星期五=N", L"星期六=N", L"星期日=Y", L"; 메모 한국어", L"[关机操作]",
                       L"关机方式=3", L"[关机时间]", L"小时=7", L"分钟=5", L"秒=9",
                       L"[提醒时间]", L"秒=25"}),
               "close.ini in " + what + " after a save");
    p.quit();
}

} // namespace

// A close.ini that Notepad saved as "Unicode" (UTF-16 with its byte-order mark).
void settingsUnicodeFile(const Env& env) {
    settingsKeptInTheirEncoding(
        env,
        [](std::initializer_list<const wchar_t*> lines) {
            std::string out = "\xFF\xFE";
            for (const wchar_t* line : lines) {
                for (const wchar_t* c = line; *c; ++c) {
                    out += static_cast<char>(*c & 0xFF);
                    out += static_cast<char>(*c >> 8);
                }
                out += std::string("\r\0\n\0", 4);
            }
            return out;
        },
        "UTF-16");
}

// A close.ini that Notepad saved as UTF-8 without a byte-order mark (its default for a new file
// since Windows 10 1903).
void settingsUtf8WithoutMark(const Env& env) {
    settingsKeptInTheirEncoding(
        env,
        [](std::initializer_list<const wchar_t*> lines) {
            std::string out;
            for (const wchar_t* line : lines)
                out += utf8(line) + "\r\n";
            return out;
        },
        "UTF-8 without a mark");
}

} // namespace e2e
