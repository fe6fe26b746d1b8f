#include "support/gbk.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kestrune::test {
namespace {

#ifdef _WIN32
std::string convert(std::string_view in, UINT from, UINT to) {
    if (in.empty()) return {};
    int wn = MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(wn), L'\0');
    MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), w.data(), wn);
    int n = WideCharToMultiByte(to, 0, w.data(), wn, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(to, 0, w.data(), wn, out.data(), n, nullptr, nullptr);
    return out;
}
#else
std::string convert(std::string_view in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
        iconv_close(cd);
        throw std::runtime_error("iconv");
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}
#endif

} // namespace

#ifdef _WIN32
std::string gbk(std::string_view s) {
    return convert(s, CP_UTF8, 936);
}
std::string utf8(std::string_view s) {
    return convert(s, 936, CP_UTF8);
}
#else
std::string gbk(std::string_view s) {
    return convert(s, "UTF-8", "CP936");
}
std::string utf8(std::string_view s) {
    return convert(s, "CP936", "UTF-8");
}
#endif

std::vector<std::string> gbkArgs(std::initializer_list<const char*> utf8Args) {
    std::vector<std::string> out;
    for (const char* a : utf8Args)
        out.push_back(gbk(a));
    return out;
}

} // namespace kestrune::test
