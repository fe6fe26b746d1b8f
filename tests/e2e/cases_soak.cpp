// The cases of a long run.
#include "case_helpers.h"

namespace e2e {
namespace {

int envNumber(const wchar_t* name, int def) {
    wchar_t buf[32] = {};
    const DWORD n = GetEnvironmentVariableW(name, buf, 32);
    if (n == 0 || n >= 32) return def;
    const int v = _wtoi(buf);
    return v > 0 ? v : def;
}

} // namespace

// The program runs for $KESTRUNE_SOAK_SECONDS with its clock ticking while its icon is put into the
// notification area and taken out again $KESTRUNE_SOAK_TOGGLES times (minimise, click the icon).
// What it holds is sampled about a hundred times. A sample may catch a paint in progress with
// its device contexts, so single samples wander by a few objects; a leak shows as a rise of the
// whole run instead: the lowest figure of the last quarter of the run must not pass the
// highest of the first quarter after the warm-up (plus a page or two for the working set).
void soak(const Env& env) {
    const int seconds = envNumber(L"KESTRUNE_SOAK_SECONDS", 60);
    const int toggles = envNumber(L"KESTRUNE_SOAK_TOGGLES", 50);
    const int warmup = std::max(1, toggles / 20);
    const int every = std::max(1, toggles / 100);
    removeFile(dirOf(env.exe) + L"\\close.ini");
    Program p(env.exe);
    HWND w = p.main();
    const RECT home = screenRect(w);
    const std::int64_t start = nowMs();
    std::vector<std::pair<int, Resources>> samples; // after the warm-up, by toggle
    const auto sample = [&](int k) {
        const Resources r = resourcesOf(p.handle(), p.pid());
        say("@sample toggles=" + std::to_string(k) +
            " seconds=" + std::to_string((nowMs() - start) / 1000) + " " + describe(r));
        expect(r.gdiObjects >= 0 && r.handles >= 0, "the program's resources cannot be read");
        if (k >= warmup) samples.emplace_back(k, r);
    };
    sample(0);
    for (int k = 1; k <= toggles; ++k) {
        const std::int64_t due = start + static_cast<std::int64_t>(seconds) * 1000 * k / toggles;
        if (due > nowMs()) sleepMs(static_cast<int>(due - nowMs()));
        click(titleBarPoint(w, HTMINBUTTON));
        expect(waitFor([&] { return !shown(w); }, 3000), "minimising did not hide MainWindow");
        const std::vector<TrayIcon> icons = waitTrayIcons(1, "after minimising");
        clickTrayIcon(icons[0]);
        expect(waitFor([&] { return shown(w) && !IsIconic(w); }, 3000),
               "a click on the icon did not restore MainWindow");
        waitTrayIcons(0, "after a click restored the window");
        if (k == warmup || k % every == 0 || k == toggles) sample(k);
        if (k % std::max(1, toggles / 10) == 0) expectClockTicking(p);
    }
    expectRect(w, home, "MainWindow after the long run");

    const int span = toggles - warmup;
    const auto highest = [&](auto field, int from, int to) {
        long long v = -1;
        for (const auto& [k, r] : samples)
            if (k >= from && k <= to) v = std::max(v, static_cast<long long>(field(r)));
        return v;
    };
    const auto lowest = [&](auto field, int from, int to) {
        long long v = -1;
        for (const auto& [k, r] : samples)
            if (k >= from && k <= to && (v < 0 || field(r) < v))
                v = static_cast<long long>(field(r));
        return v;
    };
    const int firstEnd = warmup + span / 4, lastStart = toggles - span / 4;
    struct Figure {
        const char* name;
        long long (*field)(const Resources&);
        long long slack;
    };
    const Figure figures[] = {
        {"GDI objects", [](const Resources& r) { return static_cast<long long>(r.gdiObjects); }, 0},
        {"windows", [](const Resources& r) { return static_cast<long long>(r.windows); }, 0},
        {"handles", [](const Resources& r) { return static_cast<long long>(r.handles); }, 0},
        {"working set", [](const Resources& r) { return static_cast<long long>(r.workingSet); },
         64 * 1024},
    };
    std::string report = "@soak " + std::to_string(toggles) + " toggles in " +
                         std::to_string((nowMs() - start) / 1000) + " s, " +
                         std::to_string(samples.size()) + " samples after the warm-up;";
    bool flat = true;
    std::string grew;
    for (const Figure& f : figures) {
        const long long first = highest(f.field, warmup, firstEnd);
        const long long last = lowest(f.field, lastStart, toggles);
        report += std::string(" ") + f.name + ": first quarter up to " + std::to_string(first) +
                  ", last quarter from " + std::to_string(last) + " (range " +
                  std::to_string(lowest(f.field, warmup, toggles)) + ".." +
                  std::to_string(highest(f.field, warmup, toggles)) + ");";
        if (last > first + f.slack) {
            flat = false;
            grew += std::string(" ") + f.name;
        }
    }
    say(report);
    expect(flat, "grew during the long run:" + grew);
    p.quit();
}

} // namespace e2e
