// What a process holds, read from outside it, for the long run under Wine. GetGuiResources
// answers 0 there, so the GDI objects are counted in the process's own GDI handle table (the
// one its environment block points to, as on Windows) and the USER objects that can be seen
// from outside are its windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace e2e {

struct Resources {
    long gdiObjects = -1; // entries of its GDI handle table in use; -1 when unreadable
    long guiGdi = -1;     // GetGuiResources(GR_GDIOBJECTS), as the system reports it
    long guiUser = -1;    // GetGuiResources(GR_USEROBJECTS)
    long windows = 0;     // its top-level windows and all their descendants
    long handles = -1;    // kernel handles it holds
    std::uint64_t workingSet = 0;
};

Resources resourcesOf(HANDLE process, DWORD pid);
std::string describe(const Resources& r);

} // namespace e2e
