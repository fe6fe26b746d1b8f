#include "platform/sim/sim_windows.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "icon_files.h"

namespace kestrune::sim {

void SimWindows::pump() {
    while (!posted_.empty()) {
        const ui::WindowKind kind = posted_.front();
        posted_.erase(posted_.begin());
        if (sink_) sink_->input({ui::Input::Destroyed, kind});
        dispatched();
    }
}

void SimWindows::deliverTick(std::pair<int, int> timer) {
    ++ticksDelivered;
    if (model_)
        model_->timerTick(
            ui::CtlRef(static_cast<ui::WindowKind>(timer.first), timer.second));
    dispatched();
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
    ++boxesOpen;
    if (onMessageBox) onMessageBox(*this);
    --boxesOpen;
}

bool SimWindows::createWindow(ui::WindowKind kind) {
    calls_.push_back(std::string("CreateWindow ") + std::string(ui::windowDef(kind).name));
    return !windowCreationFails;
}

void SimWindows::destroyWindow(ui::WindowKind kind) {
    calls_.push_back(std::string("DestroyWindow ") + std::string(ui::windowDef(kind).name));
}

// As the resource compiler stores an .ico: a group directory whose 14-byte entries name the
// images 1, 2, ... in the file's order, each image a resource of its own. An entry pointing
// outside the file names an image that is not there.
ui::IconImages SimWindows::trayIcon() {
    if (trayIco.empty()) {
        std::ifstream f(test::kTrayIconFile, std::ios::binary);
        trayIco.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes; i-- > 0;)
            v = v << 8 | (at + i < trayIco.size() ? trayIco[at + i] : 0);
        return v;
    };
    const std::size_t count = trayIco.size() < 6 ? 0 : le(4, 2);
    trayGroup_.assign(trayIco.begin(), trayIco.begin() + std::min<std::size_t>(6, trayIco.size()));
    trayImages_.clear();
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= trayIco.size(); ++i) {
        const std::size_t e = 6 + 16 * i;
        trayGroup_.insert(trayGroup_.end(), trayIco.begin() + e, trayIco.begin() + e + 12);
        trayGroup_.push_back(static_cast<std::uint8_t>(i + 1));
        trayGroup_.push_back(static_cast<std::uint8_t>((i + 1) >> 8));
        const std::size_t size = le(e + 8, 4), offset = le(e + 12, 4);
        if (offset <= trayIco.size() && size <= trayIco.size() - offset)
            trayImages_.emplace_back(trayIco.begin() + offset, trayIco.begin() + offset + size);
        else
            trayImages_.emplace_back();
    }
    return ui::IconImages(trayGroup_, [this](unsigned id) -> std::span<const std::uint8_t> {
        if (id == 0 || id > trayImages_.size()) return {};
        return trayImages_[id - 1];
    });
}

OsHandle SimWindows::createIcon(const std::uint8_t* image, std::size_t size, int width,
                                int height) {
    int imageWidth = 0;
    if (image && size >= 8)
        imageWidth = image[4] | image[5] << 8 | image[6] << 16 | image[7] << 24;
    iconRequests.push_back({width, height, imageWidth});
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
