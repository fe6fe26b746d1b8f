#include "warning/power.h"

#include <string>

#include "text/gbk.h"

namespace kestrune {

bool enableShutdownPrivilege(Platform& platform) {
    if (platform.versionPlatformId() != kPlatformNt) return true; // no privileges to enable
    const OsHandle token = platform.openProcessToken(kTokenAdjustPrivilegesQuery);
    if (token == 0) return false;
    std::uint64_t luid = 0;
    platform.lookupShutdownPrivilege(luid);
    platform.adjustTokenPrivileges(token, luid, kSePrivilegeEnabled);
    const bool ok = platform.lastError() == 0;
    platform.closeHandle(token);
    return ok;
}

namespace {

constexpr std::string_view kInfo = "\xd0\xc5\xcf\xa2\xa3\xba"; // 信息：
constexpr std::string_view kCouldNot = "\xce\xb4\xc4\xdc";       // 未能
constexpr std::string_view kFullStop = "\xa1\xa3";                 // 。
constexpr std::string_view kErrorNumber =
    "\xcf\xb5\xcd\xb3\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba"; // 系统错误代码：
constexpr std::string_view kNoSleepState =
    "\xb4\xcb\xbc\xc6\xcb\xe3\xbb\xfa\xc3\xbb\xd3\xd0\xcb\xaf\xc3\xdf\xd7\xb4\xcc\xac"
    "\xa1\xa3"; // 此计算机没有睡眠状态。
constexpr std::string_view kHibernationOff =
    "\xb4\xcb\xbc\xc6\xcb\xe3\xbb\xfa\xb5\xc4\xd0\xdd\xc3\xdf\xce\xb4\xbf\xaa\xc6\xf4"
    "\xa1\xa3"; // 此计算机的休眠未开启。

bool failed(PowerFailure* failure, std::uint32_t error, bool unsupported = false) {
    if (failure) *failure = PowerFailure{error, unsupported};
    return false;
}

} // namespace

bool performPowerAction(Platform& platform, const PowerAction& action, bool force,
                        PowerFailure* failure) {
    if (action.privilege != Privilege::None && !enableShutdownPrivilege(platform) &&
        action.privilege == Privilege::Needed)
        return failed(failure, platform.lastError());
    if (action.request == Request::Lock) {
        if (platform.lockWorkStation()) return true;
        return failed(failure, platform.lastError());
    }
    if (action.request == Request::Suspend) {
        // Without S1-S3 (Modern Standby) a sleep request hibernates, or does nothing when
        // hibernation is off; without hibernation a hibernate request fails silently.
        const std::optional<PowerCapabilities> can = platform.powerCapabilities();
        if (!can) return failed(failure, platform.lastError());
        if (!(action.hibernate ? can->hibernate : can->sleep))
            return failed(failure, kErrorNotSupported, true);
        if (platform.setSuspendState(action.hibernate, force)) return true;
        return failed(failure, platform.lastError());
    }
    // The version is asked only where the families differ.
    std::uint32_t flags = action.exitFlags;
    if (action.exitFlags9x != action.exitFlags && platform.versionPlatformId() != kPlatformNt)
        flags = action.exitFlags9x;
    if (force) flags |= kEwxForce;
    if (platform.exitWindowsEx(flags, kShutdownReasonPlanned)) return true;
    return failed(failure, platform.lastError());
}

bool performPowerAction(Platform& platform, std::int32_t code, bool force, PowerFailure* failure) {
    const PowerAction* action = powerAction(code);
    if (!action) return failed(failure, 0);
    return performPowerAction(platform, *action, force, failure);
}

void tellPowerActionFailed(Platform& platform, const PowerAction& action,
                           const PowerFailure& failure) {
    Text text = joinTexts({kCouldNot, action.name, kFullStop});
    if (failure.unsupported) text += action.hibernate ? kHibernationOff : kNoSleepState;
    // A failed call that set no error has no number worth showing.
    if (failure.error != 0)
        text += joinTexts({"\r\n", kErrorNumber, std::to_string(failure.error)});
    platform.messageBox(text, Text(kInfo));
}

bool terminateProcessByName(Platform& platform, const Text& name) {
    if (name.empty()) return false;
    const std::uint32_t self = platform.currentProcessId();
    // Only the user's own programs: run elevated, this program could end those of other users
    // signed in to the same computer, and the services of session 0. A process whose session
    // cannot be told is left alone.
    const std::optional<std::uint32_t> ownSession = platform.processSessionId(self);
    const auto ours = [&](std::uint32_t pid) {
        return ownSession && platform.processSessionId(pid) == ownSession;
    };
    std::uint32_t pid = 0;
    if (const OsHandle window = platform.findWindowByTitle(name); window != 0)
        pid = platform.windowProcessId(window);
    // A match on this program itself counts as no match: ending it would cancel the action
    // it is about to perform.
    if (pid == self || (pid != 0 && !ours(pid))) pid = 0;
    if (pid == 0) {
        if (const auto snapshot = platform.processSnapshot()) {
            for (const ProcessEntry& e : *snapshot) {
                if (e.pid != self && gbk::equalNoCase(e.exeFile, name) && ours(e.pid)) {
                    pid = e.pid;
                    break;
                }
            }
        }
    }
    if (pid == 0) return false;
    const OsHandle process = platform.openProcessForTerminate(pid);
    if (process == 0) return false;
    const bool ended = platform.terminateProcess(process, 0);
    platform.closeHandle(process);
    return ended;
}

} // namespace kestrune
