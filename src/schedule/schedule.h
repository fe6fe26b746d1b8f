// The shutdown tick, the weekly switch and the countdown entry.
#pragma once

#include "frame/frame.h"

namespace kestrune {

void shutdownTick(Frame& p);
void weeklySwitch(Frame& p);
// Start-up: a switch remembered as on is switched on again.
void restoreWeeklySwitch(Frame& p);
void timeOfDayModeClicked(Frame& p);
void countdownModeClicked(Frame& p);
void startCountdown(Frame& p);

} // namespace kestrune
