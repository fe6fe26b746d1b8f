#include "command/command_line.h"

#include <string>

#include "power/actions.h"
#include "text/gbk.h"

namespace kestrune::command {
namespace {

enum class Opt : std::uint8_t {
    Countdown, At, Days, Action, After, Idle, Network, Cpu, Cancel, Hide, Help
};
struct OptDef {
    std::string_view name;
    Opt opt;
    int values; // how many words follow it
};
constexpr OptDef kOptions[] = {
    {"/countdown", Opt::Countdown, 1}, {"/at", Opt::At, 1},       {"/days", Opt::Days, 1},
    {"/action", Opt::Action, 1},       {"/after", Opt::After, 1}, {"/idle", Opt::Idle, 1},
    {"/network", Opt::Network, 2},     {"/cpu", Opt::Cpu, 2},     {"/cancel", Opt::Cancel, 0},
    {"/hide", Opt::Hide, 0},           {"/?", Opt::Help, 0},
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool sameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}
// One place builds the error: each return of a bad line would otherwise build its own texts.
[[gnu::noinline]] Parsed failure(Fault fault, std::string_view option,
                                 std::string_view other = {}) {
    return Error{fault, Text(option), Text(other)};
}

// A number of one to `digits` digits, nothing else.
std::optional<std::int32_t> number(std::string_view s, std::size_t digits = 4) {
    if (s.empty() || s.size() > digits) return std::nullopt;
    std::int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// H:M or H:M:S, H at most maxHour, M and S at most 59.
bool timeValue(std::string_view s, std::int32_t maxHour, Plan& plan) {
    std::int32_t parts[3] = {0, 0, 0};
    int n = 0;
    for (;;) {
        const std::size_t colon = s.find(':');
        if (n == 3) return false;
        const auto v = number(s.substr(0, colon));
        if (!v) return false;
        parts[n++] = *v;
        if (colon == std::string_view::npos) break;
        s.remove_prefix(colon + 1);
    }
    if (n < 2 || parts[0] > maxHour || parts[1] > 59 || parts[2] > 59) return false;
    plan.hour = parts[0];
    plan.minute = parts[1];
    plan.second = parts[2];
    return true;
}

bool daysValue(std::string_view s, Plan& plan) {
    if (s.empty()) return false;
    std::array<bool, 7> days{};
    for (char c : s) {
        if (c < '1' || c > '7' || days[static_cast<std::size_t>(c - '1')]) return false;
        days[static_cast<std::size_t>(c - '1')] = true;
    }
    plan.days = days;
    return true;
}

bool actionValue(std::string_view s, Plan& plan) {
    for (const PowerAction& a : kPowerActions) {
        const std::int32_t code = codeOf(a.action);
        if (sameAscii(s, a.command) || (s.size() == 1 && s[0] == static_cast<char>('0' + code))) {
            plan.action = code;
            return true;
        }
    }
    return false;
}

// A bare file name ending in .exe: what a process list holds.
bool programValue(std::string_view s, Plan& plan) {
    if (s.size() <= 4 || !sameAscii(s.substr(s.size() - 4), ".exe")) return false;
    for (std::size_t i = 0; i < s.size(); i += gbk::charLen(s, i)) {
        const char c = s[i];
        if (gbk::charLen(s, i) == 1 && (c == '\\' || c == '/' || c == ':' || c == '"'))
            return false;
    }
    plan.program = Text(s);
    return true;
}

// An option's form, named or not: what makes a start read its arguments as a command line.
bool optionForm(std::string_view arg) {
    return arg.size() > 1 && (arg[0] == '/' || arg[0] == '-');
}

// A number from 1 to `most`.
std::optional<std::int32_t> within(std::string_view s, std::int32_t most, std::size_t digits = 4) {
    const auto v = number(s, digits);
    return v && *v >= 1 && *v <= most ? v : std::nullopt;
}

// The waits, which may stand together.
bool waitOpt(Opt o) {
    return o == Opt::After || o == Opt::Idle || o == Opt::Network || o == Opt::Cpu;
}
bool goalOpt(Opt o) {
    return o == Opt::Countdown || o == Opt::At || o == Opt::Cancel || waitOpt(o);
}

} // namespace

Parsed parse(const std::vector<Text>& args) {
    Plan plan;
    bool seen[std::size(kOptions)] = {};
    std::optional<std::string_view> goalName;
    bool goalWaits = false;
    bool daysGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Text& arg = args[i];
        const OptDef* def = nullptr;
        if (optionForm(arg)) {
            for (const OptDef& d : kOptions)
                if (sameAscii(std::string_view(arg).substr(1), d.name.substr(1))) def = &d;
        }
        if (!def) return failure(Fault::Unknown, arg);
        const std::string_view name = def->name;
        const auto index = static_cast<std::size_t>(def - kOptions);
        if (seen[index]) return failure(Fault::Repeated, name);
        seen[index] = true;
        if (goalOpt(def->opt)) {
            if (goalName && !(goalWaits && waitOpt(def->opt)))
                return failure(Fault::NotTogether, name, *goalName);
            if (!goalName) {
                goalName = def->name;
                goalWaits = waitOpt(def->opt);
            }
        }
        std::string_view value, second;
        if (def->values > 0) {
            if (i + static_cast<std::size_t>(def->values) >= args.size())
                return failure(Fault::BadValue, name);
            value = args[++i];
            if (def->values > 1) second = args[++i];
        }
        // The first wait on the line names the goal; the others stand beside it.
        const auto setGoal = [&](Goal g) {
            if (plan.goal == Goal::None) plan.goal = g;
        };
        bool ok = true;
        switch (def->opt) {
        case Opt::Countdown:
            plan.goal = Goal::Countdown;
            ok = timeValue(value, 71, plan);
            break;
        case Opt::At:
            plan.goal = Goal::At;
            ok = timeValue(value, 23, plan);
            break;
        case Opt::Days:
            daysGiven = true;
            ok = daysValue(value, plan);
            break;
        case Opt::Action:
            ok = actionValue(value, plan);
            break;
        case Opt::After:
            setGoal(Goal::After);
            ok = programValue(value, plan);
            break;
        case Opt::Idle: {
            setGoal(Goal::Idle);
            const auto m = number(value);
            ok = m && *m >= 1 && *m <= 1440;
            if (ok) plan.idleMinutes = *m;
            break;
        }
        case Opt::Network: {
            setGoal(Goal::Network);
            const auto kb = within(value, 1000000, 7), m = within(second, 1440);
            ok = kb && m;
            if (ok) plan.networkKb = *kb, plan.networkMinutes = *m;
            break;
        }
        case Opt::Cpu: {
            setGoal(Goal::Cpu);
            const auto percent = within(value, 99), m = within(second, 1440);
            ok = percent && m;
            if (ok) plan.cpuPercent = *percent, plan.cpuMinutes = *m;
            break;
        }
        case Opt::Cancel:
            plan.goal = Goal::Cancel;
            break;
        case Opt::Hide:
            plan.hide = true;
            break;
        case Opt::Help:
            plan.help = true;
            break;
        }
        if (!ok) return failure(Fault::BadValue, name);
    }
    if (daysGiven && plan.goal != Goal::At) return failure(Fault::DaysWithoutAt, "/days");
    if (plan.action && plan.goal == Goal::Cancel) {
        // Named as the later of the two on the line.
        return failure(Fault::NotTogether, "/action", "/cancel");
    }
    return plan;
}

std::vector<Text> splitCommandLine(std::string_view line) {
    std::vector<Text> out;
    std::size_t i = 0;
    // The program's name: up to the first blank, or within quotes, with no escapes.
    bool quoted = false;
    for (; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && (line[i] == ' ' || line[i] == '\t'))
            break;
    }
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size()) break;
        Text arg;
        bool inQuotes = false;
        while (i < line.size()) {
            const char c = line[i];
            if (!inQuotes && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                std::size_t n = 0;
                while (i < line.size() && line[i] == '\\')
                    ++n, ++i;
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) arg += line[i++]; // an escaped quote
                } else {
                    arg.append(n, '\\');
                }
                continue;
            }
            if (c == '"') {
                // "" inside quotes is a quote, as the C runtime reads it.
                if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                inQuotes = !inQuotes;
                ++i;
                continue;
            }
            const std::size_t n = gbk::charLen(line, i);
            arg.append(line.substr(i, n));
            i += n;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

