// Text that must fit its control at any scale and with whatever font the system gives. The
// front end measures; the choice of texts and of the height lives here.
#pragma once

#include <functional>
#include <vector>

#include "text/text.h"
#include "ui/definitions.h"

namespace kestrune::ui {

// Every text a control may show, in its widest form: the definition's caption and, for a
// control whose text the program writes, samples with each digit in every place a number
// goes. Fonts give CJK characters one width, so one weekday stands for all.
std::vector<Text> textsToFit(WindowKind kind, int index);

// The largest character height from `nominal` down to `floor` at which `fits` holds, a pixel
// at a time; `floor` when none does. A nominal height that fits is kept as it is.
int fittedHeight(int nominal, int floor, const std::function<bool(int)>& fits);

// The smallest height the fitting may go down to: two thirds of the nominal one, so a text
// too long for any sensible size is cut rather than made unreadable.
inline int fittingFloor(int nominal) { return nominal > 3 ? (nominal * 2 + 2) / 3 : nominal; }

} // namespace kestrune::ui
