// Saving MainWindow's settings to close.ini and loading them back, as a user does.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "settings/settings_file.h"
#include "support/run.h"

namespace kestrune::test {
namespace {

// Path of the settings file the scenarios read and write. Saves are checked here and not under
// C:\windows, so the simulated program has to resolve its settings folder to the module's folder
// D:\Tools\Clock.
constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

// Fixture giving each test a fresh Scenario that has not been started, so a test can seed files
// before calling start().
struct Settings : ::testing::Test {
    sim::Scenario s;
    std::string file() { return s.files().readHostFile(kIni).value_or("<none>"); }
};

// With no file, ticking the first five day boxes and saving writes every section from the initial
// values. The sections come in the save's order: days, then action 1, then time 21:00:00, then
// lead time 10. The initial "00" boxes are written as the number 0.
TEST_F(Settings, FirstSaveWritesTheWorkedExampleByteForByte) {
    ASSERT_TRUE(s.start());
    for (auto day : {"选择框1", "选择框2", "选择框3", "选择框4", "选择框5"})
        s.click(day);
    s.click("保存");
    EXPECT_EQ(file(), iniLines({"[关机列表]", "星期一=Y", "星期二=Y", "星期三=Y", "星期四=Y",
                                "星期五=Y", "星期六=N", "星期日=N", "[关机操作]", "关机方式=1",
                                "[关机时间]", "小时=21", "分钟=0", "秒=0", "[提醒时间]", "秒=10"}));
    // A valid save shows no message box at all.
    EXPECT_TRUE(s.windows().messageBoxes.empty());
}

// The file's time 20:15:00 has to survive a save whose hour is out of range, while every other
// section is still written.
TEST_F(Settings, AnInvalidHourShowsTheMessageAndKeepsTheSavedTime) {
    s.files().writeHostFile(kIni, iniLines({"[关机时间]", "小时=20", "分钟=15", "秒=0"}));
    ASSERT_TRUE(s.start());
    std::string lineAtOpen, lineAtClose;
    // The hook runs while the box is up. The caption 标签2 is read before and after three seconds
    // pass inside it, and the two readings have to differ.
    s.windows().onMessageBox = [&](sim::SimWindows& windows) {
        lineAtOpen = s.caption("标签2");
        windows.advance(3); // the clock line goes on while the box is shown
        lineAtClose = s.caption("标签2");
    };
    // 选择框6 and 单选框2 are expected as 星期六=Y and 关机方式=2, and 编辑框4's 45 as the lead time. The invalid
    // hour 24 only keeps the 关机时间 section from being rewritten.
    s.click("选择框6");
    s.click("单选框2");
    s.paste("编辑框1", "24");
    s.paste("编辑框4", "45");
    s.click("保存");
    ASSERT_EQ(s.windows().messageBoxes.size(), 1u);
    EXPECT_EQ(s.windows().messageBoxes[0].text, gbk("时间输入格式不正确，请重新输入"));
    EXPECT_EQ(s.windows().messageBoxes[0].caption, gbk("信息："));
    EXPECT_NE(lineAtOpen, lineAtClose);
    // The existing 关机时间 section keeps its place and old values, and the sections it lacked are
    // appended after it in the save's order.
    EXPECT_EQ(file(),
              iniLines({"[关机时间]", "小时=20", "分钟=15", "秒=0", "[关机列表]", "星期一=N",
                        "星期二=N", "星期三=N", "星期四=N", "星期五=N", "星期六=Y", "星期日=N",
                        "[关机操作]", "关机方式=2", "[提醒时间]", "秒=45"}));
}

// Each bound of hour 0–23, minute 0–59 and second 0–59 is tried just inside and just outside. A
// refused time shows one box and writes no 关机时间 section. An accepted one writes 小时 with the pasted
// text.
TEST(SettingsRange, OnlyTimesOfTheDayAreSaved) {
    const struct {
        const char *h, *m, *sec;
        bool saved;
    } cases[] = {
        {"0", "0", "0", true},   {"23", "59", "59", true}, {"24", "0", "0", false},
        {"-1", "0", "0", false}, {"0", "60", "0", false},  {"0", "-1", "0", false},
        {"0", "0", "60", false}, {"0", "0", "-1", false},
    };
    // A new Scenario per case, so a file left by an earlier case cannot hide a missing write.
    for (const auto& c : cases) {
        sim::Scenario t;
        ASSERT_TRUE(t.start());
        t.paste("编辑框1", c.h);
        t.paste("编辑框2", c.m);
        t.paste("编辑框3", c.sec);
        t.click("保存");
        const std::string file = t.files().readHostFile(kIni).value_or("");
        // For an accepted time, the header followed directly by its 小时 key has to be present. For
        // a refused one, the bare header has to be absent.
        const std::string time = c.saved ? gbk("[关机时间]\r\n小时=") + c.h : gbk("[关机时间]");
        EXPECT_EQ(t.windows().messageBoxes.size(), c.saved ? 0u : 1u)
            << c.h << ":" << c.m << ":" << c.sec;
        EXPECT_EQ(file.find(time) != std::string::npos, c.saved)
            << c.h << ":" << c.m << ":" << c.sec;
    }
}

// Pasted text is saved as its parsed number, and F9 loads that number back. For example, 07
// becomes 7, empty and abc become 0, and " 9" and "59x" become 9 and 59.
TEST_F(Settings, TimesAreWrittenAsNumbersAndLoadedBackSo) {
    ASSERT_TRUE(s.start());
    struct Case {
        const char *h, *m, *sec;
        const char *savedH, *savedM, *savedS;
    };
    const Case cases[] = {
        {"07", "00", "05", "7", "0", "5"},
        {"", "abc", "0", "0", "0", "0"},
        {"\xa3\xb2\xa3\xb1", " 9", "59x", "21", "9", "59"}, // full-width 21
    };
    // All cases share one Scenario, so each save overwrites the previous case's time and F9 has to
    // bring back the new one.
    for (const Case& c : cases) {
        s.paste("编辑框1", c.h);
        s.paste("编辑框2", c.m);
        s.paste("编辑框3", c.sec);
        s.click("保存");
        // The three time keys have to be adjacent, in this order, each ending in CRLF.
        const std::string expected = gbk("[关机时间]\r\n小时=") + c.savedH + gbk("\r\n分钟=") +
                                     c.savedM + gbk("\r\n秒=") + c.savedS + "\r\n";
        EXPECT_NE(file().find(expected), std::string::npos) << c.savedH;
        // F9 reloads from the file, so the boxes show the saved number rather than the pasted
        // text.
        s.pressF9();
        EXPECT_EQ(s.text("编辑框1"), c.savedH);
        EXPECT_EQ(s.text("编辑框2"), c.savedM);
        EXPECT_EQ(s.text("编辑框3"), c.savedS);
    }
}

// An empty 编辑框4 is still saved, as an empty 秒 value. With no action button checked, the 关机操作
// section is left out entirely.
TEST_F(Settings, EmptyLeadTimeAndNoActionButton) {
    ASSERT_TRUE(s.start());
    s.paste("编辑框4", "");
    // Clears 单选框1 through the model, without a click.
    s.model().setChecked(s.ctl("单选框1"), 0);
    s.click("保存");
    EXPECT_NE(file().find(gbk("[提醒时间]\r\n秒=\r\n")), std::string::npos);
    EXPECT_EQ(file().find(gbk("关机操作")), std::string::npos);
}

// Only an exact Y ticks a day: 星期一=Y ticks 选择框1, while y and YES leave 选择框4 and 选择框5 clear.
TEST_F(Settings, LoadNeverUnchecksADayAndKeepsTheActionForOtherValues) {
    s.files().writeHostFile(kIni, iniLines({"[关机列表]", "星期三=N", "星期四=y", "星期五=YES",
                                            "星期一=Y", "[关机操作]", "关机方式=9"}));
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.checked("选择框1"));
    EXPECT_FALSE(s.checked("选择框4"));
    EXPECT_FALSE(s.checked("选择框5"));
    s.click("选择框3");
    s.click("单选框3");
    // F9 reloads the same file. 星期三=N does not clear the just-ticked 选择框3, and the unknown 关机方式=9
    // leaves the clicked 单选框3 selected.
    s.pressF9();
    EXPECT_TRUE(s.checked("选择框3"));
    EXPECT_TRUE(s.checked("单选框3"));
    EXPECT_FALSE(s.checked("单选框1"));
}

// Loaded values go into the boxes as raw text, with no range check or number parsing. 99 and abc
// show unchanged, an empty 分钟 shows empty, and the missing 秒 leaves 编辑框3 at its initial 00.
TEST_F(Settings, HandWrittenValuesAreShownAsTheyAre) {
    s.files().writeHostFile(kIni, iniLines({"[关机时间]", "小时=99", "分钟=", "[提醒时间]",
                                            "秒=abc", "[关机操作]", "关机方式=3"}));
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.text("编辑框1"), "99");
    EXPECT_EQ(s.text("编辑框2"), "");
    EXPECT_EQ(s.text("编辑框3"), "00");
    EXPECT_EQ(s.text("编辑框4"), "abc");
    EXPECT_TRUE(s.checked("单选框3"));
    EXPECT_FALSE(s.checked("单选框1"));
}

