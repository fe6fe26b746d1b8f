#include "platform/win32/wide.h"

#include <windows.h>

#include <cstdint>
#include <limits>

#include "text/carried.h"

namespace kestrune::win32 {

std::wstring widen(std::string_view gbk) {
    if (gbk.empty() || gbk.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int inLen = static_cast<int>(gbk.size());
    const int n = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), inLen, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), inLen, out.data(), n);
    return out;
}

Text narrow(std::wstring_view wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int inLen = static_cast<int>(wide.size());
    const int n =
        WideCharToMultiByte(kGbkCodePage, 0, wide.data(), inLen, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    Text out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kGbkCodePage, 0, wide.data(), inLen, out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// The GBK bytes of one UTF-16 unit when GBK has it exactly (no best fit), else none.
bool gbkPair(wchar_t unit, char out[2]) {
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, out, 2, nullptr,
                                      &usedDefault);
    if (n != 2 || usedDefault || !isLeadByte(static_cast<unsigned char>(out[0]))) return false;
    wchar_t back = 0;
    return MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, out, 2, &back, 1) == 1 &&
           back == unit;
}

} // namespace

Text narrowPath(std::wstring_view wide) {
    Text out;
    out.reserve(wide.size() * 2);
    for (const wchar_t unit : wide) {
        const auto u = static_cast<unsigned>(static_cast<std::uint16_t>(unit));
        char pair[2];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (gbkPair(unit, pair)) {
            out.append(pair, 2);
        } else {
            carried::append(out, u);
        }
    }
    return out;
}

std::wstring widenPath(std::string_view path) {
    std::wstring out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(path[i + k]); };
        if (const auto u = carried::unitAt(path.substr(i))) {
            if (*u > 0xFFFF) return {}; // no path of ours
            out += static_cast<wchar_t>(*u);
            i += 4;
            continue;
        }
        // A character of code page 936: one byte, or a lead byte and its trail.
        const int len = isLeadByte(b(0)) && i + 1 < path.size() ? 2 : 1;
        wchar_t unit = 0;
        if (MultiByteToWideChar(kGbkCodePage, 0, path.data() + i, len, &unit, 1) != 1) return {};
        out += unit;
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::wstring widenShown(std::string_view text) {
    std::wstring out = widenPath(text);
    return out.empty() ? widen(text) : out;
}

namespace {

// The code page's bytes for the units, or false where one has none exactly (a best fit or the
// default character would stand in for it).
bool exactGbk(std::u16string_view units, Text& out) {
    if (units.empty()) return true;
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) / 2) return false;
    const auto* in = reinterpret_cast<const wchar_t*>(units.data());
    const int inLen = static_cast<int>(units.size());
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, in, inLen, nullptr, 0,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    Text bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, in, inLen, bytes.data(), n, nullptr,
                        nullptr);
    // Exactly: the bytes read back as the units (U+F8F5 is written as 0xFF, which reads as no
    // character).
    if (gbkToUnicode(bytes) != units) return false;
    out += bytes;
    return true;
}

} // namespace

Text unicodeToGbk(std::u16string_view units, bool carry) {
    Text out;
    out.reserve(units.size() * 2);
    // Mostly every unit has its bytes: one call for the whole text.
    if (exactGbk(units, out)) return out;
    out.clear();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::u16string_view unit = units.substr(i, 1);
        if (exactGbk(unit, out)) continue;
        if (carry) {
            carried::append(out, unit[0]);
            continue;
        }
        // A surrogate is no character of the code page: "?" for each half.
        const auto* in = reinterpret_cast<const wchar_t*>(unit.data());
        char fit[2];
        const int n = unit[0] >= 0xD800 && unit[0] <= 0xDFFF
                          ? 0
                          : WideCharToMultiByte(kGbkCodePage, 0, in, 1, fit, 2, nullptr, nullptr);
        if (n > 0)
            out.append(fit, static_cast<std::size_t>(n));
        else
            out += '?';
    }
    return out;
}

namespace {

// Whether a lead byte stands before a digit anywhere: the shape of a carried unit (or a trail
// byte before a digit, which costs only the slower walk). Such text is read character by
// character, whatever the code page's own reading of the shape would be.
bool mayCarry(std::string_view gbk) {
    for (std::size_t i = 0; i + 1 < gbk.size(); ++i)
        if (isLeadByte(static_cast<unsigned char>(gbk[i])) && gbk[i + 1] >= '0' &&
            gbk[i + 1] <= '9')
            return true;
    return false;
}

} // namespace

std::u16string gbkToUnicode(std::string_view gbk) {
    std::u16string out;
    out.reserve(gbk.size());
    // Mostly every byte is part of a character and nothing is carried: one call for the whole
    // text.
    if (!gbk.empty() && !mayCarry(gbk) &&
        gbk.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        const int inLen = static_cast<int>(gbk.size());
        const int n =
            MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), inLen, nullptr, 0);
        if (n > 0) {
            out.resize(static_cast<std::size_t>(n));
            MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), inLen,
                                reinterpret_cast<wchar_t*>(out.data()), n);
            return out;
        }
    }
    for (std::size_t i = 0; i < gbk.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(gbk[i + k]); };
        if (b(0) < 0x80) {
            out += static_cast<char16_t>(b(0));
            ++i;
            continue;
        }
        if (const auto u = carried::unitAt(gbk.substr(i)); u && *u <= 0xFFFF) {
            out += static_cast<char16_t>(*u);
            i += 4;
            continue;
        }
        wchar_t unit = 0;
        if (isLeadByte(b(0)) && i + 1 < gbk.size() && b(1) >= 0x40 && b(1) <= 0xFE &&
            MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data() + i, 2, &unit, 1) ==
                1) {
            out += static_cast<char16_t>(unit);
            i += 2;
            continue;
        }
        out += MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data() + i, 1, &unit,
                                   1) == 1
                   ? static_cast<char16_t>(unit)
                   : u'?';
        ++i;
    }
    return out;
}

} // namespace kestrune::win32
