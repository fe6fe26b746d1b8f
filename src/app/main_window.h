// MainWindow's own handlers: created, asked to close, moved between its states, the
// notification-area icon, "隐藏", a second start and the feedback event of 标签5.
#pragma once

#include <cstdint>

#include "app/program.h"

namespace kestrune {

void mainCreated(Program& p);
bool mainCanClose(Program& p);
void mainPositionChanged(Program& p);
void mainTrayEvent(Program& p, int argument);
void hideClicked(Program& p);
void mainFeedback(Program& p, std::intptr_t a, std::intptr_t b);
void mainAnotherStart(Program& p);

} // namespace kestrune
