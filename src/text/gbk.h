// Walking code page 936 byte strings by characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrune::gbk {

inline bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length in bytes of the character starting at i: 2 for a lead byte followed by a byte, else 1.
inline std::size_t charLen(std::string_view s, std::size_t i) {
    return (isLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Index of the last single-byte character equal to c, never a trail byte; npos if none.
std::size_t lastSingleByte(std::string_view s, char c);

// Case-insensitive equality that folds ASCII letters only and compares double-byte
// characters whole.
bool equalNoCase(std::string_view a, std::string_view b);

// The longest prefix of at most n bytes that does not end inside a double-byte character.
std::string_view cutAt(std::string_view s, std::size_t n);

} // namespace kestrune::gbk
