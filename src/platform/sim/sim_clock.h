// The simulated clocks: a wall clock tests set and jump as a user setting the clock would, with
// a local offset that may follow daylight-saving rules, and a monotonic clock that only runs on.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace kestrune::sim {

class SimClock {
  public:
    SimClock(); // Monday 7 December 2026, 10:00:00 local time

    void setLocalTime(int year, int month, int day, int hour, int minute, int second);
    // Moves the wall clock only, as a user setting the clock does.
    void jumpWallClock(std::int64_t ms) { utcMs_ += ms; }
    // Both clocks move on together, as time passes.
    void pass(std::int64_t ms) {
        utcMs_ += ms;
        monoMs_ += ms;
    }
    // Local offset from UTC as a function of UTC time (for daylight-saving rules).
    std::function<std::int64_t(std::int64_t utcMs)> utcOffsetMs;

    std::int64_t utcMs() const { return utcMs_; }
    std::int64_t monotonicMs() const { return monoMs_; }
    LocalTime localNow() const;

  private:
    std::int64_t utcMs_ = 0;
    std::int64_t monoMs_ = 1'000'000;
};

} // namespace kestrune::sim
