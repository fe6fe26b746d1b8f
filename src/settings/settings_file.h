// The two operations through which every reader and writer of the settings file goes.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "text/text.h"

namespace kestrune {

// The value of the key, or the default (empty text when it is empty) when the file, the
// section or the key is missing. Leading bytes up to 0x20 of the path, the section and the key
// are skipped; if any of the three is then empty, nothing is looked up and the result is empty.
Text readSetting(Platform& platform, const Text& path, std::string_view section,
                 std::string_view key, std::string_view def);

// Sets the key to the value, creating the file and the section when missing and keeping every
// other line. The file is replaced whole or not at all. False when nothing was written though
// something had to be; no caller looks at it.
bool writeSetting(Platform& platform, const Text& path, std::string_view section,
                  std::string_view key, std::string_view value);

} // namespace kestrune
