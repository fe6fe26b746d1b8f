// What the program asked of the simulated system, in order, one line a request:
// "ExitWindowsEx 12 80000000", "ReplaceFile D:\Tools\Clock\close.ini", ...
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

using CallLog = std::vector<std::string>;

inline std::vector<std::string> callsStartingWith(const CallLog& calls, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

} // namespace kestrune::sim
