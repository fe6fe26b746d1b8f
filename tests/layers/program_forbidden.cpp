// Compiled with the view of src/ of a folder below the program: the program is not in it.
#include "app/program.h"

int layersProgramForbidden() { return kestrune::Program::kExitCannotStart; }
