#include "ui/hotkey.h"

namespace kestrune::ui {

int HotkeyService::registerHotkey(WindowKind window, CtlRef label, unsigned modifiers,
                                  unsigned vk) {
    label_ = label;
    ++live_;
    ++registrations_;
    const int id = kHotkeyBase + registrations_;
    lastId_ = id; // handed out whether or not the key is then accepted
    return frontend_.registerHotKey(window, id, modifiers, vk) ? id : 0;
}

void HotkeyService::deliver(std::intptr_t id) {
    if (!label_) return;
    for (int candidate = kHotkeyBase + 1; candidate <= lastId_; ++candidate) {
        if (candidate == id) {
            frontend_.sendToLabel(*label_, id, 0);
            return;
        }
    }
}

} // namespace kestrune::ui