// A value of 12000 sevens loads as exactly its first 10239 bytes.
TEST_F(Settings, ALongValueComesBackCutTo10239Bytes) {
    const std::string longValue(12000, '7');
    s.files().writeHostFile(kIni, gbk("[提醒时间]\r\n秒=") + longValue + "\r\n");
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.text("编辑框4"), std::string(10239, '7'));
}

// Start-up without a file keeps the dialog's initial values. F9 then applies a different set of
// defaults (hour 00, lead 30, 单选框1) and keeps a day ticked by hand.
TEST_F(Settings, WithoutAFileStartUpKeepsTheInitialValuesAndF9LoadsDefaults) {
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.text("编辑框1"), "21");
    EXPECT_EQ(s.text("编辑框2"), "00");
    EXPECT_EQ(s.text("编辑框3"), "00");
    EXPECT_EQ(s.text("编辑框4"), "10");
    s.click("选择框2");
    s.paste("编辑框1", "8");
    s.pressF9();
    EXPECT_EQ(s.text("编辑框1"), "00");
    EXPECT_EQ(s.text("编辑框4"), "30");
    EXPECT_TRUE(s.checked("选择框2"));
    EXPECT_TRUE(s.checked("单选框1"));
}

// The first run's saved file is copied into a second run. The first has to write into the program
// folder and nothing into C:\windows, and the second has to show those values at start.
TEST_F(Settings, SavedSettingsAreShownAtStartAndASaveBeforeF9WritesTheProgramFolder) {
    {
        sim::Scenario first;
        ASSERT_TRUE(first.start());
        first.click("选择框7");
        first.paste("编辑框1", "6");
        first.paste("编辑框4", "25");
        first.click("单选框2");
        first.click("保存");
        EXPECT_TRUE(first.files().readHostFile(kIni).has_value());
        EXPECT_FALSE(first.files().readHostFile("C:\\windows\\close.ini").has_value());
        s.files().writeHostFile(kIni, *first.files().readHostFile(kIni));
    }
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.checked("选择框7"));
    EXPECT_EQ(s.text("编辑框1"), "6");
    // 编辑框2 was never changed, so its initial 00 was saved as the number 0 and loads as 0.
    EXPECT_EQ(s.text("编辑框2"), "0");
    EXPECT_EQ(s.text("编辑框4"), "25");
    EXPECT_TRUE(s.checked("单选框2"));
    EXPECT_FALSE(s.checked("单选框1"));
}

