// The simulated window system, the program's front end: it records what the program does to
// its windows, the notification area, icons, hotkeys and message boxes, and runs the message
// loop, delivering posted requests and timer ticks in order on the simulated clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/sim/sim_calls.h"
#include "platform/sim/sim_clock.h"
#include "ui/frontend.h"
#include "ui/input.h"
#include "ui/model.h"

namespace kestrune::sim {

struct TrayCall {
    ui::TrayOp op;
    Text tip;
};

struct MessageBoxCall {
    Text text;
    Text caption;
};

class SimWindows : public ui::Frontend {
  public:
    SimWindows(SimClock& clock, CallLog& calls) : clock_(clock), calls_(calls) {}
    SimWindows(const SimWindows&) = delete;
    SimWindows& operator=(const SimWindows&) = delete;

    void attach(ui::Model* model, ui::InputSink* sink) {
        model_ = model;
        sink_ = sink;
    }

    // --- The message loop ---
    // Runs for this long: posted requests first, then due timer ticks in order.
    void advanceMs(std::int64_t ms);
    void advance(double seconds) { advanceMs(static_cast<std::int64_t>(seconds * 1000.0)); }
    // Both clocks move on, but nothing is delivered: a stalled program, or a computer asleep.
    // Overdue timers then tick once each (late ticks are coalesced).
    void stallMs(std::int64_t ms) { clock_.pass(ms); }
    // Delivers posted requests only.
    void pump();
    // Every tick comes this much after it is due (the next is due a period after it came).
    std::int64_t lateMs = 0;
    std::uint64_t ticksDelivered = 0;
    std::map<std::pair<int, int>, std::int64_t> timerDue; // (window, control) -> due ms
    bool quitCalled = false;

    // --- Message boxes: shown by the platform, modal over the loop ---
    void messageBox(const Text& text, const Text& caption);
    std::vector<MessageBoxCall> messageBoxes;
    std::function<void(SimWindows&)> onMessageBox; // runs while the box is shown
    int boxesOpen = 0;
    // Runs after each message the top-level loop has dispatched (a posted request, a tick),
    // never inside a box's own loop: where the program carries out the plans it queued.
    std::function<void()> afterDispatch;
    void dispatched() {
        if (boxesOpen == 0 && afterDispatch) afterDispatch();
    }

    // --- What the program did, and faults ---
    bool windowCreationFails = false;
    std::optional<ui::CtlRef> focus;
    int activations = 0;
    std::vector<TrayCall> trayCalls;
    int iconSize = 16; // the notification area's icon size at the display's scale
    // The notification area's icon as an .ico file (res/tray.ico unless set before it is
    // first shown); handed to the program as a resource group, as Windows holds it.
    std::vector<std::uint8_t> trayIco;
    bool iconCreationFails = false;
    std::set<OsHandle> liveIcons;
    struct IconRequest {
        int width, height;
        int imageWidth; // of the image the icon was made from, by its bitmap header
    };
    std::vector<IconRequest> iconRequests;
    std::map<int, unsigned> hotkeys; // registered: identifier -> virtual key
    bool hotkeyRefused = false;

    // --- Frontend ---
    int screenWidth() override { return 1280; }
    int screenHeight() override { return 800; }
    int smallIconSize() override { return iconSize; }
    ui::IconImages trayIcon() override;
    bool createWindow(ui::WindowKind kind) override;
    void destroyWindow(ui::WindowKind kind) override;
    void showWindow(ui::WindowKind kind, bool visible) override {
        if (visible) ++timesShown[static_cast<int>(kind)];
    }
    int timesShown[ui::kWindowKinds] = {}; // the window put on screen, by kind
    void applyPlacement(ui::WindowKind) override {}
    void activateWindow(ui::WindowKind) override { ++activations; }
    void windowCaptionChanged(ui::WindowKind) override {}
    void controlChanged(ui::CtlRef, ui::Prop) override {}
    void focusAndSelectAll(ui::CtlRef edit) override { focus = edit; }
    void startTimer(ui::CtlRef timer, int periodMs) override;
    void stopTimer(ui::CtlRef timer) override;
    void postDestroy(ui::WindowKind kind) override { posted_.push_back(kind); }
    void quit() override { quitCalled = true; }
    OsHandle createIcon(const std::uint8_t* image, std::size_t size, int width,
                        int height) override;
    void destroyIcon(OsHandle icon) override { liveIcons.erase(icon); }
    bool notifyIcon(ui::TrayOp op, ui::WindowKind kind, OsHandle icon, const char* tip) override;
    bool registerHotKey(ui::WindowKind kind, int id, unsigned modifiers, unsigned vk) override;
    void setSessionEndBlockReason(ui::WindowKind kind, const char* reason) override;
    void sendToLabel(ui::CtlRef label, std::intptr_t a, std::intptr_t b) override;

  private:
    void deliverTick(std::pair<int, int> timer);

    std::vector<std::uint8_t> trayGroup_;
    std::vector<std::vector<std::uint8_t>> trayImages_;

    SimClock& clock_;
    CallLog& calls_;
    ui::Model* model_ = nullptr;
    ui::InputSink* sink_ = nullptr;
    std::vector<ui::WindowKind> posted_;
    std::int64_t timerSeq_ = 0;
    std::map<std::pair<int, int>, std::int64_t> timerOrder_;
    std::map<std::pair<int, int>, int> timerPeriod_;
    OsHandle nextIcon_ = 0x30000;
};

} // namespace kestrune::sim
