// The order in which Tab moves the focus through a window: reading order, top to bottom and
// left to right, with a tab control's page after its strip; only what is shown; one stop per
// run of radio buttons. Independent of the stacking order, which decides only what is drawn over
// what.
#pragma once

#include <vector>

#include "ui/model.h"

namespace kestrune::ui {

// The definition indices of the window's stops as the model shows it now. A run of radio buttons
// stops at its checked button, or its first when none is checked.
std::vector<int> tabOrder(const Model& model, WindowKind kind);

// The stop after (or before) the control `from` in that order, wrapping round; the first (or
// last) stop when `from` is no stop, -1 when there is none.
int nextTabStop(const Model& model, WindowKind kind, int from, bool forward);

} // namespace kestrune::ui