// Each key read from the file anew made a start with a large close.ini read it sixteen times.
TEST_F(Settings, ALoadReadsTheFileOnceForAllItsKeys) {
    s.files().writeHostFile(kIni,
                            iniLines({"[关机列表]", "星期三=Y", "[关机时间]", "小时=20", "分钟=15",
                                      "[提醒时间]", "秒=45", "[关机操作]", "关机方式=3"}));
    // Counts the simulated OS's ReadFile calls on close.ini.
    const auto reads = [&] {
        return std::count(s.os().calls.begin(), s.os().calls.end(),
                          std::string("ReadFile ") + kIni);
    };
    ASSERT_TRUE(s.start());
    // Whether there is a file, the load, the remembered switch.
    EXPECT_EQ(reads(), 3);
    s.paste("编辑框1", "8");
    s.click("单选框1");
    // Taken after start so that only F9's reads are counted. The changed 编辑框1 and 单选框1 show that
    // the reload applied every key from that single read.
    const auto before = reads();
    s.pressF9();
    EXPECT_EQ(reads() - before, 1);
    EXPECT_TRUE(s.checked("选择框3"));
    EXPECT_EQ(s.text("编辑框1"), "20");
    EXPECT_EQ(s.text("编辑框2"), "15");
    EXPECT_EQ(s.text("编辑框4"), "45");
    EXPECT_TRUE(s.checked("单选框3"));
    EXPECT_FALSE(s.checked("单选框1"));
}

