// The shutdown tick, the weekly switch and the countdown entry.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/frame.h"
#include "schedule/quiet.h"

namespace kestrune {

// A weekly set time as the boxes give it, and the calendar day it fired for.
struct SetTime {
    std::int32_t hour, minute, second;
    bool operator==(const SetTime&) const = default;
};
struct WeeklyFiring {
    std::int64_t day;
    SetTime at;
    bool operator==(const WeeklyFiring&) const = default;
};

// The waits a command line arms: for a program to end, for the user to be away, for the
// computer to fall quiet, and whether the countdown is the command line's. Each stands on its
// own, so that several may; the moment comes when all that stand hold.
struct LineWaits {
    std::optional<Text> program;             // /after
    std::optional<std::int32_t> idleMinutes; // /idle
    std::optional<QuietWait> network;        // /network
    std::optional<QuietWait> processor;      // /cpu
    bool countdown = false;                  // /countdown
    // Whether a wait needs the shutdown timer's tick.
    bool ticking() const { return program || idleMinutes || network || processor; }
    bool operator==(const LineWaits&) const = default;
};

// What the schedule's handlers keep between events, handed to them alone: 0 and empty at start.
struct ScheduleState {
    // Whether the weekly schedule is on; the switch's caption shows it.
    bool weeklyOn = false;
    // The last weekly firing: the calendar day and set time it fired for, so a schedule
    // fires at most once a day for the same set time.
    std::optional<WeeklyFiring> weeklyFired;
    std::int32_t scheduleMode = 0;
    std::int32_t remainingSeconds = 0;
    std::int32_t countdownHours = 0;
    std::int32_t countdownMinutes = 0;
    std::int32_t countdownSeconds = 0;
    // The armed countdown: its deadline on the monotonic clock, so late or missed ticks and
    // sleep do not stretch it.
    bool countdownArmed = false;
    std::int64_t countdownDeadlineMs = 0;
    // What the last command line that armed anything armed, each wait on its own.
    LineWaits waits;
    // When the computer last woke, on the monotonic clock: time asleep is no time away.
    std::optional<std::int64_t> resumedMs;
    // The wait's last tick, on the monotonic clock: a long gap is a sleep seen by the ticks.
    std::int64_t waitTickMs = 0;
};

void shutdownTick(Frame& p, ScheduleState& v);
void weeklySwitch(Frame& p, ScheduleState& v);
// Start-up: a switch remembered as on is switched on again.
void restoreWeeklySwitch(Frame& p, ScheduleState& v);
void timeOfDayModeClicked(Frame& p);
void countdownModeClicked(Frame& p, ScheduleState& v);
void startCountdown(Frame& p, ScheduleState& v);

} // namespace kestrune
