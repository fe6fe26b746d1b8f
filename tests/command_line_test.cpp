// The command line read into a plan, or into the error that names the option at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "command/command_line.h"
#include "platform/sim/sim_platform.h"
#include "support/gbk.h"

namespace kestrune::test {
namespace {

using namespace command;

std::vector<Text> words(std::string_view line) {
    std::vector<Text> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

Plan planOf(std::string_view line) {
    const Parsed p = parse(words(line));
    if (const auto* e = std::get_if<Error>(&p)) {
        ADD_FAILURE() << line << ": error on " << e->option;
        return {};
    }
    return std::get<Plan>(p);
}

TEST(CommandLine, GoodLinesGiveTheirPlans) {
    const auto plan = [](auto edit) {
        Plan p;
        edit(p);
        return p;
    };
    const std::array<bool, 7> workdays{true, true, true, true, true, false, false};
    const struct {
        const char* line;
        Plan want;
    } cases[] = {
        {"/countdown 2:0:0", plan([](Plan& p) {
             p.goal = Goal::Countdown;
             p.hour = 2;
         })},
        {"-COUNTDOWN 71:59:59", plan([](Plan& p) {
             p.goal = Goal::Countdown;
             p.hour = 71;
             p.minute = 59;
             p.second = 59;
         })},
        {"/countdown 0:5", plan([](Plan& p) {
             p.goal = Goal::Countdown;
             p.minute = 5;
         })},
        {"/at 23:30 /days 12345", plan([&](Plan& p) {
             p.goal = Goal::At;
             p.hour = 23;
             p.minute = 30;
             p.days = workdays;
         })},
        {"/days 54321 /At 7:0:9", plan([&](Plan& p) {
             p.goal = Goal::At;
             p.hour = 7;
             p.second = 9;
             p.days = workdays;
         })},
        {"/action lock", plan([](Plan& p) { p.action = 6; })},
        {"/action HIBERNATE /countdown 1:0", plan([](Plan& p) {
             p.action = 5;
             p.goal = Goal::Countdown;
             p.hour = 1;
         })},
        {"/action 2 /idle 30", plan([](Plan& p) {
             p.action = 2;
             p.goal = Goal::Idle;
             p.idleMinutes = 30;
         })},
        {"/idle 1440", plan([](Plan& p) {
             p.goal = Goal::Idle;
             p.idleMinutes = 1440;
         })},
        {"/after Render.EXE /hide", plan([](Plan& p) {
             p.goal = Goal::After;
             p.program = "Render.EXE";
             p.hide = true;
         })},
        {"/network 20 5", plan([](Plan& p) {
             p.goal = Goal::Network;
             p.networkKb = 20;
             p.networkMinutes = 5;
         })},
        {"/CPU 99 1440", plan([](Plan& p) {
             p.goal = Goal::Cpu;
             p.cpuPercent = 99;
             p.cpuMinutes = 1440;
         })},
        {"/after Thunder.exe /network 1000000 1", plan([](Plan& p) {
             p.goal = Goal::After;
             p.program = "Thunder.exe";
             p.networkKb = 1000000;
             p.networkMinutes = 1;
         })},
        {"/idle 5 /after a.exe", plan([](Plan& p) {
             p.goal = Goal::Idle;
             p.idleMinutes = 5;
             p.program = "a.exe";
         })},
        {"/cpu 1 3 /action sleep /idle 10 /network 1 1440 /after r.exe /hide", plan([](Plan& p) {
             p.goal = Goal::Cpu;
             p.cpuPercent = 1;
             p.cpuMinutes = 3;
             p.action = 4;
             p.idleMinutes = 10;
             p.networkKb = 1;
             p.networkMinutes = 1440;
             p.program = "r.exe";
             p.hide = true;
         })},
        {"/cancel /hide", plan([](Plan& p) {
             p.goal = Goal::Cancel;
             p.hide = true;
         })},
        {"/hide", plan([](Plan& p) { p.hide = true; })},
        {"-?", plan([](Plan& p) { p.help = true; })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planOf(c.line), c.want) << c.line;
}

TEST(CommandLine, EveryKindOfBadLineNamesTheOption) {
    const struct {
        const char* line;
        Error want;
    } cases[] = {
        {"/shutdown", {Fault::Unknown, "/shutdown", ""}},
        {"countdown 1:0", {Fault::Unknown, "countdown", ""}},
        {"/hide /", {Fault::Unknown, "/", ""}},
        {"/hide /HIDE", {Fault::Repeated, "/hide", ""}},
        {"/action 1 /action 2", {Fault::Repeated, "/action", ""}},
        {"/countdown 72:0:0", {Fault::BadValue, "/countdown", ""}},
        {"/countdown 1:60", {Fault::BadValue, "/countdown", ""}},
        {"/countdown 1:0:60", {Fault::BadValue, "/countdown", ""}},
        {"/countdown 5", {Fault::BadValue, "/countdown", ""}},
        {"/countdown 1:2:3:4", {Fault::BadValue, "/countdown", ""}},
        {"/countdown 1::0", {Fault::BadValue, "/countdown", ""}},
        {"/countdown -1:0", {Fault::BadValue, "/countdown", ""}},
        {"/countdown", {Fault::BadValue, "/countdown", ""}},
        {"/countdown /hide", {Fault::BadValue, "/countdown", ""}},
        {"/at 24:00", {Fault::BadValue, "/at", ""}},
        {"/at 12:00 /days 128", {Fault::BadValue, "/days", ""}},
        {"/at 12:00 /days 0", {Fault::BadValue, "/days", ""}},
        {"/at 12:00 /days 11", {Fault::BadValue, "/days", ""}},
        {"/action shutdown", {Fault::BadValue, "/action", ""}},
        {"/action 7", {Fault::BadValue, "/action", ""}},
        {"/action 0", {Fault::BadValue, "/action", ""}},
        {"/idle 0", {Fault::BadValue, "/idle", ""}},
        {"/idle 1441", {Fault::BadValue, "/idle", ""}},
        {"/idle 10m", {Fault::BadValue, "/idle", ""}},
        {"/after render", {Fault::BadValue, "/after", ""}},
        {"/after C:\\Tools\\render.exe", {Fault::BadValue, "/after", ""}},
        {"/after .exe", {Fault::BadValue, "/after", ""}},
        {"/countdown 1:0 /at 12:00", {Fault::NotTogether, "/at", "/countdown"}},
        {"/network 0 5", {Fault::BadValue, "/network", ""}},
        {"/network 1000001 5", {Fault::BadValue, "/network", ""}},
        {"/network 12345678 5", {Fault::BadValue, "/network", ""}},
        {"/network 20 0", {Fault::BadValue, "/network", ""}},
        {"/network 20 1441", {Fault::BadValue, "/network", ""}},
        {"/network 20", {Fault::BadValue, "/network", ""}},
        {"/network 20KB 5", {Fault::BadValue, "/network", ""}},
        {"/network 20 5m", {Fault::BadValue, "/network", ""}},
        {"/cpu 0 3", {Fault::BadValue, "/cpu", ""}},
        {"/cpu 100 3", {Fault::BadValue, "/cpu", ""}},
        {"/cpu 10% 3", {Fault::BadValue, "/cpu", ""}},
        {"/cpu 10 0", {Fault::BadValue, "/cpu", ""}},
        {"/cpu 10 /hide", {Fault::BadValue, "/cpu", ""}},
        {"/network 20 5 /cpu", {Fault::BadValue, "/cpu", ""}},
        {"/network 20 5 /NETWORK 30 5", {Fault::Repeated, "/network", ""}},
        {"/cpu 10 3 /after a.exe /cpu 20 3", {Fault::Repeated, "/cpu", ""}},
        {"/network 20 5 /countdown 1:0", {Fault::NotTogether, "/countdown", "/network"}},
        {"/after a.exe /cpu 10 3 /at 12:00", {Fault::NotTogether, "/at", "/after"}},
        {"/countdown 1:0 /cpu 10 3", {Fault::NotTogether, "/cpu", "/countdown"}},
        {"/at 12:00 /network 20 5", {Fault::NotTogether, "/network", "/at"}},
        {"/cancel /network 20 5", {Fault::NotTogether, "/network", "/cancel"}},
        {"/idle 5 /cancel", {Fault::NotTogether, "/cancel", "/idle"}},
        {"/cancel /countdown 1:0", {Fault::NotTogether, "/countdown", "/cancel"}},
        {"/at 1:0 /idle 3", {Fault::NotTogether, "/idle", "/at"}},
        {"/days 123", {Fault::DaysWithoutAt, "/days", ""}},
        {"/days 123 /countdown 1:0", {Fault::DaysWithoutAt, "/days", ""}},
        {"/action lock /cancel", {Fault::NotTogether, "/action", "/cancel"}},
        {"/cancel /action 1", {Fault::NotTogether, "/action", "/cancel"}},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(words(c.line));
        ASSERT_TRUE(std::holds_alternative<Error>(p)) << c.line;
        EXPECT_EQ(std::get<Error>(p), c.want) << c.line;
    }
}

TEST(CommandLine, TheMessageNamesTheOptionAndShowsTheUsage) {
    const Text m = errorMessage({Fault::NotTogether, "/at", "/countdown"});
    EXPECT_EQ(m.rfind(gbk("命令行有误：/at 不能同时使用：/countdown\r\n\r\n用法："), 0), 0u) << m;
    for (const char* option :
         {"/countdown", "/at", "/days", "/action", "/after", "/idle", "/network", "/cpu",
          "/cancel", "/hide", "/?"})
        EXPECT_NE(m.find(std::string("\r\n") + option), std::string::npos) << option;
    EXPECT_EQ(infoCaption(), gbk("信息："));
    EXPECT_NE(errorMessage({Fault::NotRunning, "/after", "render.exe"})
                  .find(gbk("/after 程序未在运行：render.exe")),
              std::string::npos);
}

// A message box breaks a line only at a blank, and under Wine one wider than the box is cut at
// its right edge: no line of the usage is wider than the widest shown whole (the /idle one).
TEST(CommandLine, EveryUsageLineFitsTheBox) {
    const Text usage = usageText();
    constexpr std::size_t kWidest = 41; // GBK bytes: a Chinese character is two columns wide
    std::size_t widest = 0;
    for (std::size_t at = 0; at < usage.size();) {
        std::size_t end = usage.find("\r\n", at);
        if (end == std::string::npos) end = usage.size();
        EXPECT_LE(end - at, kWidest) << usage.substr(at, end - at);
        widest = std::max(widest, end - at);
        at = end + 2;
    }
    EXPECT_EQ(widest, kWidest);
}

TEST(CommandLine, AWindowsCommandLineSplitsAsTheRuntimeSplitsIt) {
    const struct {
        const char* line;
        std::vector<Text> want;
    } cases[] = {
        {"kestrune.exe", {}},
        {"\"C:\\Program Files\\k\\kestrune.exe\" /countdown 0:5:0", {"/countdown", "0:5:0"}},
        {"k.exe   /after\t\"My Render.exe\"  ", {"/after", "My Render.exe"}},
        {"k.exe a\\\\\"b c\" d\\e", {"a\\b c", "d\\e"}},
        {"k.exe a\\\"b", {"a\"b"}},
        {"k.exe \"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.want) << c.line;
    // A trail byte that is a backslash stays part of its character, also before a quote.
    const Text name = gbk("乗");
    EXPECT_EQ(splitCommandLine("k.exe \"" + name + "\" /hide"), (std::vector<Text>{name, "/hide"}));
}

TEST(CommandLine, WhatAStartDoes) {
    const Parsed good = parse(words("/countdown 1:0"));
    const Parsed bad = parse(words("/countdown 1:0 /countdown 2:0"));
    const Parsed help = parse(words("/hide /?"));
    EXPECT_EQ(decide(Plan{}, false, false), Start::Plain);
    EXPECT_EQ(decide(Plan{}, false, true), Start::Plain);
    EXPECT_EQ(decide(good, true, false), Start::Apply);
    EXPECT_EQ(decide(good, true, true), Start::HandOver);
    EXPECT_EQ(decide(bad, true, true), Start::Bad);
    EXPECT_EQ(decide(bad, true, false), Start::Bad);
    EXPECT_EQ(decide(help, true, true), Start::Help);
}

// Arguments without an option (a dropped file, a stray word, an empty "") start as no
// arguments do; once one option stands, every other word must be an option or its value.
TEST(CommandLine, OnlyAStartWithAnOptionReadsACommandLine) {
    const struct {
        std::vector<Text> args;
        Start alone, withCopy;
    } cases[] = {
        {{}, Start::Plain, Start::Plain},
        {{""}, Start::Plain, Start::Plain},
        {{"C:\\Users\\me\\Desktop\\notes.txt"}, Start::Plain, Start::Plain},
        {{"hello", "world"}, Start::Plain, Start::Plain},
        {{"/"}, Start::Plain, Start::Plain},
        {{"-"}, Start::Plain, Start::Plain},
        {{"/hide"}, Start::Apply, Start::HandOver},
        {{"-HIDE"}, Start::Apply, Start::HandOver},
        {{"/countdown", "1:0", "hello"}, Start::Bad, Start::Bad},
        {{"hello", "/hide"}, Start::Bad, Start::Bad},
        {{"", "/hide"}, Start::Bad, Start::Bad},
        {{"/shutdown"}, Start::Bad, Start::Bad},
        {{"notes.txt", "/?"}, Start::Bad, Start::Bad},
        {{"/?"}, Start::Help, Start::Help},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const Text& a : c.args)
            shown += "[" + a + "]";
        const Parsed parsed = parse(c.args);
        EXPECT_EQ(decide(parsed, holdsOption(c.args), false), c.alone) << shown;
        EXPECT_EQ(decide(parsed, holdsOption(c.args), true), c.withCopy) << shown;
    }
}

TEST(CommandLine, AfterNeedsTheProgramRunningInTheUsersSession) {
    sim::SimPlatform os;
    const Plan plan = planOf("/after render.exe");
    os.processes.startProcess("render.exe", {}, 2); // another user's
    ASSERT_TRUE(checkNow(os, plan));
    EXPECT_EQ(*checkNow(os, plan), (Error{Fault::NotRunning, "/after", "render.exe"}));
    const auto pid = os.processes.startProcess("RENDER.EXE");
    EXPECT_FALSE(checkNow(os, plan));
    EXPECT_TRUE(programRuns(os, "Render.exe"));
    os.processes.terminate(os.processes.openForTerminate(pid), 0);
    EXPECT_FALSE(programRuns(os, "render.exe"));
    EXPECT_FALSE(checkNow(os, planOf("/countdown 1:0")));
    os.processes.snapshotFails = true; // unknown is taken as running: a wait never fires on it
    EXPECT_TRUE(programRuns(os, "render.exe"));
}

// Seen from a normal copy, an elevated program's session cannot be read: it may be the user's
// own installer, so it counts as running; one known to be in another session does not.
TEST(CommandLine, AProgramWhoseSessionCannotBeReadRuns) {
    const struct {
        const char* what;
        std::optional<std::uint32_t> session;
        bool runs;
    } cases[] = {
        {"own session", 1, true},
        {"session unreadable", std::nullopt, true},
        {"another user's", 2, false},
        {"services", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimPlatform os;
        os.processes.startProcess("setup.exe", {}, c.session);
        EXPECT_EQ(programRuns(os, "SETUP.exe"), c.runs);
        EXPECT_EQ(checkNow(os, planOf("/after setup.exe")).has_value(), !c.runs);
    }
}

} // namespace
} // namespace kestrune::test