// Four write faults are tried in turn against the same pending lead time 40. Each has to leave the
// file as it was and add exactly one message box.
TEST_F(Settings, AFailedSaveLeavesTheFileIntactAndALaterSaveWorks) {
    s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=12"}));
    ASSERT_TRUE(s.start());
    const std::string before = file();
    s.paste("编辑框4", "40");
    for (int fault = 0; fault < 4; ++fault) {
        s.files().renameFails = fault == 0;
        s.files().diskFull = fault == 1;
        // Fault 2 makes only the file read-only; the folder stays writable.
        if (fault == 2) s.files().readOnlyFiles.insert(kIni);
        if (fault == 3) { // nor can it be written in place
            s.files().readOnlyFolders.insert("D:\\Tools\\Clock");
            s.files().readOnlyFiles.insert(kIni);
        }
        s.click("保存");
        EXPECT_EQ(file(), before) << fault;
        EXPECT_EQ(s.windows().messageBoxes.size(), fault + 1u); // each failed save says so once
        s.files().readOnlyFiles.clear();
        s.files().readOnlyFolders.clear();
    }
    s.files().renameFails = s.files().diskFull = false;
    // A file that is there but cannot be read is not replaced by one holding a single key.
    s.files().unreadableFiles.insert(kIni);
    s.click("保存");
    s.files().unreadableFiles.clear();
    EXPECT_EQ(file(), before);
    s.click("保存");
    EXPECT_NE(file().find(gbk("秒=40")), std::string::npos);
}

