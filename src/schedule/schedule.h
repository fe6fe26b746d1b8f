// The shutdown tick, the weekly switch and the countdown entry.
#pragma once

#include "app/program.h"

namespace kestrune {

void shutdownTick(Program& p);
void weeklySwitch(Program& p);
// Start-up: a switch remembered as on is switched on again.
void restoreWeeklySwitch(Program& p);
void timeOfDayModeClicked(Program& p);
void countdownModeClicked(Program& p);
void startCountdown(Program& p);

} // namespace kestrune
