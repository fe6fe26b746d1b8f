// The daily alarm with its record, and the remembered custom process name with its record.
#pragma once

#include "frame/frame.h"

namespace kestrune {

void armAlarm(Frame& p);
void alarmTick(Frame& p);
void alarmWindowCreated(Frame& p);
void saveProcessName(Frame& p);

} // namespace kestrune