// A save replaces the file once, and leaves it byte for byte as a write per key in the save's
// order (the seven days, the action, the time when it is valid, the lead time) leaves it, over
// files of every shape: none, the program's own, foreign sections, keys in another order, a
// section twice, a failed first save's order.
TEST(OneStepSave, OneReplaceWithTheBytesOfAWritePerKey) {
    // Starting files: none; the program's own full layout; foreign sections with comments and keys
    // out of order; a duplicated section; and a file with an LF line break and no final newline.
    const std::optional<std::string> files[] = {
        std::nullopt,
        iniLines({"[关机列表]", "星期一=Y", "星期二=N", "星期三=N", "星期四=N", "星期五=N",
                  "星期六=N", "星期日=N", "[关机操作]", "关机方式=1", "[关机时间]", "小时=21",
                  "分钟=0", "秒=0", "[提醒时间]", "秒=10"}),
        iniLines({"; notes", "[other]", "a=1", "", "[提醒时间]", "秒=30", "x=y", "[关机时间]",
                  "秒=5", "小时=3"}),
        iniLines({"[关机列表]", "星期日=Y", "[关机列表]", "星期一=Y", "[关机时间]", "小时=20",
                  "分钟=15", "秒=0"}),
        std::string("[\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4]\n\xd0\xa1\xca\xb1=7"), // LF, no end
    };
    struct Page {
        const char* hour;
        bool restart;
        const char* lead;
    };
    // Three pages: a valid time with action 2 and lead 25; the out-of-range hour 24 with no action
    // and an empty lead; hour 0 with no action and lead abc. Five files times three pages gives
    // fifteen cases, numbered by index in failure messages.
    const Page pages[] = {{"6", true, "25"}, {"24", false, ""}, {"0", false, "abc"}};
    int index = 0;
    for (const auto& start : files) {
        for (const Page& page : pages) {
            sim::Scenario s;
            if (start) s.files().writeHostFile(kIni, *start);
            ASSERT_TRUE(s.start());
            for (int day = 1; day <= 7; ++day) // Tuesday and Sunday, whatever the file said
                s.model().setChecked(s.ctl("选择框" + std::to_string(day)), day == 2 || day == 7);
            s.paste("编辑框1", page.hour);
            s.paste("编辑框2", "5");
            s.paste("编辑框3", "9");
            s.paste("编辑框4", page.lead);
            if (page.restart)
                s.click("单选框2");
            else
                s.model().setChecked(s.ctl("单选框1"), 0);
            // Counting from just before the click isolates the replaces made by this one save.
            const auto replacesBefore = s.os().callsStartingWith("ReplaceFile").size();
            s.click("保存");
            EXPECT_EQ(s.os().callsStartingWith("ReplaceFile").size(), replacesBefore + 1) << index;

            // The reference: the same keys written one by one.
            sim::SimPlatform ref;
            std::filesystem::create_directories(ref.files.hostPath(kIni).parent_path());
            if (start) ref.files.writeHostFile(kIni, *start);
            const char* days[] = {"星期一", "星期二", "星期三", "星期四",
                                  "星期五", "星期六", "星期日"};
            // The same order as the save: the seven days, the action only when 单选框2 chose 2, and
            // the three time keys only when the hour is not 24. The lead time comes last, even
            // when empty.
            for (const char* day : days)
                writeSetting(ref, kIni, gbk("关机列表"), gbk(day),
                             std::string_view(day) == "星期二" || std::string_view(day) == "星期日"
                                 ? "Y"
                                 : "N");
            if (page.restart) writeSetting(ref, kIni, gbk("关机操作"), gbk("关机方式"), "2");
            if (std::string_view(page.hour) != "24") {
                writeSetting(ref, kIni, gbk("关机时间"), gbk("小时"), page.hour);
                writeSetting(ref, kIni, gbk("关机时间"), gbk("分钟"), "5");
                writeSetting(ref, kIni, gbk("关机时间"), gbk("秒"), "9");
            }
            writeSetting(ref, kIni, gbk("提醒时间"), gbk("秒"), page.lead);
            // Comparing the optionals also catches a file that exists on only one side.
            EXPECT_EQ(s.files().readHostFile(kIni), ref.files.readHostFile(kIni)) << index;
            ++index;
        }
    }
}

