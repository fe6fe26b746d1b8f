#include "schedule/quiet.h"

#include <utility>

namespace kestrune {
namespace {

constexpr std::size_t kMinuteSamples = 60;

// The scale of amount to whole in which the threshold is given: octets a millisecond to
// kilobytes (1024 octets) a second, and a share to percent.
struct Scale {
    std::uint64_t amount, whole;
};
Scale scaleOf(Quiet kind) {
    return kind == Quiet::Network ? Scale{1000, 1024} : Scale{100, 1};
}

// The minute's samples summed: amount and whole.
std::pair<std::uint64_t, std::uint64_t> minuteSums(const QuietWait& w) {
    std::uint64_t amount = 0, whole = 0;
    for (const QuietSample& s : w.minute) {
        amount += s.amount;
        whole += s.whole;
    }
    return {amount, whole};
}

} // namespace

std::uint64_t octetsAdded(const std::vector<InterfaceOctets>& before,
                          const std::vector<InterfaceOctets>& now) {
    std::uint64_t added = 0;
    for (const InterfaceOctets& n : now)
        for (const InterfaceOctets& b : before)
            if (b.id == n.id && n.octets >= b.octets) added += n.octets - b.octets;
    return added;
}

QuietSample processorShare(const ProcessorTimes& before, const ProcessorTimes& now) {
    if (now.idle < before.idle || now.kernel < before.kernel || now.user < before.user) return {};
    const std::uint64_t idle = now.idle - before.idle;
    const std::uint64_t whole = (now.kernel - before.kernel) + (now.user - before.user);
    if (idle > whole) return {};
    return {0, whole - idle, whole};
}

void restartQuiet(QuietWait& w, std::int64_t nowMs) {
    w.quietSinceMs = nowMs;
    w.minute.clear();
    w.octets.reset();
    w.times.reset();
}

void addQuietSample(QuietWait& w, std::int64_t nowMs, std::uint64_t amount, std::uint64_t whole) {
    w.minute.push_back({nowMs, amount, whole});
    if (w.minute.size() > kMinuteSamples) w.minute.erase(w.minute.begin());
    if (w.minute.size() < kMinuteSamples) return;
    const auto [sumAmount, sumWhole] = minuteSums(w);
    const Scale scale = scaleOf(w.kind);
    if (sumAmount * scale.amount >=
        static_cast<std::uint64_t>(w.threshold) * sumWhole * scale.whole)
        w.quietSinceMs = w.minute.front().endMs;
}

void sampleQuiet(QuietWait& w, Platform& platform, std::int64_t nowMs) {
    if (w.kind == Quiet::Network) {
        auto octets = platform.networkOctets();
        if (!octets) return restartQuiet(w, nowMs); // unknown is never quiet
        if (w.octets)
            addQuietSample(w, nowMs, octetsAdded(*w.octets, *octets),
                           static_cast<std::uint64_t>(nowMs - w.readMs));
        w.octets = std::move(octets);
    } else {
        const auto times = platform.processorTimes();
        if (!times) return restartQuiet(w, nowMs);
        if (w.times) {
            const QuietSample s = processorShare(*w.times, *times);
            addQuietSample(w, nowMs, s.amount, s.whole);
        }
        w.times = times;
    }
    w.readMs = nowMs;
}

bool quietHolds(const QuietWait& w, std::int64_t nowMs) {
    return nowMs - w.quietSinceMs >= static_cast<std::int64_t>(w.minutes) * 60000;
}

std::optional<std::int64_t> quietAverage(const QuietWait& w) {
    if (w.minute.empty()) return std::nullopt;
    const auto [sumAmount, sumWhole] = minuteSums(w);
    const Scale scale = scaleOf(w.kind);
    if (sumWhole == 0) return 0;
    return static_cast<std::int64_t>(sumAmount * scale.amount / (sumWhole * scale.whole));
}

} // namespace kestrune
