// One copy of the program per session: a second start hands over to the running copy and ends.
#pragma once

#include <windows.h>

namespace kestrune::win32 {

// The session's name of the running copy: Local\, so each signed-in user runs a copy of their
// own and a copy in another session never answers for this one.
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\Kestrune.Running";

class SingleInstance {
  public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another copy held the name first.
    bool anotherRuns() const { return anotherRuns_; }

  private:
    HANDLE mutex_ = nullptr;
    bool anotherRuns_ = false;
};

// Asks the running copy to bring its MainWindow forward, letting it take the foreground that this
// start was given. Waits up to waitMs for a copy that is still starting to show its window; false
// when none answered.
bool bringRunningCopyForward(DWORD waitMs);

} // namespace kestrune::win32
