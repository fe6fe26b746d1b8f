// WarningWindow: the last seconds before the power action.
#pragma once

#include "app/program.h"

namespace kestrune {

void warningCreated(Program& p);
void warningTick(Program& p);
void powerOffNowClicked(Program& p);
void giveUpClicked(Program& p);

} // namespace kestrune
