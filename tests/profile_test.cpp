// The profile-file reader and writer, and the settings operations built on them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files_only_platform.h"
#include "settings/file_encoding.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "support/gbk.h"

using kestrune::Text;
using kestrune::test::gbk;
namespace profile = kestrune::profile;

namespace {

using File = std::optional<std::string>;

// Characters whose trail byte is a bracket or an ASCII letter. No GBK character has "=" as its
// trail byte: 0x3D lies below the trail range 0x40-0xFE.
const std::string kClose = gbk("乚");  // 81 5D: "]"
const std::string kOpen = gbk("乕");   // 81 5B: "["
const std::string kUpperA = gbk("丄"); // 81 41: "A"
const std::string kLowerA = gbk("乤"); // 81 61: "a"

// Concatenates n copies of s; n of 0 gives an empty string. It builds values long enough to reach
// the read buffer's limit.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct ReadCase {
    // One lookup: the file content (nullopt when there is no file), the names asked for, the
    // default, and the text readValue must give back.
    const char* what;
    File file;
    std::string section, key, def, expected;
};

// Runs each case through readValue and labels any failure with its description.
void expectReads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases)
        EXPECT_EQ(profile::readValue(c.file, c.section, c.key, c.def), c.expected) << c.what;
}

TEST(ProfileRead, MissingPiecesGiveTheDefault) {
    // A file with a plain value, a key line with no "=", and a key with an empty value.
    const std::string f = "[s]\r\nk=v\r\nbare\r\nempty=\r\n";
    expectReads({
        {"no file", std::nullopt, "s", "k", "d", "d"},
        {"no file, no default", std::nullopt, "s", "k", "", ""},
        {"no section", f, "t", "k", "d", "d"},
        {"no key", f, "s", "j", "d", "d"},
        {"a key line without '=' is found but has no value", f, "s", "bare", "d", "d"},
        {"an empty value is a value", f, "s", "empty", "d", ""},
        {"the value", f, "s", "k", "d", "v"},
        {"a section name of blanks matches nothing", "[ ]\r\nk=v\r\n", " ", "k", "d", "d"},
        {"a key name of blanks matches nothing", "[s]\r\n=v\r\n", "s", " ", "d", "d"},
        {"lines before the first section belong to no section", "k=v\r\n[s]\r\n", "s", "k", "d",
         "d"},
    });
}

TEST(ProfileRead, HandWrittenValuesComeBackAsTheyAre) {
    // The reader checks no ranges or number formats: 99, an empty value and "abc" come back as
    // written.
    const std::string f = gbk("[关机时间]\r\n小时=99\r\n分钟=\r\n[提醒时间]\r\n秒=abc\r\n");
    expectReads({
        {"out of range", f, gbk("关机时间"), gbk("小时"), "00", "99"},
        {"empty, not the default", f, gbk("关机时间"), gbk("分钟"), "00", ""},
        {"not a number", f, gbk("提醒时间"), gbk("秒"), "30", "abc"},
    });
}

TEST(ProfileRead, BlanksAndQuotesAroundValues) {
    // Wraps one line in section "s" with CR LF ends, so each row tests only how that line is
    // parsed.
    auto f = [](std::string_view line) { return "[s]\r\n" + std::string(line) + "\r\n"; };
    expectReads({
        {"blanks around names and '='", f("  k  =  v w  "), "s", "k", "", "v w"},
        {"tab, VT, FF and ^Z are blanks", f("\tk\v=\f v\x1a\t"), "s", "k", "", "v"},
        {"other control bytes are data", f("k=\x01v\x01"), "s", "k", "", "\x01v\x01"},
        {"the ideographic space is data", f("k=" + gbk("　v　")), "s", "k", "", gbk("　v　")},
        {"double quotes", f("k=\"a b\""), "s", "k", "", "a b"},
        {"single quotes", f("k= 'a b' "), "s", "k", "", "a b"},
        {"one pair only", f("k=\"\"a\"\""), "s", "k", "", "\"a\""},
        {"inner quotes stay", f("k='a'b'"), "s", "k", "", "a'b"},
        {"unmatched quotes stay", f("k='a\""), "s", "k", "", "'a\""},
        {"an opening quote alone stays", f("k=\"abc"), "s", "k", "", "\"abc"},
        {"a lone quote stays", f("k=\""), "s", "k", "", "\""},
        {"empty quotes", f("k=\"\""), "s", "k", "", ""},
        {"a NUL ends the value", f(std::string("k=ab\0cd", 7)), "s", "k", "", "ab"},
        {"'=' in the value", f("k=a=b"), "s", "k", "", "a=b"},
    });
}

TEST(ProfileRead, DefaultsLoseTrailingSpacesAndQuotes) {
    // With no file the default is returned. It loses trailing spaces and surrounding quotes, but
    // leading spaces and a trailing tab stay.
    expectReads({
        {"trailing spaces", std::nullopt, "s", "k", "d  ", "d"},
        {"leading spaces stay", std::nullopt, "s", "k", "  d", "  d"},
        {"a trailing tab stays", std::nullopt, "s", "k", "d\t", "d\t"},
        {"quotes", std::nullopt, "s", "k", "\"d\" ", "d"},
    });
}

