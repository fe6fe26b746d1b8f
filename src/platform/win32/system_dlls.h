// Windows libraries that are not known DLLs are loaded from the system folder only. Windows
// looks for a statically imported DLL beside the program before its own copy, unless the DLL
// is one it protects as a known DLL, and users run this program from their downloads folder,
// where a web page can drop a file named like a Windows library. So kestrune.exe imports only
// known DLLs, and everything else comes through here.
#pragma once

#include <windows.h>

namespace kestrune::win32 {

// Every later load, and every library a loaded one brings in, searches only the system
// folder. The first thing the program does.
bool restrictDllSearchToSystem();

// A system library by its bare name, never from the program's folder or the current one.
// A library that the manifest redirects (the common controls, version 6) still comes from
// where the manifest says: the redirection applies before any search.
HMODULE loadSystemDll(const wchar_t* name);

// A function of a system library, or null when the library or the function is missing.
template <typename Fn> Fn systemFunction(const wchar_t* dll, const char* name) {
    HMODULE module = loadSystemDll(dll);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

} // namespace kestrune::win32
