// Power actions and the closing of programs, as requests to the operating system.
#include "support/run.h"
#include "warning/power.h"

namespace kestrune::test {
namespace {

// Each row gives an action code, the platform id set on the simulated system, and the power
// requests expected from it. An empty list means the code is not acted on, so performPowerAction
// must then return false.
TEST(Power, CodesBecomeTheRightRequests) {
    struct Case {
        int code;
        int platformId;
        std::vector<std::string> calls;
    };
    // Code 1 gives different ExitWindowsEx arguments on platform id 2 and on platform id 1, so the
    // platform id decides the request. Codes 0 and -1 make no request at all.
    const Case cases[] = {
        {1, 2, {"ExitWindowsEx 12 80000000"}},
        {1, 1, {"ExitWindowsEx 5 80000000"}},
        {2, 2, {"ExitWindowsEx 6 80000000"}},
        {3, 2, {"ExitWindowsEx 4 80000000"}},
        {4, 2, {"SetSuspendState 0 1 0"}},
        {5, 2, {"SetSuspendState 1 1 0"}},
        {0, 2, {}},
        {6, 2, {"LockWorkStation"}}, // no privilege step, nothing to force
        {-1, 2, {}},
    };
    // A fresh SimPlatform for each row keeps the call log and the open-handle count of one code
    // out of the next.
    for (const Case& c : cases) {
        sim::SimPlatform os;
        os.power.platformId = c.platformId;
        const bool ok = performPowerAction(os, c.code, true);
        // powerRequests keeps only the power calls from the log. The version and privilege calls
        // are checked through os.calls, as in the next test.
        EXPECT_EQ(powerRequests(os), c.calls) << c.code;
        EXPECT_EQ(ok, !c.calls.empty()) << c.code;
        // For rejected codes and for the lock, the whole call log must equal the requests, so not
        // even GetVersionEx or a token call may appear.
        if (c.calls.empty() || c.code == 6) {
            EXPECT_EQ(os.calls, c.calls) << "no privilege step for " << c.code;
        }
        // Every handle the action opens must be closed again, on every path including those that
        // make no request.
        EXPECT_EQ(os.openHandles, 0);
    }
}

TEST(Power, PrivilegeStepsComeInOrderAndAFailureStopsTheAction) {
    sim::SimPlatform os;
    performPowerAction(os, 3, true);
    // The version query comes first, then the token is opened, the privilege looked up and
    // enabled, and only then the request is made.
    const std::vector<std::string> expected = {
        "GetVersionEx", "OpenProcessToken 40", "LookupPrivilegeValue SeShutdownPrivilege",
        "AdjustTokenPrivileges 19 2", "ExitWindowsEx 4 80000000"};
    EXPECT_EQ(os.calls, expected);

    // A log-off needs no shutdown privilege: the step is taken, and its failure (1300 on a
    // Remote Desktop server or a locked-down computer) does not stop it.
    struct Denied {
        int code;
        std::vector<std::string> requests;
    };
    // With the privilege step failing, only code 3 still makes its request. Codes 1, 2, 4 and 5
    // stop and return false.
    const Denied denials[] = {
        {1, {}}, {2, {}}, {3, {"ExitWindowsEx 4 80000000"}}, {4, {}}, {5, {}},
    };
    for (const Denied& d : denials) {
        SCOPED_TRACE(d.code);
        sim::SimPlatform denied;
        denied.power.errorAfterAdjust = 1300; // the account lacks the privilege
        EXPECT_EQ(performPowerAction(denied, d.code, true), !d.requests.empty());
        // The adjust call is still made exactly once: the denial is seen only after the call
        // returns.
        EXPECT_EQ(denied.callsStartingWith("AdjustTokenPrivileges").size(), 1u);
        EXPECT_EQ(powerRequests(denied), d.requests);
        // A second system where opening the token fails. The adjust call is never reached, yet
        // each code ends as it did under the denial.
        sim::SimPlatform noToken;
        noToken.power.tokenFails = true;
        EXPECT_EQ(performPowerAction(noToken, d.code, true), !d.requests.empty());
        EXPECT_EQ(noToken.callsStartingWith("OpenProcessToken").size(), 1u);
        EXPECT_TRUE(noToken.callsStartingWith("AdjustTokenPrivileges").empty());
        EXPECT_EQ(powerRequests(noToken), d.requests);
        // The failed token path leaves no handle open.
        EXPECT_EQ(noToken.openHandles, 0);
    }
    // On platform id 1 no token is opened, and the request is still made and reported as success.
    sim::SimPlatform old;
    old.power.platformId = 1; // no privileges to enable
    EXPECT_TRUE(performPowerAction(old, 2, false));
    EXPECT_TRUE(old.callsStartingWith("OpenProcessToken").empty());
    EXPECT_EQ(old.callsStartingWith("ExitWindowsEx"),
              std::vector<std::string>{"ExitWindowsEx 2 80000000"});
}

// On a Modern Standby machine (no S1-S3) a sleep request would hibernate or do nothing: the
// machine's power states decide whether the request is made at all, after the privilege step.
TEST(Power, SleepAndHibernateOnlyWhereTheMachineHasTheState) {
    struct Case {
        const char* what;
        int code;
        PowerCapabilities can;
        bool capabilitiesFail;
        std::vector<std::string> calls;
        PowerFailure failure;
    };
    const Case cases[] = {
        {"sleep, S3", 4, {true, false}, false, {"SetSuspendState 0 1 0"}, {}},
        {"sleep, Modern Standby, hibernation on", 4, {false, true}, false, {}, {50, true}},
        {"sleep, Modern Standby, hibernation off", 4, {false, false}, false, {}, {50, true}},
        {"hibernate, hibernation on", 5, {false, true}, false, {"SetSuspendState 1 1 0"}, {}},
        {"hibernate, hibernation off", 5, {true, false}, false, {}, {50, true}},
        {"sleep, states unknown", 4, {true, true}, true, {}, {87, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimPlatform os;
        os.power.capabilities = c.can;
        os.power.capabilitiesFail = c.capabilitiesFail;
        // The failure record starts at {1, true}. The checks below then pass only if the action
        // overwrites both fields.
        PowerFailure failure{1, true};
        EXPECT_EQ(performPowerAction(os, c.code, true, &failure), !c.calls.empty());
        EXPECT_EQ(powerRequests(os), c.calls);
        if (c.calls.empty()) {
            EXPECT_EQ(failure.error, c.failure.error);
            EXPECT_EQ(failure.unsupported, c.failure.unsupported);
        }
        // Calls 3 and 4 must be the adjust call and then the capability query. This proves the
        // machine's states are asked for only after the privilege step. The empty strings keep a
        // short log from being indexed past its end.
        const std::vector<std::string> asked = {
            os.calls.size() > 4 ? os.calls[3] : "", os.calls.size() > 4 ? os.calls[4] : ""};
        EXPECT_EQ(asked, (std::vector<std::string>{"AdjustTokenPrivileges 19 2",
                                                    "GetPwrCapabilities"}));
        EXPECT_EQ(os.openHandles, 0);
    }
    sim::SimPlatform os;
    // Code 1 is a shutdown code, so no capability query may appear in its log.
    performPowerAction(os, 1, true);
    EXPECT_TRUE(os.callsStartingWith("GetPwrCapabilities").empty()) << "asked only for 4 and 5";
}

// The error number of the step that failed reaches the caller, for every action.
TEST(Power, AFailureCarriesTheSystemsErrorNumber) {
    struct Case {
        const char* what;
        int code;
        // set changes one simulated failure on os.power before the action runs.
        void (*set)(sim::SimPower&);
        std::uint32_t error;
    };
    const Case cases[] = {
        {"no token", 1, [](sim::SimPower& p) { p.tokenFails = true; }, 5},
        {"privilege not held", 2, [](sim::SimPower& p) { p.errorAfterAdjust = 1300; }, 1300},
        {"privilege not held, sleep", 4, [](sim::SimPower& p) { p.errorAfterAdjust = 1300; }, 1300},
        {"ExitWindowsEx refused", 1,
         [](sim::SimPower& p) {
             p.powerCallFails = true;
             p.powerCallError = 1190;
         },
         1190},
        {"SetSuspendState refused", 5,
         [](sim::SimPower& p) {
             p.powerCallFails = true;
             p.powerCallError = 1;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimPlatform os;
        c.set(os.power);
        // A default PowerFailure. Each case below must fill in the error of the step that failed.
        PowerFailure failure;
        EXPECT_FALSE(performPowerAction(os, c.code, true, &failure));
        EXPECT_EQ(failure.error, c.error);
        // None of these failures counts as unsupported, unlike a sleep or hibernate state the
        // machine lacks.
        EXPECT_FALSE(failure.unsupported);
    }
}

TEST(Processes, MatchingByTitleThenByNameOnePerCall) {
    sim::SimPlatform os;
    // An empty name returns false before any call reaches the system.
    EXPECT_FALSE(terminateProcessByName(os, ""));
    EXPECT_TRUE(os.calls.empty()); // no snapshot for an empty name

    const auto titled = os.processes.startProcess("player.exe", "Thunder");
    const auto thunder = os.processes.startProcess("Thunder.exe");
    // "Thunder" matches player.exe by its window title, so that process is ended and Thunder.exe
    // survives. Titles are tried before executable names.
    EXPECT_TRUE(terminateProcessByName(os, "Thunder"));
    EXPECT_FALSE(os.processes.processAlive(titled));
    EXPECT_TRUE(os.processes.processAlive(thunder));
    // With the titled process gone, "Thunder" no longer matches anything, because executable names
    // are compared whole, with ".exe".
    EXPECT_FALSE(terminateProcessByName(os, "Thunder")); // the bare name is no executable name
    // Executable names are compared with ASCII letters folded, so a mixed-case name still matches
    // Thunder.exe.
    EXPECT_TRUE(terminateProcessByName(os, "tHUNDER.exe"));
    EXPECT_FALSE(os.processes.processAlive(thunder));

    const auto a = os.processes.startProcess("peer.exe");
    const auto b = os.processes.startProcess("peer.exe");
    // Two processes share the name, and one call ends only one of them.
    EXPECT_TRUE(terminateProcessByName(os, "peer.exe"));
    EXPECT_FALSE(os.processes.processAlive(a));
    EXPECT_TRUE(os.processes.processAlive(b));
    EXPECT_FALSE(terminateProcessByName(os, "C:\\bin\\peer2.exe"));
    EXPECT_EQ(os.openHandles, 0);
}

TEST(Processes, DoubleByteNamesFoldOnlyAsciiLetters) {
    sim::SimPlatform os;
    const auto p = os.processes.startProcess(gbk("迅雷X.exe"));
    // X and Y differ, so no match. In the next call only the ASCII letters differ in case, and the
    // double-byte characters must match byte for byte.
    EXPECT_FALSE(terminateProcessByName(os, gbk("迅雷Y.exe")));
    EXPECT_TRUE(terminateProcessByName(os, gbk("迅雷x.EXE")));
    EXPECT_FALSE(os.processes.processAlive(p));
}

// Run elevated, the program could end any user's processes: only those in its own session
// (1 here) are ended, by window title or by name; one whose session cannot be told is left.
TEST(Processes, OnlyProcessesInTheProgramsOwnSessionAreEnded) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> session;
        bool ended;
    };
    const Case cases[] = {
        {"own session", 1, true},
        {"services' session 0", 0, false},
        {"another user's session", 2, false},
        {"session unknown", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimPlatform os;
        // A process matched by name, in the session given by the row.
        const auto byName = os.processes.startProcess("peer.exe", {}, c.session);
        EXPECT_EQ(terminateProcessByName(os, "peer.exe"), c.ended);
        EXPECT_EQ(os.processes.processAlive(byName), !c.ended);
        const auto byTitle = os.processes.startProcess("player.exe", "Thunder", c.session);
        EXPECT_EQ(terminateProcessByName(os, "Thunder"), c.ended);
        EXPECT_EQ(os.processes.processAlive(byTitle), !c.ended);
        // OpenProcess is called only for processes that pass the session check: twice when both
        // are ended, never otherwise.
        EXPECT_EQ(os.callsStartingWith("OpenProcess").size(), c.ended ? 2u : 0u);
    }
    // Matches in other sessions are passed over for one in this session.
    sim::SimPlatform os;
    const auto other = os.processes.startProcess("peer.exe", {}, 2);
    const auto service = os.processes.startProcess("peer.exe", {}, 0);
    const auto mine = os.processes.startProcess("peer.exe", {}, 1);
    // A process in session 2 whose title matches. The title match is passed over, and the name
    // match in session 1 is ended instead.
    const auto titled = os.processes.startProcess("peer.exe", "peer.exe", 2);
    EXPECT_TRUE(terminateProcessByName(os, "peer.exe"));
    EXPECT_FALSE(os.processes.processAlive(mine));
    EXPECT_TRUE(os.processes.processAlive(other) && os.processes.processAlive(service) &&
                os.processes.processAlive(titled));
    // The remaining peer.exe processes all sit in other sessions, so nothing is ended.
    EXPECT_FALSE(terminateProcessByName(os, "peer.exe"));
    EXPECT_EQ(os.openHandles, 0);
}

TEST(Processes, NeverEndsThisProgram) {
    sim::Scenario s;
    // The scenario must start before its processes and its own pid exist.
    ASSERT_TRUE(s.start());
    const auto other = s.processes().startProcess("KESTRUNE.EXE");
    // Its window title matches: no match, the executable names are looked at instead.
    EXPECT_TRUE(terminateProcessByName(s.os(), gbk("Kestrune软件")) == false);
    // The name matches both this program and the other process. Only the other one is ended.
    EXPECT_TRUE(terminateProcessByName(s.os(), "kestrune.exe"));
    EXPECT_FALSE(s.processes().processAlive(other));
    EXPECT_TRUE(s.processes().processAlive(s.processes().selfPid));
    // Only this program still carries the name, so the call finds nothing to end.
    EXPECT_FALSE(terminateProcessByName(s.os(), "kestrune.exe"));
}

} // namespace
} // namespace kestrune::test