TEST(ProfileRead, NamesMatchFoldingAsciiLettersOnly) {
    // Four sections: an ASCII name, a full-width letter, the double-byte kUpperA, and "s" holding
    // a key named kUpperA. Each row picks one by a differently spelled name.
    const std::string f = "[SeC]\r\nKey=1\r\n[" + gbk("Ａ") + "]\r\nk=2\r\n[" + kUpperA +
                          "]\r\nk=3\r\n[s]\r\n" + kUpperA + "=4\r\n";
    expectReads({
        {"ASCII letters fold", f, "sec", "KEY", "d", "1"},
        {"blanks around the names asked for", f, " \tsEc ", " key\t", "d", "1"},
        {"full-width letters do not fold", f, gbk("ａ"), "k", "d", "d"},
        {"full-width letters match exactly", f, gbk("Ａ"), "k", "d", "2"},
        {"a trail byte that is a letter does not fold (section)", f, kLowerA, "k", "d", "d"},
        {"a trail byte that is a letter does not fold (key)", f, "s", kLowerA, "d", "d"},
        {"exact double-byte match", f, kUpperA, "k", "d", "3"},
    });
}

TEST(ProfileRead, FirstSectionAndFirstKeyWin) {
    // Duplicates in every form: the same key twice, a case variant, a bare key before a valued
    // one, and a second section that differs only in case.
    const std::string f = "[s]\r\nk=1\r\nk=2\r\nK=3\r\nbare\r\nbare=4\r\n[S]\r\nk=5\r\nj=6\r\n";
    expectReads({
        {"first of duplicate keys", f, "s", "k", "d", "1"},
        {"a key without '=' shadows a later one", f, "s", "bare", "d", "d"},
        {"only the first of duplicate sections is searched", f, "s", "j", "d", "d"},
    });
}

