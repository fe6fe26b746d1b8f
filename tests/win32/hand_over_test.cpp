// The hand-over of a later start's command line: the security the running copy sets up per
// integrity level, and the pipe and its nudge for real.
#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <string>

#include "platform/win32/hand_over.h"
#include "platform/win32/messages.h"
#include "win32/api_spy.h"
#include "win32/program_fixture.h"

namespace kestrune::test {
namespace {

using win32::HandOverSecurity;

// Only a copy at medium or above listens; only one above medium lets the nudge through the
// filter (a medium start could not reach it otherwise, and a low sender that passes has
// written nothing); the pipe admits the user alone, written from medium up whatever the copy.
TEST(HandOverSecurity, ByTheCopysIntegrityLevel) {
    const std::wstring sid = L"S-1-5-21-1-2-3-1001";
    const std::wstring sddl = L"D:P(A;;GRGW;;;S-1-5-21-1-2-3-1001)S:(ML;;NW;;;ME)";
    const struct {
        DWORD rid;
        bool listen, nudgeThrough;
    } cases[] = {
        {SECURITY_MANDATORY_UNTRUSTED_RID, false, false},
        {SECURITY_MANDATORY_LOW_RID, false, false},
        {SECURITY_MANDATORY_MEDIUM_RID, true, false},
        {SECURITY_MANDATORY_MEDIUM_RID + 0x100, true, true}, // medium plus
        {SECURITY_MANDATORY_HIGH_RID, true, true},
        {SECURITY_MANDATORY_SYSTEM_RID, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rid);
        const HandOverSecurity s = win32::handOverSecurity(c.rid, sid);
        EXPECT_EQ(s.listen, c.listen);
        EXPECT_EQ(s.letNudgeThrough, c.nudgeThrough);
        EXPECT_EQ(s.pipeSddl, c.listen ? sddl : L"");
    }
    EXPECT_FALSE(win32::handOverSecurity(SECURITY_MANDATORY_HIGH_RID, L"").listen);
}

// The descriptor as Windows builds it from the text: one ACE granting the user read and
// write, and a mandatory label of medium with No-Write-Up.
TEST(HandOverSecurity, TheDescriptorHoldsTheUserAloneAndTheMediumLabel) {
    win32::ProcessIdentity me;
    ASSERT_TRUE(win32::readProcessIdentity(me));
    const HandOverSecurity s = win32::handOverSecurity(SECURITY_MANDATORY_HIGH_RID, me.userSid);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(s.pipeSddl.c_str(),
                                                                     SDDL_REVISION_1, &sd, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr, sacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl);
    ASSERT_EQ(dacl->AceCount, 1);
    ACCESS_ALLOWED_ACE* allowed = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&allowed)));
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Mask, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    wchar_t* who = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(&allowed->SidStart, &who));
    EXPECT_EQ(std::wstring(who), me.userSid);
    LocalFree(who);
    ASSERT_TRUE(GetSecurityDescriptorSacl(sd, &present, &sacl, &defaulted));
    ASSERT_TRUE(present && sacl);
    ASSERT_EQ(sacl->AceCount, 1);
    SYSTEM_MANDATORY_LABEL_ACE* label = nullptr;
    ASSERT_TRUE(GetAce(sacl, 0, reinterpret_cast<void**>(&label)));
    EXPECT_EQ(label->Header.AceType, SYSTEM_MANDATORY_LABEL_ACE_TYPE);
    EXPECT_EQ(label->Mask, static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_WRITE_UP));
    PSID level = &label->SidStart;
    EXPECT_EQ(*GetSidSubAuthority(level, *GetSidSubAuthorityCount(level) - 1u),
              static_cast<DWORD>(SECURITY_MANDATORY_MEDIUM_RID));
    LocalFree(sd);
}

class HandOver : public Win32Program {
  protected:
    ApiSpy spy; // before the program starts
    win32::HandOverServer server;
    void SetUp() override {
        Win32Program::SetUp();
        ASSERT_TRUE(server.listen());
        frontend->takeHandOvers(server);
    }
    std::wstring pipeName() {
        win32::ProcessIdentity me;
        EXPECT_TRUE(win32::readProcessIdentity(me));
        return win32::handOverPipeName(me.userSid, me.session);
    }
};

// No window lets data from other programs through; the owner lets the data-less nudge through
// where the copy's integrity level asks for it.
TEST_F(HandOver, NoDataThroughTheFilterAndTheNudgeOnlyWhereNeeded) {
    const std::vector<ApiCall> calls = spy.calls(ApiCall::ChangeWindowMessageFilterEx);
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const ApiCall& c) {
        return c.a == WM_COPYDATA && c.b != MSGFLT_DISALLOW && c.b != MSGFLT_RESET;
    }));
    const bool nudge = std::any_of(calls.begin(), calls.end(), [&](const ApiCall& c) {
        return c.hwnd == frontend->ownerHandle() && c.a == win32::kMsgHandOver &&
               c.b == MSGFLT_ALLOW;
    });
    EXPECT_EQ(nudge, server.letNudgeThrough());
    // WM_COPYDATA is no longer acted on.
    std::string line = "k.exe /countdown 1:0:0";
    COPYDATASTRUCT data{0x4B43'4C31, static_cast<DWORD>(line.size()), line.data()};
    EXPECT_EQ(SendMessageW(hwnd(ui::WindowKind::Main), WM_COPYDATA, 0,
                           reinterpret_cast<LPARAM>(&data)),
              0);
    program->runPending();
    EXPECT_FALSE(program->hasPending());
    EXPECT_FALSE(program->schedule().countdownArmed);
}

// The whole way, in one process: the line written with its nonce, the nudge answered at once,
// the plan carried out from the loop.
TEST_F(HandOver, TheLineIsAnsweredAtOnceAndCarriedOutAfter) {
    const auto answer =
        win32::handOverCommandLine("\"C:\\k.exe\" /countdown 1:0:0 /hide", 3000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, static_cast<int>(command::HandOver::Taken));
    EXPECT_TRUE(program->hasPending());
    EXPECT_FALSE(program->schedule().countdownArmed);
    program->runPending();
    EXPECT_TRUE(program->schedule().countdownArmed);
    // The pipe is ready for the next start.
    EXPECT_EQ(win32::handOverCommandLine("\"C:\\k.exe\" /countdown 99:0", 3000),
              static_cast<int>(command::HandOver::Bad));
}

// A nudge with another nonce reads nothing and leaves the line for the start that wrote it.
TEST_F(HandOver, ANudgeWithAnotherNonceLeavesTheLine) {
    HANDLE pipe = CreateFileW(pipeName().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const std::uint64_t nonce = 0x0123'4567'89AB'CDEFull;
    std::string message(reinterpret_cast<const char*>(&nonce), sizeof nonce);
    message += "k.exe /cancel";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), &written,
                          nullptr));
    HWND owner = frontend->ownerHandle();
    EXPECT_EQ(SendMessageW(owner, win32::kMsgHandOver, 0x89AB'CDEF, 0x0123'4568), 0);
    EXPECT_FALSE(program->hasPending());
    EXPECT_EQ(SendMessageW(owner, win32::kMsgHandOver, 0x89AB'CDEF, 0x0123'4567),
              win32::kNudgeAnswered + static_cast<int>(command::HandOver::Taken));
    EXPECT_TRUE(program->hasPending());
    CloseHandle(pipe);
    program->runPending();
}

} // namespace
} // namespace kestrune::test
