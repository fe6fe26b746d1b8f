// The cases of the alarm.
#include "case_helpers.h"

namespace e2e {

// Fires at its second, keeps the note's exact bytes in the program's folder and shows it.
void alarm(const Env& env) {
    // The alarm record lands in the program's own folder, so removing it first means the later
    // byte check sees only this run's write.
    const std::wstring folder = dirOf(env.exe);
    removeFile(folder + L"\\记事本");
    Program p(env.exe);
    p.selectPage(mainwin::选择夹1, 3);
    p.type(mainwin::编辑框8, L"买菜\r下午三点"); // Enter starts a second line
    p.expectText(mainwin::编辑框8, L"买菜\r\n下午三点");
    // Six seconds ahead leaves time to fill three boxes and save before the alarm's second, and
    // momentAhead keeps that second on today.
    const SYSTEMTIME at = momentAhead(6);
    const std::pair<const Control*, int> fields[] = {{&mainwin::编辑框7, at.wHour},
                                                     {&mainwin::编辑框6, at.wMinute},
                                                     {&mainwin::编辑框5, at.wSecond}};
    for (const auto& [box, value] : fields) {
        p.type(*box, num(value));
        p.expectText(*box, num(value));
    }
    p.click(mainwin::按钮_定时保存);
    expect(secondsOf(localNow()) + 1 < secondsOf(at), "the alarm was armed too late to test");

    SYSTEMTIME seen{};
    // The wait runs until five seconds past the alarm's second, polling every 20 ms, and seen
    // keeps the moment of the last poll, which is when the window was found.
    const bool opened = waitFor(
        [&] {
            const bool open = p.window(kAlarmCaption) != nullptr;
            seen = localNow();
            return open;
        },
        (static_cast<int>(secondsOf(at) - secondsOf(localNow())) + 5) * 1000, 20);
    expect(opened, "AlarmWindow did not open at " + timeText(at));
    // The window must open no earlier than its second and at most two whole seconds after it:
    // armed for 10:00:06, an opening at 10:00:08.9 counts as second 8 and passes, while 10:00:09
    // fails.
    expect(secondsOf(seen) >= secondsOf(at),
           "AlarmWindow opened at " + timeText(seen) + ", before " + timeText(at));
    expect(secondsOf(seen) <= secondsOf(at) + 2,
           "AlarmWindow opened at " + timeText(seen) + ", late for " + timeText(at));

    HWND w = p.window(kAlarmCaption);
    expect(waitFor([&] { return shown(w); }, 3000), "AlarmWindow is not shown");
    expectRect(w, centredRect(276, 206), "AlarmWindow, centred at 276 x 206");
    // Owned, but not by MainWindow, so it has no taskbar button of its own.
    expect(GetWindow(w, GW_OWNER) != nullptr && GetWindow(w, GW_OWNER) != p.main(),
           "AlarmWindow is not owned by the invisible owner");
    expect(!hasTaskbarButton(w), "AlarmWindow has a taskbar button");
    expect(!(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST), "AlarmWindow is always on top");
    p.expectText(w, alarmwin::标签1, L"闹钟提醒事件：", 0);
    p.expectText(w, alarmwin::编辑框1, L"买菜\r\n下午三点", 0);
    // 买菜, CR LF, 下午三点
    expectFile(folder + L"\\记事本", "\xc2\xf2\xb2\xcb\r\n\xcf\xc2\xce\xe7\xc8\xfd\xb5\xe3",
               "the alarm record");

    // Esc with the focus in its edit box closes it.
    p.click(w, alarmwin::编辑框1);
    expect(waitFor([&] { return focusOf(w) == p.find(w, alarmwin::编辑框1); }, 3000),
           "a click did not put the focus into AlarmWindow's edit box");
    pressKey(VK_ESCAPE);
    expect(waitFor([&] { return !IsWindow(w); }, 3000), "Esc did not close AlarmWindow");
    // Closing the alarm must leave the program running with MainWindow shown; only then does the
    // case quit it.
    expect(!p.ended(500) && shown(p.main()), "closing AlarmWindow ended the program");
    p.quit();
}

} // namespace e2e