TEST(ProfileRead, LineEndsAndSectionLines) {
    expectReads({
        {"LF", "[a]\nk=1\n[b]\nk=2\n", "b", "k", "d", "2"},
        {"CR", "[a]\rk=1\r[b]\rk=2\r", "b", "k", "d", "2"},
        {"CR LF", "[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "d", "2"},
        {"mixed, and no line break at the end", "[a]\rk=1\n\r\n[b]\r\nk=2", "b", "k", "d", "2"},
        {"blanks inside brackets", "[ b ]\nk=2\n", "b", "k", "d", "2"},
        {"text after ']'", "[b] ; note\nk=2\n", "b", "k", "d", "2"},
        {"the last ']' closes the name", "[a]b]\nk=2\n", "a]b", "k", "d", "2"},
        {"'[' without ']' is a key line", "[a]\n[b\nk=1\n", "a", "k", "d", "1"},
        {"an indented section line", "  [b]\nk=2\n", "b", "k", "d", "2"},
    });
}

TEST(ProfileRead, TrailBytesAreNeverSyntax) {
    expectReads({
        {"a section named by a character ending in ']'", "[" + kClose + "]\nk=1\n", kClose, "k",
         "d", "1"},
        {"a character ending in ']' does not close a section line", "[a]\n[" + kClose + "\nk=1\n",
         "a", "k", "d", "1"},
        {"... so no section of that name", "[" + kClose + "\nk=1\n", std::string("\x81"), "k", "d",
         "d"},
        {"a section named by a character ending in '['", "[" + kOpen + "]\nk=1\n", kOpen, "k", "d",
         "1"},
        {"a name with both", "[" + kOpen + kClose + "]]\nk=1\n", kOpen + kClose + "]", "k", "d",
         "1"},
        {"keys and values", "[s]\n" + kClose + "=" + kOpen + "]=[" + kClose + "\n", "s", kClose,
         "d", kOpen + "]=[" + kClose},
        // A lead byte pairs with whatever follows, as the ANSI functions walk texts, so a stray
        // lead byte before '=' hides it; a line break is never taken.
        {"a lead byte before '='", "[s]\nk\x81=v\n", "s", "k\x81", "d", "d"},
        {"a lead byte before a line break", "[s]\nk=v\x81\nj=2\n", "s", "j", "d", "2"},
    });
}

TEST(ProfileRead, LongValuesAreCutToTheBufferWithoutSplittingACharacter) {
    // The read buffer holds kBufferSize bytes including the terminating NUL, so at most 10239
    // bytes of text come back.
    const std::size_t max = profile::kBufferSize - 1; // 10239
    const std::string dbcs = gbk("啊");
    struct LongCase {
        const char* what;
        std::string value;
        std::string expected;
    };
    const std::vector<LongCase> cases = {
        {"10239 bytes fit", std::string(max, 'x'), std::string(max, 'x')},
        {"10240 bytes", std::string(max + 1, 'x'), std::string(max, 'x')},
        {"far longer", std::string(30000, 'x'), std::string(max, 'x')},
        {"characters end on the limit", "y" + repeat(dbcs, 5200), "y" + repeat(dbcs, 5119)},
        {"a character across the limit is left out", "yy" + repeat(dbcs, 5200),
         "yy" + repeat(dbcs, 5118)},
        {"all double-byte", repeat(dbcs, 5120), repeat(dbcs, 5119)},
        {"quotes come off before the cut", "\"" + std::string(max + 1, 'x') + "\"",
         std::string(max, 'x')},
    };
    for (const LongCase& c : cases) {
        // A cut value must never exceed the limit, whether it comes from the file or from the
        // default.
        const Text got = profile::readValue("[s]\r\nk=" + c.value + "\r\n", "s", "k", "");
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_LE(got.size(), max) << c.what;
        EXPECT_EQ(profile::readValue(std::nullopt, "s", "k", c.value), c.expected)
            << c.what << " (as the default)";
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

struct WriteCase {
    // The file before the write, the names and value written, and the file expected afterwards.
    const char* what;
    File before;
    std::string section, key, value;
    File after; // nullopt: the file stays as it is
};

// Runs each case through writeValue and compares the file it returns.
void expectWrites(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases)
        EXPECT_EQ(profile::writeValue(c.before, c.section, c.key, c.value), c.after) << c.what;
}

TEST(ProfileWrite, NewFilesSectionsAndKeys) {
    // New lines are written with CR LF, while existing lines keep their own ends. A last line
    // without a break first gets CR LF, so the new line does not run onto it.
    expectWrites({
        {"a missing file is created", std::nullopt, "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"an empty value", std::nullopt, "s", "k", "", "[s]\r\nk=\r\n"},
        {"an empty file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"a new section goes at the end", "[a]\r\nx=1\r\n", "s", "k", "v",
         "[a]\r\nx=1\r\n[s]\r\nk=v\r\n"},
        {"after a last line without a line break", "[a]\nx=1", "s", "k", "v",
         "[a]\nx=1\r\n[s]\r\nk=v\r\n"},
        {"a new key goes at the end of its section", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "k",
         "v", "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n"},
        {"... after a comment that ends it", "[s]\na=1\n; end of s\n\n[t]\n", "s", "k", "v",
         "[s]\na=1\n; end of s\nk=v\r\n\n[t]\n"},
        {"... right after the header of an empty section", "[s]\n\n[t]\n", "s", "k", "v",
         "[s]\nk=v\r\n\n[t]\n"},
        {"... of the first of duplicate sections", "[s]\na=1\n[S]\nb=2\n", "S", "k", "v",
         "[s]\na=1\nk=v\r\n[S]\nb=2\n"},
        {"... of the last section without a line break", "[s]\na=1", "s", "k", "v",
         "[s]\na=1\r\nk=v\r\n"},
        {"names are trimmed, the value loses its leading blanks only", std::nullopt, " s\t", "\tk ",
         " \tv  ", "[s]\r\nk=v  \r\n"},
    });
}

TEST(ProfileWrite, AnExistingValueIsReplacedInPlace) {
    // Only the value part of a found line is replaced. The key's spelling, indentation and line
    // end stay. A returned nullopt means nothing needs writing.
    expectWrites({
        {"plain", "[s]\r\nk=old\r\nj=2\r\n", "s", "k", "new", "[s]\r\nk=new\r\nj=2\r\n"},
        {"the line keeps its indentation, spelling, blanks and line end",
         "[s]\n  Key = old  \nj=2\n", "s", "key", "new", "[s]\n  Key = new\nj=2\n"},
        {"a CR line end", "[s]\rk=old\rj=2\r", "s", "k", "new", "[s]\rk=new\rj=2\r"},
        {"the last line keeps having no line break", "[s]\r\nk=old", "s", "k", "new",
         "[s]\r\nk=new"},
        {"quotes are part of the old value", "[s]\r\nk=\"old\"\r\n", "s", "k", "new",
         "[s]\r\nk=new\r\n"},
        {"a key line without '=' gets one", "[s]\r\nk  \r\n", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"the first of duplicate keys", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "3",
         "[s]\r\nk=3\r\nk=2\r\n"},
        {"to empty", "[s]\r\nk=1\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
        {"the same value leaves the file as it is", "[s]\r\nk=v\r\n", "s", "k", "v", std::nullopt},
        {"... whatever blanks stand around it", "[s]\n k =  v  \n", "s", "K", "  v", std::nullopt},
        {"... but quotes count", "[s]\r\nk=\"v\"\r\n", "s", "k", "v", "[s]\r\nk=v\r\n"},
    });
}

TEST(ProfileWrite, EveryOtherLineIsKeptByteForByte) {
    // A hand-made file with mixed line ends, comments, a bare line, a key without a name, a
    // duplicate section and an unclosed bracket. The expected files are derived from it by one
    // edit each, so every other byte must survive.
    const std::string before = "; settings\n"
                               "top = 1\r"
                               "\r\n"
                               " [Other] ; kept\r\n"
                               "\tunknown = \"x\"  \r\n"
                               "bare line\n"
                               "\n" +
                               gbk("[关机时间]\n") + gbk("小时 = 21\n") + gbk("分钟=0\n") +
                               "=no name\n" + gbk("[关机时间]\n") + gbk("小时=7\n") + "[" + kClose +
                               "\n";
    std::string after = before;
    const std::string old = gbk("小时 = 21\n");
    // find hits the first section's line, so the duplicate section's "小时=7" is left alone.
    after.replace(after.find(old), old.size(), gbk("小时 = 22\n"));
    expectWrites({{"replace", before, gbk("关机时间"), gbk("小时"), "22", after}});

    std::string added = before;
    const std::string anchor = "=no name\n";
    // The new key goes after "=no name", the last line of the first section before the duplicate
    // header. A nameless key line still belongs to that section.
    added.insert(added.find(anchor) + anchor.size(), gbk("秒=5\r\n"));
    expectWrites({{"add", before, gbk("关机时间"), gbk("秒"), "5", added}});

    // The last line "[" plus kClose has no closing bracket, so it is no section header, and the
    // new section is appended after it.
    expectWrites({{"new section", before, gbk("提醒时间"), gbk("秒"), "10",
                   before + gbk("[提醒时间]\r\n秒=10\r\n")}});
}

TEST(ProfileWrite, TrailBytesAreNeverSyntax) {
    // A lead byte followed by "]" is one character, so "[" + kClose starts no section. Writing to
    // kClose therefore appends a new section with a real closing bracket.
    expectWrites({
        {"'[' and a character ending in ']' is no section of that character",
         "[" + kClose + "\r\nk=1\r\n", kClose, "k", "2",
         "[" + kClose + "\r\nk=1\r\n[" + kClose + "]\r\nk=2\r\n"},
        {"a section of such a character is found", "[" + kClose + "]\r\nk=1\r\n", kClose, "k", "2",
         "[" + kClose + "]\r\nk=2\r\n"},
        {"a character ending in '[' does not start a section", "[s]\r\n" + kOpen + "t]\r\n", "s",
         "k", "v", "[s]\r\n" + kOpen + "t]\r\nk=v\r\n"},
        {"a trail byte that is a letter is not a case variant", "[s]\r\n" + kUpperA + "=1\r\n", "s",
         kLowerA, "2", "[s]\r\n" + kUpperA + "=1\r\n" + kLowerA + "=2\r\n"},
    });
}

TEST(ProfileWrite, NothingCanAddLinesToTheFile) {
    // A value is cut at its first CR, LF or NUL, and a name holding one is refused, so no write
    // can create a new line or section.
    expectWrites({
        {"a value is cut at a line break", std::nullopt, "s", "k", "a\r\n[t]\r\nb=2",
         "[s]\r\nk=a\r\n"},
        {"... or a CR", std::nullopt, "s", "k", "a\rb", "[s]\r\nk=a\r\n"},
        {"... or a NUL", std::nullopt, "s", "k", std::string("a\0b", 3), "[s]\r\nk=a\r\n"},
        {"leading line breaks are blanks", std::nullopt, "s", "k", "\r\n v", "[s]\r\nk=v\r\n"},
        {"a section with a line break is not written", "[s]\r\n", "s\r\n[t]", "k", "v",
         std::nullopt},
        {"a key with a line break is not written", "[s]\r\n", "s", "k\nj", "v", std::nullopt},
        {"a key of blanks is not written", "[s]\r\n", "s", " \t", "v", std::nullopt},
        {"an empty section is not written", std::nullopt, "", "k", "v", std::nullopt},
    });
    // canWrite trims names first. An empty key, or a name holding a line break, cannot be written.
    EXPECT_TRUE(profile::canWrite(" s ", " k "));
    EXPECT_FALSE(profile::canWrite("s", ""));
    EXPECT_FALSE(profile::canWrite("s\n", "k"));
}

// Random writes over a few names, each followed by reads of every name written so far: every
// key keeps its last value whatever was written around it.
TEST(ProfileWrite, RandomWritesKeepEveryKey) {
    // Names include trail-byte characters, brackets and case variants that must stay apart or fold
    // together.
    const std::vector<std::string> sections = {"a",         "A b",   gbk("关机列表"), kClose,
                                               kOpen + "x", kUpperA, kLowerA};
    const std::vector<std::string> keys = {"k",          "K2",    gbk("星期一"), kClose,
                                           "x" + kClose, kUpperA, kLowerA,       gbk("秒")};
    const std::vector<std::string> values = {
        "", "Y", "0", "a=b", "[x]", kClose + "]", gbk("关闭计算机"), "x" + kOpen, ";c"};
    // Models the reader's case folding. The byte after a lead byte of 0x81 or above is skipped,
    // and only ASCII capitals are lowered. "K2" becomes "k2", while kUpperA (81 41) is left as it
    // is.
    auto fold = [](std::string s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (static_cast<unsigned char>(s[i]) >= 0x81) {
                ++i;
            } else if (s[i] >= 'A' && s[i] <= 'Z') {
                s[i] = static_cast<char>(s[i] - 'A' + 'a');
            }
        }
        return s;
    };
    // A fixed seed makes every run take the same writes, so a failure can be reproduced.
    std::mt19937 rng(936);
    auto pick = [&rng](const std::vector<std::string>& v) {
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    };
    for (int round = 0; round < 20; ++round) {
        // Odd rounds start from a hand-made file, even rounds from no file.
        File file = round % 2 ? File("; hand-made\n[a]\nold = 1\n\n") : std::nullopt;
        std::map<std::pair<std::string, std::string>, std::string> model;
        if (file) model[{"a", "old"}] = "1";
        for (int step = 0; step < 30; ++step) {
            const std::string s = pick(sections), k = pick(keys), v = pick(values);
            // writeValue returns nullopt when the file would not change, so the current file is
            // kept.
            if (const File next = profile::writeValue(file, s, k, v)) file = next;
            model[{fold(s), fold(k)}] = v;
            // After every write, every name written so far is read back, so a write that damages
            // another key is caught at once.
            for (const auto& [name, value] : model)
                ASSERT_EQ(profile::readValue(file, name.first, name.second, "?"), value)
                    << "round " << round << " step " << step << " file:\n"
                    << *file;
        }
        // The prefix check shows the hand-made start survives all 30 writes in odd rounds and
        // never appears in even rounds.
        EXPECT_EQ(file->rfind("; hand-made\n[a]\n", 0), round % 2 ? 0u : std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// The settings operations on a platform that holds one file.

class OneFilePlatform final : public kestrune::FilesOnlyPlatform {
  public:
    std::string path;
    File file;
    bool failReplace = false;
    int replaces = 0;

    // Records every path asked for. Only the one stored path has content.
    File readFile(const Text& p) override {
        reads.push_back(p);
        return p == path ? file : std::nullopt;
    }
    // Counts every attempt. A failing replace leaves path and file as they were.
    bool replaceFile(const Text& p, const std::string& content) override {
        ++replaces;
        if (failReplace) return false;
        path = p;
        file = content;
        return true;
    }
    std::vector<std::string> reads;
};

const std::string kPath = "D:\\Tools\\Clock\\close.ini";

// The writes of a first save with Monday to Friday checked, "关闭计算机", 21:00:00 and a lead
// time of 10, in the save's order.
void firstSave(OneFilePlatform& os) {
    for (const char* day : {"星期一", "星期二", "星期三", "星期四", "星期五"})
        EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机列表"), gbk(day), "Y"));
    for (const char* day : {"星期六", "星期日"})
        EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机列表"), gbk(day), "N"));
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机操作"), gbk("关机方式"), "1"));
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机时间"), gbk("小时"), "21"));
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机时间"), gbk("分钟"), "0"));
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机时间"), gbk("秒"), "0"));
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "10"));
}

TEST(SettingsFile, FirstSaveWritesTheSixteenLines) {
    OneFilePlatform os;
    firstSave(os);
    EXPECT_EQ(os.path, kPath);
    EXPECT_EQ(os.file, gbk("[关机列表]\r\n"
                           "星期一=Y\r\n"
                           "星期二=Y\r\n"
                           "星期三=Y\r\n"
                           "星期四=Y\r\n"
                           "星期五=Y\r\n"
                           "星期六=N\r\n"
                           "星期日=N\r\n"
                           "[关机操作]\r\n"
                           "关机方式=1\r\n"
                           "[关机时间]\r\n"
                           "小时=21\r\n"
                           "分钟=0\r\n"
                           "秒=0\r\n"
                           "[提醒时间]\r\n"
                           "秒=10\r\n"));
}

TEST(SettingsFile, LaterSavesReplaceInPlaceAndAppendWhatIsNew) {
    OneFilePlatform os;
    // A first save that failed the time check and had no action: those come later, at the end.
    kestrune::writeSetting(os, kPath, gbk("关机列表"), gbk("星期一"), "Y");
    kestrune::writeSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "30");
    kestrune::writeSetting(os, kPath, gbk("关机列表"), gbk("星期一"), "N");
    kestrune::writeSetting(os, kPath, gbk("关机操作"), gbk("关机方式"), "2");
    kestrune::writeSetting(os, kPath, gbk("关机时间"), gbk("小时"), "7");
    kestrune::writeSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "");
    EXPECT_EQ(os.file, gbk("[关机列表]\r\n星期一=N\r\n[提醒时间]\r\n秒=\r\n[关机操作]\r\n"
                           "关机方式=2\r\n[关机时间]\r\n小时=7\r\n"));
}

TEST(SettingsFile, ReadsWhatWasWritten) {
    OneFilePlatform os;
    firstSave(os);
    EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("关机列表"), gbk("星期五"), "N"), "Y");
    EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("关机列表"), gbk("星期日"), "N"), "N");
    EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("关机时间"), gbk("分钟"), "00"), "0");
    EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "30"), "10");
    EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("关机操作"), gbk("关机方式"), ""), "1");
}

