#include "settings/file_encoding.h"


namespace kestrune::profile {
namespace {

// Byte-order marks are bytes, not texts: spelled as numbers.
constexpr char kBomBytes[] = {static_cast<char>(0xFF), static_cast<char>(0xFE),
                              static_cast<char>(0xFE), static_cast<char>(0xFF),
                              static_cast<char>(0xEF), static_cast<char>(0xBB),
                              static_cast<char>(0xBF)};
constexpr std::string_view kBomUtf16Le(kBomBytes, 2), kBomUtf16Be(kBomBytes + 2, 2),
    kBomUtf8(kBomBytes + 4, 3);

std::string_view bomOf(Encoding e) {
    switch (e) {
    case Encoding::Utf16Le:
        return kBomUtf16Le;
    case Encoding::Utf16Be:
        return kBomUtf16Be;
    case Encoding::Utf8:
        return kBomUtf8;
    case Encoding::Gbk:
    case Encoding::Utf8WithoutMark:
        break;
    }
    return {};
}

unsigned char byteAt(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

std::u16string fromUtf16(std::string_view s, bool bigEndian) {
    std::u16string out;
    out.reserve(s.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const unsigned lo = byteAt(s, i + (bigEndian ? 1 : 0)),
                       hi = byteAt(s, i + (bigEndian ? 0 : 1));
        out += static_cast<char16_t>(hi << 8 | lo);
    }
    if (s.size() % 2) out += static_cast<char16_t>(byteAt(s, s.size() - 1));
    return out;
}

// The length of the well-formed UTF-8 sequence at i (no overlong form, no surrogate, nothing
// past U+10FFFF), or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const unsigned b = byteAt(s, i);
    const std::size_t len = b < 0x80                ? 1
                            : b >= 0xC2 && b < 0xE0 ? 2
                            : b >= 0xE0 && b < 0xF0 ? 3
                            : b >= 0xF0 && b < 0xF5 ? 4
                                                    : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((byteAt(s, i + k) & 0xC0) != 0x80) return 0;
    const unsigned second = byteAt(s, i + 1);
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) ||
        (b == 0xF0 && second < 0x90) || (b == 0xF4 && second >= 0x90))
        return 0;
    return len;
}

// Strictly well-formed UTF-8 holding at least one character beyond ASCII.
bool utf8BeyondAscii(std::string_view s) {
    bool beyond = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = utf8Length(s, i);
        if (len == 0) return false;
        beyond = beyond || len > 1;
        i += len;
    }
    return beyond;
}

std::u16string fromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned b = byteAt(s, i);
        std::size_t len = b < 0x80                ? 1
                          : b >= 0xC2 && b < 0xE0 ? 2
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xF0 && b < 0xF5 ? 4
                                                  : 0;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= s.size() || (byteAt(s, i + k) & 0xC0) != 0x80) {
                len = 0;
                break;
            }
            cp = cp << 6 | (byteAt(s, i + k) & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not well formed.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            len = 0;
        if (len == 0) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A surrogate without its partner has no UTF-8 form and is written as U+FFFD.
std::string toUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            appendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
        }
    }
    return out;
}

} // namespace

Encoding encodingOf(std::string_view file) {
    if (file.starts_with(kBomUtf16Le)) return Encoding::Utf16Le;
    if (file.starts_with(kBomUtf16Be)) return Encoding::Utf16Be;
    if (file.starts_with(kBomUtf8)) return Encoding::Utf8;
    return utf8BeyondAscii(file) ? Encoding::Utf8WithoutMark : Encoding::Gbk;
}

Text toText(Platform& platform, std::string_view file, Encoding encoding, bool carry) {
    if (encoding == Encoding::Gbk) return Text(file);
    file.remove_prefix(bomOf(encoding).size());
    const bool utf8 = encoding == Encoding::Utf8 || encoding == Encoding::Utf8WithoutMark;
    return platform.unicodeToGbk(
        utf8 ? fromUtf8(file) : fromUtf16(file, encoding == Encoding::Utf16Be), carry);
}

std::string fromText(Platform& platform, std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Gbk) return std::string(text);
    const std::u16string units = platform.gbkToUnicode(text);
    std::string out(bomOf(encoding));
    if (encoding == Encoding::Utf8 || encoding == Encoding::Utf8WithoutMark)
        return out + toUtf8(units);
    out.reserve(out.size() + units.size() * 2);
    const bool bigEndian = encoding == Encoding::Utf16Be;
    for (const char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

} // namespace kestrune::profile
