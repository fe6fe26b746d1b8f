// Compiled with the control model's view of src/: the program frame is not in it.
#include "app/program.h"
#include "ui/model.h"

int layersUiForbidden() { return kestrune::ui::kWindowKinds; }
