// A deterministic, headless platform: a virtual clock that tests set and fast-forward, timers
// delivered in order, virtual drives in a temporary folder, fake processes and windows, and a
// record of everything the program asked of the operating system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/frontend.h"

namespace kestrune {
class Program;
}

namespace kestrune::sim {

struct FakeProcess {
    std::uint32_t pid;
    Text exeFile;
    bool alive = true;
    std::optional<std::uint32_t> session = 1; // nullopt: the session cannot be told
};

struct FakeWindow {
    Text title;
    std::uint32_t pid;
};

struct TrayCall {
    ui::TrayOp op;
    Text tip;
};

struct MessageBoxCall {
    Text text;
    Text caption;
};

class SimPlatform : public Platform, public ui::Frontend {
  public:
    SimPlatform();
    ~SimPlatform() override;
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    void attach(Program* program) { program_ = program; }

    // --- The clock ---
    void setLocalTime(int year, int month, int day, int hour, int minute, int second);
    // Moves the wall clock only, as a user setting the clock does.
    void jumpWallClock(std::int64_t ms) { utcMs_ += ms; }
    // Local offset from UTC as a function of UTC time (for daylight-saving rules).
    std::function<std::int64_t(std::int64_t utcMs)> utcOffsetMs;
    // Runs the event loop for this long: posted requests first, then due timer ticks in order.
    void advanceMs(std::int64_t ms);
    void advance(double seconds) { advanceMs(static_cast<std::int64_t>(seconds * 1000.0)); }
    // Both clocks move on, but nothing is delivered: a stalled program, or a computer asleep.
    // Overdue timers then tick once each (late ticks are coalesced).
    void stallMs(std::int64_t ms);
    // Every tick comes this much after it is due (the next is due a period after it came).
    std::int64_t lateMs = 0;
    std::int64_t utcMs() const { return utcMs_; }
    // Delivers posted requests only.
    void pump();

    // --- What the program asked for ---
    std::vector<std::string> calls; // OS requests, in order: "ExitWindowsEx 12 0", ...
    std::vector<std::string> callsStartingWith(std::string_view prefix) const;
    std::vector<TrayCall> trayCalls;
    std::vector<MessageBoxCall> messageBoxes;
    std::function<void(SimPlatform&)> onMessageBox; // runs while the box is shown
    bool quitCalled = false;
    std::uint64_t ticksDelivered = 0;

    // --- Configuration of the fake system ---
    Text module = "D:\\Tools\\Clock\\kestrune.exe";
    Text currentDirectory;
    int platformId = 2;
    bool tokenFails = false;
    std::uint32_t errorAfterAdjust = 0;
    bool hotkeyRefused = false;
    bool iconCreationFails = false;
    int iconSize = 16; // the notification area's icon size at the display's scale
    // The notification area's icon as an .ico file (res/tray.ico unless set before it is
    // first shown); handed to the program as a resource group, as Windows holds it.
    std::vector<std::uint8_t> trayIco;
    std::uint32_t selfPid = 4242;
    std::vector<FakeProcess> processes;
    std::vector<FakeWindow> windows;
    bool snapshotFails = false;
    bool powerCallFails = false; // ExitWindowsEx and SetSuspendState refuse
    bool keptAwake = false;      // the last keepSystemAwake request
    // File faults.
    bool renameFails = false;
    bool diskFull = false;
    std::set<Text> readOnlyFiles;   // Windows paths
    std::set<Text> readOnlyFolders; // Windows paths without a trailing backslash
    std::set<Text> lockedFiles;     // opened without sharing by another program
    std::set<Text> unreadableFiles; // there, but reading them fails

    // Virtual drives: a Windows path and where it lives on this machine.
    std::filesystem::path hostPath(const Text& windowsPath) const;
    const std::filesystem::path& root() const { return root_; }
    void writeHostFile(const Text& windowsPath, const std::string& content);
    std::optional<std::string> readHostFile(const Text& windowsPath) const;
    std::uint32_t startProcess(const Text& exe, const Text& windowTitle = {},
                               std::optional<std::uint32_t> session = 1);
    bool processAlive(std::uint32_t pid) const;

    // Registered hotkeys: identifier -> virtual key.
    std::map<int, unsigned> hotkeys;
    std::map<std::pair<int, int>, std::int64_t> timerDue; // (window, control) -> due ms

