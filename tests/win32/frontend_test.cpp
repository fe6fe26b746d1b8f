// The Win32 front end renders the definitions faithfully and turns native input into model
// calls. Each test drives real native controls under Wine through the messages that a user's
// mouse or keyboard would cause.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/messages.h"
#include "platform/win32/tray_data.h"
#include "platform/win32/wide.h"
#include "support/gbk.h"
#include "ui/tab_order.h"
#include "win32/program_fixture.h"

namespace kestrune::test {
namespace {

using ui::AlarmCtl;
using ui::CtlRef;
using ui::Kind;
using ui::MainCtl;
using ui::WindowKind;

RECT rectIn(HWND h, HWND parent) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring className(HWND h) {
    wchar_t buf[64] = {};
    GetClassNameW(h, buf, 64);
    return buf;
}

LONG_PTR style(HWND h) {
    return GetWindowLongPtrW(h, GWL_STYLE);
}
LONG_PTR exStyle(HWND h) {
    return GetWindowLongPtrW(h, GWL_EXSTYLE);
}

std::wstring text(HWND h) {
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

void type(HWND edit, std::string_view chars) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    for (char c : chars)
        SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
}

void click(HWND h, int x, int y) {
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The shell's report of an icon event in version 4: the event and the icon in lParam.
void trayEvent(HWND w, UINT event) {
    SendMessageW(w, win32::kMsgTray, MAKEWPARAM(1200, 790),
                 MAKELPARAM(event, win32::kTrayIconId));
}
// A left click as the shell reports it in version 4: the button's press and release, then the
// click itself.
void trayClick(HWND w) {
    for (UINT event : {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT})
        trayEvent(w, event);
}

class FrontendTest : public Win32Program {
  protected:
    void expectEveryWindowMatchesItsDefinition();

    // Controls get their native windows when first shown: shows every control once, every
    // page of every tab control, and then what was showing before.
    void showEveryPage(WindowKind kind) {
        const auto& defs = ui::windowDef(kind).controls;
        std::vector<bool> wasVisible;
        std::vector<int> wasPage;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const CtlRef ref(kind, static_cast<int>(i));
            wasVisible.push_back(model().control(ref).visible);
            wasPage.push_back(model().currentPage(ref));
            model().setVisible(ref, true);
        }
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].kind != Kind::Tab) continue;
            const CtlRef tab(kind, static_cast<int>(i));
            for (int page = 0; page < static_cast<int>(defs[i].pages.size()); ++page)
                model().userSelectPage(tab, page);
            model().userSelectPage(tab, wasPage[i]);
        }
        for (std::size_t i = 0; i < defs.size(); ++i)
            model().setVisible(CtlRef(kind, static_cast<int>(i)), wasVisible[i]);
        pump();
    }
    void showEveryPage() {
        for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm})
            showEveryPage(kind);
    }
    // The control's native window, its tab page selected first as a user would.
    HWND onItsPage(CtlRef ctl) {
        const ui::ControlDef& d =
            ui::windowDef(ctl.window).controls[static_cast<std::size_t>(ctl.index)];
        if (d.parent >= 0) model().userSelectPage(CtlRef(ctl.window, d.parent), d.page);
        return hwnd(ctl);
    }
};

// The front end at 144 DPI, whatever the display's.
class FrontendAt144Dpi : public FrontendTest {
  protected:
    win32::Scale displayScale() override { return win32::Scale(144); }
};

// Every control at its defined place and size (scaled by the display's DPI), on the right
// parent, with the native class and caption of its kind; the window has its outer size.
TEST_F(FrontendTest, EveryWindowMatchesItsDefinition) {
    expectEveryWindowMatchesItsDefinition();
}

// At 144 DPI every place and size is 1.5 times the definition's, rounded to nearest.
TEST_F(FrontendAt144Dpi, EveryPlaceAndSizeIsOneAndAHalfTimesTheDefinition) {
    ASSERT_EQ(frontend->scale().dpi(), 144);
    RECT outer{};
    GetWindowRect(hwnd(WindowKind::Main), &outer);
    EXPECT_EQ(outer.right - outer.left, 581); // 387 x 1.5
    EXPECT_EQ(outer.bottom - outer.top, 408); // 272 x 1.5
    expectEveryWindowMatchesItsDefinition();
}

