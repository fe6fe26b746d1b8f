// The clock line of MainWindow: date, time and weekday name.
#pragma once

#include "app/program.h"

namespace kestrune {

const char* weekdayName(Program& p);
void refreshClockLine(Program& p);

} // namespace kestrune