TEST(SettingsFile, ReadSkipsLeadingControlBytesAndGivesEmptyTextForEmptyNames) {
    OneFilePlatform os;
    os.path = kPath;
    os.file = "[s]\r\nk=v\r\n";
    struct Case {
        const char* what;
        std::string path, section, key, def, expected;
    };
    const std::vector<Case> cases = {
        {"found", kPath, "s", "k", "d", "v"},
        {"leading bytes up to 0x20 skipped", " \x01" + kPath, "\x1f s", "\x05k", "d", "v"},
        {"missing key: the default", kPath, "s", "j", "d", "d"},
        {"missing key, empty default: empty", kPath, "s", "j", "", ""},
        {"empty section: empty text, not the default", kPath, "\x01 \t", "k", "d", ""},
        {"empty key: empty text", kPath, "s", "", "d", ""},
        {"empty path: empty text", " ", "s", "k", "d", ""},
    };
    for (const Case& c : cases) {
        os.reads.clear();
        EXPECT_EQ(kestrune::readSetting(os, c.path, c.section, c.key, c.def), c.expected) << c.what;
        // Rows whose result is empty although the default is "d" were refused before any lookup.
        // readFile must not have been called for them.
        if (c.expected.empty() && c.def == "d") {
            EXPECT_TRUE(os.reads.empty()) << c.what << ": nothing is looked up";
        }
    }
}