void FrontendTest::expectEveryWindowMatchesItsDefinition() {
    program->openWindow(WindowKind::Warning);
    program->openWindow(WindowKind::Alarm);
    showEveryPage();
    const win32::Scale& s = frontend->scale();
    for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
        const ui::WindowDef& def = ui::windowDef(kind);
        SCOPED_TRACE(def.name);
        HWND w = hwnd(kind);
        ASSERT_TRUE(w);
        RECT outer{};
        GetWindowRect(w, &outer);
        EXPECT_EQ(outer.right - outer.left, s.px(def.width));
        EXPECT_EQ(outer.bottom - outer.top, s.px(def.height));
        // Centred on the screen, to the pixel at 96 DPI and within rounding above it.
        EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - s.px(def.width)) / 2, 1);
        EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - s.px(def.height)) / 2, 1);
        EXPECT_EQ(win32::narrow(text(w)), Text(def.caption));

        for (std::size_t i = 0; i < def.controls.size(); ++i) {
            const ui::ControlDef& d = def.controls[i];
            SCOPED_TRACE(std::string(d.name));
            const CtlRef ref(kind, static_cast<int>(i));
            HWND h = hwnd(ref);
            if (d.kind == Kind::Timer) {
                EXPECT_FALSE(h);
                continue;
            }
            ASSERT_TRUE(h);
            HWND parent = d.parent < 0 ? w : hwnd(CtlRef(kind, d.parent));
            EXPECT_EQ(GetParent(h), parent);
            const RECT r = rectIn(h, parent);
            EXPECT_EQ(r.left, s.px(d.place.x));
            EXPECT_EQ(r.top, s.px(d.place.y));
            EXPECT_EQ(r.right - r.left, s.px(d.place.w));
            EXPECT_EQ(r.bottom - r.top, s.px(d.place.h));
            const std::wstring cls = className(h);
            switch (d.kind) {
            case Kind::Label:
                EXPECT_EQ(cls, L"Static");
                break;
            case Kind::Button:
            case Kind::Check:
            case Kind::Radio:
                EXPECT_EQ(cls, L"Button");
                break;
            case Kind::Edit:
                EXPECT_EQ(cls, L"Edit");
                break;
            case Kind::Tab:
                EXPECT_EQ(cls, WC_TABCONTROLW);
                break;
            case Kind::Timer:
                break;
            }
            // The model's caption: it starts as the definition's (held natively against the
            // definitions), and the clock line and the warning's count may have ticked since.
            if (d.kind != Kind::Tab && d.kind != Kind::Edit) {
                EXPECT_EQ(win32::narrow(text(h)), model().caption(ref));
            }
            HWND spin = frontend->spinHandle(ref);
            EXPECT_EQ(spin != nullptr, d.spin);
            if (spin) {
                // 18 pixels wide, as high as the box, outside the box's own width.
                const RECT sr = rectIn(spin, parent);
                EXPECT_EQ(sr.left, s.px(d.place.x + d.place.w));
                EXPECT_EQ(sr.top, s.px(d.place.y));
                EXPECT_EQ(sr.right - sr.left, s.px(18));
                EXPECT_EQ(sr.bottom - sr.top, s.px(d.place.h));
                EXPECT_EQ(className(spin), UPDOWN_CLASSW);
            }
        }
    }
}

TEST_F(FrontendTest, WindowAndControlStylesFollowTheDefinitions) {
    program->openWindow(WindowKind::Warning);
    program->openWindow(WindowKind::Alarm);
    showEveryPage();
    for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
        const ui::WindowDef& def = ui::windowDef(kind);
        SCOPED_TRACE(def.name);
        HWND w = hwnd(kind);
        EXPECT_EQ((style(w) & WS_MINIMIZEBOX) != 0, def.minimizeBox);
        EXPECT_EQ(style(w) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
        EXPECT_NE(style(w) & WS_SYSMENU, 0);
        EXPECT_EQ((exStyle(w) & WS_EX_TOPMOST) != 0, def.topmost);
        // Its own taskbar button and no owner, or owned by the invisible owner window.
        HWND owner = GetWindow(w, GW_OWNER);
        if (def.taskbarButton) {
            EXPECT_EQ(owner, nullptr);
            EXPECT_NE(exStyle(w) & WS_EX_APPWINDOW, 0);
        } else {
            EXPECT_EQ(owner, frontend->ownerHandle());
            EXPECT_FALSE(IsWindowVisible(owner));
        }
        EXPECT_TRUE(SendMessageW(w, WM_GETICON, ICON_SMALL, 0));

        for (std::size_t i = 0; i < def.controls.size(); ++i) {
            const ui::ControlDef& d = def.controls[i];
            SCOPED_TRACE(std::string(d.name));
            HWND h = hwnd(CtlRef(kind, static_cast<int>(i)));
            const LONG_PTR st = style(h);
            switch (d.kind) {
            case Kind::Check:
                EXPECT_EQ(st & BS_TYPEMASK, BS_CHECKBOX);
                break;
            case Kind::Radio:
                EXPECT_EQ(st & BS_TYPEMASK, BS_RADIOBUTTON);
                break;
            case Kind::Label:
                EXPECT_NE(st & SS_NOPREFIX, 0);
                break;
            case Kind::Edit:
                EXPECT_EQ((st & ES_MULTILINE) != 0, d.multiline);
                EXPECT_EQ((st & ES_AUTOHSCROLL) != 0, !d.multiline);
                EXPECT_EQ(st & (WS_VSCROLL | WS_HSCROLL), 0);
                EXPECT_EQ((st & ES_CENTER) != 0, d.centred);
                EXPECT_EQ((exStyle(h) & WS_EX_CLIENTEDGE) != 0, d.border == ui::Border::Sunken);
                EXPECT_EQ((exStyle(h) & WS_EX_STATICEDGE) != 0, d.border == ui::Border::Thin);
                break;
            default:
                break;
            }
        }
    }
}

int iconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

// Each window's large and small icon is an image of the size the system asks for at its DPI.
TEST_F(FrontendTest, WindowIconsHaveTheSystemsSizes) {
    program->openWindow(WindowKind::Warning);
    program->openWindow(WindowKind::Alarm);
    for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
        SCOPED_TRACE(ui::windowDef(kind).name);
        HWND w = hwnd(kind);
        const auto icon = [w](WPARAM which) {
            return reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, which, 0));
        };
        EXPECT_EQ(iconWidth(icon(ICON_BIG)), GetSystemMetrics(SM_CXICON));
        EXPECT_EQ(iconWidth(icon(ICON_SMALL)), GetSystemMetrics(SM_CXSMICON));
    }
}

// Siblings stack in the order of the definitions, the first topmost, each up-down just below
// its edit box, also when the pages' controls were made later than the rest.
TEST_F(FrontendTest, ControlsStackInDefinitionOrder) {
    showEveryPage(WindowKind::Main);
    const auto& defs = ui::windowDef(WindowKind::Main).controls;
    std::vector<HWND> parents = {hwnd(WindowKind::Main)};
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].kind == Kind::Tab)
            parents.push_back(hwnd(CtlRef(WindowKind::Main, static_cast<int>(i))));
    for (HWND parent : parents) {
        std::vector<HWND> expected;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const CtlRef ref(WindowKind::Main, static_cast<int>(i));
            HWND h = hwnd(ref);
            if (!h || GetParent(h) != parent) continue;
            expected.push_back(h);
            if (HWND spin = frontend->spinHandle(ref)) expected.push_back(spin);
        }
        std::vector<HWND> actual;
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            actual.push_back(c);
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(FrontendTest, StartsWithTheDefinedVisibility) {
    EXPECT_TRUE(IsWindowVisible(hwnd(WindowKind::Main)));
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::编辑框1))); // page 0 of 选择夹1
    EXPECT_TRUE(IsWindowVisible(frontend->spinHandle(MainCtl::编辑框1)));
    // What is not shown has no native window yet: the other pages, the hidden tab control
    // with its page, the hidden button.
    for (CtlRef notShown : {MainCtl::编辑框4, MainCtl::单选框1, MainCtl::编辑框8, MainCtl::选择夹2,
                            MainCtl::时, MainCtl::确定按钮}) {
        EXPECT_EQ(hwnd(notShown), nullptr);
    }
    EXPECT_EQ(frontend->spinHandle(MainCtl::编辑框4), nullptr);
}

// A control made when its page is first shown starts from the model's state as it is then.
TEST_F(FrontendTest, ControlsMadeLateShowTheModelsState) {
    model().userClick(MainCtl::单选框2);
    model().setText(MainCtl::编辑框4, "42");
    model().setVisible(MainCtl::标签4, false);
    model().userSelectPage(MainCtl::选择夹1, 1);
    pump();
    EXPECT_EQ(SendMessageW(hwnd(MainCtl::单选框1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(hwnd(MainCtl::单选框2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(text(hwnd(MainCtl::编辑框4)), L"42");
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::编辑框4)));
    EXPECT_TRUE(IsWindowVisible(frontend->spinHandle(MainCtl::编辑框4)));
    EXPECT_EQ(hwnd(MainCtl::标签4), nullptr); // marked hidden: still not needed
    model().setVisible(MainCtl::标签4, true);
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::标签4)));
    // Typing reaches the model from a late control as from any other.
    type(hwnd(MainCtl::编辑框4), "7");
    EXPECT_EQ(model().text(MainCtl::编辑框4), "7");
}

