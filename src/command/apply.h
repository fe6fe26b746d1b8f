// A command line's plan carried out in the running program as the user would do it by hand:
// clicks and typing on the model, so the same handlers run; and the waits it may arm.
#pragma once

#include "command/command_line.h"
#include "frame/frame.h"
#include "schedule/schedule.h"

namespace kestrune::command {

// Everything but /hide, which the program carries out as its close box does.
void applyPlan(Frame& p, ScheduleState& v, const Plan& plan);

// Run on each tick of the shutdown timer after the shutdown tick: opens the warning when the
// awaited moment has come, and otherwise says on the status line what is awaited.
void waitTick(Frame& p, ScheduleState& v);

// The computer is awake again: a wait for the user to be away counts from here.
void resumed(Frame& p, ScheduleState& v);

} // namespace kestrune::command
