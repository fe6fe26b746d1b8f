// The cases of bad settings files, an unwritable folder.
#include "case_helpers.h"

namespace e2e {
namespace {

// Starts the program and checks that it comes up within two seconds, whatever close.ini holds.
std::unique_ptr<Program> startWithin2s(const Env& env, std::string_view what) {
    const std::int64_t t0 = nowMs();
    auto p = std::make_unique<Program>(env.exe);
    const std::int64_t took = nowMs() - t0;
    say("  " + std::string(what) + ": MainWindow shown " + std::to_string(took) +
        " ms after the start");
    expect(took <= 2000, std::string(what) + ": the program took " + std::to_string(took) +
                             " ms to show MainWindow, more than 2 s");
    return p;
}

// When the file was last written, read without opening it.
std::optional<ULONGLONG> writtenAt(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// A large file, compared without printing it, once it has been written anew. It is not opened
// before: a reader holding it would make the program's saves wait or fail.
void expectRewritten(const std::wstring& path, std::optional<ULONGLONG> before,
                     const std::string& expected, std::string_view what, int timeoutMs) {
    if (!waitFor([&] { return writtenAt(path) != before; }, timeoutMs, 100))
        fail(std::string(what) + ": the file was not written");
    sleepMs(200);
    const std::optional<std::string> actual = tryReadFile(path);
    if (!actual) fail(std::string(what) + ": cannot read " + utf8(path));
    if (*actual == expected) return;
    std::size_t at = 0;
    while (at < actual->size() && at < expected.size() && (*actual)[at] == expected[at])
        ++at;
    fail(std::string(what) + ": " + std::to_string(actual->size()) + " bytes, expected " +
         std::to_string(expected.size()) + "; first difference at byte " + std::to_string(at));
}

// The program goes on after what it was given: no message box, the clock line ticks, and
// "退出" ends it normally.
void expectGoesOn(const Program& p) {
    expect(!p.window(kMessageCaption), "a message box is shown");
    expectClockTicking(p);
    p.quit();
}

} // namespace

// 10 MB: filler sections first, the program's own at the very end, so every read goes
// through the whole file; a save then changes the one line it must.
void badIniLarge(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    std::string file;
    const std::string tail =
        profileBytes({L"[关机列表]", L"星期一=N", L"星期二=Y", L"星期三=N", L"星期四=N",
                      L"星期五=N", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=2",
                      L"[关机时间]", L"小时=7", L"分钟=5", L"秒=9", L"[提醒时间]", L"秒=25"});
    const std::size_t size = 10u << 20;
    file.reserve(size);
    for (int i = 0; file.size() + tail.size() < size; ++i) {
        file += gbk(L"[填充") + std::to_string(i) + "]\r\n";
        for (int k = 0; k < 8 && file.size() + tail.size() < size; ++k)
            file += gbk(L"小时") + std::to_string(k) + "=" + std::string(100, 'x') + "\r\n";
    }
    file += tail;
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini of " + std::to_string(file.size()) + " bytes");
    const bool ticked[7] = {false, false, true, false, false, false, false};
    expectDays(*p, ticked);
    expectTimes(*p, L"7", L"5", L"9");
    expectActionPage(*p, 2, L"25");

    p->type(mainwin::编辑框1, L"8");
    p->expectText(mainwin::编辑框1, L"8");
    std::string saved = file;
    const std::string hour7 = "\r\n" + gbk(L"小时=7") + "\r\n";
    const std::size_t at = saved.rfind(hour7);
    saved.replace(at, hour7.size(), "\r\n" + gbk(L"小时=8") + "\r\n");
    // Each of the save's sixteen writes reads the whole file again, as the profile functions
    // do: a second or so here, longer on a busy machine.
    const std::optional<ULONGLONG> before = writtenAt(path);
    const std::int64_t t0 = nowMs();
    p->click(mainwin::保存);
    expectRewritten(path, before, saved, "close.ini of 10 MB after a save", 30000);
    say("  saved in about " + std::to_string(nowMs() - t0) + " ms");
    expectGoesOn(*p);
}

// Random bytes: nothing in them names a section of ours, so every read gives its default; a
// save keeps them and adds the sections after them.
void badIniRandom(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    std::string file(64 * 1024, '\0');
    std::uint32_t x = 20261212;
    for (char& c : file) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini of random bytes");
    const bool none[7] = {};
    expectDays(*p, none);
    expectTimes(*p, L"00", L"00", L"00");
    expectActionPage(*p, 1, L"30");

    p->click(mainwin::保存);
    const std::string added =
        profileBytes({L"[关机列表]", L"星期一=N", L"星期二=N", L"星期三=N", L"星期四=N",
                      L"星期五=N", L"星期六=N", L"星期日=N", L"[关机操作]", L"关机方式=1",
                      L"[关机时间]", L"小时=0", L"分钟=0", L"秒=0", L"[提醒时间]", L"秒=30"});
    std::optional<std::string> now;
    const auto savedAfter = [&] {
        now = tryReadFile(path);
        return now && now->size() >= file.size() + added.size() &&
               now->compare(now->size() - added.size(), added.size(), added) == 0;
    };
    expect(waitFor(savedAfter, 5000, 100),
           "the save did not add the program's sections at the end");
    expect(now->compare(0, file.size(), file) == 0,
           "the save changed the random bytes before them");
    expectGoesOn(*p);
}

// Broken double-byte characters: a line break always ends a line, a stray lead byte never
// makes a value match, and a "]" that is the trail byte of a character is not syntax.
void badIniGbk(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    const std::string file =
        "\x81\r\n" + gbk(L"[关机列表]") + "\r\n" + gbk(L"星期一=Y") +
        "\x81\r\n" +                        // "Y" and a stray lead byte
        gbk(L"星期二=Y") + "\r\n" +         // its own line still
        gbk(L"星期三=") + "\x80Y\r\n" +     // 0x80 is no character
        gbk(L"星期四=Y") + "\xff\xff\r\n" + // nor is 0xFF
        gbk(L"星期五=Y") + "\r" +           // a lone CR ends a line
        "\xfe\r\n" +                        // a line of a lead byte
        gbk(L"[关机操作]") + "\x81\r\n" +   // after "]": ignored
        gbk(L"关机方式=3") + "\r\n" + gbk(L"[关机时间]") + "\x81]\r\n" + // 0x81 0x5D is a character
        gbk(L"小时=7") + "\r\n" + gbk(L"分钟=5") + "\r\n" + gbk(L"秒=9") + "\r\n" +
        gbk(L"[提醒时间]") + "\r\n" + gbk(L"秒=25") + "\r\n\x81"; // ends in a lead byte
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini with broken characters");
    const bool ticked[7] = {false, false, true, false, false, true, false};
    expectDays(*p, ticked);
    expectTimes(*p, L"7", L"5", L"9");
    expectActionPage(*p, 3, L"25");
    expectGoesOn(*p);
}

// Values of 100,000 bytes: trimmed, unquoted, and cut to 10,239 bytes at a whole character.
void badIniLongValue(const Env& env) {
    const std::wstring path = dirOf(env.exe) + L"\\close.ini";
    std::string zhong;
    for (int i = 0; i < 50000; ++i)
        zhong += gbk(L"中");
    const std::string file =
        gbk(L"[关机列表]") + "\r\n" + gbk(L"星期一=") + std::string(100000, 'Y') + "\r\n" +
        gbk(L"星期二=Y") + "\r\n" + gbk(L"[关机时间]") + "\r\n" + gbk(L"小时=7") +
        std::string(99999, ' ') + "\r\n" + gbk(L"分钟=\"5\"") + "\r\n" + gbk(L"秒='9'") + "\r\n" +
        gbk(L"[提醒时间]") + "\r\n" + gbk(L"秒=") + zhong + "\r\n";
    writeFile(path, file);
    auto p = startWithin2s(env, "a close.ini with values of 100,000 bytes");
    const bool ticked[7] = {false, false, true, false, false, false, false};
    expectDays(*p, ticked);
    p->expectText(mainwin::编辑框1, L"7", 0);
    p->expectText(mainwin::编辑框2, L"5", 0);
    p->expectText(mainwin::编辑框3, L"9", 0);
    p->selectPage(mainwin::选择夹1, 1);
    p->expectText(mainwin::编辑框4, std::wstring(5119, L'中'), 0); // 10,238 bytes
    expectGoesOn(*p);
}

// The harness has made the program's folder unwritable (close.ini in it is not): no temporary
// file can be made beside close.ini, so the settings are written in place without a word; the
// record 进程 cannot be made, and that save says so in one box naming the file. The program
// goes on.
void settingsUnwritable(const Env& env) {
    const std::wstring folder = dirOf(env.exe);
    const std::string before = profileBytes({L"[关机时间]", L"小时=7"});
    expectFile(folder + L"\\close.ini", before, "close.ini as the harness left it", 0);
    auto p = startWithin2s(env, "an unwritable folder");
    p->expectText(mainwin::编辑框1, L"7", 0);
    p->type(mainwin::编辑框1, L"8");
    p->expectText(mainwin::编辑框1, L"8");
    p->click(mainwin::保存);
    expectFile(
        folder + L"\\close.ini",
        profileBytes({L"[关机时间]", L"小时=8", L"分钟=0", L"秒=0", L"[关机列表]", L"星期一=N",
                      L"星期二=N", L"星期三=N", L"星期四=N", L"星期五=N", L"星期六=N", L"星期日=N",
                      L"[关机操作]", L"关机方式=1", L"[提醒时间]", L"秒=30"}),
        "close.ini after a save in an unwritable folder (written in place)");
    expect(!p->window(kMessageCaption), "the save written in place showed a message box");

    p->selectPage(mainwin::选择夹1, 2);
    p->type(mainwin::编辑框_进程编辑框, L"abc.exe");
    p->expectText(mainwin::编辑框_进程编辑框, L"abc.exe");
    p->click(mainwin::按钮_进程名保存);
    HWND box = p->waitWindow(kMessageCaption, 5000);
    expect(box != nullptr, "no message box captioned \"信息：\" after a failed save of 进程");
    std::vector<std::wstring> texts;
    HWND ok = nullptr;
    for (HWND c : children(box)) {
        const std::wstring cls = classOf(c);
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && !textOf(c).empty()) texts.push_back(textOf(c));
        if (_wcsicmp(cls.c_str(), L"Button") == 0 && shown(c)) ok = c;
    }
    expect(texts.size() == 1, "the message box holds " + std::to_string(texts.size()) + " texts");
    expectText(texts[0], L"设置未能保存到文件：\r\n" + folder + L"\\进程",
               "the message box's text");
    expect(ok != nullptr, "the message box has no button");
    clickWindow(ok);
    expect(waitFor([&] { return !IsWindow(box); }, 3000), "the message box did not close on OK");
    sleepMs(500);
    expect(!p->window(kMessageCaption), "a second message box followed");
    expect(!fileExists(folder + L"\\进程"),
           "the record 进程 was written into the unwritable folder");
    expectGoesOn(*p);
}

} // namespace e2e
