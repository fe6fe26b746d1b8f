// The daily alarm with its record, and the remembered custom process name with its record.
#pragma once

#include "app/program.h"

namespace kestrune {

void armAlarm(Program& p);
void alarmTick(Program& p);
void alarmWindowCreated(Program& p);
void saveProcessName(Program& p);

} // namespace kestrune
