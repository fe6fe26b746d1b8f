#include "platform/win32/hand_over.h"

#include <sddl.h>

#include <cstring>

#include "platform/win32/messages.h"

// RtlGenRandom, advapi32's SystemFunction036 (Windows XP and later).
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace kestrune::win32 {

HandOverSecurity handOverSecurity(DWORD integrityRid, const std::wstring& userSid) {
    HandOverSecurity s;
    if (integrityRid < SECURITY_MANDATORY_MEDIUM_RID || userSid.empty()) return s;
    s.listen = true;
    s.letNudgeThrough = integrityRid > SECURITY_MANDATORY_MEDIUM_RID;
    s.pipeSddl = L"D:P(A;;GRGW;;;" + userSid + L")S:(ML;;NW;;;ME)";
    return s;
}

std::wstring handOverPipeName(const std::wstring& userSid, DWORD session) {
    // Digits by hand: std::to_wstring would link the C runtime's wide printf.
    std::wstring digits;
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + session % 10));
        session /= 10;
    } while (session != 0);
    return L"\\\\.\\pipe\\Kestrune.HandOver." + userSid + L"." + digits;
}

bool readProcessIdentity(ProcessIdentity& out) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    alignas(8) BYTE user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    alignas(8) BYTE label[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_MANDATORY_LABEL)];
    DWORD size = 0;
    bool ok = GetTokenInformation(token, TokenUser, user, sizeof user, &size) &&
              GetTokenInformation(token, TokenIntegrityLevel, label, sizeof label, &size);
    CloseHandle(token);
    wchar_t* sid = nullptr;
    ok = ok && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid);
    if (!ok) return false;
    out.userSid = sid;
    LocalFree(sid);
    PSID level = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(label)->Label.Sid;
    const UCHAR count = *GetSidSubAuthorityCount(level);
    out.integrityRid = count ? *GetSidSubAuthority(level, count - 1u) : 0;
    return ProcessIdToSessionId(GetCurrentProcessId(), &out.session) != FALSE;
}

HandOverServer::~HandOverServer() {
    if (pipe_ != INVALID_HANDLE_VALUE) {
        CancelIo(pipe_);
        CloseHandle(pipe_);
    }
    if (event_) CloseHandle(event_);
}

bool HandOverServer::listen() {
    ProcessIdentity me;
    if (!readProcessIdentity(me)) return false;
    const HandOverSecurity security = handOverSecurity(me.integrityRid, me.userSid);
    if (!security.listen) return false;
    // A descriptor that cannot be built means no pipe: never one open to more than the user.
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(security.pipeSddl.c_str(),
                                                              SDDL_REVISION_1, &sd, nullptr))
        return false;
    SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
    // The first instance, or none: a pipe of that name made by someone else first is not ours.
    pipe_ = CreateNamedPipeW(handOverPipeName(me.userSid, me.session).c_str(),
                             PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                                 FILE_FLAG_FIRST_PIPE_INSTANCE,
                             PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT |
                                 PIPE_REJECT_REMOTE_CLIENTS,
                             1, 0, kHandOverMaxBytes, 0, &sa);
    LocalFree(sd);
    if (pipe_ == INVALID_HANDLE_VALUE) return false;
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    letNudgeThrough_ = security.letNudgeThrough;
    return event_ && arm();
}

// Waits for the next start to connect, without blocking: the connection completes on its own.
bool HandOverServer::arm() {
    connect_ = OVERLAPPED{};
    connect_.hEvent = event_;
    if (ConnectNamedPipe(pipe_, &connect_)) return true;
    const DWORD error = GetLastError();
    return error == ERROR_IO_PENDING || error == ERROR_PIPE_CONNECTED;
}

void HandOverServer::rearm() {
    DisconnectNamedPipe(pipe_);
    arm();
}

std::optional<std::string> HandOverServer::take(std::uint64_t nonce) {
    if (pipe_ == INVALID_HANDLE_VALUE) return std::nullopt;
    // The nonce is looked at before anything is read: a nudge with another leaves the line in
    // the pipe for the start that wrote it.
    char head[sizeof nonce];
    DWORD got = 0, avail = 0, left = 0;
    if (!PeekNamedPipe(pipe_, head, sizeof head, &got, &avail, &left)) {
        const DWORD error = GetLastError();
        // A start that connected and went away leaves the pipe broken: ready for the next.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) rearm();
        return std::nullopt;
    }
    if (got != sizeof head || std::memcmp(head, &nonce, sizeof nonce) != 0) return std::nullopt;
    std::string message(got + left, '\0');
    OVERLAPPED read{};
    read.hEvent = event_;
    DWORD n = 0;
    // The message is there whole, so the read completes at once; one that would wait is
    // called off rather than held up.
    if (!ReadFile(pipe_, message.data(), static_cast<DWORD>(message.size()), nullptr, &read) &&
        GetLastError() != ERROR_IO_PENDING) {
        rearm();
        return std::nullopt;
    }
    const bool done = GetOverlappedResult(pipe_, &read, &n, FALSE) != FALSE;
    if (!done) CancelIo(pipe_);
    rearm();
    if (!done || n != message.size()) return std::nullopt;
    return message.substr(sizeof nonce);
}

std::optional<int> handOverCommandLine(const Text& line, DWORD waitMs) {
    const ULONGLONG end = GetTickCount64() + waitMs;
    ProcessIdentity me;
    if (!readProcessIdentity(me)) return std::nullopt;
    std::uint64_t nonce = 0;
    if (!SystemFunction036(&nonce, sizeof nonce)) return std::nullopt;
    std::string message(reinterpret_cast<const char*>(&nonce), sizeof nonce);
    message += line;
    // Refused as bad input: no command line with options is this long.
    if (message.size() > kHandOverMaxBytes) return 0;
    const std::wstring name = handOverPipeName(me.userSid, me.session);
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < end ? static_cast<DWORD>(end - now) : 0;
        HWND copy = FindWindowW(kOwnerClass, nullptr);
        // Reading the attributes as well: the server's process is one of them.
        HANDLE pipe = copy ? CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                         nullptr, OPEN_EXISTING,
                                         SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr)
                           : INVALID_HANDLE_VALUE;
        if (pipe != INVALID_HANDLE_VALUE) {
            // Only into the pipe of the copy that will be nudged: a name taken first by
            // another program gets nothing.
            DWORD pid = 0;
            GetWindowThreadProcessId(copy, &pid);
            ULONG server = 0;
            DWORD written = 0;
            const bool sent =
                GetNamedPipeServerProcessId(pipe, &server) && server == pid &&
                WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), &written,
                          nullptr) &&
                written == message.size();
            // The user started this copy: the running one may take the foreground if asked to.
            if (sent) AllowSetForegroundWindow(pid);
            DWORD_PTR answer = 0;
            const bool answered =
                sent && SendMessageTimeoutW(copy, kMsgHandOver, static_cast<std::uint32_t>(nonce),
                                            static_cast<LPARAM>(nonce >> 32), SMTO_ABORTIFHUNG,
                                            left ? left : 1, &answer);
            CloseHandle(pipe);
            if (!answered || answer < kNudgeAnswered) return std::nullopt;
            return static_cast<int>(answer - kNudgeAnswered);
        }
        if (left == 0) return std::nullopt;
        // Another start holds the pipe for a moment, or the copy is still making it.
        if (copy && GetLastError() == ERROR_PIPE_BUSY)
            WaitNamedPipeW(name.c_str(), left < 500 ? left : 500);
        else
            Sleep(50);
    }
}

} // namespace kestrune::win32
