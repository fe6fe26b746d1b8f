// The end-to-end cases: each drives one freshly started kestrune.exe from start to end.
#pragma once

#include <span>
#include <string>

namespace e2e {

struct Env {
    std::wstring exe;  // the program under test, in its test folder
    std::wstring work; // the driver's own scratch folder (dummy programs)
};

struct Case {
    const char* name;
    void (*run)(const Env&);
};

std::span<const Case> allCases();

} // namespace e2e
