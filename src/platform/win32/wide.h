// The one place where the core's GBK texts meet Windows' UTF-16: always code page 936, never
// the system's ANSI code page, so the program behaves alike on Windows of any language.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace kestrune::win32 {

inline constexpr unsigned kGbkCodePage = 936;

std::wstring widen(std::string_view gbk);
Text narrow(std::wstring_view wide);

} // namespace kestrune::win32