// Clicks on controls of a tab page reach the model through the tab control exactly once.
TEST_F(FrontendTest, ClicksOnTabPageControlsReachTheModelOnce) {
    HWND box = hwnd(MainCtl::选择框1);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(model().checked(MainCtl::选择框1));
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_FALSE(model().checked(MainCtl::选择框1));
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(FrontendTest, RadioGroupsAreTheModelsNotWindows) {
    SendMessageW(onItsPage(MainCtl::单选框2), BM_CLICK, 0, 0);
    for (auto [ctl, on] : {std::pair{MainCtl::单选框1, false},
                           {MainCtl::单选框2, true},
                           {MainCtl::单选框3, false}}) {
        EXPECT_EQ(model().checked(ctl), on);
        EXPECT_EQ(SendMessageW(hwnd(ctl), BM_GETCHECK, 0, 0) == BST_CHECKED, on);
    }
    // The handler of the mode radio button runs: the countdown page comes up.
    SendMessageW(hwnd(MainCtl::单选框_倒计时), BM_CLICK, 0, 0);
    EXPECT_TRUE(model().checked(MainCtl::单选框_倒计时));
    EXPECT_TRUE(model().checked(MainCtl::单选框2)); // another group: untouched
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::选择夹2)));
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::时)));
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::确定按钮)));
    EXPECT_FALSE(IsWindowVisible(hwnd(MainCtl::选择夹1)));
    SendMessageW(hwnd(MainCtl::单选框_指定时间), BM_CLICK, 0, 0);
    EXPECT_FALSE(model().checked(MainCtl::单选框_倒计时));
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::选择夹1)));
    EXPECT_FALSE(IsWindowVisible(hwnd(MainCtl::时)));
}

// The arrow keys move the focus within a run of radio buttons, which checks the one reached,
// through the model and its handlers; they never leave the group.
TEST_F(FrontendTest, ArrowKeysWorkRadioGroups) {
    auto keyDown = [this](HWND h, WPARAM vk) {
        PostMessageW(h, WM_KEYDOWN, vk, 1);
        pump();
    };
    SetForegroundWindow(hwnd(WindowKind::Main));
    SetFocus(hwnd(MainCtl::单选框_指定时间));
    keyDown(hwnd(MainCtl::单选框_指定时间), VK_UP); // 单选框_倒计时 comes first in the run
    EXPECT_EQ(GetFocus(), hwnd(MainCtl::单选框_倒计时));
    EXPECT_TRUE(model().checked(MainCtl::单选框_倒计时));
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::选择夹2))); // its handler ran
    keyDown(hwnd(MainCtl::单选框_倒计时), VK_DOWN);
    EXPECT_TRUE(model().checked(MainCtl::单选框_指定时间));
    EXPECT_FALSE(model().checked(MainCtl::单选框_倒计时));
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::选择夹1)));

    model().userSelectPage(MainCtl::选择夹1, 1);
    SetFocus(hwnd(MainCtl::单选框1)); // already checked: no click
    keyDown(hwnd(MainCtl::单选框1), VK_DOWN);
    EXPECT_EQ(GetFocus(), hwnd(MainCtl::单选框2));
    EXPECT_TRUE(model().checked(MainCtl::单选框2));
    EXPECT_FALSE(model().checked(MainCtl::单选框1));
    EXPECT_TRUE(model().checked(MainCtl::单选框_指定时间)); // the other group is untouched
    keyDown(hwnd(MainCtl::单选框2), VK_DOWN);               // wraps round within the run
    EXPECT_EQ(GetFocus(), hwnd(MainCtl::单选框3));
    EXPECT_TRUE(model().checked(MainCtl::单选框3));
}

