// The text and number conversions against reference models written here from their
// definitions: textToInt by folding to a list of characters first and then parsing it; intText
// and realText by the C library's "%d" and "%.13g"; realToInt by exact floating-point
// remainders; date-times by the C library's UTC calendar (timegm, gmtime_r); sameText by
// memcmp.
//
// Input: an operation byte, then that operation's numbers or fields (see fuzz_input.h).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "text/text.h"

namespace {

using kestrune::fuzz::check;
using kestrune::fuzz::show;
namespace k = kestrune;

constexpr int kNoDigit = -1; // a character that folds to nothing a number can hold

// textToInt, step 1: the text as a list of single-byte characters after folding. Here any byte
// from 0x80 up starts a double-byte character.
std::vector<int> fold(std::string_view s) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            i += 1;
            continue;
        }
        if (i + 1 == s.size()) break; // a lead byte without its trail is dropped
        const auto trail = static_cast<unsigned char>(s[i + 1]);
        i += 2;
        int folded = kNoDigit;
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
            folded = trail - 0x80;
        else if (lead == 0xA1 && trail == 0xA1)
            folded = ' ';
        else if (lead == 0xA1 && trail == 0xAB)
            folded = '~';
        else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF))
            folded = '*';
        out.push_back(folded);
    }
    return out;
}

