// Power actions and the closing of programs, as requests to the operating system.
#include "support/run.h"
#include "warning/power.h"

namespace kestrune::test {
namespace {

TEST(Power, CodesBecomeTheRightRequests) {
    struct Case {
        int code;
        int platformId;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, 2, {"ExitWindowsEx 12 80000000"}},
        {1, 1, {"ExitWindowsEx 5 80000000"}},
        {2, 2, {"ExitWindowsEx 6 80000000"}},
        {3, 2, {"ExitWindowsEx 4 80000000"}},
        {4, 2, {"SetSuspendState 0 1 0"}},
        {5, 2, {"SetSuspendState 1 1 0"}},
        {0, 2, {}},
        {6, 2, {}},
        {-1, 2, {}},
    };
    for (const Case& c : cases) {
        sim::SimPlatform os;
        os.platformId = c.platformId;
        const bool ok = performPowerAction(os, c.code, true);
        EXPECT_EQ(powerRequests(os), c.calls) << c.code;
        EXPECT_EQ(ok, !c.calls.empty()) << c.code;
        if (c.calls.empty()) {
            EXPECT_TRUE(os.calls.empty()) << "no privilege step for " << c.code;
        }
        EXPECT_EQ(os.openHandles, 0);
    }
}

TEST(Power, PrivilegeStepsComeInOrderAndAFailureStopsTheAction) {
    sim::SimPlatform os;
    performPowerAction(os, 3, true);
    const std::vector<std::string> expected = {
        "GetVersionEx", "OpenProcessToken 40", "LookupPrivilegeValue SeShutdownPrivilege",
        "AdjustTokenPrivileges 19 2", "ExitWindowsEx 4 80000000"};
    EXPECT_EQ(os.calls, expected);

    for (int code : {1, 3, 4}) {
        sim::SimPlatform denied;
        denied.errorAfterAdjust = 1300; // the account lacks the privilege
        EXPECT_FALSE(performPowerAction(denied, code, true));
        EXPECT_TRUE(powerRequests(denied).empty());
        sim::SimPlatform noToken;
        noToken.tokenFails = true;
        EXPECT_FALSE(performPowerAction(noToken, code, true));
        EXPECT_TRUE(noToken.callsStartingWith("AdjustTokenPrivileges").empty());
    }
    sim::SimPlatform old;
    old.platformId = 1; // no privileges to enable
    EXPECT_TRUE(performPowerAction(old, 2, false));
    EXPECT_TRUE(old.callsStartingWith("OpenProcessToken").empty());
    EXPECT_EQ(old.callsStartingWith("ExitWindowsEx"),
              std::vector<std::string>{"ExitWindowsEx 2 80000000"});
}

TEST(Processes, MatchingByTitleThenByNameOnePerCall) {
    sim::SimPlatform os;
    EXPECT_FALSE(terminateProcessByName(os, ""));
    EXPECT_TRUE(os.calls.empty()); // no snapshot for an empty name

    const auto titled = os.startProcess("player.exe", "Thunder");
    const auto thunder = os.startProcess("Thunder.exe");
    EXPECT_TRUE(terminateProcessByName(os, "Thunder"));
    EXPECT_FALSE(os.processAlive(titled));
    EXPECT_TRUE(os.processAlive(thunder));
    EXPECT_FALSE(terminateProcessByName(os, "Thunder")); // the bare name is no executable name
    EXPECT_TRUE(terminateProcessByName(os, "tHUNDER.exe"));
    EXPECT_FALSE(os.processAlive(thunder));

    const auto a = os.startProcess("peer.exe");
    const auto b = os.startProcess("peer.exe");
    EXPECT_TRUE(terminateProcessByName(os, "peer.exe"));
    EXPECT_FALSE(os.processAlive(a));
    EXPECT_TRUE(os.processAlive(b));
    EXPECT_FALSE(terminateProcessByName(os, "C:\\bin\\peer2.exe"));
    EXPECT_EQ(os.openHandles, 0);
}

TEST(Processes, DoubleByteNamesFoldOnlyAsciiLetters) {
    sim::SimPlatform os;
    const auto p = os.startProcess(gbk("迅雷X.exe"));
    EXPECT_FALSE(terminateProcessByName(os, gbk("迅雷Y.exe")));
    EXPECT_TRUE(terminateProcessByName(os, gbk("迅雷x.EXE")));
    EXPECT_FALSE(os.processAlive(p));
}

TEST(Processes, NeverEndsThisProgram) {
    sim::Scenario s;
    ASSERT_TRUE(s.start());
    const auto other = s.os().startProcess("KESTRUNE.EXE");
    // Its window title matches: no match, the executable names are looked at instead.
    EXPECT_TRUE(terminateProcessByName(s.os(), gbk("Kestrune软件")) == false);
    EXPECT_TRUE(terminateProcessByName(s.os(), "kestrune.exe"));
    EXPECT_FALSE(s.os().processAlive(other));
    EXPECT_TRUE(s.os().processAlive(s.os().selfPid));
    EXPECT_FALSE(terminateProcessByName(s.os(), "kestrune.exe"));
}

} // namespace
} // namespace kestrune::test
