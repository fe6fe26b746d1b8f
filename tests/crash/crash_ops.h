// The writes of the crash test: a deterministic sequence, the same in the writer that is killed
// and in the driver that works out what the file may hold afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune::crash {

struct Write {
    std::string_view section;
    std::string_view key;
    std::string value;
};

struct Key {
    std::string_view section, key;
};

// The twelve keys of close.ini.
inline constexpr std::array<Key, 12> kKeys{{
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xd2\xbb" /* 星期一 */},
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xb6\xfe" /* 星期二 */},
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xc8\xfd" /* 星期三 */},
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xcb\xc4" /* 星期四 */},
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xce\xe5" /* 星期五 */},
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xc1\xf9" /* 星期六 */},
    {"\xb9\xd8\xbb\xfa\xc1\xd0\xb1\xed" /* 关机列表 */, "\xd0\xc7\xc6\xda\xc8\xd5" /* 星期日 */},
    {"\xb9\xd8\xbb\xfa\xb2\xd9\xd7\xf7" /* 关机操作 */,
     "\xb9\xd8\xbb\xfa\xb7\xbd\xca\xbd" /* 关机方式 */},
    {"\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4" /* 关机时间 */, "\xd0\xa1\xca\xb1" /* 小时 */},
    {"\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4" /* 关机时间 */, "\xb7\xd6\xd6\xd3" /* 分钟 */},
    {"\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4" /* 关机时间 */, "\xc3\xeb" /* 秒 */},
    {"\xcc\xe1\xd0\xd1\xca\xb1\xbc\xe4" /* 提醒时间 */, "\xc3\xeb" /* 秒 */},
}};

inline std::uint64_t mix(std::uint64_t x) { // splitmix64
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The n-th write of the run with this seed. Most values are what a save writes; the lead-time
// key mostly gets a long text (the program writes that box's text unchecked), so that the
// file's size keeps changing and a file cut short or mixed from two versions cannot pass for
// either.
inline Write writeFor(std::uint64_t seed, std::uint64_t n) {
    const std::uint64_t r = mix(seed * 0x100000001B3ull + n);
    const std::size_t index = r % kKeys.size();
    const auto pick = static_cast<unsigned>(r >> 8);
    std::string value;
    if (index < 7) {
        value.push_back((pick & 1) ? 'Y' : 'N');
    } else if (index == kKeys.size() - 1 && (pick & 3) != 0) {
        const unsigned length = (pick >> 2) % 4000;
        for (unsigned i = 0; value.size() < length; ++i) {
            if (i % 3 == 2)
                value.append("\xc3\xeb"); // 秒
            else
                value.push_back(static_cast<char>('0' + (pick + i) % 10));
        }
    } else {
        value = std::to_string((pick >> 2) % 60);
    }
    return {kKeys[index].section, kKeys[index].key, value};
}

} // namespace kestrune::crash