bool programRuns(Platform& platform, const Text& exeName) {
    const std::uint32_t self = platform.currentProcessId();
    const std::optional<std::uint32_t> ownSession = platform.processSessionId(self);
    const auto snapshot = platform.processSnapshot();
    if (!snapshot || !ownSession) return true;
    for (const ProcessEntry& e : *snapshot) {
        if (e.pid == self || !gbk::equalNoCase(e.exeFile, exeName)) continue;
        // A session that cannot be read (a program run elevated, seen from a normal copy) is
        // unknown, not another user's: the program may be the user's own, so it runs.
        const std::optional<std::uint32_t> session = platform.processSessionId(e.pid);
        if (!session || *session == *ownSession) return true;
    }
    return false;
}

std::optional<Error> checkNow(Platform& platform, const Plan& plan) {
    if (!plan.program.empty() && !programRuns(platform, plan.program))
        return Error{Fault::NotRunning, "/after", plan.program};
    return std::nullopt;
}

namespace {

constexpr std::string_view kBadLine =
    "\xc3\xfc\xc1\xee\xd0\xd0\xd3\xd0\xce\xf3\xa3\xba"; // 命令行有误：
constexpr std::string_view kUnknown = "\xce\xb4\xd6\xaa\xb5\xc4\xd1\xa1\xcf\xee"; // 未知的选项
constexpr std::string_view kRepeated = "\xd1\xa1\xcf\xee\xd6\xd8\xb8\xb4";        // 选项重复
constexpr std::string_view kBadValue = "\xc8\xa1\xd6\xb5\xce\xde\xd0\xa7";        // 取值无效
constexpr std::string_view kNotTogether =
    "\xb2\xbb\xc4\xdc\xcd\xac\xca\xb1\xca\xb9\xd3\xc3\xa3\xba"; // 不能同时使用：
constexpr std::string_view kDaysWithoutAt =
    "\xd6\xbb\xc4\xdc\xd3\xeb /at \xcd\xac\xca\xb1\xca\xb9\xd3\xc3"; // 只能与 /at 同时使用
constexpr std::string_view kNotRunning =
    "\xb3\xcc\xd0\xf2\xce\xb4\xd4\xda\xd4\xcb\xd0\xd0\xa3\xba"; // 程序未在运行：
constexpr std::string_view kInfo = "\xd0\xc5\xcf\xa2\xa3\xba";  // 信息：

// The usage, an option and what it does per entry; each description indented under its option.
struct UsageEntry {
    std::string_view option, what;
};
// clang-format off
constexpr UsageEntry kUsage[] = {
    // 倒计时，时 0-71，分、秒 0-59
    {"/countdown H:M:S", "\xb5\xb9\xbc\xc6\xca\xb1\xa3\xac\xca\xb1 0-71\xa3\xac\xb7\xd6\xa1\xa2\xc3\xeb 0-59"},
    // 每周定时，时 0-23，并开启自动关机
    {"/at H:M:S", "\xc3\xbf\xd6\xdc\xb6\xa8\xca\xb1\xa3\xac\xca\xb1 0-23\xa3\xac\xb2\xa2\xbf\xaa\xc6\xf4\xd7\xd4\xb6\xaf\xb9\xd8\xbb\xfa"},
    // 与 /at 同用，1 星期一 … 7 星期日
    {"/days 12345", "\xd3\xeb /at \xcd\xac\xd3\xc3\xa3\xac" "1 \xd0\xc7\xc6\xda\xd2\xbb \xa1\xad 7 \xd0\xc7\xc6\xda\xc8\xd5"},
    // poweroff、restart、logoff、sleep、 / hibernate、lock 或 1-6: two lines, each shown whole
    {"/action NAME", "poweroff\xa1\xa2restart\xa1\xa2logoff\xa1\xa2sleep\xa1\xa2\r\n  hibernate\xa1\xa2lock \xbb\xf2 1-6"},
    // 该程序结束时关机
    {"/after NAME.exe", "\xb8\xc3\xb3\xcc\xd0\xf2\xbd\xe1\xca\xf8\xca\xb1\xb9\xd8\xbb\xfa"},
    // 无键盘鼠标输入满 M 分钟（1-1440）时关机
    {"/idle M", "\xce\xde\xbc\xfc\xc5\xcc\xca\xf3\xb1\xea\xca\xe4\xc8\xeb\xc2\xfa M \xb7\xd6\xd6\xd3\xa3\xa8" "1-1440\xa3\xa9\xca\xb1\xb9\xd8\xbb\xfa"},
    // 网络收发低于 KB/秒满 M 分钟时关机 / KB 1-1000000，M 1-1440
    {"/network KB M", "\xcd\xf8\xc2\xe7\xca\xd5\xb7\xa2\xb5\xcd\xd3\xda KB/\xc3\xeb\xc2\xfa M \xb7\xd6\xd6\xd3\xca\xb1\xb9\xd8\xbb\xfa\r\n  KB 1-1000000\xa3\xacM 1-1440"},
    // 处理器占用低于 P% 满 M 分钟时关机 / P 1-99，M 1-1440 / 可同时使用 / 全部满足时关机
    {"/cpu P M", "\xb4\xa6\xc0\xed\xc6\xf7\xd5\xbc\xd3\xc3\xb5\xcd\xd3\xda P% \xc2\xfa M \xb7\xd6\xd6\xd3\xca\xb1\xb9\xd8\xbb\xfa\r\n  P 1-99\xa3\xacM 1-1440\r\n"
                 "  /after /idle /network /cpu \xbf\xc9\xcd\xac\xca\xb1\xca\xb9\xd3\xc3\r\n  \xc8\xab\xb2\xbf\xc2\xfa\xd7\xe3\xca\xb1\xb9\xd8\xbb\xfa"},
    // 取消一切定时
    {"/cancel", "\xc8\xa1\xcf\xfb\xd2\xbb\xc7\xd0\xb6\xa8\xca\xb1"},
    // 隐藏到通知区域
    {"/hide", "\xd2\xfe\xb2\xd8\xb5\xbd\xcd\xa8\xd6\xaa\xc7\xf8\xd3\xf2"},
    // 显示本说明
    {"/?", "\xcf\xd4\xca\xbe\xb1\xbe\xcb\xb5\xc3\xf7"},
};
// clang-format on
constexpr std::string_view kUsageHead =
    "\xd3\xc3\xb7\xa8\xa3\xbakestrune.exe [\xd1\xa1\xcf\xee]"; // 用法：kestrune.exe [选项]

} // namespace