TEST(SettingsFile, AFailedWriteLeavesTheFileAndAnUnchangedValueIsNotWritten) {
    OneFilePlatform os;
    firstSave(os);
    const File saved = os.file;
    const int replaces = os.replaces;

    // The value is already there, so nothing is written and replaceFile is not called.
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "10"));
    EXPECT_EQ(os.replaces, replaces) << "the same value is not written again";

    os.failReplace = true;
    // The replace fails, and the held file and the value read from it stay as they were.
    EXPECT_FALSE(kestrune::writeSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "20"));
    EXPECT_EQ(os.file, saved);
    EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "30"), "10");

    // replaces grows only by the failed attempt above: a key of a line break is refused before any
    // replace.
    EXPECT_FALSE(kestrune::writeSetting(os, kPath, gbk("提醒时间"), "\r\n", "20"));
    EXPECT_EQ(os.replaces, replaces + 1) << "a name that cannot be written asks for nothing";
}

// ---------------------------------------------------------------------------------------------
// Files Notepad saves as "Unicode", "Unicode big endian", UTF-8 with a byte-order mark or UTF-8
// without one: read and written in their own encoding (for the marks, as Wine's profile
// functions do: tests/profile_diff).

struct Encoded {
    // A label for failure messages and the encoding a file is written in.
    const char* what;
    profile::Encoding encoding;
};

