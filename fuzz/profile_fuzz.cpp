// The profile-file reader and writer, driven through readSetting and writeSetting over files
// held in memory: a random starting file, then a random sequence of reads and writes.
//
// Every read is compared with a reference reader written here from the rules in
// settings/profile.h. Every write must keep all lines but the key's own byte for byte and add
// at most a section line, a key line and a line break; a write that cannot be stored leaves the
// file as it was. For names and values that can round-trip at all (see meaningfulName and
// meaningfulValue), a read of the key written gives the value written, every other key reads as
// before, and writing the same value again changes nothing. Last, the writes of the run made as
// one save (writeSettings) over the starting file must leave the file byte for byte as the writes
// made one by one leave it, with at most one replace.
//
// A starting file with a UTF-16 or UTF-8 byte-order mark is held to the same rules on its text
// as GBK (characters GBK lacks carried), with what GBK lacks reading as "?"; every write must
// leave the file in its encoding, and a read or write of a value GBK cannot hold exactly is not
// expected to give it back.
//
// Input: a flag byte (bit 0: the file exists), the file's bytes as a field, then operations:
// an operation byte and three fields, section, key and value (see fuzz_input.h). The operation
// byte modulo 8: 0-3 write, 4 write a value too long to read back whole, 5 write while the file
// cannot be replaced, 6 write while the file is there but cannot be read, 7 read with the value
// as the default.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "gbk_reference.h"
#include "platform/files_only_platform.h"
#include "settings/file_encoding.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "text/unicode.h"

namespace {

using kestrune::Text;
using kestrune::fuzz::check;
using kestrune::fuzz::show;
namespace ref = kestrune::fuzz;

// Files in memory; reading or replacing them can be made to fail.
class MemoryPlatform final : public kestrune::FilesOnlyPlatform {
  public:
    std::map<Text, std::string> files;
    bool readFails = false;
    bool replaceFails = false;
    int replaces = 0;

    std::optional<std::string> readFile(const Text& path) override {
        const auto it = files.find(path);
        if (it == files.end() || readFails) return std::nullopt;
        return it->second;
    }
    bool fileExists(const Text& path) override { return files.count(path) != 0; }
    bool replaceFile(const Text& path, const std::string& content) override {
        ++replaces;
        if (replaceFails) return false;
        files[path] = content;
        return true;
    }
};

const Text kPath = "D:\\Tools\\Clock\\close.ini";
constexpr std::size_t kMaxValue = kestrune::profile::kBufferSize - 1;

// ---- The reference reader ----

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

// Blanks off the start byte by byte, and off the end character by character: a blank that is
// the trail byte of a double-byte character stays.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    std::size_t end = 0;
    ref::forEachChar(s, [&](ref::Char c) {
        if (c.wide || !isBlank(s[c.at])) end = c.end();
    });
    return s.substr(0, end);
}

std::string_view skipControl(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    return s;
}

std::vector<std::string_view> lines(std::string_view file) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\r' && file[i] != '\n') continue;
        out.push_back(file.substr(start, i - start));
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < file.size()) out.push_back(file.substr(start));
    return out;
}

// plain: the text of a file with a byte-order mark, whose values the "A" functions convert
// (what GBK lacks as its best fit or "?") before they cut them.
std::string finish(std::string_view v, bool plain) {
    v = v.substr(0, v.find('\0'));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) {
        if (ref::lastSingle(v, v.front()) == v.size() - 1) v = v.substr(1, v.size() - 2);
    }
    if (!plain) return std::string(ref::cut(v, kMaxValue));
    const std::string converted = kestrune::unicode::toGbk(kestrune::unicode::fromGbk(v), false);
    return std::string(ref::cut(converted, kMaxValue));
}