TEST_F(FrontendTest, TypedCharactersPassTheModelsFilter) {
    struct Case {
        MainCtl box;
        const char* typed;
        const char* expected;
    };
    for (const Case& c : {Case{MainCtl::编辑框1, "1a2", "12"}, Case{MainCtl::编辑框3, "1a2", "1a2"},
                          Case{MainCtl::编辑框7, "-5x ", "-5"},
                          Case{MainCtl::编辑框_进程编辑框, "ab.exe", "ab.exe"}}) {
        SCOPED_TRACE(c.typed);
        HWND h = onItsPage(c.box);
        type(h, c.typed);
        EXPECT_EQ(win32::narrow(text(h)), c.expected);
        EXPECT_EQ(model().text(c.box), c.expected);
    }
    // Backspace is a control key and works in a digits-only box; back in the box, the caret
    // is where it was left.
    HWND h = onItsPage(MainCtl::编辑框1);
    SetFocus(h);
    SendMessageW(h, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(model().text(MainCtl::编辑框1), "1");
}

TEST_F(FrontendTest, PastedTextIsNotFiltered) {
    HWND h = hwnd(MainCtl::编辑框2);
    ASSERT_TRUE(OpenClipboard(hwnd(WindowKind::Main)));
    EmptyClipboard();
    const wchar_t pasted[] = L"a1\u79d2"; // a1秒
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    memcpy(GlobalLock(mem), pasted, sizeof pasted);
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
    SetFocus(h);
    SendMessageW(h, EM_SETSEL, 0, -1);
    SendMessageW(h, WM_PASTE, 0, 0);
    EXPECT_EQ(model().text(MainCtl::编辑框2), "a1" + gbk("秒"));
}

TEST_F(FrontendTest, SpinArrowsSetTheModelsTextSelectedAndFocused) {
    HWND edit = hwnd(MainCtl::编辑框2); // 0 to 59
    HWND spin = frontend->spinHandle(MainCtl::编辑框2);
    RECT r{};
    GetClientRect(spin, &r);
    model().setText(MainCtl::编辑框2, "59");
    click(spin, r.right / 2, r.bottom / 4); // the upper arrow
    EXPECT_EQ(model().text(MainCtl::编辑框2), "0");
    EXPECT_EQ(text(edit), L"0");
    EXPECT_EQ(GetFocus(), edit);
    DWORD from = 1, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 1u);
    click(spin, r.right / 2, r.bottom * 3 / 4); // the lower arrow
    EXPECT_EQ(model().text(MainCtl::编辑框2), "59");
    // The arrow keys in the box work the same arrows.
    SendMessageW(edit, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(model().text(MainCtl::编辑框2), "0");
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(text(edit), L"59");
}

TEST_F(FrontendTest, SelectingATabShowsItsPage) {
    HWND tab = hwnd(MainCtl::选择夹1);
    RECT item{};
    SendMessageW(tab, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    click(tab, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    EXPECT_EQ(model().currentPage(MainCtl::选择夹1), 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::编辑框8)));
    EXPECT_TRUE(IsWindowVisible(frontend->spinHandle(MainCtl::编辑框7)));
    EXPECT_FALSE(IsWindowVisible(hwnd(MainCtl::编辑框1)));
    EXPECT_FALSE(IsWindowVisible(frontend->spinHandle(MainCtl::编辑框1)));
    // From the keyboard: the left arrow on the focused tab strip.
    SetFocus(tab);
    SendMessageW(tab, WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(model().currentPage(MainCtl::选择夹1), 2);
    EXPECT_TRUE(IsWindowVisible(hwnd(MainCtl::编辑框_进程编辑框)));
    EXPECT_FALSE(IsWindowVisible(hwnd(MainCtl::编辑框8)));
}

TEST_F(FrontendTest, ModelChangesAreMirrored) {
    model().setCaption(MainCtl::标签7, gbk("倒计时"));
    EXPECT_EQ(text(hwnd(MainCtl::标签7)), L"\u5012\u8ba1\u65f6");
    model().setChecked(MainCtl::选择框5, 1);
    EXPECT_EQ(SendMessageW(hwnd(MainCtl::选择框5), BM_GETCHECK, 0, 0), BST_CHECKED);
    // A control marked visible on a page that is not showing stays hidden until its page is.
    model().setVisible(MainCtl::按钮_进程名保存, false);
    model().setVisible(MainCtl::按钮_进程名保存, true);
    EXPECT_FALSE(IsWindowVisible(hwnd(MainCtl::按钮_进程名保存)));
    model().setWindowCaption(WindowKind::Main, "abc");
    EXPECT_EQ(text(hwnd(WindowKind::Main)), L"abc");
}

TEST_F(FrontendTest, CloseBoxAndSessionEndHideMainWindowIntoTheNotificationArea) {
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(model().window(WindowKind::Main).trayShown);
    // A left click on the icon brings it back.
    trayClick(w);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_FALSE(IsWindowVisible(w));
}

// Windows marks a forced end critical and asks all the same: that one is let through, whatever
// else lParam holds, and the window stays; an unforced log-off or shut-down is still refused.
TEST_F(FrontendTest, AForcedSessionEndIsLetThroughAndAnUnforcedOneRefused) {
    HWND w = hwnd(WindowKind::Main);
    for (LPARAM lp : {LPARAM(ENDSESSION_CRITICAL), LPARAM(ENDSESSION_CRITICAL | ENDSESSION_LOGOFF),
                      LPARAM(ENDSESSION_CRITICAL | ENDSESSION_CLOSEAPP)}) {
        EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, lp), TRUE) << std::hex << lp;
        EXPECT_TRUE(IsWindowVisible(w)) << std::hex << lp;
    }
    for (LPARAM lp : {LPARAM(0), LPARAM(ENDSESSION_LOGOFF), LPARAM(ENDSESSION_CLOSEAPP)}) {
        EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, lp), FALSE) << std::hex << lp;
        EXPECT_FALSE(IsWindowVisible(w)) << std::hex << lp;
        trayClick(w);
        ASSERT_TRUE(IsWindowVisible(w));
    }
}

