// The shutdown tick, the weekly switch and the countdown entry.
#include <cstdint>
#include <optional>

#include "schedule/schedule.h"

#include "frame/clock.h"
#include "settings/settings.h"

namespace kestrune {
namespace {

constexpr std::string_view kStatusPrefix = "\xb9\xd8\xbb\xfa\xca\xb1\xbc\xe4\xce\xaa"; // 关机时间为
constexpr std::string_view kSwitchOn =
    "\xb9\xd8\xb1\xd5\xd7\xd4\xb6\xaf\xb9\xd8\xbb\xfa"; // 关闭自动关机
constexpr std::string_view kSwitchOff =
    "\xbf\xaa\xc6\xf4\xd7\xd4\xb6\xaf\xb9\xd8\xbb\xfa"; // 开启自动关机
constexpr std::string_view kNoEvent = "\xce\xde\xb9\xd8\xbb\xfa\xca\xc2\xbc\xfe"; // 无关机事件
// The switch's caption says what it would do: turn the schedule off while it is on.
void showSwitch(Frame& p, const ScheduleState& v) {
    p.model().setCaption(mainwin::weeklySwitchButton, Text(v.weeklyOn ? kSwitchOn : kSwitchOff));
}

bool dayTicked(Frame& p, int weekday) {
    return weekday >= 1 && weekday <= 7 && p.model().checked(weekdayBox(weekday));
}

// Whole days since the epoch of the date-time scale: the calendar day of a firing.
std::int64_t calendarDay(DateTime t) {
    const DateFields f = fieldsOf(t);
    return static_cast<std::int64_t>(makeDateTime(f.year, f.month, f.day, 0, 0, 0));
}

// How long after the set time a tick may still fire. A tick comes up to a few tens of
// milliseconds late and a busy computer can hold ticks back for seconds, so the first tick at
// or after the set time may fall into the next minute; half a minute covers any such delay
// many times over. A wake from sleep or a clock jump that lands later than that, and past the
// set minute, is not the set time any more, and the day passes without firing.
constexpr int kWeeklyGraceSeconds = 30;
// The first tick anywhere in the set minute at or after the set second fires too, however far
// into the minute it comes.
constexpr std::int32_t lateAllowed(std::int32_t second) {
    return 59 - second > kWeeklyGraceSeconds ? 59 - second : kWeeklyGraceSeconds;
}

// The weekly set time the clock has just reached: the calendar day it belongs to (today or,
// within the grace after midnight, yesterday) and that day's weekday, if the clock is at or
// after the set time, within its minute or the grace.
struct DueSetTime {
    std::int64_t day;
    int weekday;
};
std::optional<DueSetTime> dueSetTime(DateTime now, SetTime at) {
    auto [hour, minute, second] = at;
    // A time the clock never shows never fires; a negative second is reached at the start of
    // the minute, as "at or past" the second always held for it.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second > 59) return std::nullopt;
    if (second < 0) second = 0;
    const DateFields f = fieldsOf(now);
    std::int32_t late =
        (f.hour * 3600 + f.minute * 60 + f.second) - (hour * 3600 + minute * 60 + second);
    std::int64_t day = calendarDay(now);
    int weekday = f.weekday;
    if (late < 0) { // the set time of yesterday, just before midnight
        late += 24 * 3600;
        day -= 1;
        weekday = weekday == 1 ? 7 : weekday - 1;
    }
    if (late > lateAllowed(second)) return std::nullopt;
    return DueSetTime{day, weekday};
}

SetTime setTimeOf(const ui::Model& m) {
    return {textToInt(m.text(mainwin::setHourBox)), textToInt(m.text(mainwin::setMinuteBox)),
            textToInt(m.text(mainwin::setSecondBox))};
}

} // namespace

void shutdownTick(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();

    // The countdown is measured against its deadline, not counted in ticks, so late ticks
    // and sleep do not stretch it.
    if (v.countdownArmed) {
        const std::int64_t leftMs = v.countdownDeadlineMs - p.platform().monotonicMs();
        const std::int64_t left = leftMs > 0 ? (leftMs + 999) / 1000 : -((-leftMs) / 1000);
        v.remainingSeconds = static_cast<std::int32_t>(
            left > INT32_MAX ? INT32_MAX : (left < INT32_MIN ? INT32_MIN : left));
    }

    const Text hour = m.text(mainwin::setHourBox);
    const Text minute = m.text(mainwin::setMinuteBox);
    const Text second = m.text(mainwin::setSecondBox);
    m.setCaption(mainwin::statusLine, joinTexts({kStatusPrefix, hour, ":", minute, ":", second}));

    bool open = false;
    // The time of day counts only while the weekly switch is on, on a ticked day, once a
    // calendar day for the same set time.
    if (v.weeklyOn) {
        const SetTime at = setTimeOf(m);
        const auto due = dueSetTime(currentDateTime(p.platform()), at);
        if (due && dayTicked(p, due->weekday)) {
            const WeeklyFiring firing{due->day, at};
            if (v.weeklyFired != firing) {
                v.weeklyFired = firing;
                open = true;
            }
        }
    }
    // The countdown counts only while one is armed, in every hour.
    if (v.countdownArmed && v.remainingSeconds < 60) {
        v.countdownArmed = false;
        open = true;
    }

    if (open) p.openWindow(WindowKind::Warning);
    if (!v.weeklyOn && !v.countdownArmed && !v.waits.ticking())
        m.setPeriod(mainwin::shutdownTimer, 0);
}

namespace {

// Starts or stops the schedule as the switch now is.
void followSwitch(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();
    if (v.weeklyOn) {
        // The tick runs while the switch is on, so every ticked day is looked at; today, when
        // ticked, is looked at at once.
        m.setPeriod(mainwin::shutdownTimer, 1000);
        if (dayTicked(p, weekdayOf(currentDateTime(p.platform())))) shutdownTick(p, v);
    } else {
        m.setCaption(mainwin::statusLine, Text(kNoEvent));
        v.countdownArmed = false;
        v.waits = {};
        // Off and on again arms the schedule again, also for a set time that fired today.
        v.weeklyFired.reset();
        m.setPeriod(mainwin::shutdownTimer, 0);
    }
}

} // namespace

void weeklySwitch(Frame& p, ScheduleState& v) {
    v.weeklyOn = !v.weeklyOn;
    showSwitch(p, v);
    followSwitch(p, v);
    // Remembered with what it arms, so that a schedule the program's own action ends holds at
    // the next start as it was armed; a failure is told as a failed save is, or the user would
    // trust a schedule that a restart forgets.
    if (!rememberWeeklySwitch(p, v.weeklyOn)) tellSaveFailed(p, settingsPath(p));
}

void restoreWeeklySwitch(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();
    if (v.weeklyOn || !rememberedSwitchOn(p)) return;
    v.weeklyOn = true;
    showSwitch(p, v);
    // A set time that came before the start is not acted on: the program may be starting right
    // after the action that set time caused.
    const SetTime at = setTimeOf(m);
    if (const auto due = dueSetTime(currentDateTime(p.platform()), at))
        v.weeklyFired = WeeklyFiring{due->day, at};
    followSwitch(p, v);
}

void timeOfDayModeClicked(Frame& p) {
    ui::Model& m = p.model();
    m.setVisible(mainwin::weeklyTabs, true);
    m.setVisible(mainwin::armAlarmButton, true);
    m.setVisible(mainwin::countdownTabs, false);
    m.setVisible(mainwin::startCountdownButton, false);
    m.setVisible(mainwin::saveButton, true);
}

void countdownModeClicked(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();
    m.setVisible(mainwin::weeklyTabs, false);
    m.setVisible(mainwin::armAlarmButton, false);
    m.setVisible(mainwin::saveButton, false);
    m.setVisible(mainwin::countdownTabs, true);
    m.setSpinUpper(mainwin::countdownHoursBox, 71);
    m.setVisible(mainwin::startCountdownButton, true);
    v.scheduleMode = 2;
}

void startCountdown(Frame& p, ScheduleState& v) {
    ui::Model& m = p.model();
    v.countdownHours = textToInt(m.text(mainwin::countdownHoursBox));
    v.countdownMinutes = textToInt(m.text(mainwin::countdownMinutesBox));
    v.countdownSeconds = textToInt(m.text(mainwin::countdownSecondsBox));
    if (v.scheduleMode != 2) return;
    if (v.countdownHours < 0 || v.countdownHours > 71 || v.countdownMinutes < 0 ||
        v.countdownMinutes > 59 || v.countdownSeconds < 0 || v.countdownSeconds > 59)
        return; // ignored without a word
    v.remainingSeconds = v.countdownHours * 3600 + v.countdownMinutes * 60 + v.countdownSeconds;
    v.countdownArmed = true;
    v.waits.countdown = false; // the user's now, until a command line arms one again
    v.countdownDeadlineMs =
        p.platform().monotonicMs() + static_cast<std::int64_t>(v.remainingSeconds) * 1000;
    m.setPeriod(mainwin::shutdownTimer, 1000);
}

} // namespace kestrune
