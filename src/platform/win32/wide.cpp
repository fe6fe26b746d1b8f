#include "platform/win32/wide.h"

#include <windows.h>

#include <limits>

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

} // namespace kestrune::win32
