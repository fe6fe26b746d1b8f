// Compiled with the control model's view of src/: what it may include.
#include "platform/platform.h"
#include "text/text.h"
#include "ui/model.h"

int layersUiAllowed() { return kestrune::ui::kWindowKinds; }
