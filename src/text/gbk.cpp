#include "text/gbk.h"

namespace kestrune::gbk {
namespace {

unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

std::size_t lastSingleByte(std::string_view s, char c) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = charLen(s, i);
        if (len == 1 && s[i] == c) found = i;
        i += len;
    }
    return found;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        // Both sides must split into the same characters, or a trail byte that happens to be
        // a letter would be folded on one side only.
        const std::size_t len = charLen(a, i);
        if (charLen(b, i) != len) return false;
        if (len == 1) {
            if (asciiLower(static_cast<unsigned char>(a[i])) !=
                asciiLower(static_cast<unsigned char>(b[i])))
                return false;
        } else if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string_view cutAt(std::string_view s, std::size_t n) {
    if (n >= s.size()) return s;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = charLen(s, i);
        if (i + len > n) break;
        i += len;
    }
    return s.substr(0, i);
}

} // namespace kestrune::gbk
