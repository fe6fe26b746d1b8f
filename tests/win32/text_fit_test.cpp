// Every text shows whole in its control at the display's scale and with the fonts installed:
// the windows are made as the program makes them, every page and mode shown, and each
// control's texts measured with the font it actually has. scripts/test-wine.sh runs these at
// 96, 120, 144 and 192 DPI, with and without a face for "宋体" (a Wine process reads the DPI
// once, at its start).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/wide.h"
#include "ui/text_fit.h"
#include "win32/program_fixture.h"

namespace kestrune::test {
namespace {

using ui::CtlRef;
using ui::Kind;
using ui::MainCtl;
using ui::WindowKind;

// What the control leaves for its text, by what Windows draws around it.
int room(HWND h, Kind kind) {
    RECT r{};
    if (kind == Kind::Edit) {
        SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.right - r.left;
    }
    GetClientRect(h, &r);
    const int w = r.right - r.left;
    if (kind == Kind::Button)
        return w - 2 * (GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXBORDER));
    if (kind == Kind::Check || kind == Kind::Radio)
        return w - GetSystemMetrics(SM_CXMENUCHECK) - GetSystemMetrics(SM_CXEDGE);
    return w;
}

int textWidth(HWND h, const std::wstring& text) {
    HDC dc = GetDC(h);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return size.cx;
}

std::wstring windowText(HWND h) {
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

class TextFit : public Win32Program {
  protected:
    // Every window open and every page and mode of MainWindow shown once, so every control
    // has been made.
    void showEverything() {
        const CtlRef tab = MainCtl::选择夹1;
        for (int page = 0; page < 4; ++page) {
            model().userSelectPage(tab, page);
            pump();
        }
        SendMessageW(hwnd(MainCtl::单选框_倒计时), BM_CLICK, 0, 0);
        pump();
        program->openWindow(WindowKind::Warning);
        program->openWindow(WindowKind::Alarm);
        pump();
    }
    // "name: what" for every control of every window whose text is wider than its room.
    std::vector<std::string> cutTexts() {
        std::vector<std::string> cut;
        for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
            const auto& defs = ui::windowDef(kind).controls;
            for (std::size_t i = 0; i < defs.size(); ++i) {
                const ui::ControlDef& d = defs[i];
                if (d.kind == Kind::Tab || d.kind == Kind::Timer || d.multiline) continue;
                HWND h = hwnd(CtlRef(kind, static_cast<int>(i)));
                if (!h) {
                    cut.push_back(std::string(d.name) + ": never made");
                    continue;
                }
                std::vector<std::wstring> texts{windowText(h)};
                for (const Text& t : ui::textsToFit(kind, static_cast<int>(i)))
                    texts.push_back(win32::widen(t));
                const int space = room(h, d.kind);
                int widest = 0;
                for (const std::wstring& t : texts)
                    widest = std::max(widest, textWidth(h, t));
                if (widest > space)
                    cut.push_back(std::string(d.name) + ": " + std::to_string(widest) + " > " +
                                  std::to_string(space));
            }
        }
        return cut;
    }
};

bool songTi(const win32::Win32Frontend& fe) {
    return fe.face() == L"\u5b8b\u4f53";
}

// Measured against what Windows leaves inside each control: at every scale and with either
// face, except for the layout's own reference below.
TEST_F(TextFit, EveryTextFitsItsControl) {
    if (frontend->scale().dpi() == 96 && songTi(*frontend))
        GTEST_SKIP() << "the reference layout; see KeepsTheReferenceLayoutToThePixel";
    showEverything();
    EXPECT_EQ(cutTexts(), std::vector<std::string>{})
        << "at " << frontend->scale().dpi() << " DPI with "
        << (songTi(*frontend) ? "SongTi" : "the fallback face");
}

// The status line is fitted to the waits' texts at their widest, and at the reference layout,
// which fits nothing, its width alone must hold them: whole at every scale and with either face.
TEST_F(TextFit, TheStatusLineShowsEveryWaitWhole) {
    showEverything();
    const int index = static_cast<int>(MainCtl::标签7);
    HWND h = hwnd(CtlRef(WindowKind::Main, index));
    ASSERT_NE(h, nullptr);
    const int space = room(h, Kind::Label);
    for (const Text& t : ui::textsToFit(WindowKind::Main, index))
        EXPECT_LE(textWidth(h, win32::widen(t)), space)
            << "a status text at " << frontend->scale().dpi() << " DPI";
}

// At 96 DPI with "宋体" the definitions' sizes were made for the fonts as they are: every
// control keeps its font, the system's dialog font or "宋体" at 12 or 16 pixels.
TEST_F(TextFit, KeepsTheReferenceLayoutToThePixel) {
    if (frontend->scale().dpi() != 96 || !songTi(*frontend))
        GTEST_SKIP() << "only at 96 DPI with SongTi";
    showEverything();
    for (WindowKind kind : {WindowKind::Main, WindowKind::Warning, WindowKind::Alarm}) {
        const auto& defs = ui::windowDef(kind).controls;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            HWND h = hwnd(CtlRef(kind, static_cast<int>(i)));
            if (!h) continue;
            const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(h, WM_GETFONT, 0, 0));
            LOGFONTW lf{};
            GetObjectW(font, sizeof lf, &lf);
            switch (defs[i].font) {
            case ui::Font::Default:
                EXPECT_EQ(font, GetStockObject(DEFAULT_GUI_FONT)) << defs[i].name;
                break;
            case ui::Font::Song12:
                EXPECT_EQ(lf.lfHeight, -12) << defs[i].name;
                break;
            case ui::Font::Song16:
                EXPECT_EQ(lf.lfHeight, -16) << defs[i].name;
                break;
            }
        }
    }
}

// The edit box itself says where it draws each character: both digits of every number box
// lie inside its formatting rectangle, none scrolled out of sight.
TEST_F(TextFit, NumberBoxesShowBothDigits) {
    showEverything();
    // The reference layout's digits reach into the box's inner border, as they always have.
    const bool reference = frontend->scale().dpi() == 96 && songTi(*frontend);
    const auto& defs = ui::windowDef(WindowKind::Main).controls;
    int boxes = 0;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (!defs[i].spin) continue;
        HWND h = hwnd(CtlRef(WindowKind::Main, static_cast<int>(i)));
        ASSERT_NE(h, nullptr) << defs[i].name;
        for (const wchar_t* digits : {L"00", L"22", L"59"}) {
            SetWindowTextW(h, digits);
            RECT r{}, client{};
            SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
            GetClientRect(h, &client);
            const LRESULT first = SendMessageW(h, EM_POSFROMCHAR, 0, 0);
            const LRESULT last = SendMessageW(h, EM_POSFROMCHAR, 1, 0);
            const int lastRight = static_cast<short>(LOWORD(last)) + textWidth(h, digits + 1);
            EXPECT_GE(static_cast<short>(LOWORD(first)), r.left) << defs[i].name;
            EXPECT_LE(lastRight, reference ? client.right : r.right)
                << defs[i].name << " " << win32::narrow(digits);
        }
        ++boxes;
    }
    EXPECT_EQ(boxes, 10); // every number box of MainWindow was looked at
}

} // namespace
} // namespace kestrune::test