// A save that changes nothing replaces nothing; one that fails half-way does not exist: the
// file is as before.
TEST(OneStepSave, NothingToChangeReplacesNothingAndAFailureLeavesTheOldFile) {
    sim::Scenario s;
    ASSERT_TRUE(s.start());
    s.click("保存");
    const std::string saved = s.files().readHostFile(kIni).value_or("<none>");
    const auto replaces = s.os().callsStartingWith("ReplaceFile").size();
    // A second save of unchanged values has to call ReplaceFile no more times and show no box.
    s.click("保存");
    EXPECT_EQ(s.os().callsStartingWith("ReplaceFile").size(), replaces);
    EXPECT_TRUE(s.windows().messageBoxes.empty());
    s.click("选择框3");
    s.paste("编辑框1", "7");
    // With renaming refused, the save still makes one replace attempt, but the file stays as the
    // first save left it.
    s.files().renameFails = true;
    s.click("保存");
    EXPECT_EQ(s.os().callsStartingWith("ReplaceFile").size(), replaces + 1);
    EXPECT_EQ(s.files().readHostFile(kIni), saved);
}

// A save the user asked for that cannot be written says so in one box naming the file, after
// every key was tried; a later save that works says nothing.
TEST(SaveFailures, EachFailedSaveIsToldOnceNamingTheFile) {
    // Each expected text is the fixed prefix followed by the full path of the file that failed:
    // close.ini, or the 进程 record beside it.
    const std::string settingsFailed = gbk("设置未能保存到文件：\r\n") + kIni;
    const std::string recordFailed = gbk("设置未能保存到文件：\r\nD:\\Tools\\Clock\\进程");
    struct Case {
        const char* what;
        const char* button;
        // Called with true to set the fault and false to lift it, so one Scenario first fails,
        // then succeeds.
        std::function<void(sim::SimFiles&, bool)> fault;
        // Refers to one of the two strings above, which outlive the cases array.
        const std::string& text;
    };
    const Case cases[] = {
        {"settings, rename refused", "保存",
         [](sim::SimFiles& files, bool on) { files.renameFails = on; }, settingsFailed},
        {"settings, disk full", "保存", [](sim::SimFiles& files, bool on) { files.diskFull = on; },
         settingsFailed},
        {"settings, file locked", "保存",
         [](sim::SimFiles& files, bool on) {
             if (on)
                 files.lockedFiles.insert(kIni);
             else
                 files.lockedFiles.clear();
         },
         settingsFailed},
        {"settings, folder and file read-only", "保存",
         [](sim::SimFiles& files, bool on) {
             // The folder and the file are both read-only, so neither a replace nor a write in
             // place can succeed.
             if (on) {
                 files.readOnlyFolders.insert("D:\\Tools\\Clock");
                 files.readOnlyFiles.insert(kIni);
             } else {
                 files.readOnlyFolders.clear();
                 files.readOnlyFiles.clear();
             }
         },
         settingsFailed},
        {"process name, folder read-only", "按钮_进程名保存",
         [](sim::SimFiles& files, bool on) {
             // Only the folder is made read-only, and the 进程 record is expected to fail with it.
             if (on)
                 files.readOnlyFolders.insert("D:\\Tools\\Clock");
             else
                 files.readOnlyFolders.clear();
         },
         recordFailed},
        {"process name, disk full", "按钮_进程名保存",
         [](sim::SimFiles& files, bool on) { files.diskFull = on; }, recordFailed},
    };
    for (const Case& c : cases) {
        sim::Scenario s;
        s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=12"}));
        ASSERT_TRUE(s.start());
        s.paste("编辑框4", "40");
        // Both inputs hold new values, so whichever button is clicked has something to write.
        s.paste("编辑框_进程编辑框", "a.exe");
        c.fault(s.files(), true);
        s.click(c.button);
        ASSERT_EQ(s.windows().messageBoxes.size(), 1u) << c.what;
        EXPECT_EQ(s.windows().messageBoxes[0].text, c.text) << c.what;
        EXPECT_EQ(s.windows().messageBoxes[0].caption, gbk("信息：")) << c.what;
        c.fault(s.files(), false);
        // The same click with the fault lifted has to leave the box count at one.
        s.click(c.button);
        EXPECT_EQ(s.windows().messageBoxes.size(), 1u)
            << c.what << ": a save that works says nothing";
    }
}

