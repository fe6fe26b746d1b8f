// The exact calls behind what Wine does not enforce: the message filter of an elevated program,
// the foreground lock, a key held down. Each made for real and recorded with its arguments.
#include <windows.h>

#include "platform/win32/messages.h"
#include "platform/win32/single_instance.h"
#include "win32/api_spy.h"
#include "win32/program_fixture.h"

namespace kestrune::test {
namespace {

using ui::WindowKind;

class Calls : public Win32Program {
  protected:
    ApiSpy spy; // before the program starts
};

TEST_F(Calls, F9IsRegisteredWithoutRepeatAndWithoutModifier) {
    const std::vector<ApiCall> calls = spy.calls(ApiCall::RegisterHotKey);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hwnd, hwnd(WindowKind::Main));
    EXPECT_EQ(calls[0].a, static_cast<UINT>(MOD_NOREPEAT));
    EXPECT_EQ(calls[0].b, static_cast<UINT>(VK_F9));
    EXPECT_EQ(program->vars().hotkeyId, 33001); // Wine took it
}

// An elevated copy still takes the restarted shell's "TaskbarCreated" on every window that may
// show an icon, and a second start's request on MainWindow.
TEST_F(Calls, MessagesFromOtherProgramsAreLetThroughTheFilter) {
    program->openWindow(WindowKind::Alarm);
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    const std::vector<ApiCall> calls = spy.calls(ApiCall::ChangeWindowMessageFilterEx);
    const auto allowed = [&](HWND h, UINT msg) {
        for (const ApiCall& c : calls)
            if (c.hwnd == h && c.a == msg && c.b == MSGFLT_ALLOW) return true;
        return false;
    };
    EXPECT_TRUE(allowed(hwnd(WindowKind::Main), taskbarCreated));
    EXPECT_TRUE(allowed(hwnd(WindowKind::Main), win32::kMsgAnotherStart));
    EXPECT_TRUE(allowed(hwnd(WindowKind::Alarm), taskbarCreated));
    EXPECT_FALSE(allowed(hwnd(WindowKind::Alarm), win32::kMsgAnotherStart));
}

// A second start finds MainWindow by its class, hands on its right to the foreground to the
// process that owns it, and the window comes forward.
TEST_F(Calls, ASecondStartHandsTheForegroundToTheRunningCopy) {
    HWND main = hwnd(WindowKind::Main);
    wchar_t cls[64] = {};
    GetClassNameW(main, cls, 64);
    EXPECT_STREQ(cls, win32::kMainWindowClass);
    SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    pump();
    ASSERT_FALSE(IsWindowVisible(main));
    ASSERT_TRUE(win32::bringRunningCopyForward(0));
    const std::vector<ApiCall> calls = spy.calls(ApiCall::AllowSetForegroundWindow);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, GetCurrentProcessId());
    pump();
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
}

} // namespace
} // namespace kestrune::test
