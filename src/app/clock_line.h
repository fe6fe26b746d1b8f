// The clock line of MainWindow: date, time and weekday name.
#pragma once

#include "frame/frame.h"

namespace kestrune {

const char* weekdayName(Frame& p);
void refreshClockLine(Frame& p);

} // namespace kestrune
