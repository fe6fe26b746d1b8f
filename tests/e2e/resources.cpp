#include "resources.h"

#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <vector>

namespace e2e {
namespace {

// One entry of the GDI handle table: 24 bytes, its type byte non-zero while in use.
struct GdiEntry {
    std::uint64_t object;
    std::uint32_t owner;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user;
};
static_assert(sizeof(GdiEntry) == 24);
constexpr std::size_t kGdiEntries = 0x10000;
constexpr std::size_t kPebGdiTable = 0xF8; // GdiSharedHandleTable in a 64-bit PEB

long gdiObjects(HANDLE process) {
    PROCESS_BASIC_INFORMATION info{};
    ULONG got = 0;
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &info, sizeof info, &got) != 0)
        return -1;
    std::uint64_t table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process,
                           reinterpret_cast<const char*>(info.PebBaseAddress) + kPebGdiTable,
                           &table, sizeof table, &read) ||
        !table)
        return -1;
    std::vector<GdiEntry> entries(kGdiEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiEntry), &read))
        return -1;
    long n = 0;
    for (const GdiEntry& e : entries)
        n += e.type != 0;
    return n;
}

// The system's handle list (class 16): 24-byte entries after a count.
struct HandleEntry {
    USHORT pid;
    USHORT backTrace;
    UCHAR type;
    UCHAR attributes;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
};

long handleCount(DWORD pid) {
    using Query = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<char> buf(1 << 20);
    for (;;) {
        ULONG len = 0;
        const NTSTATUS s = query(16, buf.data(), static_cast<ULONG>(buf.size()), &len);
        if (s == static_cast<NTSTATUS>(0xC0000004L) && buf.size() < (256u << 20)) { // too small
            buf.resize(buf.size() * 2);
            continue;
        }
        if (s != 0) return -1;
        break;
    }
    const ULONG count = *reinterpret_cast<const ULONG*>(buf.data());
    const auto* entries = reinterpret_cast<const HandleEntry*>(buf.data() + sizeof(ULONG_PTR));
    long n = 0;
    for (ULONG i = 0; i < count; ++i)
        n += entries[i].pid == static_cast<USHORT>(pid);
    return n;
}

BOOL CALLBACK countChild(HWND, LPARAM n) {
    ++*reinterpret_cast<long*>(n);
    return TRUE;
}

struct WindowCount {
    DWORD pid;
    long n;
};

BOOL CALLBACK countTop(HWND h, LPARAM arg) {
    auto* c = reinterpret_cast<WindowCount*>(arg);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == c->pid) {
        ++c->n;
        EnumChildWindows(h, countChild, reinterpret_cast<LPARAM>(&c->n));
    }
    return TRUE;
}

} // namespace

Resources resourcesOf(HANDLE process, DWORD pid) {
    Resources r;
    r.gdiObjects = gdiObjects(process);
    r.guiGdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
    r.guiUser = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
    WindowCount wc{pid, 0};
    EnumWindows(countTop, reinterpret_cast<LPARAM>(&wc));
    r.windows = wc.n;
    r.handles = handleCount(pid);
    // The working set only: Wine reports no private bytes for another process.
    PROCESS_MEMORY_COUNTERS mem{};
    mem.cb = sizeof mem;
    if (GetProcessMemoryInfo(process, &mem, sizeof mem)) r.workingSet = mem.WorkingSetSize;
    return r;
}

std::string describe(const Resources& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "gdi=%ld windows=%ld handles=%ld workingset=%llu GetGuiResources=%ld/%ld",
                  r.gdiObjects, r.windows, r.handles, static_cast<unsigned long long>(r.workingSet),
                  r.guiGdi, r.guiUser);
    return buf;
}

} // namespace e2e