    // --- Platform ---
    LocalTime localNow() override;
    std::int64_t monotonicMs() override { return monoMs_; }
    Text modulePath() override { return module; }
    void setCurrentDirectory(const Text& dir) override { currentDirectory = dir; }
    std::optional<std::string> readFile(const Text& path) override;
    bool fileExists(const Text& path) override;
    bool replaceFile(const Text& path, const std::string& content) override;
    void removeReplaceLeftovers(const Text& path) override;
    bool writeRecord(const Text& path, const std::string& content) override;
    void messageBox(const Text& text, const Text& caption) override;
    int versionPlatformId() override;
    OsHandle openProcessToken(std::uint32_t access) override;
    bool lookupShutdownPrivilege(std::uint64_t& luid) override;
    void adjustTokenPrivileges(OsHandle token, std::uint64_t luid,
                               std::uint32_t attributes) override;
    std::uint32_t lastError() override { return lastError_; }
    void closeHandle(OsHandle h) override;
    bool exitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
    bool setSuspendState(bool hibernate, bool force) override;
    void keepSystemAwake(bool on) override;
    std::uint32_t currentProcessId() override { return selfPid; }
    OsHandle findWindowByTitle(const Text& title) override;
    std::uint32_t windowProcessId(OsHandle window) override;
    std::optional<std::vector<ProcessEntry>> processSnapshot() override;
    std::optional<std::uint32_t> processSessionId(std::uint32_t pid) override;
    OsHandle openProcessForTerminate(std::uint32_t pid) override;
    bool terminateProcess(OsHandle process, std::uint32_t exitCode) override;

    // --- Frontend ---
    int screenWidth() override { return 1280; }
    int screenHeight() override { return 800; }
    int smallIconSize() override { return iconSize; }
    ui::IconImages trayIcon() override;
    bool createWindow(ui::WindowKind kind) override;
    void destroyWindow(ui::WindowKind kind) override;
    void showWindow(ui::WindowKind, bool) override {}
    void applyPlacement(ui::WindowKind) override {}
    void activateWindow(ui::WindowKind kind) override;
    void windowCaptionChanged(ui::WindowKind) override {}
    void controlChanged(ui::CtlRef, ui::Prop) override {}
    void focusAndSelectAll(ui::CtlRef edit) override { focus = edit; }
    void startTimer(ui::CtlRef timer, int periodMs) override;
    void stopTimer(ui::CtlRef timer) override;
    void postDestroy(ui::WindowKind kind) override { posted_.push_back(kind); }
    void quit() override { quitCalled = true; }
    OsHandle createIcon(const std::uint8_t* image, std::size_t size, int width,
                        int height) override;
    void destroyIcon(OsHandle icon) override;
    bool notifyIcon(ui::TrayOp op, ui::WindowKind kind, OsHandle icon, const char* tip) override;
    bool registerHotKey(ui::WindowKind kind, int id, unsigned modifiers, unsigned vk) override;
    void setSessionEndBlockReason(ui::WindowKind kind, const char* reason) override;
    void sendToLabel(ui::CtlRef label, std::intptr_t a, std::intptr_t b) override;

    bool windowCreationFails = false;
    std::optional<ui::CtlRef> focus;
    int activations = 0;
    std::set<OsHandle> liveIcons;
    int openHandles = 0; // tokens and processes opened and not yet closed
    struct IconRequest {
        int width, height;
        int imageWidth; // of the image the icon was made from, by its bitmap header
    };
    std::vector<IconRequest> iconRequests;

  private:
    std::vector<std::uint8_t> trayGroup_;
    std::vector<std::vector<std::uint8_t>> trayImages_;
    bool folderWritable(const Text& windowsPath) const;
    void deliverTick(std::pair<int, int> timer);

    Program* program_ = nullptr;
    std::filesystem::path root_;
    std::int64_t utcMs_ = 0;
    std::int64_t monoMs_ = 1'000'000;
    std::uint32_t lastError_ = 0;
    std::vector<ui::WindowKind> posted_;
    std::int64_t timerSeq_ = 0;
    std::map<std::pair<int, int>, std::int64_t> timerOrder_;
    std::map<std::pair<int, int>, int> timerPeriod_;
    OsHandle nextHandle_ = 0x100;
};

} // namespace kestrune::sim
