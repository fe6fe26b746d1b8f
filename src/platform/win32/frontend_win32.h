// The Win32 front end: native windows and controls that mirror the control model, and the
// translation of user input into model and program calls. It decides nothing itself; the
// native notifications that its own rendering causes are kept from reaching the model.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "platform/win32/dpi.h"
#include "platform/win32/hand_over.h"
#include "ui/frontend.h"
#include "ui/input.h"
#include "ui/model.h"

namespace kestrune::win32 {

class Win32Frontend final : public ui::Frontend {
  public:
    explicit Win32Frontend(HINSTANCE instance);
    ~Win32Frontend() override;
    Win32Frontend(const Win32Frontend&) = delete;
    Win32Frontend& operator=(const Win32Frontend&) = delete;

    // Registers the window classes, loads the common controls and fonts and creates the
    // invisible owner of the program's windows. False when any of it failed.
    bool init(Scale scale);
    // The model it mirrors and the program that takes its input.
    void attach(ui::Model& model, ui::InputSink& sink) {
        model_ = &model;
        sink_ = &sink;
    }
    template <class Program> void attach(Program& program) { attach(program.model(), program); }

    // For the message loop: keyboard handling that precedes dispatch (Esc, Tab and the
    // dialog keys). True when the message has been handled.
    bool preTranslate(MSG& msg);
    // The one event loop of the one thread, until the program quits; afterDispatch runs after
    // each message it has dispatched (never inside a handler or a message box's own loop).
    void runMessageLoop(void (*afterDispatch)(void*) = nullptr, void* context = nullptr);
    // Later starts' command lines come through this pipe; the owner takes their nudge.
    void takeHandOvers(HandOverServer& server);

    // ui::Frontend
    int screenWidth() override;
    int screenHeight() override;
    bool createWindow(ui::WindowKind kind) override;
    void destroyWindow(ui::WindowKind kind) override;
    void showWindow(ui::WindowKind kind, bool visible) override;
    void applyPlacement(ui::WindowKind kind) override;
    void activateWindow(ui::WindowKind kind) override;
    void windowCaptionChanged(ui::WindowKind kind) override;
    void controlChanged(ui::CtlRef ctl, ui::Prop what) override;
    void focusAndSelectAll(ui::CtlRef edit) override;
    void startTimer(ui::CtlRef timer, int periodMs) override;
    void stopTimer(ui::CtlRef timer) override;
    void postDestroy(ui::WindowKind kind) override;
    void quit() override;
    OsHandle createIcon(const std::uint8_t* image, std::size_t size, int width,
                        int height) override;
    void destroyIcon(OsHandle icon) override;
    bool notifyIcon(ui::TrayOp op, ui::WindowKind kind, OsHandle icon, const char* tip) override;
    int smallIconSize() override { return GetSystemMetrics(SM_CXSMICON); }
    ui::IconImages trayIcon() override;
    bool registerHotKey(ui::WindowKind kind, int id, unsigned modifiers, unsigned vk) override;
    void setSessionEndBlockReason(ui::WindowKind kind, const char* reason) override;
    void sendToLabel(ui::CtlRef label, std::intptr_t a, std::intptr_t b) override;

    // Native handles, for the program's own use and for tests; null when not created. A
    // control is created when it is first shown.
    HWND windowHandle(ui::WindowKind kind) const { return win(kind).hwnd; }
    HWND controlHandle(ui::CtlRef ctl) const;
    HWND spinHandle(ui::CtlRef edit) const;
    HWND ownerHandle() const { return owner_; }
    const Scale& scale() const { return scale_; }
    // The face the fonts use: "宋体" where it is installed, else a Chinese face every Windows
    // has.
    const std::wstring& face() const { return face_; }

  private:
    struct NativeWindow {
        HWND hwnd = nullptr;
        std::vector<HWND> controls; // by definition index; null for timers
        std::vector<HWND> spins;    // the up-down beside an edit box, else null
        HWND lastFocus = nullptr;   // given back when the window is activated again
        bool topmostUntilActive = false; // shown while the foreground was refused
        bool trayAdded = false;
        bool trayVersion4 = false; // the shell reports the icon's events in version 4
        HICON trayIcon = nullptr;
        std::wstring trayTip;
        std::vector<HBRUSH> pageBrushes; // by tab control index, once painted
    };

