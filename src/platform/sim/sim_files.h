// The simulated file system: Windows paths on virtual drives kept in a temporary folder of this
// machine, and the faults a test can make a file or folder show.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_calls.h"

namespace kestrune::sim {

class SimFiles {
  public:
    explicit SimFiles(CallLog& calls);
    ~SimFiles();
    SimFiles(const SimFiles&) = delete;
    SimFiles& operator=(const SimFiles&) = delete;

    // Where a Windows path lives on this machine.
    std::filesystem::path hostPath(const Text& windowsPath) const;
    const std::filesystem::path& root() const { return root_; }
    void writeHostFile(const Text& windowsPath, const std::string& content);
    std::optional<std::string> readHostFile(const Text& windowsPath) const;

    // Relative paths resolve against it.
    void setCurrentDirectory(const Text& dir) { currentDirectory_ = dir; }
    // Faults.
    bool renameFails = false;
    bool diskFull = false;
    std::set<Text> readOnlyFiles;   // Windows paths
    std::set<Text> readOnlyFolders; // Windows paths without a trailing backslash
    std::set<Text> lockedFiles;     // opened without sharing by another program
    std::set<Text> unreadableFiles; // there, but reading them fails

    // As the program asks.
    std::optional<std::string> read(const Text& path);
    bool exists(const Text& path) const;
    bool replace(const Text& path, const std::string& content);
    void removeReplaceLeftovers(const Text& path);
    bool writeRecord(const Text& path, const std::string& content);

  private:
    bool folderWritable(const Text& windowsPath) const;

    CallLog& calls_;
    std::filesystem::path root_;
    Text currentDirectory_;
};

} // namespace kestrune::sim