std::string referenceRead(const std::optional<std::string>& file, std::string_view section,
                          std::string_view key, std::string_view def, bool plain) {
    section = skipControl(section);
    key = skipControl(key);
    if (section.empty() || key.empty()) return {};
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (file) {
        bool inSection = false;
        for (const std::string_view raw : lines(*file)) {
            const std::string_view line = trimBlanks(raw);
            if (line.empty()) continue;
            const std::size_t close =
                line.front() == '[' ? ref::lastSingle(line.substr(1), ']') : std::string_view::npos;
            if (close != std::string_view::npos) {
                if (inSection) break;
                inSection = ref::equalNoCase(trimBlanks(line.substr(1, close)), section);
                continue;
            }
            if (!inSection) continue;
            const std::size_t eq = ref::firstSingle(line, '=');
            if (!ref::equalNoCase(trimBlanks(line.substr(0, eq)), key)) continue;
            if (eq == std::string_view::npos) break; // found, without a value
            return finish(trimBlanks(line.substr(eq + 1)), plain);
        }
    }
    def = def.substr(0, def.find('\0'));
    while (!def.empty() && def.back() == ' ')
        def.remove_suffix(1);
    return finish(def, plain);
}

// ---- Which writes can round-trip ----

// Not empty, no blank or control byte first (a reader skips those), no blank last, no line
// break or NUL, no single-byte "]" (nor "=" in a key), no lead byte left without its trail at the
// end, and a key not starting with "[" (it could read as a section).
bool meaningfulName(std::string_view s, bool isKey) {
    if (s.empty() || static_cast<unsigned char>(s.front()) <= 0x20 || isBlank(s.back()))
        return false;
    if (isKey && s.front() == '[') return false;
    for (const ref::Char& c : ref::chars(s)) {
        if (c.wide) continue;
        const auto b = static_cast<unsigned char>(s[c.at]);
        if (b == '\r' || b == '\n' || b == '\0' || b == ']' || (isKey && b == '=')) return false;
        if (c.end() == s.size() && b >= 0x81 && b <= 0xFE) return false;
    }
    return true;
}

