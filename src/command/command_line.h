// The command line: what a start with options asks for, as a plan the running copy carries out
// through the same handlers a user's clicks run, or the error that names the option at fault.
// Parsing is pure; only whether a program named by /after runs asks the platform.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "text/text.h"

namespace kestrune::command {

// What a command line arms or gives up: one goal, or waits that may stand together (the goal is
// then the first of them on the line).
enum class Goal : std::uint8_t { None, Countdown, At, After, Idle, Network, Cpu, Cancel };

struct Plan {
    Goal goal = Goal::None;
    std::int32_t hour = 0, minute = 0, second = 0; // /countdown, /at
    // /days: Monday first; nothing when /days was not given.
    std::optional<std::array<bool, 7>> days;
    std::optional<std::int32_t> action; // 1 power off ... 5 hibernate, 6 lock
    Text program;                       // /after, as typed
    std::int32_t idleMinutes = 0;       // /idle; 0 when not given
    std::int32_t networkKb = 0, networkMinutes = 0; // /network; 0 when not given
    std::int32_t cpuPercent = 0, cpuMinutes = 0;    // /cpu; 0 when not given
    bool hide = false;
    bool help = false;
    bool operator==(const Plan&) const = default;
};

enum class Fault : std::uint8_t {
    Unknown,     // no such option, or no option at all
    Repeated,    // the option stands twice
    BadValue,    // the value is missing, malformed or out of range
    NotTogether, // the option does not go with one before it (`other`)
    DaysWithoutAt,
    NotRunning, // /after names a program that does not run now
};

struct Error {
    Fault fault;
    Text option; // as the user wrote it for an unknown one, else the option's own name
    Text other;  // NotTogether: the option it clashes with
    bool operator==(const Error&) const = default;
};

using Parsed = std::variant<Plan, Error>;

// The arguments after the program's name, GBK.
Parsed parse(const std::vector<Text>& args);

// The arguments of a Windows command line after the program's name, split as the C runtime
// splits them: blanks separate, double quotes group, backslashes escape only quotes.
std::vector<Text> splitCommandLine(std::string_view line);

// Whether a program of that file name runs in the user's own session, compared as the closing
// of programs compares names; never this program itself. Unknown counts as running (a failed
// look, a process whose session cannot be read), so a failed look never fires a wait.
bool programRuns(Platform& platform, const Text& exeName);

// /after's program must run when the command line is read.
std::optional<Error> checkNow(Platform& platform, const Plan& plan);

// The message box for a bad command line: what is wrong, then the usage. Caption "信息：".
Text errorMessage(const Error& error);
Text usageText();
std::string_view infoCaption();


// Whether the arguments hold an option, a known one or not (a word that starts with / or -).
// A start without one (a file dropped on the program, a stray word in a shortcut, an empty "")
// starts as a start without arguments does; with one, every argument is read as the command
// line, and a word that is neither an option nor an option's value is bad input.
bool holdsOption(const std::vector<Text>& args);

// What a start does with its command line.
enum class Start : std::uint8_t {
    Plain,    // no option: as always
    Help,     // show the usage, end with 0
    Bad,      // show the error, end with 2, touch nothing
    HandOver, // a copy runs: hand the arguments over, end with 0 or 3
    Apply,    // the first copy: start, then apply the plan
};
Start decide(const Parsed& parsed, bool hasOption, bool anotherRuns);

// What the running copy answers a start that hands it a plan. Taken: queued, carried out once
// the handler under way has returned. Without MainWindow only what needs no page of it is
// taken (/cancel, /hide); the rest is refused with NeedsMainWindow.
enum class HandOver : std::uint8_t { Bad = 0, Taken = 1, NeedsMainWindow = 2 };
bool needsMainWindow(const Plan& plan);
// The box of a start whose plan the running copy refused.
Text refusalMessage(HandOver answer);

inline constexpr int kExitBadInput = 2;
inline constexpr int kExitNoAnswer = 3;
inline constexpr int kHandOverWaitMs = 5000;

} // namespace kestrune::command
