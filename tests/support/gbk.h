// Test helper: the GBK bytes of a UTF-8 literal, so expectations read as the user sees them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::test {

std::string gbk(std::string_view utf8);
std::string utf8(std::string_view gbkBytes);
// A command line's arguments written in UTF-8, as GBK.
std::vector<std::string> gbkArgs(std::initializer_list<const char*> utf8Args);

} // namespace kestrune::test
