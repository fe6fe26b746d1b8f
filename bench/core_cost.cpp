// The core's own work per second of program time, on the simulated platform, with everything
// that ticks running at once: the clock line, a weekly schedule whose shutdown tick runs, an
// armed alarm and a warning window counting down. Run under callgrind with
//   --toggle-collect='kestrune::ui::Model::timerTick*'
// it counts the instructions of every tick the core handles; scripts/bench.sh runs it for two
// lengths and divides the difference by the seconds between them, so start-up and set-up fall
// out.
//
//   core_cost SECONDS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenario/scenario.h"

namespace {

using kestrune::Text;
using kestrune::sim::Scenario;
using kestrune::ui::WindowKind;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "core_cost: %s\n", what);
    std::exit(2);
}

// The user's steps: a weekly schedule for late tonight switched on (today is ticked, so its
// tick runs), an alarm for later, and a countdown short enough to open the warning at its
// first tick; the saved lead time keeps the warning counting for days.
void setUp(Scenario& s) {
    s.clock().setLocalTime(2026, 12, 7, 10, 0, 0); // a Monday
    s.files().writeHostFile("D:\\Tools\\Clock\\close.ini",
                            "[\xcc\xe1\xd0\xd1\xca\xb1\xbc\xe4]\r\n" // [提醒时间]
                            "\xc3\xeb=1000000\r\n");                 // 秒=1000000
    if (!s.start()) fail("the program did not start");
    s.click("选择框1"); // Monday
    s.paste("编辑框1", "23");
    s.paste("编辑框2", "59");
    s.paste("编辑框3", "0");
    s.click("应用");
    s.paste("编辑框7", "22");
    s.paste("编辑框6", "30");
    s.paste("编辑框5", "0");
    s.click("按钮_定时保存");
    s.click("单选框_倒计时");
    s.paste("时", "0");
    s.paste("分", "0");
    s.paste("秒", "30");
    s.click("确定按钮");
    s.advance(2);
}

// Everything meant to tick does, for the whole run.
void check(Scenario& s) {
    // The shutdown tick, the clock line, the alarm.
    const char* timers[] = {"时钟1", "时钟2", "时钟3"};
    for (const char* t : timers)
        if (s.period(t) != 1000) fail("a timer of MainWindow stopped");
    if (!s.alive(WindowKind::Warning) || s.period(timers[0], WindowKind::Warning) != 1000)
        fail("the warning is not counting");
    if (s.alive(WindowKind::Alarm)) fail("the alarm fired");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: core_cost SECONDS\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    Scenario s;
    setUp(s);
    check(s);
    const Text lineBefore = s.caption("标签2");
    const std::uint64_t ticksBefore = s.windows().ticksDelivered;
    s.advance(seconds);
    check(s);
    if (seconds > 0 && s.caption("标签2") == lineBefore) fail("the clock line did not move");
    std::printf("core_cost seconds=%d ticks=%llu\n", seconds,
                static_cast<unsigned long long>(s.windows().ticksDelivered - ticksBefore));
    return 0;
}
