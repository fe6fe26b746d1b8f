// Test helper: the GBK bytes of a UTF-8 literal, so expectations read as the user sees them.
#pragma once

#include <string>
#include <string_view>

namespace kestrune::test {

std::string gbk(std::string_view utf8);
std::string utf8(std::string_view gbkBytes);

} // namespace kestrune::test
