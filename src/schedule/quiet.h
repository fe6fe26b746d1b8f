// A wait for the computer to fall quiet: network traffic or processor use below a threshold for
// some minutes. It holds at a moment when every one-minute window, sliding by the second, that
// lies wholly within the minutes before it had an average below the threshold; so a few
// seconds' burst that keeps the minute under it does not restart the wait, and a minute above
// it does. One sample a second, on the tick that already runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace kestrune {

enum class Quiet : std::uint8_t { Network, Processor };

// One tick's share: what was counted (octets, or busy processor time) out of the whole (the
// tick's milliseconds, or all processor time).
struct QuietSample {
    std::int64_t endMs = 0;
    std::uint64_t amount = 0, whole = 0;
    bool operator==(const QuietSample&) const = default;
};

struct QuietWait {
    Quiet kind = Quiet::Network;
    std::int32_t threshold = 0; // kilobytes a second, or percent
    std::int32_t minutes = 0;
    // Where the quiet stretch that may hold began: the arming, a resume, a failed reading, or
    // the end of the first second of the last minute at or above the threshold (the windows
    // after it no longer hold that minute's start).
    std::int64_t quietSinceMs = 0;
    std::vector<QuietSample> minute; // the last minute's samples, oldest first
    // The counters at the last tick, and when; nothing after a restart.
    std::optional<std::vector<InterfaceOctets>> octets;
    std::optional<ProcessorTimes> times;
    std::int64_t readMs = 0;
    // The resume the window last started again for.
    std::optional<std::int64_t> resumeSeen;
    bool operator==(const QuietWait&) const = default;
};

// The octets added since `before`, summed over interfaces present both times: one that
// appears, vanishes or whose counter goes back adds nothing.
std::uint64_t octetsAdded(const std::vector<InterfaceOctets>& before,
                          const std::vector<InterfaceOctets>& now);
// Busy (kernel + user - idle) and whole (kernel + user) processor time between two readings;
// none for a reading that went back.
QuietSample processorShare(const ProcessorTimes& before, const ProcessorTimes& now);

// The window starts again at `nowMs`: nothing before counts, neither quiet nor busy.
void restartQuiet(QuietWait& w, std::int64_t nowMs);
// Adds the tick's sample ending at `nowMs`; a full minute whose average is at or above the
// threshold restarts the stretch after its first second.
void addQuietSample(QuietWait& w, std::int64_t nowMs, std::uint64_t amount, std::uint64_t whole);
// Reads the platform's counter at the tick and adds what it gives.
void sampleQuiet(QuietWait& w, Platform& platform, std::int64_t nowMs);
bool quietHolds(const QuietWait& w, std::int64_t nowMs);
// The average over the samples held, in the threshold's unit; nothing without a sample.
std::optional<std::int64_t> quietAverage(const QuietWait& w);

} // namespace kestrune