Text usageText() {
    Text out = joinTexts({kUsageHead, "\r\n"});
    for (const UsageEntry& e : kUsage)
        out += joinTexts({e.option, "\r\n  ", e.what, "\r\n"});
    return out;
}

std::string_view infoCaption() {
    return kInfo;
}

Text errorMessage(const Error& e) {
    // By fault, in the order of Fault: the option, then what is wrong with it.
    static constexpr std::string_view kReasons[] = {kUnknown,     kRepeated,      kBadValue,
                                                    kNotTogether, kDaysWithoutAt, kNotRunning};
    return joinTexts({kBadLine, e.option, " ", kReasons[static_cast<std::size_t>(e.fault)], e.other,
                      "\r\n\r\n", usageText()});
}

bool holdsOption(const std::vector<Text>& args) {
    for (const Text& a : args)
        if (optionForm(a)) return true;
    return false;
}

bool needsMainWindow(const Plan& plan) {
    // The weekly time, the countdown and the waits live on MainWindow's page and its timer; an
    // action is chosen there. Giving up the warning and hiding need none of it.
    return plan.action || (plan.goal != Goal::None && plan.goal != Goal::Cancel);
}

Text refusalMessage(HandOver answer) {
    if (answer == HandOver::NeedsMainWindow)
        // 命令行未执行：主窗口已退出，只能使用 /cancel 和 /hide。
        return Text("\xc3\xfc\xc1\xee\xd0\xd0\xce\xb4\xd6\xb4\xd0\xd0\xa3\xba\xd6\xf7\xb4\xb0\xbf\xda\xd2\xd1"
                    "\xcd\xcb\xb3\xf6\xa3\xac\xd6\xbb\xc4\xdc\xca\xb9\xd3\xc3 /cancel \xba\xcd /hide\xa1\xa3");
    // 命令行未执行：正在运行的程序不接受它。
    return Text("\xc3\xfc\xc1\xee\xd0\xd0\xce\xb4\xd6\xb4\xd0\xd0\xa3\xba\xd5\xfd\xd4\xda\xd4\xcb\xd0\xd0\xb5\xc4"
                "\xb3\xcc\xd0\xf2\xb2\xbb\xbd\xd3\xca\xdc\xcb\xfc\xa1\xa3");
}

Start decide(const Parsed& parsed, bool hasOption, bool anotherRuns) {
    if (!hasOption) return Start::Plain;
    // get_if, not get: the program links no exception for a variant holding the other type.
    const Plan* plan = std::get_if<Plan>(&parsed);
    if (!plan) return Start::Bad;
    if (plan->help) return Start::Help;
    return anotherRuns ? Start::HandOver : Start::Apply;
}

} // namespace kestrune::command
