// Shared helpers for the scenario tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/sim/scenario.h"
#include "support/gbk.h"

namespace kestrune::test {

using ui::WindowKind;
constexpr WindowKind kMain = WindowKind::Main;
constexpr WindowKind kWarning = WindowKind::Warning;
constexpr WindowKind kAlarm = WindowKind::Alarm;

// A close.ini in the default program folder, written as the lines given, CR LF ended.
inline std::string iniLines(std::initializer_list<std::string_view> utf8Lines) {
    std::string out;
    for (auto line : utf8Lines)
        out += gbk(line) + "\r\n";
    return out;
}

} // namespace kestrune::test
