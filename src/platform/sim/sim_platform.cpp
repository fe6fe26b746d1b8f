#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

#include "app/program.h"
#include "icon_files.h"
#include "text/gbk.h"

namespace kestrune::sim {
namespace fs = std::filesystem;
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A flags word as Windows documents it: eight hexadecimal digits.
std::string hexWord(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

} // namespace

SimPlatform::SimPlatform() {
    // A fresh folder of our own for the virtual drives.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (;;) {
        root_ = fs::temp_directory_path() /
                ("kestrune-sim-" + std::to_string(random()) + "-" + std::to_string(++counter));
        std::error_code ec;
        if (fs::create_directory(root_, ec)) break;
    }
    processes.push_back({selfPid, "kestrune.exe"});
    setLocalTime(2026, 12, 7, 10, 0, 0);
}

SimPlatform::~SimPlatform() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

// ---- clock ----

void SimPlatform::setLocalTime(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t local =
        (daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
         hour * 3600 + minute * 60 + second) *
        1000;
    utcMs_ = local;
    if (utcOffsetMs) utcMs_ = local - utcOffsetMs(local - utcOffsetMs(local));
}

LocalTime SimPlatform::localNow() {
    const std::int64_t local = utcMs_ + (utcOffsetMs ? utcOffsetMs(utcMs_) : 0);
    const std::int64_t secs = floorDiv(local, 1000);
    const std::int64_t days = floorDiv(secs, 86400);
    const std::int64_t rem = secs - days * 86400;
    LocalTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

void SimPlatform::pump() {
    while (!posted_.empty()) {
        const ui::WindowKind kind = posted_.front();
        posted_.erase(posted_.begin());
        if (program_) program_->destroyDelivered(kind);
    }
}

void SimPlatform::deliverTick(std::pair<int, int> timer) {
    ++ticksDelivered;
    if (program_)
        program_->model().timerTick(
            ui::CtlRef(static_cast<ui::WindowKind>(timer.first), timer.second));
}

void SimPlatform::advanceMs(std::int64_t ms) {
    const std::int64_t target = monoMs_ + std::max<std::int64_t>(ms, 0);
    for (;;) {
        pump();
        if (quitCalled) break;
        // The earliest due timer; ties go to the one started first.
        std::pair<int, int> next{};
        std::int64_t when = INT64_MAX;
        for (const auto& [key, due] : timerDue) {
            const std::int64_t at = std::max(due + lateMs, monoMs_);
            if (at < when || (at == when && timerOrder_[key] < timerOrder_[next])) {
                when = at;
                next = key;
            }
        }
        if (when > target) break;
        utcMs_ += when - monoMs_;
        monoMs_ = when;
        timerDue[next] = when + timerPeriod_[next];
        deliverTick(next);
    }
    if (monoMs_ < target) {
        utcMs_ += target - monoMs_;
        monoMs_ = target;
    }
    pump();
}

void SimPlatform::stallMs(std::int64_t ms) {
    utcMs_ += ms;
    monoMs_ += ms;
}

void SimPlatform::startTimer(ui::CtlRef timer, int periodMs) {
    const std::pair<int, int> key{static_cast<int>(timer.window), timer.index};
    timerDue[key] = monoMs_ + periodMs;
    timerPeriod_[key] = periodMs;
    timerOrder_[key] = ++timerSeq_;
}

void SimPlatform::stopTimer(ui::CtlRef timer) {
    const std::pair<int, int> key{static_cast<int>(timer.window), timer.index};
    timerDue.erase(key);
    timerPeriod_.erase(key);
}

// ---- files ----

fs::path SimPlatform::hostPath(const Text& windowsPath) const {
    Text path = windowsPath;
    const bool absolute =
        (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0;
    if (!absolute) {
        if (path.size() >= 2 && path[1] == ':') path = path.substr(2); // drive-relative
        // A bare file name goes where the Windows profile functions take it, the Windows folder,
        // so a settings path that lost its folder shows up as a stray file there.
        const bool bare = gbk::lastSingleByte(path, '\\') == Text::npos;
        Text base = currentDirectory.empty() || bare ? Text("C:\\windows") : currentDirectory;
        if (base.back() != '\\') base += '\\';
        path = base + path;
    }
    // Separators are single-byte backslashes only; a trail byte 0x5C belongs to its character.
    std::string rel;
    std::size_t i = 0;
    if (path.rfind("\\\\", 0) == 0) {
        rel = "UNC/";
        i = 2;
    } else {
        rel = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))) +
              "/";
        i = 3;
    }
    while (i < path.size()) {
        const std::size_t n = gbk::charLen(path, i);
        if (n == 1 && path[i] == '\\')
            rel += '/';
        else
            rel.append(path, i, n);
        i += n;
    }
    return root_ / rel;
}