std::int32_t referenceTextToInt(std::string_view s) {
    const std::vector<int> cs = fold(s);
    std::size_t i = 0;
    auto space = [](int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (i < cs.size() && space(cs[i]))
        ++i;
    bool negative = false;
    if (i < cs.size() && (cs[i] == '+' || cs[i] == '-')) negative = cs[i++] == '-';
    constexpr std::uint64_t kModulus = 1ull << 32;
    std::uint64_t v = 0;
    for (; i < cs.size() && cs[i] >= '0' && cs[i] <= '9'; ++i)
        v = (v * 10 + static_cast<std::uint64_t>(cs[i] - '0')) % kModulus;
    if (negative) v = (kModulus - v) % kModulus;
    const auto wide = static_cast<std::int64_t>(v);
    return static_cast<std::int32_t>(wide >= (1ll << 31) ? wide - (1ll << 32) : wide);
}

std::int32_t referenceRealToInt(double v) {
    const double t = std::trunc(v);
    // Beyond the 64-bit range there is no 64-bit integer to take the low half of; 0 is given.
    if (!std::isfinite(t) || t < -0x1p63 || t >= 0x1p63) return 0;
    double r = std::fmod(t, 0x1p32); // exact
    if (r < 0) r += 0x1p32;
    const auto low = static_cast<std::uint32_t>(r);
    return static_cast<std::int32_t>(low >= 0x80000000u
                                         ? static_cast<std::int64_t>(low) - 0x100000000ll
                                         : static_cast<std::int64_t>(low));
}

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
    char buf[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void checkConversions(kestrune::fuzz::Input& in) {
    const std::string s = in.field();
    check(k::textToInt(s) == referenceTextToInt(s), "textToInt differs from the reference", [&] {
        return show(s) + " gave " + std::to_string(k::textToInt(s)) + ", want " +
               std::to_string(referenceTextToInt(s));
    });

    const auto i = in.number<std::int32_t>();
    check(k::intText(i) == printed("%d", i), "intText differs from %d",
          [&] { return std::to_string(i); });
    // intText and textToInt undo each other.
    check(k::textToInt(k::intText(i)) == i, "textToInt(intText) is not the identity");

    const auto d = in.number<double>();
    check(k::realText(d) == printed("%.13g", d), "realText differs from %.13g",
          [&] { return printed("%a: %s", d, k::realText(d).c_str()); });
    check(k::realToInt(d) == referenceRealToInt(d), "realToInt differs from the reference",
          [&] { return printed("%a", d); });

    const std::string t = in.field();
    const int cmp = k::sameText(s, t);
    const int memcmpSign = [&] {
        const int m = std::memcmp(s.data(), t.data(), std::min(s.size(), t.size()));
        if (m != 0) return m < 0 ? -1 : 1;
        return s.size() == t.size() ? 0 : (s.size() < t.size() ? -1 : 1);
    }();
    check((cmp > 0) - (cmp < 0) == memcmpSign, "sameText differs from memcmp",
          [&] { return show(s) + " vs " + show(t); });
    check(k::joinTexts({s, t, s}) == s + t + s, "joinTexts does not concatenate");
    check(k::joinTexts({}).empty(), "joinTexts of nothing is not empty");
    check(k::textBytes(s) == s, "textBytes changed the bytes");
}

const char* const kYear = "\xc4\xea";   // 年
const char* const kMonth = "\xd4\xc2";  // 月
const char* const kDay = "\xc8\xd5";    // 日
const char* const kHour = "\xca\xb1";   // 时
const char* const kMinute = "\xb7\xd6"; // 分
const char* const kSecond = "\xc3\xeb"; // 秒

std::string referenceDateTimeText(const std::tm& t) {
    std::string out =
        printed("%d%s%d%s%d%s", t.tm_year + 1900, kYear, t.tm_mon + 1, kMonth, t.tm_mday, kDay);
    if (t.tm_sec != 0)
        return out +
               printed("%d%s%d%s%d%s", t.tm_hour, kHour, t.tm_min, kMinute, t.tm_sec, kSecond);
    if (t.tm_min != 0) return out + printed("%d%s%d%s", t.tm_hour, kHour, t.tm_min, kMinute);
    if (t.tm_hour != 0) return out + printed("%d%s", t.tm_hour, kHour);
    return out;
}

bool sameFields(const k::DateFields& f, const std::tm& t) {
    return f.year == t.tm_year + 1900 && f.month == t.tm_mon + 1 && f.day == t.tm_mday &&
           f.hour == t.tm_hour && f.minute == t.tm_min && f.second == t.tm_sec &&
           f.weekday == t.tm_wday + 1;
}

std::string showFields(const k::DateFields& f) {
    return printed("%d-%d-%d %d:%d:%d weekday %d", f.year, f.month, f.day, f.hour, f.minute,
                   f.second, f.weekday);
}

constexpr std::int64_t kDaysFrom1899To1970 = 25569;

// Fields given as numbers, carried over as a calendar does; compared with the C library's UTC
// calendar wherever the result lies in the years 100 to 9999.
void checkDates(kestrune::fuzz::Input& in) {
    const int year = in.number<std::uint16_t>() % 10200;
    const int month = in.number<std::int8_t>() % 40;
    const int day = in.number<std::int16_t>() % 800;
    const int hour = in.number<std::int16_t>();
    const int minute = in.number<std::int16_t>();
    const int second = in.number<std::int32_t>() % 10'000'000;
    const int jitter = in.number<std::int8_t>();

    const k::DateTime value = k::makeDateTime(year, month, day, hour, minute, second);
    const k::DateFields f = k::fieldsOf(value);

    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const std::time_t unix = timegm(&t); // normalises t
    if (t.tm_year + 1900 < 100 || t.tm_year + 1900 > 9999) return;

    const std::int64_t days = (unix >= 0 ? unix : unix - 86399) / 86400 + kDaysFrom1899To1970;
    const double timeOfDay =
        static_cast<double>(unix - (days - kDaysFrom1899To1970) * 86400) / 86400.0;
    const double want =
        days >= 0 ? static_cast<double>(days) + timeOfDay : static_cast<double>(days) - timeOfDay;
    check(value == want, "makeDateTime gives another value", [&] {
        return printed("%d-%d-%d %d:%d:%d: %.17g, want %.17g", year, month, day, hour, minute,
                       second, value, want);
    });
    check(sameFields(f, t), "fieldsOf differs from the C library's calendar",
          [&] { return showFields(f); });
    check(k::weekdayOf(value) == f.weekday && k::hourOf(value) == f.hour &&
              k::minuteOf(value) == f.minute && k::secondOf(value) == f.second,
          "a field getter differs from fieldsOf");
    check(k::dateTimeText(value) == referenceDateTimeText(t), "dateTimeText differs",
          [&] { return show(k::dateTimeText(value)) + " vs " + show(referenceDateTimeText(t)); });

    // Less than half a second off reads as the same second. Before the epoch the value runs
    // backwards within a day, so there only a move away from zero stays inside the day.
    const double off = std::fabs(jitter / 128.0) * 0.49 / 86400.0;
    const double moved = value >= 1.0 ? value + (jitter < 0 ? -off : off) : value - off;
    if (value >= 1.0 || value <= -1.0) {
        check(sameFields(k::fieldsOf(moved), t),
              "a value less than half a second off reads differently", [&] {
                  return printed("%.17g -> %.17g: ", value, moved) + showFields(k::fieldsOf(moved));
              });
    }
}

// Any double at all: the fields stay in their ranges and name a real date.
void checkAnyValue(kestrune::fuzz::Input& in) {
    const auto v = in.number<double>();
    const k::DateFields f = k::fieldsOf(v);
    check(f.year >= 100 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
              f.day <= 31 && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
              f.second >= 0 && f.second <= 59,
          "fieldsOf gives a field out of range",
          [&] { return printed("%a: ", v) + showFields(f); });
    std::tm t{};
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    timegm(&t);
    check(sameFields(f, t), "fieldsOf gives no real date or the wrong weekday",
          [&] { return printed("%a: ", v) + showFields(f); });
    check(k::dateTimeText(v) == referenceDateTimeText(t), "dateTimeText differs",
          [&] { return printed("%a", v); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrune::fuzz::Input in(data, size);
    switch (in.byte() % 3) {
    case 0:
        checkConversions(in);
        break;
    case 1:
        checkDates(in);
        break;
    default:
        checkAnyValue(in);
        break;
    }
    return 0;
}
