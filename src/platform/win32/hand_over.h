// A later start's command line handed to the running copy, only by the same user at medium
// integrity or above: the line travels through a pipe that admits only the user, writable from
// medium integrity up; a message that carries no data tells the running copy to read it.
// WM_COPYDATA let through the message filter (as an elevated copy would need for a normal
// start) lets any low-integrity process through with it; the filter cannot tell senders apart,
// a pipe's security can. The pipe is read on the nudge, on the program's one thread, without
// waiting: no second thread touches the program's state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "text/text.h"

namespace kestrune::win32 {

// What the running copy sets up, by its own integrity level (a SECURITY_MANDATORY_*_RID).
struct HandOverSecurity {
    bool listen = false; // a copy below medium integrity takes no hand-over at all
    // Whether the nudge is let through the message filter: only a copy above medium needs
    // it for a medium start, and a low sender that passes it has written nothing to the pipe.
    bool letNudgeThrough = false;
    // The pipe's security: the user alone may read and write it, and No-Write-Up at medium,
    // so a medium start writes even into an elevated copy's pipe and a low one into none.
    std::wstring pipeSddl;
};
HandOverSecurity handOverSecurity(DWORD integrityRid, const std::wstring& userSid);

// The pipe's name: one per user and session.
std::wstring handOverPipeName(const std::wstring& userSid, DWORD session);

// This process's user as an SID string, its integrity level and session; false if unreadable.
struct ProcessIdentity {
    std::wstring userSid;
    DWORD integrityRid = 0;
    DWORD session = 0;
};
bool readProcessIdentity(ProcessIdentity& out);

// The longest line handed over, nonce included; longer lines are refused at the start.
inline constexpr DWORD kHandOverMaxBytes = 8192;

// The running copy's end: the pipe, read on the nudge without blocking, on the one thread.
class HandOverServer {
  public:
    HandOverServer() = default;
    ~HandOverServer();
    HandOverServer(const HandOverServer&) = delete;
    HandOverServer& operator=(const HandOverServer&) = delete;

    // Creates the pipe and waits for a start to connect; false when there is none (the copy
    // then takes no hand-over, and a start that tries ends with 3).
    bool listen();
    bool letNudgeThrough() const { return letNudgeThrough_; }
    // On the nudge: the line the start wrote with this nonce, taken out of the pipe; nothing
    // when the pipe holds no such line (a nudge from another sender changes nothing).
    std::optional<std::string> take(std::uint64_t nonce);

  private:
    bool arm();
    void rearm();
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    HANDLE event_ = nullptr;
    OVERLAPPED connect_{};
    bool letNudgeThrough_ = false;
};

// The nudge's answer: 0 when nothing was read, else kNudgeAnswered plus the running copy's
// answer (a command::HandOver's value).
inline constexpr LRESULT kNudgeAnswered = 0x100;

// The starting copy's end: waits up to waitMs in all for a running copy and its answer (a
// command::HandOver's value); nothing when no copy answered in time.
std::optional<int> handOverCommandLine(const Text& line, DWORD waitMs);

} // namespace kestrune::win32
