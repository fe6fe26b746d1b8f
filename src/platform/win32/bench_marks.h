// Start-up marks, compiled only into benchmark builds (KESTRUNE_BENCH_MARKS), never into the
// program as it ships: milliseconds from the creation of the process to each mark, appended as
// one line to bench-marks.txt beside the program file once the first paint is done. A step that
// runs many times among others (a control's font fitted) is summed instead, by a scoped span.
#pragma once

#ifdef KESTRUNE_BENCH_MARKS
#include <windows.h>

#include <cstdio>

namespace kestrune::bench {

struct Marks {
    static constexpr int kMax = 24;
    const char* names[kMax] = {};
    double ms[kMax] = {};
    int count = 0;
    const char* spanNames[12] = {};
    double spanMs[12] = {};
    int spanCount[12] = {};
    int spans = 0;
    bool written = false;
};

inline Marks& marks() {
    static Marks m;
    return m;
}

// The creation time is asked once: under Wine each GetProcessTimes is a request to its server,
// which the spans, taken many times, would add to what they measure.
inline double msSinceCreation() {
    const auto ticks = [](const FILETIME& f) {
        return static_cast<double>(static_cast<unsigned long long>(f.dwHighDateTime) << 32 |
                                   f.dwLowDateTime);
    };
    static const double created = [&ticks] {
        FILETIME c, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &c, &exited, &kernel, &user);
        return ticks(c);
    }();
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return (ticks(now) - created) / 10000.0;
}

inline void mark(const char* name) {
    Marks& m = marks();
    if (!m.written && m.count < Marks::kMax) {
        m.names[m.count] = name;
        m.ms[m.count++] = msSinceCreation();
    }
}

// Adds the time from its construction to its end to the sum of that name.
class Span {
  public:
    explicit Span(const char* name) : name_(name), start_(msSinceCreation()) {}
    ~Span() {
        Marks& m = marks();
        if (m.written) return;
        const double took = msSinceCreation() - start_;
        for (int i = 0; i < m.spans; ++i) {
            if (lstrcmpA(m.spanNames[i], name_) == 0) {
                m.spanMs[i] += took;
                ++m.spanCount[i];
                return;
            }
        }
        if (m.spans < 12) {
            m.spanNames[m.spans] = name_;
            m.spanCount[m.spans] = 1;
            m.spanMs[m.spans++] = took;
        }
    }
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

  private:
    const char* name_;
    double start_;
};

// What a message of the event loop is summed under: the paints by the class painted.
inline const char* dispatchName(const MSG& msg) {
    if (msg.message != WM_PAINT) return "other";
    wchar_t cls[32] = {};
    GetClassNameW(msg.hwnd, cls, 32);
    static const char* const kClasses[] = {"Button", "Static", "Edit", "SysTabControl32",
                                           "msctls_updown32"};
    for (const char* name : kClasses) {
        wchar_t wide[32] = {};
        MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 32);
        if (lstrcmpiW(cls, wide) == 0) return name;
    }
    return "paint";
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
        for (int i = 0; i < m.spans; ++i)
            std::fprintf(f, " span_%s=%.3f count_%s=%d", m.spanNames[i], m.spanMs[i],
                         m.spanNames[i], m.spanCount[i]);
        std::fprintf(f, "\n");
        std::fclose(f);
    }
}

} // namespace kestrune::bench

#define KESTRUNE_MARK(name) ::kestrune::bench::mark(name)
#define KESTRUNE_MARK_WHEN_IDLE() ::kestrune::bench::markWhenIdle()
#define KESTRUNE_SPAN(name) const ::kestrune::bench::Span kestruneSpan_(name)
#else
#define KESTRUNE_MARK(name) ((void)0)
#define KESTRUNE_MARK_WHEN_IDLE() ((void)0)
#define KESTRUNE_SPAN(name) ((void)0)
#endif