void SimPlatform::writeHostFile(const Text& windowsPath, const std::string& content) {
    const fs::path p = hostPath(windowsPath);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::optional<std::string> SimPlatform::readHostFile(const Text& windowsPath) const {
    std::ifstream in(hostPath(windowsPath), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SimPlatform::folderWritable(const Text& windowsPath) const {
    const std::size_t cut = gbk::lastSingleByte(windowsPath, '\\');
    const Text folder = cut == Text::npos ? Text() : windowsPath.substr(0, cut);
    if (readOnlyFolders.count(folder)) return false;
    return fs::is_directory(hostPath(windowsPath).parent_path());
}

std::optional<std::string> SimPlatform::readFile(const Text& path) {
    calls.push_back("ReadFile " + path);
    if (lockedFiles.count(path) || unreadableFiles.count(path)) return std::nullopt;
    return readHostFile(path);
}

bool SimPlatform::fileExists(const Text& path) {
    std::error_code ec;
    return fs::exists(hostPath(path), ec);
}

bool SimPlatform::replaceFile(const Text& path, const std::string& content) {
    calls.push_back("ReplaceFile " + path);
    if (diskFull || readOnlyFiles.count(path) || lockedFiles.count(path)) return false;
    const fs::path target = hostPath(path);
    if (!folderWritable(path)) {
        // No temporary file can be made beside it: an existing file is written in place.
        std::error_code ec;
        if (!fs::is_regular_file(target, ec)) return false;
        calls.push_back("WriteInPlace " + path);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << content;
        return static_cast<bool>(out);
    }
    const fs::path temp = target.parent_path() / ("~" + target.filename().string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    if (renameFails) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// The simulated replace never leaves its temporary file; the request is recorded.
void SimPlatform::removeReplaceLeftovers(const Text& path) {
    calls.push_back("RemoveReplaceLeftovers " + path);
}

bool SimPlatform::writeRecord(const Text& path, const std::string& content) {
    calls.push_back("WriteRecord " + path);
    if (!folderWritable(path) || diskFull || readOnlyFiles.count(path) || lockedFiles.count(path))
        return false;
    std::ofstream out(hostPath(path), std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

void SimPlatform::messageBox(const Text& text, const Text& caption) {
    messageBoxes.push_back({text, caption});
    calls.push_back("MessageBox");
    if (onMessageBox) onMessageBox(*this);
}

// ---- power ----

int SimPlatform::versionPlatformId() {
    calls.push_back("GetVersionEx");
    return platformId;
}

OsHandle SimPlatform::openProcessToken(std::uint32_t access) {
    calls.push_back("OpenProcessToken " + hex(access));
    if (tokenFails) return 0;
    ++openHandles;
    return ++nextHandle_;
}

bool SimPlatform::lookupShutdownPrivilege(std::uint64_t& luid) {
    calls.push_back("LookupPrivilegeValue SeShutdownPrivilege");
    luid = 19;
    return true;
}

void SimPlatform::adjustTokenPrivileges(OsHandle, std::uint64_t luid, std::uint32_t attributes) {
    calls.push_back("AdjustTokenPrivileges " + hex(luid) + " " + hex(attributes));
    lastError_ = errorAfterAdjust;
}

void SimPlatform::closeHandle(OsHandle) {
    --openHandles;
}

bool SimPlatform::exitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
    calls.push_back("ExitWindowsEx " + hex(flags) + " " + hexWord(reason));
    return !powerCallFails;
}

// As the call is made: hibernate, force, wake events disabled (always 0).
bool SimPlatform::setSuspendState(bool hibernate, bool force) {
    calls.push_back(std::string("SetSuspendState ") + (hibernate ? "1" : "0") + " " +
                    (force ? "1" : "0") + " 0");
    return !powerCallFails;
}

// As the call is made: ES_CONTINUOUS | ES_SYSTEM_REQUIRED, or ES_CONTINUOUS alone.
void SimPlatform::keepSystemAwake(bool on) {
    calls.push_back(on ? "SetThreadExecutionState 80000001" : "SetThreadExecutionState 80000000");
    keptAwake = on;
}

// ---- processes ----

std::uint32_t SimPlatform::startProcess(const Text& exe, const Text& windowTitle,
                                        std::optional<std::uint32_t> session) {
    std::uint32_t pid = 5000;
    for (const auto& p : processes)
        pid = std::max(pid, p.pid + 1);
    processes.push_back({pid, exe, true, session});
    if (!windowTitle.empty()) windows.push_back({windowTitle, pid});
    return pid;
}

bool SimPlatform::processAlive(std::uint32_t pid) const {
    return std::any_of(processes.begin(), processes.end(),
                       [&](const FakeProcess& p) { return p.pid == pid && p.alive; });
}

OsHandle SimPlatform::findWindowByTitle(const Text& title) {
    calls.push_back("FindWindow " + title);
    // The program's own top-level windows are found like any other.
    if (program_) {
        for (int k = 0; k < ui::kWindowKinds; ++k) {
            const auto kind = static_cast<ui::WindowKind>(k);
            if (program_->model().alive(kind) && program_->model().windowCaption(kind) == title)
                return 0x10000 + static_cast<OsHandle>(selfPid);
        }
    }
    for (const FakeWindow& w : windows)
        if (w.title == title && processAlive(w.pid)) return 0x10000 + static_cast<OsHandle>(w.pid);
    return 0;
}

std::uint32_t SimPlatform::windowProcessId(OsHandle window) {
    return static_cast<std::uint32_t>(window - 0x10000);
}

std::optional<std::vector<ProcessEntry>> SimPlatform::processSnapshot() {
    calls.push_back("CreateToolhelp32Snapshot");
    if (snapshotFails) return std::nullopt;
    std::vector<ProcessEntry> out;
    for (const FakeProcess& p : processes)
        if (p.alive) out.push_back({p.pid, p.exeFile});
    return out;
}

// This program runs in session 1.
std::optional<std::uint32_t> SimPlatform::processSessionId(std::uint32_t pid) {
    calls.push_back("ProcessIdToSessionId " + hex(pid));
    if (pid == selfPid) return 1;
    for (const FakeProcess& p : processes)
        if (p.pid == pid && p.alive) return p.session;
    return std::nullopt;
}

OsHandle SimPlatform::openProcessForTerminate(std::uint32_t pid) {
    calls.push_back("OpenProcess " + hex(pid));
    if (!processAlive(pid)) return 0;
    ++openHandles;
    return 0x20000 + static_cast<OsHandle>(pid);
}

bool SimPlatform::terminateProcess(OsHandle process, std::uint32_t exitCode) {
    const auto pid = static_cast<std::uint32_t>(process - 0x20000);
    calls.push_back("TerminateProcess " + hex(pid) + " " + hex(exitCode));
    for (FakeProcess& p : processes)
        if (p.pid == pid && p.alive) {
            p.alive = false;
            return true;
        }
    return false;
}

std::vector<std::string> SimPlatform::callsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

// ---- window system ----

bool SimPlatform::createWindow(ui::WindowKind kind) {
    calls.push_back(std::string("CreateWindow ") + std::string(ui::windowDef(kind).name));
    return !windowCreationFails;
}

void SimPlatform::destroyWindow(ui::WindowKind kind) {
    calls.push_back(std::string("DestroyWindow ") + std::string(ui::windowDef(kind).name));
}

void SimPlatform::activateWindow(ui::WindowKind) {
    ++activations;
}

// As the resource compiler stores an .ico: a group directory whose 14-byte entries name the
// images 1, 2, ... in the file's order, each image a resource of its own. An entry pointing
// outside the file names an image that is not there.
ui::IconImages SimPlatform::trayIcon() {
    if (trayIco.empty()) {
        std::ifstream f(test::kTrayIconFile, std::ios::binary);
        trayIco.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes; i-- > 0;)
            v = v << 8 | (at + i < trayIco.size() ? trayIco[at + i] : 0);
        return v;
    };
    const std::size_t count = trayIco.size() < 6 ? 0 : le(4, 2);
    trayGroup_.assign(trayIco.begin(), trayIco.begin() + std::min<std::size_t>(6, trayIco.size()));
    trayImages_.clear();
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= trayIco.size(); ++i) {
        const std::size_t e = 6 + 16 * i;
        trayGroup_.insert(trayGroup_.end(), trayIco.begin() + e, trayIco.begin() + e + 12);
        trayGroup_.push_back(static_cast<std::uint8_t>(i + 1));
        trayGroup_.push_back(static_cast<std::uint8_t>((i + 1) >> 8));
        const std::size_t size = le(e + 8, 4), offset = le(e + 12, 4);
        if (offset <= trayIco.size() && size <= trayIco.size() - offset)
            trayImages_.emplace_back(trayIco.begin() + offset, trayIco.begin() + offset + size);
        else
            trayImages_.emplace_back();
    }
    return ui::IconImages(trayGroup_, [this](unsigned id) -> std::span<const std::uint8_t> {
        if (id == 0 || id > trayImages_.size()) return {};
        return trayImages_[id - 1];
    });
}

OsHandle SimPlatform::createIcon(const std::uint8_t* image, std::size_t size, int width,
                                 int height) {
    int imageWidth = 0;
    if (image && size >= 8)
        imageWidth = image[4] | image[5] << 8 | image[6] << 16 | image[7] << 24;
    iconRequests.push_back({width, height, imageWidth});
    if (iconCreationFails) return 0;
    const OsHandle h = ++nextHandle_;
    liveIcons.insert(h);
    return h;
}

void SimPlatform::destroyIcon(OsHandle icon) {
    liveIcons.erase(icon);
}

bool SimPlatform::notifyIcon(ui::TrayOp op, ui::WindowKind, OsHandle, const char* tip) {
    trayCalls.push_back({op, tip});
    return true;
}

bool SimPlatform::registerHotKey(ui::WindowKind, int id, unsigned modifiers, unsigned vk) {
    calls.push_back("RegisterHotKey " + hex(static_cast<std::uint64_t>(id)) + " " + hex(modifiers) +
                    " " + hex(vk));
    if (hotkeyRefused) return false;
    hotkeys[id] = vk;
    return true;
}

void SimPlatform::setSessionEndBlockReason(ui::WindowKind kind, const char* reason) {
    const std::string window = std::to_string(static_cast<int>(kind));
    calls.push_back(reason ? "ShutdownBlockReasonCreate " + window + " " + reason
                           : "ShutdownBlockReasonDestroy " + window);
}

void SimPlatform::sendToLabel(ui::CtlRef label, std::intptr_t a, std::intptr_t b) {
    if (program_) program_->labelFeedback(label, a, b);
}

} // namespace kestrune::sim
