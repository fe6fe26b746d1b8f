// MainWindow's own handlers: created, asked to close, moved between its states, the
// notification-area icon, "隐藏", a second start and the feedback event of 标签5.
#pragma once

#include <cstdint>

#include "frame/frame.h"

namespace kestrune {

void mainCreated(Frame& p);
bool mainCanClose(Frame& p);
void mainPositionChanged(Frame& p);
void mainTrayEvent(Frame& p, int argument);
void hideClicked(Frame& p);
void mainFeedback(Frame& p, std::intptr_t a, std::intptr_t b);
void mainAnotherStart(Frame& p);

} // namespace kestrune