// In a folder where no temporary file can be made, a close.ini that can be written is written
// in place, and the save says nothing.
TEST(SaveFailures, AReadOnlyFolderWithAWritableFileIsWrittenInPlace) {
    sim::Scenario s;
    s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=12"}));
    ASSERT_TRUE(s.start());
    // Only the folder is read-only. No temporary file can be made there, but close.ini itself
    // stays writable.
    s.files().readOnlyFolders.insert("D:\\Tools\\Clock");
    s.paste("编辑框4", "40");
    s.click("保存");
    // Exactly one write in place, naming the settings file.
    EXPECT_EQ(s.os().callsStartingWith("WriteInPlace"),
              std::vector<std::string>{"WriteInPlace " + std::string(kIni)});
    EXPECT_NE(s.files().readHostFile(kIni).value_or("").find(gbk("[提醒时间]\r\n秒=40\r\n")),
              std::string::npos);
    EXPECT_TRUE(s.windows().messageBoxes.empty());
}

// With a time out of range as well, the time's message comes first and the failure after it.
TEST(SaveFailures, AnInvalidTimeAndAFailedWriteGiveBothMessagesInOrder) {
    sim::Scenario s;
    ASSERT_TRUE(s.start());
    s.paste("编辑框1", "24");
    // The disk is full from the first save on, so no file exists afterwards.
    s.files().diskFull = true;
    s.click("保存");
    // One click gives both boxes: the time check's first, then the write failure.
    ASSERT_EQ(s.windows().messageBoxes.size(), 2u);
    EXPECT_EQ(s.windows().messageBoxes[0].text, gbk("时间输入格式不正确，请重新输入"));
    EXPECT_EQ(s.windows().messageBoxes[1].text, gbk("设置未能保存到文件：\r\n") + kIni);
    EXPECT_FALSE(s.files().readHostFile(kIni).has_value());
}

// Leftovers of saves killed mid-way are looked for beside the settings file at every start,
// before anything else touches the file.
TEST(SettingsPaths, StartUpRemovesLeftoversOfInterruptedSavesBesideTheSettingsFile) {
    // Run once for a program in a subfolder and once at a drive root; the leftover scan follows
    // the module's folder.
    for (const auto& [module, ini] : {std::pair{"D:\\Tools\\Clock\\kestrune.exe", kIni},
                                      std::pair{"E:\\kestrune.exe", "E:\\close.ini"}}) {
        sim::Scenario s;
        s.processes().module = module;
        s.files().writeHostFile(ini, iniLines({"[提醒时间]", "秒=44"}));
        ASSERT_TRUE(s.start());
        const auto removals = s.os().callsStartingWith("RemoveReplaceLeftovers");
        EXPECT_EQ(removals, std::vector<std::string>{"RemoveReplaceLeftovers " + std::string(ini)});
        // The first recorded call that mentions the file's path has to be the leftover removal, so
        // no read or write of it comes earlier.
        const auto first =
            std::find_if(s.os().calls.begin(), s.os().calls.end(),
                         [file = ini](auto& c) { return c.find(file) != std::string::npos; });
        ASSERT_NE(first, s.os().calls.end());
        EXPECT_EQ(*first, removals.front()) << "the file was touched before";
    }
}

TEST(SettingsPaths, ADriveRootProgramUsesTheRootsFile) {
    sim::Scenario s;
    s.processes().module = "E:\\kestrune.exe";
    s.files().writeHostFile("E:\\close.ini", iniLines({"[提醒时间]", "秒=44"}));
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.text("编辑框4"), "44");
    EXPECT_EQ(s.vars().settingsDir, "E:\\");
}

} // namespace
} // namespace kestrune::test