    // Counts the front end's own changes to native windows; while above zero, the native
    // notifications they cause (EN_CHANGE, moves, minimise) are not user input.
    class Rendering {
      public:
        explicit Rendering(Win32Frontend& fe) : fe_(fe) { ++fe_.rendering_; }
        ~Rendering() { --fe_.rendering_; }
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;

      private:
        Win32Frontend& fe_;
    };

    NativeWindow& win(ui::WindowKind kind) { return windows_[static_cast<std::size_t>(kind)]; }
    const NativeWindow& win(ui::WindowKind kind) const {
        return windows_[static_cast<std::size_t>(kind)];
    }
    bool kindOf(HWND top, ui::WindowKind& kind) const;
    bool controlOf(ui::WindowKind kind, HWND child, int& index) const;
    bool spinOf(ui::WindowKind kind, HWND spin, int& index) const;
    // The window and definition index of a control's native handle.
    bool locate(HWND child, ui::CtlRef& ref) const;

    void createControls(ui::WindowKind kind);
    void createShownControls(ui::WindowKind kind);
    HWND createControl(ui::WindowKind kind, int index, HWND parent);
    void orderControls(ui::WindowKind kind);
    void syncVisibility(ui::WindowKind kind);
    bool shownNatively(ui::CtlRef ctl) const;
    HFONT fontFor(ui::Font font) const;
    HFONT fontOfHeight(ui::Font font, int height);
    HFONT fittedFont(ui::CtlRef ctl, HWND h);
    RECT normalRect(ui::WindowKind kind) const;
    void loadFileIcons();

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(ui::WindowKind kind, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT onCommand(ui::WindowKind kind, HWND hwnd, WPARAM wp, LPARAM lp);
    LRESULT onNotify(ui::WindowKind kind, HWND hwnd, WPARAM wp, LPARAM lp);
    LRESULT onColour(ui::WindowKind kind, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool appThemed();
    bool highContrast();
    HBRUSH pageBrush(ui::WindowKind kind, int tab);
    void dropPageBrushes(ui::WindowKind kind);
    void onWindowMoved(ui::WindowKind kind, HWND hwnd);
    void bringToUser(ui::WindowKind kind, HWND hwnd);
    void activatedByUser(ui::WindowKind kind, HWND hwnd);
    void reAddTrayIcons();
    // NIM_ADD also asks for version 4 and says in *version4 whether the shell speaks it.
    static bool trayNotify(DWORD op, HWND hwnd, HICON icon, const std::wstring& tip,
                           bool* version4 = nullptr);

    static LRESULT editProc(HWND, UINT, WPARAM, LPARAM, void* data);
    static LRESULT labelProc(HWND, UINT, WPARAM, LPARAM, void* data);
    static LRESULT radioProc(HWND, UINT, WPARAM, LPARAM, void* data);
    void radioArrow(ui::CtlRef from, ui::ArrowKey key);
    void tabFrom(ui::WindowKind kind, bool forward);

    HINSTANCE instance_;
    Scale scale_;
    ui::Model* model_ = nullptr;
    ui::InputSink* sink_ = nullptr;
    HandOverServer* handOver_ = nullptr;
    HWND owner_ = nullptr;
    std::wstring face_;
    HFONT defaultFont_ = nullptr; // the system's, unless its face had to be replaced
    bool ownDefaultFont_ = false;
    HFONT song12_ = nullptr;
    HFONT song16_ = nullptr;
    struct SmallerFont {
        ui::Font font;
        int height;
        HFONT handle;
    };
    std::vector<SmallerFont> smallerFonts_; // made for texts that the scaled size cuts
    HBRUSH green_ = nullptr;
    HICON programIcon_ = nullptr; // ICON_BIG
    HICON fileIcon_ = nullptr;
    HICON programIconSmall_ = nullptr; // ICON_SMALL
    HICON fileIconSmall_ = nullptr;
    UINT taskbarCreated_ = 0;
    int rendering_ = 0;
    int themed_ = -1; // IsAppThemed's answer; -1 until asked after the latest theme change
    int highContrast_ = -1; // likewise, whether a high-contrast theme is on
    HWND focusingRadio_ = nullptr; // a radio button taking the focus: its BN_CLICKED is not a click
    std::array<NativeWindow, ui::kWindowKinds> windows_{};
};

} // namespace kestrune::win32
