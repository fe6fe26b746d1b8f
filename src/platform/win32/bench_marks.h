// Start-up marks, compiled only into benchmark builds (KESTRUNE_BENCH_MARKS), never into the
// program as it ships: milliseconds from the creation of the process to each mark, appended as
// one line to bench-marks.txt beside the program file once the first paint is done.
#pragma once

#ifdef KESTRUNE_BENCH_MARKS
#include <windows.h>

#include <cstdio>

namespace kestrune::bench {

struct Marks {
    const char* names[8] = {};
    double ms[8] = {};
    int count = 0;
    bool written = false;
};

inline Marks& marks() {
    static Marks m;
    return m;
}

inline double msSinceCreation() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME& f) {
        return static_cast<double>(static_cast<unsigned long long>(f.dwHighDateTime) << 32 |
                                   f.dwLowDateTime);
    };
    return (ticks(now) - ticks(created)) / 10000.0;
}

inline void mark(const char* name) {
    Marks& m = marks();
    if (m.count < 8) {
        m.names[m.count] = name;
        m.ms[m.count++] = msSinceCreation();
    }
}

// The first time nothing is left to do but timers, paints included: the window is on the
// screen.
inline void markWhenIdle() {
    Marks& m = marks();
    if (m.written || HIWORD(GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) != 0) return;
    mark("painted");
    m.written = true;
    wchar_t path[MAX_PATH + 32] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    wchar_t* slash = path + n;
    while (slash > path && slash[-1] != L'\\' && slash[-1] != L'/')
        --slash;
    lstrcpyW(slash, L"bench-marks.txt");
    if (FILE* f = _wfopen(path, L"a")) {
        std::fprintf(f, "marks");
        for (int i = 0; i < m.count; ++i)
            std::fprintf(f, " %s=%.2f", m.names[i], m.ms[i]);
        std::fprintf(f, "\n");
        std::fclose(f);
    }
}

} // namespace kestrune::bench

#define KESTRUNE_MARK(name) ::kestrune::bench::mark(name)
#define KESTRUNE_MARK_WHEN_IDLE() ::kestrune::bench::markWhenIdle()
#else
#define KESTRUNE_MARK(name) ((void)0)
#define KESTRUNE_MARK_WHEN_IDLE() ((void)0)
#endif
