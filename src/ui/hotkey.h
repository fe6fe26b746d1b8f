// The hotkey service: identifiers 33000 + n, counted over registrations, and delivery of a
// hotkey message to the label that asked to be notified.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/definitions.h"
#include "ui/frontend.h"

namespace kestrune::ui {

class HotkeyService {
  public:
    explicit HotkeyService(Frontend& frontend) : frontend_(frontend) {}

    // The identifier, or 0 when the window system refused the key.
    int registerHotkey(WindowKind window, CtlRef label, unsigned modifiers, unsigned vk);
    // Compares the message's identifier with every one handed out and sends the match to the
    // remembered label; the label's feedback event runs before this returns.
    void deliver(std::intptr_t id);

    int registrations() const { return registrations_; }
    int liveRegistrations() const { return live_; }

  private:
    Frontend& frontend_;
    int registrations_ = 0;
    int lastId_ = 0;
    int live_ = 0;
    std::optional<CtlRef> label_;
};

inline constexpr int kHotkeyBase = 33000;
inline constexpr unsigned kVkF9 = 120;
// Held down, the key fires once: each press of F9 reloads the settings.
inline constexpr unsigned kModNoRepeat = 0x4000;

} // namespace kestrune::ui
