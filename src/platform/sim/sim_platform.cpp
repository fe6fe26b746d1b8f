#include "platform/sim/sim_platform.h"

#include "platform/sim/sim_windows.h"

namespace kestrune::sim {

void SimPlatform::messageBox(const Text& text, const Text& caption) {
    if (windows_)
        windows_->messageBox(text, caption);
    else
        calls.push_back("MessageBox");
}

} // namespace kestrune::sim