const std::vector<Encoded> kEncodings = {
    {"UTF-16 LE", profile::Encoding::Utf16Le},
    {"UTF-16 BE", profile::Encoding::Utf16Be},
    {"UTF-8", profile::Encoding::Utf8},
    {"UTF-8 without a mark", profile::Encoding::Utf8WithoutMark},
};

// The file's bytes with its byte-order mark, written out here apart from the code under test.
std::string encode(std::u16string_view text, profile::Encoding e) {
    std::string out;
    if (e == profile::Encoding::Utf8 || e == profile::Encoding::Utf8WithoutMark) {
        if (e == profile::Encoding::Utf8) out = "\xEF\xBB\xBF";
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | c >> 6);
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | c >> 12);
                out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | c >> 18);
                out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
                out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    // UTF-16 output is the mark followed by each unit's two bytes, high byte first only for
    // big-endian.
    const bool big = e == profile::Encoding::Utf16Be;
    out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        out += static_cast<char>(big ? u >> 8 : u & 0xFF);
        out += static_cast<char>(big ? u & 0xFF : u >> 8);
    }
    return out;
}

// Characters GBK lacks (Korean, a Latin letter, one outside the BASIC plane) stand in a value
// and in a comment line that no write touches.
const std::u16string kUnicodeFile = u"[关机时间]\r\n小时=21\r\n分钟=5\r\n[提醒时间]\r\n"
                                    u"; 备注 한ö😀\r\n秒=4한5\r\n";

TEST(SettingsFile, FilesWithAByteOrderMarkAreReadInTheirEncoding) {
    for (const Encoded& e : kEncodings) {
        OneFilePlatform os;
        os.path = kPath;
        os.file = encode(kUnicodeFile, e.encoding);
        EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("关机时间"), gbk("小时"), "00"), "21")
            << e.what;
        // 한 has no GBK form, so the value "4한5" reads as "4?5".
        EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "30"), "4?5")
            << e.what << ": a character GBK lacks reads as \"?\"";
        EXPECT_EQ(kestrune::readSetting(os, kPath, gbk("关机操作"), gbk("关机方式"), ""), "")
            << e.what;
        // A snapshot taken of the file reads the same value as readSetting does.
        const kestrune::SettingsSnapshot snapshot(os, kPath);
        EXPECT_EQ(snapshot.read(gbk("关机时间"), gbk("分钟"), "00"), "5") << e.what;
    }
}

