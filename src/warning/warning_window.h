// WarningWindow: the last seconds before the power action.
#pragma once

#include "frame/frame.h"

namespace kestrune {

void warningCreated(Frame& p);
void warningTick(Frame& p);
void powerOffNowClicked(Frame& p);
void giveUpClicked(Frame& p);

} // namespace kestrune
