// close.ini in the program's folder: where it is, and the reads and writes of MainWindow's
// settings (loadSettings and saveSettings are declared with the other handlers).
#pragma once

#include <string_view>

#include "app/program.h"
#include "settings/settings_file.h"

namespace kestrune {

inline constexpr std::string_view kSettingsFileName = "close.ini";

inline Text settingsPath(Program& p) {
    return joinTexts({p.vars().settingsDir, kSettingsFileName});
}
bool settingsFileExists(Program& p);
// The message a save the user asked for gives when the file named cannot be written.
void tellSaveFailed(Program& p, const Text& path);

} // namespace kestrune
