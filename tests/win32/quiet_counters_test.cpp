// The counters behind the waits for a quiet computer, read from the system's own libraries.
#include "platform/win32/quiet_counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "platform/win32/system_dlls.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::test {
namespace {

// Returns a lowercased copy, character by character with towlower, so two paths that differ only
// in letter case, such as "System32" and "system32", compare equal.
std::wstring lowered(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return std::towlower(c); });
    return s;
}

// Each case sets only the type, the operational status and the filter flag, so countsTraffic must
// decide from those three alone: only rows that are up, not loopback and not a filter expect true.
TEST(QuietCounters, OnlyInterfacesThatAreUpAndCarryTheirOwnTrafficCount) {
    const struct {
        const char* what;
        IFTYPE type;
        IF_OPER_STATUS status;
        bool filter;
        bool counts;
    } cases[] = {
        {"an Ethernet adapter", IF_TYPE_ETHERNET_CSMACD, IfOperStatusUp, false, true},
        {"a wireless adapter", IF_TYPE_IEEE80211, IfOperStatusUp, false, true},
        {"a tunnel", IF_TYPE_TUNNEL, IfOperStatusUp, false, true},
        {"an adapter unplugged", IF_TYPE_ETHERNET_CSMACD, IfOperStatusDown, false, false},
        {"an adapter not present", IF_TYPE_IEEE80211, IfOperStatusNotPresent, false, false},
        {"the loopback", IF_TYPE_SOFTWARE_LOOPBACK, IfOperStatusUp, false, false},
        {"a filter over an adapter", IF_TYPE_ETHERNET_CSMACD, IfOperStatusUp, true, false},
    };
    for (const auto& c : cases) {
        // Zero-initialised, so no other field of the row can sway the result.
        MIB_IF_ROW2 row{};
        row.Type = c.type;
        row.OperStatus = c.status;
        row.InterfaceAndOperStatusFlags.FilterInterface = c.filter;
        EXPECT_EQ(win32::countsTraffic(row), c.counts) << c.what;
    }
}

// The interfaces' counters come through the system folder's iphlpapi.dll, which kestrune.exe
// does not import: the interfaces it lists are those of the table that count, and their
// counters only grow.
TEST(QuietCounters, NetworkOctetsAreReadFromTheSystemFoldersLibrary) {
    // The platform is read before the module lookup because GetModuleHandleW finds only a library
    // already loaded in the process; it never loads one.
    win32::Win32Platform platform;
    const auto first = platform.networkOctets();
    ASSERT_TRUE(first.has_value());
    const HMODULE module = GetModuleHandleW(L"iphlpapi.dll");
    ASSERT_NE(module, nullptr);
    wchar_t file[MAX_PATH];
    // Returns the number of characters copied without the terminator, or 0 on failure; the wstring
    // is built from exactly that count.
    const DWORD n = GetModuleFileNameW(module, file, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(lowered(std::wstring(file, n)), lowered(win32::systemDllPath(L"iphlpapi.dll")));

    using GetIfTable2Fn = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
    using FreeMibTableFn = VOID(WINAPI*)(PVOID);
    // The same two functions are looked up by name in that module to build the expected list
    // without going through the platform's own code.
    const auto getTable = reinterpret_cast<GetIfTable2Fn>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetIfTable2")));
    const auto freeTable = reinterpret_cast<FreeMibTableFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "FreeMibTable")));
    ASSERT_TRUE(getTable && freeTable);
    PMIB_IF_TABLE2 table = nullptr;
    // GetIfTable2 allocates the table; it is released with FreeMibTable once the LUIDs have been
    // copied out, and is not read after that.
    ASSERT_EQ(getTable(&table), static_cast<DWORD>(NO_ERROR));
    std::vector<std::uint64_t> counted, loopback;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        if (win32::countsTraffic(table->Table[i]))
            counted.push_back(table->Table[i].InterfaceLuid.Value);
        if (table->Table[i].Type == IF_TYPE_SOFTWARE_LOOPBACK)
            loopback.push_back(table->Table[i].InterfaceLuid.Value);
    }
    freeTable(table);
    // Without a loopback row, the check below that none is listed would pass vacuously.
    EXPECT_FALSE(loopback.empty()) << "Wine lists its loopback: the test sees one left out";
    const auto second = platform.networkOctets();
    ASSERT_TRUE(second.has_value());
    std::vector<std::uint64_t> listed;
    for (const InterfaceOctets& i : *second) {
        listed.push_back(i.id);
        EXPECT_EQ(std::count(loopback.begin(), loopback.end(), i.id), 0);
        // Growth is checked only for interfaces present in both readings; one seen in just one of
        // them is not compared.
        for (const InterfaceOctets& before : *first) {
            if (before.id == i.id) {
                EXPECT_GE(i.octets, before.octets);
            }
        }
    }
    std::sort(listed.begin(), listed.end());
    std::sort(counted.begin(), counted.end());
    // Both lists are sorted so order does not matter; equality means the platform lists exactly
    // the counting interfaces, with no duplicates or extras.
    EXPECT_EQ(listed, counted);
}

// GetSystemTimes: kernel time includes idle time, and every counter grows.
TEST(QuietCounters, ProcessorTimesAreTheSystemsAndGrow) {
    win32::Win32Platform platform;
    const auto first = platform.processorTimes();
    ASSERT_TRUE(first.has_value());
    FILETIME idle{}, kernel{}, user{};
    // A direct reading taken between the two platform readings; its kernel time must fall between
    // theirs.
    ASSERT_TRUE(GetSystemTimes(&idle, &kernel, &user));
    // Because kernel time includes idle time, the user-plus-kernel sum must strictly grow over 100
    // ms even on an idle machine.
    Sleep(100);
    const auto second = platform.processorTimes();
    ASSERT_TRUE(second.has_value());
    EXPECT_GE(first->kernel, first->idle);
    EXPECT_GE(second->idle, first->idle);
    EXPECT_GE(second->kernel, first->kernel);
    EXPECT_GT(second->user + second->kernel, first->user + first->kernel);
    // The two 32-bit halves of the FILETIME are joined into one 64-bit count; the bounds below
    // hold only if processorTimes reports kernel time in these same units.
    const std::uint64_t between =
        (static_cast<std::uint64_t>(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime;
    EXPECT_GE(between, first->kernel);
    EXPECT_LE(between, second->kernel);
}

} // namespace
} // namespace kestrune::test
