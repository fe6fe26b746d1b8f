// The colours every text is drawn in: set together with its background, and the system's own
// when a high-contrast theme is on.
#include <windows.h>

#include <vector>

#include "win32/api_spy.h"
#include "win32/program_fixture.h"

namespace kestrune::test {
namespace {

using ui::CtlRef;
using ui::Kind;
using ui::MainCtl;
using ui::WarningCtl;
using ui::WindowKind;

constexpr COLORREF kGreen = RGB(128, 224, 0);

// What a control's WM_CTLCOLORSTATIC leaves in a DC whose colours start as a colour no control
// uses, and the brush it answers.
struct Colours {
    COLORREF text, back;
    int mode;
    HBRUSH brush;
};
constexpr COLORREF kUnset = RGB(255, 0, 255);

Colours coloursOf(HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, kUnset);
    SetBkColor(dc, kUnset);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(control)));
    Colours c{GetTextColor(dc), GetBkColor(dc), GetBkMode(dc), brush};
    DeleteDC(dc);
    return c;
}

// The colour a window's WM_ERASEBKGND paints.
COLORREF backgroundOf(HWND window) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF c = GetPixel(dc, 4, 4);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return c;
}

class ColoursTest : public Win32Program {
  protected:
    ApiSpy spy;

    // Every label, check box and radio button, each on its page.
    std::vector<CtlRef> texts() {
        program->openWindow(WindowKind::Warning);
        program->openWindow(WindowKind::Alarm);
        std::vector<CtlRef> out;
        for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
            const auto& defs = ui::windowDef(kind).controls;
            for (std::size_t i = 0; i < defs.size(); ++i)
                if (defs[i].kind == Kind::Label || defs[i].kind == Kind::Check ||
                    defs[i].kind == Kind::Radio)
                    out.emplace_back(kind, static_cast<int>(i));
        }
        return out;
    }
    HWND shown(CtlRef ctl) {
        const ui::ControlDef& d = ui::windowDef(ctl.window).controls[ctl.index];
        model().setVisible(ctl, true);
        if (d.parent >= 0) {
            const CtlRef tab(ctl.window, d.parent);
            model().setVisible(tab, true);
            model().userSelectPage(tab, d.page);
        }
        pump();
        return hwnd(ctl);
    }
    void themeChanged() {
        for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm})
            if (HWND h = hwnd(kind)) SendMessageW(h, WM_SYSCOLORCHANGE, 0, 0);
    }
};

// Each text gets its colour with its background, so none is ever drawn in a colour left in the
// DC from before (black on a black page); on the green, black.
TEST_F(ColoursTest, EveryTextGetsItsColourWithItsBackground) {
    for (bool highContrast : {false, true}) {
        spy.highContrast(highContrast);
        themeChanged();
        for (const CtlRef& ctl : texts()) {
            const ui::ControlDef& d = ui::windowDef(ctl.window).controls[ctl.index];
            SCOPED_TRACE(ui::windowDef(ctl.window).name);
            SCOPED_TRACE(d.name);
            SCOPED_TRACE(highContrast ? "high contrast" : "normal");
            const Colours c = coloursOf(shown(ctl));
            EXPECT_NE(c.text, kUnset);
            EXPECT_TRUE(c.brush);
            if (c.mode == OPAQUE) {
                EXPECT_NE(c.back, kUnset);
                EXPECT_NE(c.text, c.back);
            }
            if (d.greenBackground && !highContrast) {
                EXPECT_EQ(c.back, kGreen);
                EXPECT_EQ(c.text, RGB(0, 0, 0));
            }
        }
    }
}

// With a high-contrast theme on, the green gives way to the system's colours, on the windows and
// on the controls that stand on the green; switched off again, the green is back.
TEST_F(ColoursTest, HighContrastDrawsWithTheSystemsColours) {
    program->openWindow(WindowKind::Warning);
    const std::vector<CtlRef> green = {CtlRef(MainCtl::标签2), CtlRef(MainCtl::单选框_指定时间),
                                       CtlRef(WarningCtl::标签1)};
    spy.highContrast(true);
    themeChanged();
    for (WindowKind kind : {WindowKind::Main, WindowKind::Warning})
        EXPECT_EQ(backgroundOf(hwnd(kind)), GetSysColor(COLOR_BTNFACE));
    for (const CtlRef& ctl : green) {
        SCOPED_TRACE(ui::windowDef(ctl.window).controls[ctl.index].name);
        const Colours c = coloursOf(hwnd(ctl));
        EXPECT_EQ(c.brush, GetSysColorBrush(COLOR_BTNFACE));
        EXPECT_EQ(c.back, GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(c.text, GetSysColor(COLOR_BTNTEXT));
    }
    spy.highContrast(false);
    themeChanged();
    EXPECT_EQ(backgroundOf(hwnd(WindowKind::Main)), kGreen);
    EXPECT_EQ(coloursOf(hwnd(MainCtl::标签2)).back, kGreen);
}

} // namespace
} // namespace kestrune::test
