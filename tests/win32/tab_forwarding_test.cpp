// The tab subclass hands its children's notifications to the window itself, so the program
// does not depend on a tab control that happens to pass some of them on (Wine's does).
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>

#include "platform/win32/tab_forwarding.h"

namespace kestrune::test {
namespace {

std::map<UINT, int> received; // messages the window got, by number

LRESULT CALLBACK windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        ++received[msg];
        return 0x1234; // the window's answer must come back to the child
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

// A container that, like Windows' tab control, keeps its children's messages to itself.
LRESULT CALLBACK swallowingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

class Forwarding {
  protected:
    void create(const wchar_t* containerClass) {
        received.clear();
        WNDCLASSW wc{};
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = L"KestruneTestWindow";
        RegisterClassW(&wc);
        wc.lpfnWndProc = swallowingProc;
        wc.lpszClassName = L"KestruneTestSwallower";
        RegisterClassW(&wc);
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        InitCommonControlsEx(&icc);
        window = CreateWindowExW(0, L"KestruneTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        container = CreateWindowExW(0, containerClass, L"", WS_CHILD, 0, 0, 200, 100, window,
                                    nullptr, nullptr, nullptr);
        button =
            CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | BS_CHECKBOX, 4, 30, 60, 20, container,
                            reinterpret_cast<HMENU>(INT_PTR{1047}), nullptr, nullptr);
        ASSERT_TRUE(window && container && button);
        ASSERT_TRUE(win32::installTabForwarding(container));
    }
    void destroy() { DestroyWindow(window); }

    HWND window = nullptr, container = nullptr, button = nullptr;
};

class TabForwarding : public Forwarding, public ::testing::TestWithParam<const wchar_t*> {
  protected:
    void SetUp() override { create(GetParam()); }
    void TearDown() override { destroy(); }
};

class SwallowingContainer : public Forwarding, public ::testing::Test {
  protected:
    void SetUp() override { create(L"KestruneTestSwallower"); }
    void TearDown() override { destroy(); }
};

TEST_P(TabForwarding, ChildNotificationsReachTheWindowOnce) {
    SendMessageW(button, BM_CLICK, 0, 0); // BN_CLICKED goes to the button's parent
    EXPECT_EQ(received[WM_COMMAND], 1);

    NMHDR hdr{button, 1047, NM_CLICK};
    EXPECT_EQ(SendMessageW(container, WM_NOTIFY, 1047, reinterpret_cast<LPARAM>(&hdr)), 0x1234);
    EXPECT_EQ(received[WM_NOTIFY], 1);

    HDC dc = GetDC(button);
    for (UINT msg : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, WM_CTLCOLORBTN}) {
        EXPECT_EQ(SendMessageW(container, msg, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(button)),
                  0x1234);
        EXPECT_EQ(received[msg], 1);
    }
    ReleaseDC(button, dc);
}

// What does not come from a child is left to the container (Wine's tab control passes some of
// it on by itself, so this is checked on a container that does not).
TEST_F(SwallowingContainer, OnlyMessagesOfItsOwnChildrenAreForwarded) {
    // A menu or accelerator command, and a notification from a window that is no child.
    SendMessageW(container, WM_COMMAND, MAKEWPARAM(5, 0), 0);
    NMHDR foreign{window, 0, NM_CLICK};
    SendMessageW(container, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(received[WM_COMMAND], 0);
    EXPECT_EQ(received[WM_NOTIFY], 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, TabForwarding,
                         ::testing::Values(L"KestruneTestSwallower", WC_TABCONTROLW));

} // namespace
} // namespace kestrune::test
