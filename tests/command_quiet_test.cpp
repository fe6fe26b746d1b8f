// The waits for the computer to fall quiet, /network and /cpu, as the user meant them: every
// minute of the stretch under the threshold, a short burst forgiven, a counter that resets
// never read as traffic, time asleep neither quiet nor busy; and all waits on a line holding
// together before the warning opens.
#include "command/command_line.h"
#include "schedule/quiet.h"
#include "support/run.h"
#include "ui/text_fit.h"

namespace kestrune::test {
namespace {

constexpr std::uint64_t kSecondOfProcessor = 10'000'000; // 100 ns units of one processor

// What the computer does each second from the arming on: the network's kilobytes and the
// processor's busy percent, by the second they start at (the last one before holds on).
struct Load {
    std::vector<std::pair<int, std::uint64_t>> network = {{0, 0}};
    std::vector<std::pair<int, std::uint64_t>> cpu = {{0, 0}};
};
std::uint64_t at(const std::vector<std::pair<int, std::uint64_t>>& steps, int second) {
    std::uint64_t v = 0;
    for (const auto& [from, value] : steps)
        if (second >= from) v = value;
    return v;
}

// Second by second: the counters move on by the second's load, then the second passes. What
// `each` is told: the second just ended.
struct Machine {
    sim::Scenario& s;
    Load load;
    int second = 0;
    void run(int seconds, const std::function<void(int)>& each = {}) {
        for (int i = 0; i < seconds; ++i) {
            if (s.os().interfaces && !s.os().interfaces->empty())
                s.os().interfaces->front().octets += at(load.network, second) * 1024;
            if (s.os().processor) {
                const std::uint64_t busy = at(load.cpu, second) * kSecondOfProcessor / 100;
                s.os().processor->user += busy;
                s.os().processor->kernel += kSecondOfProcessor - busy; // the idle rest
                s.os().processor->idle += kSecondOfProcessor - busy;
            }
            s.advance(1);
            ++second;
            if (each) each(second);
        }
    }
};

void startWithCounters(sim::Scenario& s) {
    s.clock().setLocalTime(2026, 12, 7, 10, 0, 0);
    s.os().interfaces = std::vector<InterfaceOctets>{{7, 5'000'000'000}};
    s.os().processor = ProcessorTimes{8'000'000'000, 9'000'000'000, 3'000'000'000};
    ASSERT_TRUE(s.start());
}

// The second of the arming at which the warning opened, or 0 within `limit` seconds.
int firedAt(Machine& m, int limit, const std::function<void(int)>& each = {}) {
    int fired = 0;
    m.run(limit, [&](int second) {
        if (each) each(second);
        if (!fired && windowsCreated(m.s, kWarning) > 0) fired = second;
    });
    return fired;
}

TEST(QuietCounters, AnInterfaceThatAppearsVanishesOrGoesBackAddsNothing) {
    const struct {
        const char* what;
        std::vector<InterfaceOctets> before, now;
        std::uint64_t added;
    } cases[] = {
        {"two interfaces", {{1, 100}, {2, 5000}}, {{1, 150}, {2, 5200}}, 250},
        {"one vanishes", {{1, 100}, {2, 9'000'000'000}}, {{1, 130}}, 30},
        {"one appears", {{1, 100}}, {{1, 110}, {3, 9'000'000'000}}, 10},
        {"one goes back", {{1, 100}, {2, 9'000'000'000}}, {{1, 101}, {2, 12}}, 1},
        {"the same order not needed", {{2, 10}, {1, 20}}, {{1, 25}, {2, 11}}, 6},
        {"none", {}, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(octetsAdded(c.before, c.now), c.added) << c.what;
}

TEST(QuietCounters, ProcessorShareIsBusyOutOfAllAndNothingWhenACounterGoesBack) {
    const struct {
        const char* what;
        ProcessorTimes before, now;
        std::uint64_t busy, whole;
    } cases[] = {
        // kernel includes idle: 100 kernel of which 70 idle, 50 user: 80 busy of 150
        {"busy", {1000, 2000, 3000}, {1070, 2100, 3050}, 80, 150},
        {"idle", {1000, 2000, 3000}, {1100, 2100, 3000}, 0, 100},
        {"idle goes back", {1000, 2000, 3000}, {900, 2100, 3050}, 0, 0},
        {"kernel goes back", {1000, 2000, 3000}, {1000, 1000, 3050}, 0, 0},
        {"user goes back", {1000, 2000, 3000}, {1010, 2100, 2000}, 0, 0},
        {"more idle than kernel and user", {1000, 2000, 3000}, {1200, 2100, 3000}, 0, 0},
    };
    for (const auto& c : cases) {
        const QuietSample s = processorShare(c.before, c.now);
        EXPECT_EQ(s.amount, c.busy) << c.what;
        EXPECT_EQ(s.whole, c.whole) << c.what;
    }
}

// /network 20 2 and /cpu 10 2 under the same loads, scaled to each threshold: the warning opens
// at the second the table gives, and not one tick before.
TEST(QuietWaits, EachWaitFiresAfterMinutesWhoseEveryMinuteStayedUnder) {
    enum Change { None, CounterBack, InterfaceGone, InterfaceNew, Unreadable, Sleep };
    const struct {
        const char* what;
        // Per threshold: load in tenths of the threshold, by the second it starts at.
        std::vector<std::pair<int, std::uint64_t>> tenths;
        Change change;
        int changeAt;
        int fires; // seconds after the arming
    } cases[] = {
        {"steady quiet", {{0, 2}}, None, 0, 120},
        {"silent", {{0, 0}}, None, 0, 120},
        // 5 s at five times the threshold in a quiet stretch: the minute stays at 0.57 of it
        {"a short burst", {{0, 2}, {50, 50}, {55, 2}}, None, 0, 120},
        // the minute of seconds 41-100 at 1.5 times: the last window with 37 of them, enough
        // to reach the threshold, ends at 123; the stretch starts at its first second, 64
        {"a minute above", {{0, 2}, {40, 15}, {100, 2}}, None, 0, 184},
        // just at the threshold for the minute of seconds 31-90 is not below it
        {"a minute at the threshold", {{0, 0}, {30, 10}, {90, 0}}, None, 0, 151},
        {"a counter goes back", {{0, 2}}, CounterBack, 30, 120},
        {"an interface vanishes", {{0, 2}}, InterfaceGone, 30, 120},
        {"an interface appears", {{0, 2}}, InterfaceNew, 30, 120},
        // nothing known is nothing quiet: the stretch starts again after it
        {"the counters unreadable for a second", {{0, 2}}, Unreadable, 50, 170},
        // 99 s quiet, an hour asleep: two minutes from the wake at 3699
        {"asleep", {{0, 2}}, Sleep, 100, 99 + 3600 + 120},
    };
    for (const bool network : {true, false}) {
        for (const auto& c : cases) {
            if (!network && (c.change == InterfaceGone || c.change == InterfaceNew)) continue;
            SCOPED_TRACE(std::string(network ? "/network: " : "/cpu: ") + c.what);
            sim::Scenario s;
            startWithCounters(s);
            Machine m{s, {}};
            const std::uint64_t threshold = network ? 20 : 10;
            for (const auto& [from, tenths] : c.tenths)
                (network ? m.load.network : m.load.cpu).push_back({from, tenths * threshold / 10});
            ASSERT_TRUE(s.handOver(network ? gbkArgs({"/network", "20", "2"})
                                           : gbkArgs({"/cpu", "10", "2"})));
            bool unreadable = false;
            const int fired = firedAt(m, c.fires + 30, [&](int second) {
                if (unreadable) {
                    s.os().interfaces = std::vector<InterfaceOctets>{{7, 5'000'000'000}};
                    s.os().processor = ProcessorTimes{8'000'000'000, 9'000'000'000, 3'000'000'000};
                    unreadable = false;
                }
                if (second == c.changeAt - 1) {
                    auto& list = *s.os().interfaces;
                    switch (c.change) {
                    case CounterBack: // an adapter reset: every counter from 0 again
                        list.front().octets = 0;
                        s.os().processor = ProcessorTimes{1000, 1000, 1000};
                        break;
                    case InterfaceGone:
                        list.push_back({9, 7'000'000'000});
                        break;
                    case InterfaceNew:
                        list.push_back({9, 7'000'000'000});
                        break;
                    case Unreadable:
                        s.os().interfaces.reset();
                        s.os().processor.reset();
                        unreadable = true;
                        break;
                    case Sleep:
                        s.sleep(3600);
                        m.second += 3600;
                        break;
                    case None:
                        break;
                    }
                }
                // An interface that was there a second ago is gone now.
                if (c.change == InterfaceGone && second == c.changeAt) s.os().interfaces->pop_back();
            });
            EXPECT_EQ(fired, c.fires);
        }
    }
}

// /after, /idle, /network and /cpu on one line, each for a minute: the warning opens when the
// last of them holds, never when only some do. A busy second of traffic (10000 KB) makes every
// minute holding it above 20 KB/s, and six busy seconds of the processor (100%) every minute
// holding them above 10%: the stretch starts again at the first busy second.
TEST(QuietWaits, AllWaitsOnALineMustHoldTogether) {
    const struct {
        const char* what;
        int programEnds, input, networkBusy, cpuBusy; // seconds of the arming; 0: none
        int fires;
    } cases[] = {
        {"all quiet, the program ends first", 30, 0, 0, 0, 60},
        {"the program ends last", 100, 0, 0, 0, 100},
        {"the program ends after the others", 120, 0, 50, 30, 120},
        {"traffic last", 30, 0, 40, 0, 100},
        {"the processor last", 30, 0, 20, 50, 110},
        {"input last", 30, 55, 10, 20, 115},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Scenario s;
        startWithCounters(s);
        s.os().userInput();
        const auto render = s.processes().startProcess("render.exe");
        Machine m{s, {}};
        if (c.networkBusy) m.load.network = {{0, 1}, {c.networkBusy - 1, 10000}, {c.networkBusy, 1}};
        if (c.cpuBusy) m.load.cpu = {{0, 1}, {c.cpuBusy - 1, 100}, {c.cpuBusy + 5, 1}};
        ASSERT_TRUE(s.handOver(gbkArgs({"/after", "render.exe", "/network", "20", "1", "/idle",
                                        "1", "/cpu", "10", "1"})));
        const int fired = firedAt(m, 200, [&](int second) {
            if (second == c.programEnds - 1)
                s.processes().terminate(s.processes().openForTerminate(render), 0);
            if (second == c.input) s.os().userInput();
        });
        EXPECT_EQ(fired, c.fires);
        EXPECT_FALSE(s.schedule().waits.ticking()); // all given up with the warning
    }
}

// The status line says what is awaited now: the first wait on the line that does not hold, the
// quiet ones with their threshold and the last minute's average, shortened where the line would
// cut it.
TEST(QuietWaits, TheStatusLineShowsTheFirstWaitNotHoldingAndTheMinutesAverage) {
    const struct {
        const char* what;
        std::vector<const char*> line;
        std::uint64_t networkKb, cpuPercent; // the load each second
        int programEnds;                     // 0: it runs on
        const char* armed;                   // the line right at the arming
        const char* later;                   // and after 30 s
    } cases[] = {
        {"network", {"/network", "20", "5"}, 134, 0, 0, "网速?KB/秒低于20满5分",
         "网速134KB/秒低于20满5分"},
        {"network too wide for the whole form",
         {"/network", "1000000", "1440"},
         12345678,
         0,
         0,
         "网速?KB/秒<1000000",
         "网速999999KB/秒<1000000"},
        {"network just too wide for the whole form",
         {"/network", "9999", "9"},
         9999,
         0,
         0,
         "网速?KB/秒低于9999满9分",
         "网速9999KB/秒<9999"},
        {"network just wide enough for the whole form",
         {"/network", "99", "9"},
         9999,
         0,
         0,
         "网速?KB/秒低于99满9分",
         "网速9999KB/秒低于99满9分"},
        {"processor", {"/cpu", "10", "3"}, 0, 37, 0, "CPU?%低于10%满3分", "CPU37%低于10%满3分"},
        {"processor at its widest",
         {"/cpu", "99", "1440"},
         0,
         100,
         0,
         "CPU?%低于99%满1440分",
         "CPU100%低于99%满1440分"},
        {"the program first, wherever it stands",
         {"/network", "20", "5", "/after", "render.exe"},
         3,
         0,
         0,
         "等待程序结束：render.exe",
         "等待程序结束：render.exe"},
        {"the program while it runs",
         {"/after", "render.exe", "/cpu", "10", "3"},
         0,
         3,
         0,
         "等待程序结束：render.exe",
         "等待程序结束：render.exe"},
        {"the next wait once the program has ended",
         {"/after", "render.exe", "/cpu", "10", "3"},
         0,
         3,
         10,
         "等待程序结束：render.exe",
         "CPU3%低于10%满3分"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Scenario s;
        startWithCounters(s);
        const auto render = s.processes().startProcess("render.exe");
        Machine m{s, {}};
        m.load.network = {{0, c.networkKb}};
        m.load.cpu = {{0, c.cpuPercent}};
        std::vector<Text> args;
        for (const char* a : c.line)
            args.push_back(gbk(a));
        ASSERT_TRUE(s.handOver(args));
        EXPECT_EQ(s.caption("标签7"), gbk(c.armed));
        m.run(30, [&](int second) {
            if (second == c.programEnds)
                s.processes().terminate(s.processes().openForTerminate(render), 0);
        });
        EXPECT_EQ(s.caption("标签7"), gbk(c.later));
        // No wider than the samples the line's font is fitted to, measured at every scale (a
        // Chinese character two bytes and columns, a digit one).
        std::size_t widestSample = 0;
        for (const Text& t : ui::textsToFit(WindowKind::Main, static_cast<int>(ui::MainCtl::标签7)))
            widestSample = std::max(widestSample, t.size());
        EXPECT_LE(s.caption("标签7").size(), widestSample);
    }
}

// A new line with waits replaces the waits armed; a line of other goals ends them, /cancel too.
TEST(QuietWaits, ANewLineReplacesTheArmedWaits) {
    const struct {
        const char* what;
        std::vector<const char*> second;
        bool network, processor, idle;
    } cases[] = {
        {"waits", {"/cpu", "10", "3", "/idle", "5"}, false, true, true},
        {"the same wait", {"/network", "30", "2"}, true, false, false},
        {"a countdown", {"/countdown", "1:0:0"}, false, false, false},
        {"cancel", {"/cancel"}, false, false, false},
        {"only an action", {"/action", "sleep"}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Scenario s;
        startWithCounters(s);
        ASSERT_TRUE(s.handOver(gbkArgs({"/network", "20", "5", "/cpu", "50", "4"})));
        s.advance(3);
        std::vector<Text> args;
        for (const char* a : c.second)
            args.push_back(gbk(a));
        ASSERT_TRUE(s.handOver(args));
        s.advance(1);
        const LineWaits& w = s.schedule().waits;
        EXPECT_EQ(w.network.has_value(), c.network);
        EXPECT_EQ(w.processor.has_value(), c.processor);
        EXPECT_EQ(w.idleMinutes.has_value(), c.idle);
        if (c.network && std::string(c.second[0]) == "/network") {
            EXPECT_EQ(w.network->threshold, 30);
            EXPECT_EQ(w.network->minutes, 2);
        }
    }
}

// /after among the waits still names a program that runs when the line is read.
TEST(QuietWaits, AfterAmongOtherWaitsMustNameARunningProgram) {
    sim::Scenario s;
    startWithCounters(s);
    const auto plan = std::get<command::Plan>(
        command::parse(gbkArgs({"/network", "20", "5", "/after", "gone.exe"})));
    const auto error = command::checkNow(s.os(), plan);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->fault, command::Fault::NotRunning);
    EXPECT_FALSE(s.handOver(gbkArgs({"/network", "20", "5", "/after", "gone.exe"})));
    EXPECT_FALSE(s.schedule().waits.ticking());
}

} // namespace
} // namespace kestrune::test
