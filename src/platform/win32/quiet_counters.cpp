#include "platform/win32/quiet_counters.h"

#include "platform/win32/system_dlls.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {

bool countsTraffic(const MIB_IF_ROW2& row) {
    return row.OperStatus == IfOperStatusUp && row.Type != IF_TYPE_SOFTWARE_LOOPBACK &&
           !row.InterfaceAndOperStatusFlags.FilterInterface;
}

// iphlpapi.dll is no known DLL: it comes from the system folder, looked up when first needed.
// GetIfTable2's 64-bit counters do not wrap within a wait, as the older table's 32-bit ones do
// within seconds on a fast link.
std::optional<std::vector<InterfaceOctets>> Win32Platform::networkOctets() {
    using GetIfTable2Fn = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
    using FreeMibTableFn = VOID(WINAPI*)(PVOID);
    static const auto getTable = systemFunction<GetIfTable2Fn>(L"iphlpapi.dll", "GetIfTable2");
    static const auto freeTable = systemFunction<FreeMibTableFn>(L"iphlpapi.dll", "FreeMibTable");
    PMIB_IF_TABLE2 table = nullptr;
    if (!getTable || !freeTable || getTable(&table) != NO_ERROR || !table) return std::nullopt;
    std::vector<InterfaceOctets> out;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IF_ROW2& row = table->Table[i];
        if (countsTraffic(row))
            out.push_back({row.InterfaceLuid.Value, row.InOctets + row.OutOctets});
    }
    freeTable(table);
    return out;
}

std::optional<ProcessorTimes> Win32Platform::processorTimes() {
    FILETIME idle{}, kernel{}, user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
    const auto value = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return ProcessorTimes{value(idle), value(kernel), value(user)};
}

} // namespace kestrune::win32