// WM_ENDSESSION's wParam reaches the program as said: the program's own power-off called off
// (FALSE) brings the refusal back; one that goes ahead (TRUE) keeps letting queries through.
TEST_F(FrontendTest, AnOwnPowerOffCalledOffIsRefusedAgain) {
    HWND w = hwnd(WindowKind::Main);
    program->ownSessionEnd(true);
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(w, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(w, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(SendMessageW(w, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_FALSE(IsWindowVisible(w));
}

// The notification area's icon is the file icon's group from the program's resources, its image
// chosen for the size the system asks for at its DPI and made at that size.
TEST_F(FrontendTest, TheTrayIconIsMadeFromTheFileIconsResources) {
    const ui::IconImages icons = frontend->trayIcon();
    ASSERT_EQ(icons.directory.size(), 6u + 5 * 14); // the group of five images
    const int size = GetSystemMetrics(SM_CXSMICON);
    const auto image = ui::iconImageFor(icons, size);
    ASSERT_TRUE(image.has_value());
    EXPECT_GE(image->width, size);
    EXPECT_EQ(static_cast<int>(reinterpret_cast<const BITMAPINFOHEADER*>(image->data)->biWidth),
              image->width);
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(model().window(WindowKind::Main).trayShown);
    EXPECT_EQ(iconWidth(reinterpret_cast<HICON>(model().window(WindowKind::Main).trayIcon)), size);
    trayClick(w);
}

TEST_F(FrontendTest, MinimiseHidesAndTheIconRestores) {
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(model().positionState(WindowKind::Main), 2);
    EXPECT_TRUE(model().window(WindowKind::Main).trayShown);
    trayClick(w);
    pump();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(model().positionState(WindowKind::Main), 0);
    EXPECT_FALSE(model().window(WindowKind::Main).trayShown);
}

// The icon from the keyboard (Win+B, then Enter or Space) is the same click as the mouse's; a
// click toggles the window once, though the shell reports the button's release as well.
TEST_F(FrontendTest, TheIconIsClickedByMouseOrKeyboardOnce) {
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(model().window(WindowKind::Main).trayShown);
    trayEvent(w, NIN_KEYSELECT);
    pump();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsIconic(w));
    SendMessageW(hwnd(MainCtl::按钮_隐藏), BM_CLICK, 0, 0);
    SendMessageW(w, WM_CLOSE, 0, 0); // hidden, with the icon
    ASSERT_TRUE(model().window(WindowKind::Main).trayShown);
    trayClick(w);
    EXPECT_TRUE(IsWindowVisible(w));
    trayClick(w);
    EXPECT_FALSE(IsWindowVisible(w));
    trayEvent(w, WM_LBUTTONUP); // a release alone is no click
    EXPECT_FALSE(IsWindowVisible(w));
    trayEvent(w, NIN_SELECT);
    EXPECT_TRUE(IsWindowVisible(w));
}

// The shell may report one Enter on the icon as NIN_KEYSELECT twice: the window toggles once.
TEST_F(FrontendTest, AKeyOnTheIconReportedTwiceTogglesTheWindowOnce) {
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(model().window(WindowKind::Main).trayShown);
    trayEvent(w, NIN_KEYSELECT);
    trayEvent(w, NIN_KEYSELECT);
    pump();
    EXPECT_TRUE(IsWindowVisible(w));
    trayClick(w); // a click is no repeat of the key
    EXPECT_FALSE(IsWindowVisible(w));
    trayEvent(w, NIN_KEYSELECT);
    trayEvent(w, NIN_KEYSELECT);
    EXPECT_TRUE(IsWindowVisible(w));
}

// What the shell is told: the icon's message, image and tip, and in version 4 that the tip is to
// be shown, which that version otherwise leaves out.
TEST(TrayIconData, AsksForTheTipAndVersion4) {
    HWND w = reinterpret_cast<HWND>(0x1234);
    HICON icon = reinterpret_cast<HICON>(0x5678);
    for (DWORD op : {DWORD(NIM_ADD), DWORD(NIM_MODIFY)}) {
        const NOTIFYICONDATAW nid = win32::trayIconData(op, w, icon, L"Kestrune\u8f6f\u4ef6");
        EXPECT_EQ(nid.cbSize, sizeof(NOTIFYICONDATAW)) << op;
        EXPECT_EQ(nid.hWnd, w) << op;
        EXPECT_EQ(nid.uID, win32::kTrayIconId) << op;
        EXPECT_EQ(nid.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP)) << op;
        EXPECT_EQ(nid.uCallbackMessage, win32::kMsgTray) << op;
        EXPECT_EQ(nid.hIcon, icon) << op;
        EXPECT_STREQ(nid.szTip, L"Kestrune\u8f6f\u4ef6") << op;
    }
    const NOTIFYICONDATAW version = win32::trayIconData(NIM_SETVERSION, w, icon, L"x");
    EXPECT_EQ(version.uVersion, UINT(NOTIFYICON_VERSION_4));
    EXPECT_EQ(version.uID, win32::kTrayIconId);
    EXPECT_EQ(version.hWnd, w);
    const NOTIFYICONDATAW removal = win32::trayIconData(NIM_DELETE, w, nullptr, L"");
    EXPECT_EQ(removal.uID, win32::kTrayIconId);
    EXPECT_EQ(removal.uFlags, 0u);
}

TEST_F(FrontendTest, UserMovesReachTheModelInDefinitionUnits) {
    HWND w = hwnd(WindowKind::Main);
    const win32::Scale& s = frontend->scale();
    SetWindowPos(w, nullptr, s.px(10), s.px(20), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(model().window(WindowKind::Main).x, 10);
    EXPECT_EQ(model().window(WindowKind::Main).y, 20);
}

// F9 arrives as WM_HOTKEY on MainWindow and reaches 标签5's feedback event, which shows it.
TEST_F(FrontendTest, HotkeyMessageShowsTheHiddenWindowThroughTheLabel) {
    ASSERT_EQ(program->vars().hotkeyId, 33001);
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(hwnd(MainCtl::按钮_隐藏), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(w));
    SendMessageW(w, WM_HOTKEY, 33001, MAKELPARAM(0, VK_F9));
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(FrontendTest, EscClosesAlarmWindowButNotMainWindow) {
    program->openWindow(WindowKind::Alarm);
    HWND alarm = hwnd(WindowKind::Alarm);
    ASSERT_TRUE(alarm);
    PostMessageW(hwnd(AlarmCtl::编辑框1), WM_KEYDOWN, VK_ESCAPE, 1);
    pump();
    EXPECT_FALSE(IsWindow(alarm));
    EXPECT_FALSE(model().alive(WindowKind::Alarm));
    PostMessageW(hwnd(MainCtl::编辑框1), WM_KEYDOWN, VK_ESCAPE, 1);
    pump();
    EXPECT_TRUE(IsWindowVisible(hwnd(WindowKind::Main)));
}

// Every box of several lines in every window, its page selected, the window in front.
std::vector<CtlRef> multilineBoxes() {
    std::vector<CtlRef> boxes;
    for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
        const auto& defs = ui::windowDef(kind).controls;
        for (std::size_t i = 0; i < defs.size(); ++i)
            if (defs[i].kind == Kind::Edit && defs[i].multiline)
                boxes.emplace_back(kind, static_cast<int>(i));
    }
    return boxes;
}

// Esc in a box of several lines does what Esc does in its window and nothing else: MainWindow
// keeps its tab control, its pages and its place on screen; AlarmWindow closes. Delivered
// through the loop and, once the box knows it is in a dialog, sent to the box directly.
TEST_F(FrontendTest, EscInABoxOfSeveralLinesDoesWhatEscDoesInItsWindow) {
    const std::vector<CtlRef> boxes = multilineBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const CtlRef& box : boxes) {
        for (bool sentDirectly : {false, true}) {
            SCOPED_TRACE(ui::windowDef(box.window).controls[box.index].name);
            SCOPED_TRACE(sentDirectly ? "sent" : "posted");
            if (!model().alive(box.window)) program->openWindow(box.window);
            HWND top = hwnd(box.window);
            HWND h = onItsPage(box);
            ASSERT_TRUE(h);
            SetForegroundWindow(top);
            SetFocus(h);
            type(h, "ab");
            PostMessageW(h, WM_KEYDOWN, VK_TAB, 1); // through the dialog keys: dialog mode
            pump();
            SetFocus(h);
            if (sentDirectly)
                SendMessageW(h, WM_KEYDOWN, VK_ESCAPE, 1);
            else
                PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 1);
            pump();
            if (ui::windowDef(box.window).escCloses) {
                // A key sent past the loop is no key press: whether it closes is not asked.
                if (!sentDirectly) {
                    EXPECT_FALSE(IsWindow(top));
                    EXPECT_FALSE(model().alive(box.window));
                }
            } else {
                EXPECT_TRUE(IsWindowVisible(top));
                EXPECT_TRUE(model().visible(box.window));
                EXPECT_EQ(model().text(box), "ab");
            }
            HWND tab = hwnd(MainCtl::选择夹1);
            EXPECT_TRUE(IsWindow(tab));
            EXPECT_TRUE(IsWindowVisible(hwnd(WindowKind::Main)));
            EXPECT_FALSE(model().window(WindowKind::Main).trayShown);
            // Every page is still there and still shows its controls.
            for (int page = 0; page < 4; ++page) {
                model().userSelectPage(MainCtl::选择夹1, page);
                pump();
                EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), page);
            }
            EXPECT_TRUE(IsWindowVisible(onItsPage(MainCtl::编辑框8)));
        }
    }
}

