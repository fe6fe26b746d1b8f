// WarningWindow: the last seconds before the power action.
#include <algorithm>
#include <array>

#include "warning/warning_window.h"

#include "settings/settings.h"
#include "warning/own_power_action.h"
#include "warning/power.h"

namespace kestrune {
namespace {

constexpr std::string_view kLeftPrefix = "\xca\xa3\xd3\xe0\xca\xb1\xbc\xe4\xa3\xba"; // 剩余时间：
constexpr std::string_view kClosePrefix =
    "\xb1\xbe\xbb\xfaP2P\xcf\xc2\xd4\xd8\xbe\xe0\xc0\xeb\xb9\xd8\xb1\xd5\xbb\xb9\xd3"
    "\xd0\xa3\xba";                                    // 本机P2P下载距离关闭还有：
constexpr std::string_view kSecondSuffix = "\xc3\xeb"; // 秒
constexpr std::int32_t kClosingThreshold = 15;

constexpr std::array<std::string_view, 8> kDownloadPrograms = {
    "QQDownload.exe",      "Thunder.exe",   "ThunderPlatform.exe", "ThunderPlatform.exe",
    "ThunderMinisite.exe", "RaySource.exe", "PeerAdapter.exe",     "peer.exe",
};

Text warningSettingsPath(const WarningState& v) {
    return joinTexts({v.warningDir, kSettingsFileName});
}

// The action the page shows, for a count that ends with no action saved. Noted while the page
// is there: the user may quit MainWindow while the warning counts.
void notePageAction(Frame& p, WarningState& v) {
    if (p.model().alive(WindowKind::Main)) v.warningPageAction = checkedAction(p.model());
}

// The action the count ends in: the saved one, else what the page shows, the user's choice there.
const PowerAction* countAction(Frame& p, const WarningState& v) {
    const Text saved = readSetting(p.platform(), warningSettingsPath(v), setting::action);
    return powerAction(saved.empty() ? v.warningPageAction : textToInt(saved));
}

} // namespace

void warningCreated(Frame& p, WarningState& v) {
    v.warningDir = p.dirWithBackslash();
    const Text lead = readSetting(p.platform(), warningSettingsPath(v), setting::leadTime);
    // A lead time that is no number (a cleared box was saved) means the default, as an absent
    // one does: an empty box must not turn every schedule into a power-off without warning.
    // Too large a number stays a long wait rather than wrapping into an action at once.
    v.warningSecondsLeft =
        leadingNumber(lead, Overflow::Saturate).value_or(textToInt(setting::leadTime.def));
    notePageAction(p, v);
}

void warningTick(Frame& p, WarningState& v, const RemindersState& r) {
    ui::Model& m = p.model();
    // The count ends at the first tick that reaches 0 or less, whatever the lead time, so a
    // lead time of 0, a negative one or a word still ends in the action.
    v.warningSecondsLeft = v.warningSecondsLeft > 0 ? v.warningSecondsLeft - 1 : 0;
    m.setCaption(warnwin::timeLeftLine,
                 joinTexts({kLeftPrefix, intText(v.warningSecondsLeft), kSecondSuffix}));
    m.setCaption(warnwin::closingLine,
                 joinTexts({kClosePrefix, realText(v.warningSecondsLeft - 15.0), kSecondSuffix}));
    notePageAction(p, v);
    if (v.warningSecondsLeft > kClosingThreshold) return;
    const PowerAction* action = countAction(p, v);
    if (!action || action->closesPrograms) {
        for (std::string_view name : kDownloadPrograms)
            terminateProcessByName(p.platform(), Text(name));
        terminateProcessByName(p.platform(), r.customProcessName);
    }
    if (v.warningSecondsLeft == 0) {
        m.setPeriod(warnwin::countTimer, 0);
        PowerFailure failure;
        const bool acted = action && performOwnPowerAction(p, *action, &failure);
        // A failed action leaves nothing to wait for: an open warning would swallow the next
        // schedule's firing (opening an open window only brings it forward), so it closes.
        if (!acted || action->warningClosesAfter) p.destroyWindow(WindowKind::Warning);
        if (!acted && action) tellPowerActionFailed(p.platform(), *action, failure);
    }
}

void powerOffNowClicked(Frame& p) {
    const PowerAction& powerOff = powerAction(Action::PowerOff);
    PowerFailure failure;
    const bool acted = performOwnPowerAction(p, powerOff, &failure);
    p.destroyWindow(WindowKind::Warning);
    // The box's wait carries out the destruction first, so the count does not go on to act.
    if (!acted) tellPowerActionFailed(p.platform(), powerOff, failure);
}

void giveUpClicked(Frame& p) {
    p.model().setPeriod(warnwin::countTimer, 0);
    p.destroyWindow(WindowKind::Warning);
}

} // namespace kestrune
