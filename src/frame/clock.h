// The clock as the handlers read it: the platform's local time as a date-time.
#pragma once

#include "platform/platform.h"
#include "text/text.h"

namespace kestrune {

inline DateTime currentDateTime(Platform& platform) {
    const LocalTime t = platform.localNow();
    return makeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace kestrune