// No line break or NUL, no blank at either end, not wrapped in a pair of quotes.
bool meaningfulValue(std::string_view v) {
    if (v.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    if (!v.empty() && (isBlank(v.front()) || isBlank(v.back()))) return false;
    return !(v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
}

// ---- Structure of a change ----

std::size_t lineBreaks(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
    }
    return n;
}

// The new file is the old one with the bytes of at most one line replaced and some inserted:
// no line break of the old file is gone and at most three are new.
void checkOneLineChanged(const std::string& before, const std::string& after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed =
        std::string_view(before).substr(prefix, before.size() - prefix - suffix);
    check(removed.find_first_of("\r\n") == std::string_view::npos,
          "a write changed more than the key's own line",
          [&] { return "before " + show(before) + "\nafter  " + show(after); });
    const std::size_t added = lineBreaks(after) - std::min(lineBreaks(after), lineBreaks(before));
    check(lineBreaks(after) >= lineBreaks(before) && added <= 3, "a write added too many lines",
          [&] { return "before " + show(before) + "\nafter  " + show(after); });
}

// ---- The run ----

struct Op {
    std::uint8_t code;
    std::string section, key, value;
};

class Run {
  public:
    using Encoding = kestrune::profile::Encoding;

    Run(std::vector<std::pair<std::string, std::string>> probes, Encoding encoding)
        : probes_(std::move(probes)), encoding_(encoding) {}

    MemoryPlatform platform;

    // The file's text: its bytes for GBK, else GBK with the characters GBK lacks carried.
    std::optional<std::string> file() {
        const auto it = platform.files.find(kPath);
        if (it == platform.files.end()) return std::nullopt;
        if (encoding_ == Encoding::Gbk) return it->second;
        return kestrune::profile::toText(platform, it->second, encoding_, true);
    }

    // A file without a mark is told by its content: GBK that a write made well-formed UTF-8
    // beyond ASCII, or UTF-8 that a write left all ASCII, reads as the other from then on, which
    // this run's reference does not follow. The program's own files never change so: their
    // section names are never well-formed UTF-8.
    bool retold() const {
        const auto it = platform.files.find(kPath);
        return it != platform.files.end() &&
               (encoding_ == Encoding::Gbk || encoding_ == Encoding::Utf8WithoutMark) &&
               kestrune::profile::encodingOf(it->second) != encoding_;
    }

    // Whether GBK text comes through the file's encoding as it is.
    bool survives(std::string_view s) const {
        return encoding_ == Encoding::Gbk ||
               kestrune::unicode::toGbk(kestrune::unicode::fromGbk(s), false) == s;
    }

    std::string read(std::string_view section, std::string_view key, std::string_view def) {
        const std::string got = kestrune::readSetting(platform, kPath, section, key, def);
        const std::string want =
            referenceRead(file(), section, key, def, encoding_ != Encoding::Gbk);
        check(got == want, "a read differs from the reference reader", [&] {
            return "file " + show(file().value_or("<none>")) + "\nsection " +
                   show(std::string(section)) + " key " + show(std::string(key)) + " default " +
                   show(std::string(def)) + "\ngot  " + show(got) + "\nwant " + show(want);
        });
        return got;
    }

    std::vector<std::string> readProbes() {
        std::vector<std::string> out;
        for (const auto& [section, key] : probes_)
            out.push_back(read(section, key, "-"));
        return out;
    }

    enum class Fault { None, ReplaceFails, Unreadable };

    void write(const std::string& section, const std::string& key, const std::string& value,
               Fault fault = Fault::None) {
        const std::optional<std::string> before = file();
        const std::vector<std::string> probesBefore = probesNow_ ? *probesNow_ : readProbes();
        probesNow_.reset();
        if (!before && fault == Fault::Unreadable) fault = Fault::None;
        platform.replaceFails = fault == Fault::ReplaceFails;
        platform.readFails = fault == Fault::Unreadable;
        const bool ok = kestrune::writeSetting(platform, kPath, section, key, value);
        platform.replaceFails = platform.readFails = false;
        const std::optional<std::string> after = file();
        const bool writable = kestrune::profile::canWrite(section, key);

        if (fault != Fault::None || !writable) {
            probesNow_ = probesBefore;
            // A file that is there but cannot be read is never replaced: it may hold other keys.
            check(after == before, "a write that could not be stored changed the file");
            const bool changeNeeded =
                writable &&
                (fault == Fault::Unreadable ||
                 kestrune::profile::writeValue(before, section, key, value).has_value());
            check(!ok || !changeNeeded, "a write that could not be stored reported success");
            return;
        }
        check(ok, "a write reported failure");
        check(after.has_value(), "a write left no file");
        if (encoding_ != Encoding::Gbk && encoding_ != Encoding::Utf8WithoutMark)
            check(kestrune::profile::encodingOf(platform.files[kPath]) == encoding_,
                  "a write left a file with a byte-order mark in another encoding",
                  [&] { return show(platform.files[kPath]); });
        if (before)
            checkOneLineChanged(*before, *after);
        else
            check(lineBreaks(*after) == 2, "a new file holds other than two lines",
                  [&] { return show(*after); });
        // This write made the file read as another encoding (GBK such as "[时" is well-formed
        // UTF-8): the reference cannot follow its reads from here, and the run stops.
        if (retold()) return;

        if (!meaningfulName(section, false) || !meaningfulName(key, true) ||
            !meaningfulValue(value) || !survives(section) || !survives(key) || !survives(value)) {
            probesNow_ = readProbes(); // the file still reads as the reference reads it
            return;
        }
        const auto detail = [&] {
            return "section " + show(section) + " key " + show(key) + " value " + show(value) +
                   "\nbefore " + show(before.value_or("<none>")) + "\nafter  " + show(*after);
        };
        if (!before)
            check(*after == "[" + section + "]\r\n" + key + "=" + value + "\r\n",
                  "a new file is not the section line and the key line", detail);
        check(read(section, key, "-") == ref::cut(value, kMaxValue),
              "a read after a write does not give the value written", detail);
        check(!kestrune::profile::writeValue(after, section, key, value),
              "writing the value again would change the file", detail);
        const std::vector<std::string> probesAfter = readProbes();
        probesNow_ = probesAfter;
        for (std::size_t i = 0; i < probes_.size(); ++i) {
            const std::string_view ps = trimBlanks(skipControl(probes_[i].first));
            const std::string_view pk = trimBlanks(skipControl(probes_[i].second));
            if (ref::equalNoCase(ps, section) && ref::equalNoCase(pk, key)) continue;
            check(probesAfter[i] == probesBefore[i], "a write changed another key", [&] {
                return detail() + "\nother section " + show(probes_[i].first) + " key " +
                       show(probes_[i].second) + ": " + show(probesBefore[i]) + " became " +
                       show(probesAfter[i]);
            });
        }
    }

  private:
    std::vector<std::pair<std::string, std::string>> probes_;
    Encoding encoding_;
    std::optional<std::vector<std::string>> probesNow_; // the probes' reads of the file as it is
};

constexpr std::size_t kMaxOps = 32;
constexpr std::size_t kMaxProbes = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ref::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::string initial = in.field();
    std::vector<Op> ops;
    while (!in.empty() && ops.size() < kMaxOps) {
        Op op{in.byte(), in.field(), in.field(), in.field()};
        ops.push_back(std::move(op));
    }
    std::vector<std::pair<std::string, std::string>> probes;
    for (const Op& op : ops) {
        if (probes.size() == kMaxProbes) break;
        std::pair<std::string, std::string> p{op.section, op.key};
        bool seen = false;
        for (const auto& q : probes)
            seen = seen || q == p;
        if (!seen) probes.push_back(std::move(p));
    }

    Run run(std::move(probes), (flags & 1) ? kestrune::profile::encodingOf(initial)
                                           : kestrune::profile::Encoding::Gbk);
    if (flags & 1) run.platform.files[kPath] = initial;
    run.readProbes();
    for (const Op& op : ops) {
        if (run.retold()) break;
        switch (op.code % 8) {
        case 0:
        case 1:
        case 2:
        case 3:
            run.write(op.section, op.key, op.value);
            break;
        case 4: { // a value longer than a read can give back, written to a copy so that the
                  // runs stay fast
            std::string value = op.value.empty() ? std::string("x") : op.value;
            while (value.size() <= kMaxValue + 64)
                value += value;
            Run scratch = run;
            scratch.write(op.section, op.key, value);
            break;
        }
        case 5:
            run.write(op.section, op.key, op.value, Run::Fault::ReplaceFails);
            break;
        case 6:
            run.write(op.section, op.key, op.value, Run::Fault::Unreadable);
            break;
        default: {
            const std::string got = run.read(op.section, op.key, op.value);
            check(got.size() <= kMaxValue && got.find('\0') == std::string::npos,
                  "a read gave more than fits the buffer, or a NUL");
            break;
        }
        }
    }

    // The same writes as one save.
    MemoryPlatform one, each;
    if (flags & 1) one.files[kPath] = each.files[kPath] = initial;
    std::vector<kestrune::SettingWrite> writes;
    bool eachOk = true;
    bool retold = false; // a write made the file read as another encoding (see Run::retold)
    const auto encodingNow = [&each] {
        const auto it = each.files.find(kPath);
        return it == each.files.end() ? kestrune::profile::Encoding::Gbk
                                      : kestrune::profile::encodingOf(it->second);
    };
    for (const Op& op : ops) {
        if (op.code % 8 > 3) continue;
        writes.push_back({op.section, op.key, op.value});
        const auto before = encodingNow();
        eachOk &= kestrune::writeSetting(each, kPath, op.section, op.key, op.value);
        retold = retold || encodingNow() != before;
    }
    const bool oneOk = kestrune::writeSettings(one, kPath, writes);
    const auto saved = [](const MemoryPlatform& p) {
        const auto it = p.files.find(kPath);
        return it == p.files.end() ? std::string("<none>") : show(it->second);
    };
    // One save reads the file once and keeps its encoding throughout; writes one by one that
    // retell it follow the other encoding from there.
    check(retold || one.files == each.files,
          "a save of several keys differs from their writes one by one",
          [&] { return "one save " + saved(one) + "\none by one " + saved(each); });
    check(oneOk == eachOk, "a save of several keys reports otherwise than their writes");
    check(one.replaces <= 1, "a save replaced the file more than once");
    return 0;
}
