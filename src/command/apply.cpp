#include "command/apply.h"

#include <algorithm>

#include "frame/clock.h"
#include "settings/settings.h"

namespace kestrune::command {
namespace {

constexpr std::string_view kNoEvent = "\xce\xde\xb9\xd8\xbb\xfa\xca\xc2\xbc\xfe"; // 无关机事件
constexpr std::string_view kAwaitProgram =
    "\xb5\xc8\xb4\xfd\xb3\xcc\xd0\xf2\xbd\xe1\xca\xf8\xa3\xba"; // 等待程序结束：
constexpr std::string_view kAwaitIdle = "\xb5\xc8\xb4\xfd\xce\xde\xbc\xfc\xc5\xcc\xca\xf3\xb1\xea"
                                        "\xca\xe4\xc8\xeb\xc2\xfa"; // 等待无键盘鼠标输入满
constexpr std::string_view kMinutes = "\xb7\xd6\xd6\xd3";           // 分钟

// Ticks of the wait's one-second timer this far apart mean the computer slept in between (or
// the program stood still): the resume's own notice may come after the first tick.
constexpr std::int64_t kSleepGapMs = 30000;

void click(Frame& p, CtlRef ctl) {
    p.model().userClick(ctl);
}

void setChecked(Frame& p, MainCtl box, bool on) {
    if (p.model().checked(box) != on) click(p, box);
}

void showWait(Frame& p, const ScheduleState& v) {
    const LineWaits& w = v.waits;
    p.model().setCaption(mainwin::statusLine,
                         w.program ? joinTexts({kAwaitProgram, *w.program})
                                   : joinTexts({kAwaitIdle, intText(*w.idleMinutes), kMinutes}));
}

// How long the user has been away while the computer was awake: the session's time without
// input, counted at most from the last resume.
std::optional<std::int64_t> awayMs(Frame& p, const ScheduleState& v) {
    const auto idle = p.platform().inputIdleMs();
    if (!idle) return std::nullopt;
    std::int64_t away = *idle;
    if (v.resumedMs) away = std::min(away, p.platform().monotonicMs() - *v.resumedMs);
    return away;
}

// What an earlier command line armed gives way to a new one that arms: one goal at a time, as
// the window allows. The weekly schedule, which the window keeps beside a countdown, stays.
void giveUpLineWaits(Frame& p, ScheduleState& v) {
    if (v.waits.countdown && v.countdownArmed) v.countdownArmed = false;
    v.waits = {};
    if (!v.weeklyOn && !v.countdownArmed) {
        p.model().setCaption(mainwin::statusLine, Text(kNoEvent));
        p.model().setPeriod(mainwin::shutdownTimer, 0);
    }
}

void setAction(Frame& p, std::int32_t code) {
    // Saved under the key 保存设置 writes, so the warning performs it from now on.
    const Setting& s = setting::action;
    if (!writeSetting(p.platform(), settingsPath(p), s.section, s.key, intText(code)))
        tellSaveFailed(p, settingsPath(p));
    // Shown where a button shows it; an action without one leaves none checked, as a load does.
    bool shown = false;
    for (const ActionButton& b : kActionButtons) {
        if (codeOf(b.action) != code) continue;
        click(p, b.button);
        shown = true;
    }
    if (!shown)
        for (const ActionButton& b : kActionButtons) p.model().setChecked(b.button, 0);
}

// Types hours, minutes and seconds into the three boxes.
void typeTime(Frame& p, MainCtl hour, MainCtl minute, MainCtl second, const Plan& plan) {
    const MainCtl boxes[] = {hour, minute, second};
    const std::int32_t values[] = {plan.hour, plan.minute, plan.second};
    for (int i = 0; i < 3; ++i)
        p.model().setText(boxes[i], intText(values[i]));
}

void countdown(Frame& p, const Plan& plan) {
    click(p, mainwin::countdownModeButton);
    typeTime(p, mainwin::countdownHoursBox, mainwin::countdownMinutesBox,
             mainwin::countdownSecondsBox, plan);
    click(p, mainwin::startCountdownButton);
}

void weekly(Frame& p, const ScheduleState& v, const Plan& plan) {
    ui::Model& m = p.model();
    click(p, mainwin::timeOfDayModeButton);
    typeTime(p, mainwin::setHourBox, mainwin::setMinuteBox, mainwin::setSecondBox, plan);
    if (plan.days) {
        for (std::size_t i = 0; i < setting::days.size(); ++i)
            setChecked(p, *setting::days[i].control, (*plan.days)[i]);
    } else {
        bool any = false;
        for (const Setting& d : setting::days)
            any = any || m.checked(*d.control);
        if (!any) setChecked(p, weekdayBox(weekdayOf(currentDateTime(p.platform()))), true);
    }
    if (!v.weeklyOn) {
        click(p, mainwin::weeklySwitchButton);
    } else if (!rememberWeeklySwitch(p, true)) {
        // Already on: clicking it off and on would also stop a countdown. What it arms now is
        // remembered as the click would remember it, so a restart arms the new time.
        tellSaveFailed(p, settingsPath(p));
    }
}

void wait(Frame& p, ScheduleState& v, const Plan& plan) {
    if (plan.goal == Goal::After) v.waits.program = plan.program;
    if (plan.goal == Goal::Idle) v.waits.idleMinutes = plan.idleMinutes;
    v.waitTickMs = p.platform().monotonicMs();
    p.model().setPeriod(mainwin::shutdownTimer, 1000);
    showWait(p, v);
}

// A warning still counting is given up; one that has acted is left to close on its own.
void giveUpWarning(Frame& p) {
    const ui::Model& m = p.model();
    if (m.alive(WindowKind::Warning) && m.period(warnwin::countTimer) != 0)
        click(p, warnwin::giveUpButton);
}

void cancel(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();
    giveUpWarning(p);
    v.countdownArmed = false;
    v.waits = {};
    if (v.weeklyOn) {
        click(p, mainwin::weeklySwitchButton); // off, remembered
    } else {
        m.setCaption(mainwin::statusLine, Text(kNoEvent));
        m.setPeriod(mainwin::shutdownTimer, 0);
    }
}

} // namespace

void applyPlan(Frame& p, ScheduleState& v, const Plan& plan) {
    if (!p.model().alive(WindowKind::Main)) {
        // Without MainWindow only the warning is left to give up; what needs its page was
        // refused at the hand-over.
        if (plan.goal == Goal::Cancel) giveUpWarning(p);
        return;
    }
    if (plan.action) setAction(p, *plan.action);
    if (plan.goal != Goal::None && plan.goal != Goal::Cancel) giveUpLineWaits(p, v);
    switch (plan.goal) {
    case Goal::None:
        break;
    case Goal::Countdown:
        countdown(p, plan);
        v.waits.countdown = v.countdownArmed;
        break;
    case Goal::At:
        weekly(p, v, plan);
        break;
    case Goal::After:
    case Goal::Idle:
        wait(p, v, plan);
        break;
    case Goal::Cancel:
        cancel(p, v);
        break;
    }
}

void resumed(Frame& p, ScheduleState& v) {
    v.resumedMs = p.platform().monotonicMs();
}

void waitTick(Frame& p, ScheduleState& v) {
    LineWaits& w = v.waits;
    if (!w.ticking()) return;
    const std::int64_t now = p.platform().monotonicMs();
    if (now - v.waitTickMs >= kSleepGapMs) v.resumedMs = now;
    v.waitTickMs = now;
    bool due = false;
    if (w.program) due = !programRuns(p.platform(), *w.program);
    if (w.idleMinutes) {
        const auto away = awayMs(p, v);
        due = due || (away && *away >= static_cast<std::int64_t>(*w.idleMinutes) * 60000);
    }
    if (!due) {
        showWait(p, v);
        return;
    }
    w.program.reset();
    w.idleMinutes.reset();
    p.openWindow(WindowKind::Warning);
    if (!v.weeklyOn && !v.countdownArmed) p.model().setPeriod(mainwin::shutdownTimer, 0);
}

} // namespace kestrune::command
