#include "platform/sim/sim_windows.h"

#include <algorithm>
#include <climits>
#include <string>

namespace kestrune::sim {

void SimWindows::pump() {
    while (!posted_.empty()) {
        const ui::WindowKind kind = posted_.front();
        posted_.erase(posted_.begin());
        if (sink_) sink_->input({ui::Input::Destroyed, kind});
    }
}

void SimWindows::deliverTick(std::pair<int, int> timer) {
    ++ticksDelivered;
    if (model_)
        model_->timerTick(
            ui::CtlRef(static_cast<ui::WindowKind>(timer.first), timer.second));
}

void SimWindows::advanceMs(std::int64_t ms) {
    const std::int64_t target = clock_.monotonicMs() + std::max<std::int64_t>(ms, 0);
    for (;;) {
        pump();
        if (quitCalled) break;
        // The earliest due timer; ties go to the one started first.
        std::pair<int, int> next{};
        std::int64_t when = INT64_MAX;
        for (const auto& [key, due] : timerDue) {
            const std::int64_t at = std::max(due + lateMs, clock_.monotonicMs());
            if (at < when || (at == when && timerOrder_[key] < timerOrder_[next])) {
                when = at;
                next = key;
            }
        }
        if (when > target) break;
        clock_.pass(when - clock_.monotonicMs());
        timerDue[next] = when + timerPeriod_[next];
        deliverTick(next);
    }
    if (clock_.monotonicMs() < target) clock_.pass(target - clock_.monotonicMs());
    pump();
}

void SimWindows::startTimer(ui::CtlRef timer, int periodMs) {
    const std::pair<int, int> key{static_cast<int>(timer.window), timer.index};
    timerDue[key] = clock_.monotonicMs() + periodMs;
    timerPeriod_[key] = periodMs;
    timerOrder_[key] = ++timerSeq_;
}

void SimWindows::stopTimer(ui::CtlRef timer) {
    const std::pair<int, int> key{static_cast<int>(timer.window), timer.index};
    timerDue.erase(key);
    timerPeriod_.erase(key);
}

void SimWindows::messageBox(const Text& text, const Text& caption) {
    messageBoxes.push_back({text, caption});
    calls_.push_back("MessageBox");
    if (onMessageBox) onMessageBox(*this);
}

bool SimWindows::createWindow(ui::WindowKind kind) {
    calls_.push_back(std::string("CreateWindow ") + std::string(ui::windowDef(kind).name));
    return !windowCreationFails;
}

void SimWindows::destroyWindow(ui::WindowKind kind) {
    calls_.push_back(std::string("DestroyWindow ") + std::string(ui::windowDef(kind).name));
}

OsHandle SimWindows::createIcon(const std::uint8_t*, std::size_t, int width, int height) {
    iconRequests.push_back({width, height});
    if (iconCreationFails) return 0;
    const OsHandle h = ++nextIcon_;
    liveIcons.insert(h);
    return h;
}

bool SimWindows::notifyIcon(ui::TrayOp op, ui::WindowKind, OsHandle, const char* tip) {
    trayCalls.push_back({op, tip});
    return true;
}

bool SimWindows::registerHotKey(ui::WindowKind, int id, unsigned modifiers, unsigned vk) {
    calls_.push_back("RegisterHotKey " + std::to_string(id) + " " + std::to_string(modifiers) +
                     " " + std::to_string(vk));
    if (hotkeyRefused) return false;
    hotkeys[id] = vk;
    return true;
}

void SimWindows::setSessionEndBlockReason(ui::WindowKind kind, const char* reason) {
    const std::string window = std::to_string(static_cast<int>(kind));
    calls_.push_back(reason ? "ShutdownBlockReasonCreate " + window + " " + reason
                            : "ShutdownBlockReasonDestroy " + window);
}

void SimWindows::sendToLabel(ui::CtlRef label, std::intptr_t a, std::intptr_t b) {
    if (sink_) sink_->input(ui::InputEvent::on(ui::Input::Feedback, label, a, b));
}

} // namespace kestrune::sim
