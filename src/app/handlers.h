// The program's event handlers: plain functions over the program state and the model.
#pragma once

#include <cstdint>

#include "app/program.h"

namespace kestrune {

// MainWindow: created, can be closed, position changed, notification-area event, "隐藏",
// and the feedback event of 标签5.
void mainCreated(Program& p);
bool mainCanClose(Program& p);
void mainPositionChanged(Program& p);
void mainTrayEvent(Program& p, int argument);
void hideClicked(Program& p);
void mainFeedback(Program& p, std::intptr_t a, std::intptr_t b);
void mainAnotherStart(Program& p);

// The clock line.
const char* weekdayName(Program& p);
void refreshClockLine(Program& p);

// Schedules.
void shutdownTick(Program& p);
void weeklySwitch(Program& p);
// Start-up: a switch remembered as on is switched on again.
void restoreWeeklySwitch(Program& p);
void timeOfDayModeClicked(Program& p);
void countdownModeClicked(Program& p);
void startCountdown(Program& p);

// WarningWindow.
void warningCreated(Program& p);
void warningTick(Program& p);
void powerOffNowClicked(Program& p);
void giveUpClicked(Program& p);

// Settings.
void loadSettings(Program& p);
void saveSettings(Program& p);

// Alarm and custom process name.
void armAlarm(Program& p);
void alarmTick(Program& p);
void alarmWindowCreated(Program& p);
void saveProcessName(Program& p);

} // namespace kestrune
