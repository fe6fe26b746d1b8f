// What the control model asks of a window system. The Win32 front end creates native windows
// and mirrors the model onto them; the simulated one only records. Neither decides behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "ui/definitions.h"
#include "ui/ico.h"

namespace kestrune::ui {

enum class Prop : std::uint8_t { Caption, Checked, Visible, Page, SpinRange };

enum class TrayOp : std::uint8_t { Add, Modify, Delete };

class Frontend {
  public:
    virtual ~Frontend() = default;

    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;

    // Windows. createWindow builds the window and all its controls from the model's current
    // state, hidden; the others mirror one change of the model's window state.
    virtual bool createWindow(WindowKind kind) = 0;
    virtual void destroyWindow(WindowKind kind) = 0;
    virtual void showWindow(WindowKind kind, bool visible) = 0; // in its present state
    virtual void applyPlacement(WindowKind kind) = 0;           // normal place or minimised
    virtual void activateWindow(WindowKind kind) = 0;
    virtual void windowCaptionChanged(WindowKind kind) = 0;

    // Controls.
    virtual void controlChanged(CtlRef ctl, Prop what) = 0;
    virtual void focusAndSelectAll(CtlRef edit) = 0;
    virtual void startTimer(CtlRef timer, int periodMs) = 0; // first tick one period later
    virtual void stopTimer(CtlRef timer) = 0;

    // The event loop. A destroy request is delivered back to the program after the running
    // handler has returned; quit ends the loop.
    virtual void postDestroy(WindowKind kind) = 0;
    virtual void quit() = 0;

    // Notification area and hotkey.
    virtual OsHandle createIcon(const std::uint8_t* image, std::size_t size, int width,
                                int height) = 0; // 0 on failure
    virtual void destroyIcon(OsHandle icon) = 0;
    virtual bool notifyIcon(TrayOp op, WindowKind kind, OsHandle icon, const char* tip) = 0;
    // The pink clock of the notification area, whose image is chosen by size.
    virtual IconImages trayIcon() = 0;
    // The size of a notification-area icon at the display's scale, in pixels.
    virtual int smallIconSize() { return 16; }
    virtual bool registerHotKey(WindowKind kind, int id, unsigned modifiers, unsigned vk) = 0;
    // The reason Windows lists beside the window while it refuses the end of the session
    // (GBK); null removes it.
    virtual void setSessionEndBlockReason(WindowKind kind, const char* reason) = 0;
    // Sends the label's private message synchronously; the label raises its feedback event.
    virtual void sendToLabel(CtlRef label, std::intptr_t a, std::intptr_t b) = 0;
};

} // namespace kestrune::ui