// Tab and Shift+Tab leave a box of several lines for another stop of the same window, and
// type nothing into it.
TEST_F(FrontendTest, TabLeavesABoxOfSeveralLines) {
    for (const CtlRef& box : multilineBoxes()) {
        for (bool shift : {false, true}) {
            SCOPED_TRACE(ui::windowDef(box.window).controls[box.index].name);
            SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
            if (!model().alive(box.window)) program->openWindow(box.window);
            HWND top = hwnd(box.window);
            HWND h = onItsPage(box);
            ASSERT_TRUE(h);
            pump();
            SetForegroundWindow(top);
            SetFocus(h);
            type(h, "ab");
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = shift ? 0x80 : 0;
            SetKeyboardState(keys);
            PostMessageW(h, WM_KEYDOWN, VK_TAB, 1);
            pump();
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
            HWND focus = GetFocus();
            EXPECT_NE(focus, h);
            EXPECT_TRUE(focus && IsChild(top, focus));
            EXPECT_TRUE(IsWindowVisible(focus));
            EXPECT_EQ(text(h), L"ab");
            EXPECT_EQ(model().text(box), "ab");
        }
    }
}

// Tab and Shift+Tab run the whole cycle of every window and page, in the order the core gives
// (reading order), each focus on a shown control, back round to the start.
TEST_F(FrontendTest, TabRunsTheWholeCycleOfEveryWindowAndPage) {
    struct State {
        const char* what;
        WindowKind kind;
        int page; // of 选择夹1, or -1 for the countdown mode
    };
    const State states[] = {{"page 0", WindowKind::Main, 0},      {"page 1", WindowKind::Main, 1},
                            {"page 2", WindowKind::Main, 2},      {"page 3", WindowKind::Main, 3},
                            {"countdown", WindowKind::Main, -1},  {"warning", WindowKind::Warning, 0},
                            {"alarm", WindowKind::Alarm, 0}};
    for (const State& st : states) {
        SCOPED_TRACE(st.what);
        if (!model().alive(st.kind)) program->openWindow(st.kind);
        if (st.kind == WindowKind::Main) {
            if (st.page >= 0) {
                model().userClick(MainCtl::单选框_指定时间);
                model().userSelectPage(MainCtl::选择夹1, st.page);
            } else {
                model().userClick(MainCtl::单选框_倒计时);
            }
        }
        pump();
        HWND top = hwnd(st.kind);
        std::vector<HWND> expected;
        for (int i : ui::tabOrder(model(), st.kind))
            expected.push_back(hwnd(CtlRef(st.kind, i)));
        ASSERT_GE(expected.size(), 2u);
        for (bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
            SetForegroundWindow(top);
            SetFocus(top);
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = forward ? 0 : 0x80;
            SetKeyboardState(keys);
            std::vector<HWND> seen;
            for (std::size_t n = 0; n <= expected.size(); ++n) {
                HWND focus = GetFocus();
                PostMessageW(focus ? focus : top, WM_KEYDOWN, VK_TAB, 1);
                pump();
                seen.push_back(GetFocus());
                EXPECT_TRUE(IsWindowVisible(GetFocus()));
            }
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
            std::vector<HWND> want = expected;
            if (!forward) std::reverse(want.begin(), want.end());
            want.push_back(want.front()); // round again
            EXPECT_EQ(seen, want);
        }
    }
}

// Text put into a box by another program, with no typing: the model has it, in every box.
TEST_F(FrontendTest, TextSetByAnotherProgramReachesTheModel) {
    program->openWindow(WindowKind::Alarm);
    for (WindowKind kind : {WindowKind::Main, WindowKind::Alarm}) { // WarningWindow has none
        showEveryPage(kind);
        const auto& defs = ui::windowDef(kind).controls;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].kind != Kind::Edit) continue;
            const CtlRef box(kind, static_cast<int>(i));
            SCOPED_TRACE(defs[i].name);
            HWND h = hwnd(box);
            ASSERT_TRUE(h);
            SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"12\u95f9\u949f"));
            EXPECT_EQ(model().text(box), "12" + gbk("闹钟"));
        }
    }
}

TEST_F(FrontendTest, QuitButtonEndsTheLoop) {
    HWND w = hwnd(WindowKind::Main);
    SendMessageW(hwnd(MainCtl::按钮1), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindow(w)); // deferred until the handler has returned
    MSG msg;
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            break;
        }
        DispatchMessageW(&msg);
    }
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(quit);
    EXPECT_TRUE(program->quitRequested());
}

} // namespace
} // namespace kestrune::test