TEST(SettingsFile, WritesKeepTheFileInItsEncoding) {
    struct Case {
        const char* what;
        std::string section, key, value;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"a key changed", gbk("关机时间"), gbk("小时"), "7",
         u"[关机时间]\r\n小时=7\r\n分钟=5\r\n[提醒时间]\r\n; 备注 한ö😀\r\n秒=4한5\r\n"},
        {"a key added", gbk("关机时间"), gbk("秒"), gbk("零"),
         u"[关机时间]\r\n小时=21\r\n分钟=5\r\n秒=零\r\n[提醒时间]\r\n; 备注 한ö😀\r\n秒=4한5\r\n"},
        {"a value GBK lacks replaced", gbk("提醒时间"), gbk("秒"), "10",
         u"[关机时间]\r\n小时=21\r\n分钟=5\r\n[提醒时间]\r\n; 备注 한ö😀\r\n秒=10\r\n"},
        {"the section missing", gbk("关机操作"), gbk("关机方式"), "1",
         u"[关机时间]\r\n小时=21\r\n分钟=5\r\n[提醒时间]\r\n; 备注 한ö😀\r\n秒=4한5\r\n"
         u"[关机操作]\r\n关机方式=1\r\n"},
    };
    // Every case runs against every encoding, on a fresh file each time.
    for (const Encoded& e : kEncodings) {
        for (const Case& c : cases) {
            OneFilePlatform os;
            os.path = kPath;
            os.file = encode(kUnicodeFile, e.encoding);
            EXPECT_TRUE(kestrune::writeSetting(os, kPath, c.section, c.key, c.value));
            EXPECT_EQ(os.file, encode(c.expected, e.encoding)) << e.what << ": " << c.what;
        }
        OneFilePlatform os;
        os.path = kPath;
        os.file = encode(kUnicodeFile, e.encoding);
        EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("关机时间"), gbk("小时"), "21"));
        // Writing back the value the key already holds makes no replace at all.
        EXPECT_EQ(os.replaces, 0) << e.what << ": the value it holds is not written again";

        // The file now holds only the byte-order mark, or nothing at all for UTF-8 without a mark.
        os.file = encode(u"", e.encoding);
        EXPECT_TRUE(kestrune::writeSetting(os, kPath, gbk("提醒时间"), gbk("秒"), "30"));
        // Without a mark, an empty file has nothing to tell UTF-8 by: it is GBK.
        EXPECT_EQ(os.file, e.encoding == profile::Encoding::Utf8WithoutMark
                               ? gbk("[提醒时间]\r\n秒=30\r\n")
                               : encode(u"[提醒时间]\r\n秒=30\r\n", e.encoding))
            << e.what << ": a file of its byte-order mark alone";
    }
}

TEST(SettingsFile, AFullSaveOfAUnicodeFileStaysInOneEncoding) {
    for (const Encoded& e : kEncodings) {
        OneFilePlatform os;
        os.path = kPath;
        os.file = encode(u"[关机列表]\r\n星期一=N\r\n", e.encoding);
        // The writes hold views: the names must outlive them.
        const std::string days = gbk("关机列表"), monday = gbk("星期一"), tuesday = gbk("星期二"),
                          action = gbk("关机操作"), how = gbk("关机方式"), lead = gbk("提醒时间"),
                          seconds = gbk("秒");
        const std::vector<kestrune::SettingWrite> save = {
            {days, monday, "Y"}, {days, tuesday, "N"}, {action, how, "3"}, {lead, seconds, "10"}};
        // All four writes are applied to one decoded copy and stored with a single replace, as the
        // next line checks.
        EXPECT_TRUE(kestrune::writeSettings(os, kPath, save));
        EXPECT_EQ(os.replaces, 1);
        EXPECT_EQ(os.file,
                  encode(u"[关机列表]\r\n星期一=Y\r\n星期二=N\r\n[关机操作]\r\n关机方式=3\r\n"
                         u"[提醒时间]\r\n秒=10\r\n",
                         e.encoding))
            << e.what;
    }
}

// Bytes that are no GBK character cannot be stored in UTF-16: they are stored as "?", and a
// later write to the same name finds them so, whether it is made alone or in the same save.
TEST(SettingsFile, BytesThatAreNoCharacterAreStoredAsTheNextWriteFindsThem) {
    // A section name ending in a stray lead byte, which is no GBK character.
    const std::string section = "x\x81";
    OneFilePlatform each;
    each.path = kPath;
    each.file = encode(u"[s]\r\n", profile::Encoding::Utf16Le);
    // A copy taken before any write, so both paths start from the same file.
    OneFilePlatform one = each;
    EXPECT_TRUE(kestrune::writeSetting(each, kPath, section, "k", "1"));
    EXPECT_TRUE(kestrune::writeSetting(each, kPath, section, "j", "2\x81"));
    // The same writes as one save must give the same file as two separate writes.
    EXPECT_TRUE(
        kestrune::writeSettings(one, kPath, {{section, "k", "1"}, {section, "j", "2\x81"}}));
    const File expected = encode(u"[s]\r\n[x?]\r\nk=1\r\nj=2?\r\n", profile::Encoding::Utf16Le);
    EXPECT_EQ(each.file, expected);
    EXPECT_EQ(one.file, expected);
}

