// The power actions, each by the code close.ini keeps it under: what it asks of Windows and
// what the warning does after it. An action is added as one row here.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrune {

inline constexpr std::uint32_t kEwxLogoff = 0, kEwxShutdown = 1, kEwxReboot = 2, kEwxForce = 4,
                               kEwxPoweroff = 8;

enum class Action : std::int32_t {
    PowerOff = 1,
    Restart = 2,
    LogOff = 3,
    Sleep = 4,
    Hibernate = 5,
    Lock = 6,
};

// How Windows is asked: ending the session, suspending the computer, or locking it.
enum class Request { ExitWindows, Suspend, Lock };

// The shutdown privilege step before the request: none, one whose failure stops the action, or
// one whose failure the action goes past (a log-off needs no privilege, and on a Remote Desktop
// server or a locked-down computer the step fails with 1300).
enum class Privilege { None, Needed, Tried };

struct PowerAction {
    Action action;
    Request request;
    std::uint32_t exitFlags;   // ExitWindowsEx's, without the force flag, on the NT family
    std::uint32_t exitFlags9x; // the same on Windows 9x, which cannot power off
    bool hibernate;            // SetSuspendState's first argument
    Privilege privilege;       // the shutdown privilege enabled first
    // The call returns with the computer still running (awake again): the warning closes, or
    // it would swallow the next firing of the schedule.
    bool warningClosesAfter;
    // The warning's last seconds end the download programs and the named one; a lock does
    // not, as the user only stepped away.
    bool closesPrograms;
    std::string_view name;    // as the box that tells a failure names it, GBK
    std::string_view command; // as the command line's /action names it
};

inline constexpr PowerAction kPowerActions[] = {
    {Action::PowerOff, Request::ExitWindows, kEwxPoweroff, kEwxShutdown, false, Privilege::Needed,
     false, true, "\xb9\xd8\xb1\xd5\xbc\xc6\xcb\xe3\xbb\xfa", "poweroff"}, // 关闭计算机
    {Action::Restart, Request::ExitWindows, kEwxReboot, kEwxReboot, false, Privilege::Needed, false,
     true, "\xd6\xd8\xc6\xf4\xbc\xc6\xcb\xe3\xbb\xfa", "restart"}, // 重启计算机
    {Action::LogOff, Request::ExitWindows, kEwxLogoff, kEwxLogoff, false, Privilege::Tried, false,
     true, "\xd7\xa2\xcf\xfa\xbc\xc6\xcb\xe3\xbb\xfa", "logoff"}, // 注销计算机
    {Action::Sleep, Request::Suspend, 0, 0, false, Privilege::Needed, true, true,
     "\xca\xb9\xbc\xc6\xcb\xe3\xbb\xfa\xcb\xaf\xc3\xdf", "sleep"}, // 使计算机睡眠
    {Action::Hibernate, Request::Suspend, 0, 0, true, Privilege::Needed, true, true,
     "\xca\xb9\xbc\xc6\xcb\xe3\xbb\xfa\xd0\xdd\xc3\xdf", "hibernate"}, // 使计算机休眠
    // Reached only from the command line; no privilege, nothing to force, nothing closed.
    {Action::Lock, Request::Lock, 0, 0, false, Privilege::None, true, false,
     "\xcb\xf8\xb6\xa8\xbc\xc6\xcb\xe3\xbb\xfa", "lock"}, // 锁定计算机
};

constexpr std::int32_t codeOf(Action a) {
    return static_cast<std::int32_t>(a);
}

// The action saved under the code, or none for a code no action has.
constexpr const PowerAction* powerAction(std::int32_t code) {
    for (const PowerAction& a : kPowerActions)
        if (codeOf(a.action) == code) return &a;
    return nullptr;
}
constexpr const PowerAction& powerAction(Action action) {
    return *powerAction(codeOf(action));
}

} // namespace kestrune
