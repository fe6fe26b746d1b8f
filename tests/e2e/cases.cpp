// The cases, one fresh program each. A case drives the program only through its windows, as
// a user would, and reads back what a user would see and what the program left on the disk;
// what it asked of the system (power requests) the harness reads from Wine's trace.
//
// Each group of cases lies in a file of its own (cases_*.cpp); this list registers them all, in
// the order the harness runs them.
#include "case_helpers.h"

namespace e2e {
namespace {

const Case kCases[] = {
    {"startup", startupDefaults},
    {"startup-settings", startupShowsSettings},
    {"settings-save", settingsWorkedExample},
    {"settings-invalid-hour", settingsInvalidHour},
    {"settings-unicode", settingsUnicodeFile},
    {"settings-utf8", settingsUtf8WithoutMark},
    {"tray", trayIcon},
    {"f9", hotkeyF9},
    {"second-start", secondStart},
    {"second-start-no-main", secondStartWithoutMainWindow},
    {"countdown-restart", countdownRestart},
    {"power-off-now", powerOffNow},
    {"absent-action", absentActionTakesThePagesChoice},
    {"suspend", suspendAction},
    {"hibernate", hibernateAction},
    {"warning-esc", warningEsc},
    {"quit-while-warning", quitWhileWarning},
    {"weekly-today", weeklyToday},
    {"weekly-not-today", weeklyNotToday},
    {"weekly-other-hour", weeklyOtherHour},
    {"weekly-restart", weeklyRestart},
    {"weekly-restarted", weeklyRestarted},
    {"time-zone", timeZoneChange},
    {"schedule-pages", schedulePages},
    {"alarm", alarm},
    {"session-end", sessionEndRefused},
    {"cmd-first-countdown", commandFirstCountdown},
    {"cmd-hand-over", commandHandOver},
    {"cmd-cancel", commandCancel},
    {"cmd-at-hide", commandAtHide},
    {"cmd-after", commandAfter},
    {"cmd-lock", commandLock},
    {"cmd-idle", commandIdle},
    {"cmd-network", commandNetwork},
    {"cmd-after-network", commandAfterNetwork},
    {"cmd-refused-no-main", commandRefusedWithoutMainWindow},
    {"cmd-cancel-no-main", commandCancelWithoutMainWindow},
    {"cmd-save-fails", commandHandOverSaveFails},
    {"cmd-failure-box-stays", commandFailureBoxOutlivesTheWindows},
    {"two-digit-boxes", commandTwoDigitBoxes},
    {"cmd-help", commandHelp},
    {"cmd-bad-input", commandBadInput},
    {"cmd-stray-argument", commandStrayArgument},
    {"planted-dll", plantedDlls},
    {"bad-ini-large", badIniLarge},
    {"bad-ini-random", badIniRandom},
    {"bad-ini-gbk", badIniGbk},
    {"bad-ini-long-value", badIniLongValue},
    {"settings-unwritable", settingsUnwritable},
    {"soak", soak},
};

} // namespace

std::span<const Case> allCases() {
    return kCases;
}

} // namespace e2e