// A file without a mark is UTF-8 only when all of it is strictly well-formed UTF-8 with at least
// one sequence beyond ASCII; GBK text, the program's own files above all, is not.
TEST(SettingsFile, AFileWithoutAMarkIsUtf8OnlyWhenWellFormedBeyondAscii) {
    using profile::Encoding;
    struct Case {
        const char* what;
        std::string file;
        Encoding encoding;
    };
    // The 小时 row shows the ambiguity: GBK D0 A1 CA B1 also happens to form two well-formed
    // two-byte UTF-8 sequences, so that file is taken as UTF-8.
    const std::vector<Case> cases = {
        {"empty", "", Encoding::Gbk},
        {"ASCII only", "[s]\r\nk=1\r\n", Encoding::Gbk},
        {"the program's GBK file", gbk("[关机时间]\r\n小时=21\r\n[自动关机]\r\n开启=Y\r\n"),
         Encoding::Gbk},
        {"GBK starting with 提", gbk("[提醒时间]\r\n秒=30\r\n"), Encoding::Gbk},
        {"GBK 小时 alone is well-formed UTF-8", "[s]\r\n\xD0\xA1\xCA\xB1=1\r\n",
         Encoding::Utf8WithoutMark},
        {"UTF-8 Chinese", encode(u"[关机时间]\r\n小时=21\r\n", Encoding::Utf8WithoutMark),
         Encoding::Utf8WithoutMark},
        {"UTF-8 outside the BMP", "k=\xF0\x9F\x98\x80\r\n", Encoding::Utf8WithoutMark},
        {"UTF-8 with one stray byte", encode(u"[关]\r\n", Encoding::Utf8WithoutMark) + "\xFF",
         Encoding::Gbk},
        {"overlong two bytes", "k=\xC0\xAF", Encoding::Gbk},
        {"overlong three bytes", "k=\xE0\x80\xAF", Encoding::Gbk},
        {"overlong four bytes", "k=\xF0\x80\x80\xAF", Encoding::Gbk},
        {"a surrogate", "k=\xED\xA0\x80", Encoding::Gbk},
        {"past U+10FFFF", "k=\xF4\x90\x80\x80", Encoding::Gbk},
        {"cut short at the end", "k=\xE4\xB8", Encoding::Gbk},
        {"a continuation byte alone", "k=\x80", Encoding::Gbk},
        {"the last of the BMP and of Unicode", "k=\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         Encoding::Utf8WithoutMark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::encodingOf(c.file), c.encoding) << c.what;
}

TEST(SettingsFile, EncodingsAsWindowsReadsThem) {
    struct Case {
        const char* what;
        std::string file, expected;
    };
    const std::vector<Case> cases = {
        {"UTF-8 not well formed: U+FFFD per byte, read as \"?\"",
         "\xEF\xBB\xBF[s]\r\nk=a\xFF"
         "b\xC3\r\n",
         "a?b?"},
        {"UTF-8 surrogate and overlong forms are not well formed",
         "\xEF\xBB\xBF[s]\r\nk=\xED\xA0\x80\xC0\xAF\r\n", "?????"},
        {"UTF-16 LE: an odd last byte is a unit of its own",
         std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0"
                     "1",
                     15),
         "1"},
        {"no byte-order mark and not UTF-8: GBK bytes, whatever they look like",
         "[s]\r\nk=\xEF\xBB\xBF\xB0\xA1\r\n", "\xEF\xBB\xBF\xB0\xA1"},
        {"no byte-order mark, well-formed UTF-8: the mark's bytes later are U+FEFF, GBK lacks it",
         "[s]\r\nk=\xEF\xBB\xBF\r\n", "?"},
        {"U+20AC is the one single byte above 0x7F", "\xEF\xBB\xBF[s]\r\nk=\xE2\x82\xAC\r\n",
         "\x80"},
        {"a character GBK lacks reads as its best fit where code page 936 has one: U+0100 as "
         "U+0101",
         "\xEF\xBB\xBF[s]\r\nk=\xC4\x80\r\n", "\xA8\xA1"},
        {"a value is converted before it is cut to the buffer",
         "\xEF\xBB\xBF[s]\r\nk=\xED\x95\x9C" + std::string(10238, 'x') + "\r\n",
         "?" + std::string(10238, 'x')},
    };
    for (const Case& c : cases) {
        OneFilePlatform os;
        os.path = kPath;
        os.file = c.file;
        EXPECT_EQ(kestrune::readSetting(os, kPath, "s", "k", "d"), c.expected) << c.what;
    }
    // A write re-encodes what it reads: bytes that were not well formed come out as U+FFFD.
    OneFilePlatform os;
    os.path = kPath;
    os.file = "\xEF\xBB\xBF[s]\r\nk=a\xFF\r\n";
    // Writing decodes and re-encodes the whole file, so the untouched line's stray FF becomes EF
    // BF BD.
    EXPECT_TRUE(kestrune::writeSetting(os, kPath, "s", "j", "1"));
    EXPECT_EQ(os.file, "\xEF\xBB\xBF[s]\r\nk=a\xEF\xBF\xBD\r\nj=1\r\n");
}

} // namespace
