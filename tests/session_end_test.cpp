// The end of the session: refused when asked by the user or another program, never when forced
// and never for the program's own power action.
#include <algorithm>

#include "support/run.h"

namespace kestrune::test {
namespace {

constexpr const char* kIni = "D:\\Tools\\Clock\\close.ini";

std::string blockReasonCreate() {
    return "ShutdownBlockReasonCreate 0 " + gbk("Kestrune软件正在运行，请先退出");
}
const std::string kBlockReasonDestroy = "ShutdownBlockReasonDestroy 0";

// Where the call stands in the record; the record's size when it is not there.
std::ptrdiff_t indexOf(const sim::CallLog& calls, std::string_view prefix) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
           calls.begin();
}

// A forced end cannot be stopped, and Windows still asks: the answer lets it through and the
// window stays as it was, neither hidden nor iconed.
TEST(SessionEnd, AForcedEndIsLetThroughWithoutHiding) {
    sim::Scenario s;
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.sessionEndQuery(true));
    EXPECT_TRUE(s.visible(kMain));
    EXPECT_FALSE(s.trayShown());
    // An unforced one afterwards is still refused.
    EXPECT_FALSE(s.sessionEndQuery(false));
    EXPECT_FALSE(s.visible(kMain));
}

// The warning's own action: a power-off, restart or log-off drops the refusal's reason before
// ExitWindowsEx is asked and lets every query after it through; a request that fails brings the
// refusal back, and sleep and hibernate, which return to the session, never drop it.
TEST(SessionEnd, TheProgramsOwnActionIsNeverHeldUpByItself) {
    struct Case {
        const char* action;
        bool tokenFails, callFails;
        bool dropped;   // the reason removed before the request
        bool refusing;  // afterwards an unforced end is refused again
    };
    const Case cases[] = {
        {"关机方式=1", false, false, true, false},
        {"关机方式=2", false, false, true, false},
        {"关机方式=3", false, false, true, false},
        {"关机方式=1", false, true, true, true},
        {"关机方式=2", true, false, true, true},
        {"关机方式=4", false, false, false, true},
        {"关机方式=5", false, false, false, true},
        {"关机方式=5", false, true, false, true},
        // A log-off goes on past a failed privilege step; a lock never ends the session.
        {"关机方式=3", true, false, true, false},
        {"关机方式=6", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.tokenFails ? " token fails" : "") +
                     (c.callFails ? " call fails" : ""));
        sim::Scenario s;
        s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=2", "[关机操作]", c.action}));
        ASSERT_TRUE(s.start());
        s.power().tokenFails = c.tokenFails;
        s.power().powerCallFails = c.callFails;
        s.program().openWindow(kWarning);
        s.advance(2);
        const sim::CallLog& calls = s.os().calls;
        const auto reasons = s.os().callsStartingWith("ShutdownBlockReason");
        if (c.dropped) {
            ASSERT_GE(reasons.size(), 2u);
            EXPECT_EQ(reasons[1], kBlockReasonDestroy);
            // Before the privilege step and the request, so nothing of the program's stands in
            // the way once Windows starts asking.
            EXPECT_LT(indexOf(calls, kBlockReasonDestroy), indexOf(calls, "OpenProcessToken"));
            if (!c.tokenFails) {
                EXPECT_LT(indexOf(calls, kBlockReasonDestroy), indexOf(calls, "ExitWindowsEx"));
            }
        }
        const std::vector<std::string> expected =
            !c.dropped  ? std::vector<std::string>{blockReasonCreate()}
            : c.refusing ? std::vector<std::string>{blockReasonCreate(), kBlockReasonDestroy,
                                                    blockReasonCreate()}
                         : std::vector<std::string>{blockReasonCreate(), kBlockReasonDestroy};
        EXPECT_EQ(reasons, expected);
        EXPECT_EQ(s.sessionEndQuery(), !c.refusing);
        EXPECT_EQ(s.visible(kMain), !c.refusing); // a refusal hides the window, as always
        EXPECT_EQ(s.sessionEndQuery(), !c.refusing);
        // For the rest of the run, with its reason still standing.
        s.advance(3600);
        EXPECT_EQ(s.sessionEndQuery(), !c.refusing);
        EXPECT_EQ(s.os().callsStartingWith("ShutdownBlockReason"), expected);
    }
}

// Another program holds the power-off up and the user cancels it: Windows says the session goes
// on (WM_ENDSESSION, FALSE), and MainWindow guards it again. An end that goes ahead changes
// nothing, nor does a called-off end that was not the program's own.
TEST(SessionEnd, AnOwnPowerOffCalledOffIsGuardedAgain) {
    for (bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "ends" : "called off");
        sim::Scenario s;
        s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=2"}));
        ASSERT_TRUE(s.start());
        s.program().openWindow(kWarning);
        s.advance(2);
        ASSERT_EQ(powerRequests(s.os()).size(), 1u);
        EXPECT_TRUE(s.sessionEndQuery());
        s.sessionEnded(ending);
        const std::vector<std::string> dropped{blockReasonCreate(), kBlockReasonDestroy};
        std::vector<std::string> expected = dropped;
        if (!ending) expected.push_back(blockReasonCreate());
        EXPECT_EQ(s.os().callsStartingWith("ShutdownBlockReason"), expected);
        EXPECT_EQ(s.sessionEndQuery(), ending);
    }
    sim::Scenario s;
    ASSERT_TRUE(s.start());
    s.sessionEnded(false);
    EXPECT_EQ(s.os().callsStartingWith("ShutdownBlockReason"),
              std::vector<std::string>{blockReasonCreate()});
    EXPECT_FALSE(s.sessionEndQuery());
}

// "立即关机" is the program's own action as well.
TEST(SessionEnd, PowerOffNowIsNotHeldUp) {
    sim::Scenario s;
    ASSERT_TRUE(s.start());
    s.program().openWindow(kWarning);
    s.click("按钮1", kWarning);
    EXPECT_EQ(powerRequests(s.os()), std::vector<std::string>{"ExitWindowsEx 12 80000000"});
    EXPECT_LT(indexOf(s.os().calls, kBlockReasonDestroy), indexOf(s.os().calls, "ExitWindowsEx"));
    EXPECT_TRUE(s.sessionEndQuery());
    EXPECT_TRUE(s.visible(kMain));
}

// "退出" while the warning counts already removed the reason with MainWindow: the action neither
// removes it a second time nor gives it again when it fails.
TEST(SessionEnd, WithoutMainWindowTheActionTouchesNoReason) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        sim::Scenario s;
        s.files().writeHostFile(kIni, iniLines({"[提醒时间]", "秒=2"}));
        ASSERT_TRUE(s.start());
        s.power().powerCallFails = fails;
        s.program().openWindow(kWarning);
        s.click("按钮1");
        ASSERT_FALSE(s.alive(kMain));
        s.advance(2);
        EXPECT_EQ(powerRequests(s.os()).size(), 1u);
        EXPECT_EQ(s.os().callsStartingWith("ShutdownBlockReason"),
                  (std::vector<std::string>{blockReasonCreate(), kBlockReasonDestroy}));
        EXPECT_TRUE(s.sessionEndQuery());
    }
}

} // namespace
} // namespace kestrune::test
