// Reference GBK walking for the fuzz targets, written apart from src/text/gbk.*: a text is split
// into its characters once, up front, and everything else reasons on that list.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kestrune::fuzz {

// One character of a text: where it starts and whether it is one byte or two.
struct Char {
    std::size_t at;
    bool wide;
    std::size_t end() const { return at + (wide ? 2 : 1); }
};

// Calls f with each character in turn. A lead byte (0x81-0xFE) takes the byte after it as its
// trail, whatever that byte is; a lead byte at the very end stands alone.
template <class F> void forEachChar(std::string_view s, F&& f) {
    bool trailNext = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (trailNext) {
            trailNext = false;
            continue;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        const bool lead = b >= 0x81 && b <= 0xFE && i + 1 < s.size();
        f(Char{i, lead});
        trailNext = lead;
    }
}

inline std::vector<Char> chars(std::string_view s) {
    std::vector<Char> out;
    forEachChar(s, [&](Char c) { out.push_back(c); });
    return out;
}

inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline bool equalNoCase(std::string_view a, std::string_view b) {
    const std::vector<Char> ca = chars(a), cb = chars(b);
    if (ca.size() != cb.size()) return false;
    for (std::size_t n = 0; n < ca.size(); ++n) {
        if (ca[n].wide != cb[n].wide) return false;
        if (ca[n].wide) {
            if (a.substr(ca[n].at, 2) != b.substr(cb[n].at, 2)) return false;
        } else if (asciiLower(a[ca[n].at]) != asciiLower(b[cb[n].at])) {
            return false;
        }
    }
    return true;
}

// Where the last single-byte character c stands; npos if nowhere.
inline std::size_t lastSingle(std::string_view s, char c) {
    std::size_t found = std::string_view::npos;
    forEachChar(s, [&](Char ch) {
        if (!ch.wide && s[ch.at] == c) found = ch.at;
    });
    return found;
}

inline std::size_t firstSingle(std::string_view s, char c) {
    std::size_t found = std::string_view::npos;
    forEachChar(s, [&](Char ch) {
        if (found == std::string_view::npos && !ch.wide && s[ch.at] == c) found = ch.at;
    });
    return found;
}

// The longest prefix of at most n bytes that ends where a character ends.
inline std::string_view cut(std::string_view s, std::size_t n) {
    std::size_t end = 0;
    forEachChar(s, [&](Char c) {
        if (c.end() <= n) end = c.end();
    });
    return s.substr(0, end);
}

} // namespace kestrune::fuzz
