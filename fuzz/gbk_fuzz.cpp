// GBK walking: the run directory's last backslash, character steps, case-insensitive names and
// cutting at a character boundary, each against a reference that splits the text into
// characters once, up front, and then reasons on that list; and the same walk over paths as
// the Windows platform carries them, four-byte characters among them.
//
// Input: an operation byte, then fields (see fuzz_input.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "gbk_reference.h"
#include "text/gbk.h"
#include "text/text.h"

namespace {

using kestrune::fuzz::check;
using kestrune::fuzz::show;

using kestrune::fuzz::Char;
using kestrune::fuzz::chars;
using kestrune::fuzz::equalNoCase;
using kestrune::fuzz::lastSingle;

void checkSteps(const std::string& s) {
    const std::vector<Char> cs = chars(s);
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        const std::size_t len = kestrune::gbk::charLen(s, i);
        check(n < cs.size() && cs[n].at == i && len == (cs[n].wide ? 2u : 1u),
              "charLen steps differ from the reference", [&] { return show(s); });
        i += len;
    }
    check(n == cs.size(), "charLen steps differ in number", [&] { return show(s); });
}

void checkRunDirectory(const std::string& path) {
    using kestrune::dirWithBackslashOf;
    using kestrune::runDirectoryOf;
    const std::string dir = runDirectoryOf(path);
    const std::size_t slash = lastSingle(path, '\\');
    const std::string want =
        slash == std::string_view::npos ? std::string() : path.substr(0, slash);
    check(dir == want, "runDirectoryOf differs from the reference",
          [&] { return show(path) + " gave " + show(dir); });

    const std::string withSlash = dirWithBackslashOf(dir);
    const bool endsInSlash = !dir.empty() && lastSingle(dir, '\\') == dir.size() - 1;
    check(withSlash == (endsInSlash ? dir : dir + "\\"), "dirWithBackslashOf is wrong",
          [&] { return show(dir); });
    // The settings path built from the folder names a file in that same folder.
    if (!endsInSlash) {
        check(runDirectoryOf(withSlash + "close.ini") == dir,
              "the settings path does not lie in the run directory", [&] { return show(dir); });
    }
}

void checkCut(const std::string& s, std::size_t n) {
    const std::string_view cut = kestrune::gbk::cutAt(s, n);
    const std::size_t want = kestrune::fuzz::cut(s, n).size();
    check(cut.data() == s.data() && cut.size() == want, "cutAt differs from the reference", [&] {
        return show(s) + " n=" + std::to_string(n) + " gave " + std::to_string(cut.size());
    });
}

// A path as the Windows platform carries it, made from the fuzzer's bytes: ASCII characters
// (backslashes among them), GBK characters (a lead byte and a trail 0x40-0xFE, 0x5C among the
// trails) and four-byte characters of GB18030's shape (lead, digit, lead, digit) for what GBK
// lacks. Where each character starts, and where its backslash characters stand.
struct ShapedPath {
    std::string bytes;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> backslashes;
};

ShapedPath shapedPath(const std::string& seed) {
    ShapedPath p;
    std::size_t i = 0;
    const auto next = [&] { return i < seed.size() ? static_cast<unsigned char>(seed[i++]) : 0u; };
    const auto lead = [](unsigned n) { return static_cast<char>(0x81 + n % 126); };
    const auto digit = [](unsigned n) { return static_cast<char>(0x30 + n % 10); };
    while (i < seed.size()) {
        const unsigned kind = next();
        p.starts.push_back(p.bytes.size());
        switch (kind % 4) {
        case 0:
            p.bytes += static_cast<char>(next() & 0x7F);
            if (p.bytes.back() == '\\') p.backslashes.push_back(p.starts.back());
            break;
        case 1:
            p.backslashes.push_back(p.bytes.size());
            p.bytes += '\\';
            break;
        case 2: {
            p.bytes += lead(next());
            const unsigned trail = 0x40 + next() % 191;
            p.bytes += static_cast<char>(trail == 0x7F ? 0x80 : trail);
            break;
        }
        default:
            p.bytes += lead(next());
            p.bytes += digit(next());
            p.bytes += lead(next());
            p.bytes += digit(next());
            break;
        }
    }
    return p;
}

// The core walks such a path by code page 936's rules: it must step on the start of every
// character (none split) and take as the run directory's end the last backslash character,
// never a 0x5C inside one.
void checkShapedPath(const std::string& seed) {
    using kestrune::dirWithBackslashOf;
    using kestrune::runDirectoryOf;
    const ShapedPath p = shapedPath(seed);
    std::vector<bool> stepped(p.bytes.size() + 1, false);
    for (std::size_t i = 0; i < p.bytes.size(); i += kestrune::gbk::charLen(p.bytes, i))
        stepped[i] = true;
    for (const std::size_t at : p.starts)
        check(stepped[at], "the walk splits a character of a path",
              [&] { return show(p.bytes) + " at " + std::to_string(at); });
    const std::string dir = runDirectoryOf(p.bytes);
    const std::string want =
        p.backslashes.empty() ? std::string() : p.bytes.substr(0, p.backslashes.back());
    check(dir == want, "runDirectoryOf takes the wrong backslash of a path",
          [&] { return show(p.bytes) + " gave " + show(dir); });
    const bool endsInSlash =
        !dir.empty() && !p.backslashes.empty() &&
        std::count(p.backslashes.begin(), p.backslashes.end(), dir.size() - 1) == 1;
    check(dirWithBackslashOf(dir) == (endsInSlash ? dir : dir + "\\"),
          "dirWithBackslashOf is wrong for a path", [&] { return show(dir); });
    check(runDirectoryOf(dirWithBackslashOf(dir) + "close.ini") ==
              (endsInSlash ? dir.substr(0, dir.size() - 1) : dir),
          "the settings path does not lie in the run directory of a path",
          [&] { return show(dir); });
}

// b is a with the case of the letters flipped where mask says, trail bytes included.
std::string flipCase(const std::string& a, const std::string& mask) {
    std::string b = a;
    for (std::size_t i = 0; i < b.size() && !mask.empty(); ++i) {
        const char c = b[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && (static_cast<unsigned char>(mask[i % mask.size()]) & 1)) b[i] ^= 0x20;
    }
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrune::fuzz::Input in(data, size);
    const std::uint8_t op = in.byte();
    const std::string a = in.field();
    const std::string b = in.field();

    checkSteps(a);
    checkRunDirectory(a);
    checkShapedPath(b);
    const char c = static_cast<char>(op);
    check(kestrune::gbk::lastSingleByte(a, c) == lastSingle(a, c),
          "lastSingleByte differs from the reference", [&] { return show(a); });
    checkCut(a, op % 4 == 0 ? b.size() : static_cast<std::size_t>(op) % (a.size() + 2));

    const std::string other = (op & 1) ? b : flipCase(a, b);
    const bool same = kestrune::gbk::equalNoCase(a, other);
    check(same == equalNoCase(a, other), "equalNoCase differs from the reference",
          [&] { return show(a) + " vs " + show(other); });
    check(same == kestrune::gbk::equalNoCase(other, a), "equalNoCase is not symmetric");
    check(kestrune::gbk::equalNoCase(a, a), "equalNoCase is not reflexive",
          [&] { return show(a); });
    return 0;
}
