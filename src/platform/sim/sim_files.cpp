#include "platform/sim/sim_files.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "text/gbk.h"

namespace kestrune::sim {
namespace fs = std::filesystem;

SimFiles::SimFiles(CallLog& calls) : calls_(calls) {
    // A fresh folder of our own for the virtual drives.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (;;) {
        root_ = fs::temp_directory_path() /
                ("kestrune-sim-" + std::to_string(random()) + "-" + std::to_string(++counter));
        std::error_code ec;
        if (fs::create_directory(root_, ec)) break;
    }
}

SimFiles::~SimFiles() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

fs::path SimFiles::hostPath(const Text& windowsPath) const {
    Text path = windowsPath;
    const bool absolute =
        (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0;
    if (!absolute) {
        if (path.size() >= 2 && path[1] == ':') path = path.substr(2); // drive-relative
        // A bare file name goes where the Windows profile functions take it, the Windows folder,
        // so a settings path that lost its folder shows up as a stray file there.
        const bool bare = gbk::lastSingleByte(path, '\\') == Text::npos;
        Text base = currentDirectory_.empty() || bare ? Text("C:\\windows") : currentDirectory_;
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

void SimFiles::writeHostFile(const Text& windowsPath, const std::string& content) {
    const fs::path p = hostPath(windowsPath);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::optional<std::string> SimFiles::readHostFile(const Text& windowsPath) const {
    std::ifstream in(hostPath(windowsPath), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SimFiles::folderWritable(const Text& windowsPath) const {
    const std::size_t cut = gbk::lastSingleByte(windowsPath, '\\');
    const Text folder = cut == Text::npos ? Text() : windowsPath.substr(0, cut);
    if (readOnlyFolders.count(folder)) return false;
    return fs::is_directory(hostPath(windowsPath).parent_path());
}

std::optional<std::string> SimFiles::read(const Text& path) {
    calls_.push_back("ReadFile " + path);
    if (lockedFiles.count(path) || unreadableFiles.count(path)) return std::nullopt;
    return readHostFile(path);
}

bool SimFiles::exists(const Text& path) const {
    std::error_code ec;
    return fs::exists(hostPath(path), ec);
}

bool SimFiles::replace(const Text& path, const std::string& content) {
    calls_.push_back("ReplaceFile " + path);
    if (diskFull || readOnlyFiles.count(path) || lockedFiles.count(path)) return false;
    const fs::path target = hostPath(path);
    if (!folderWritable(path)) {
        // No temporary file can be made beside it: an existing file is written in place.
        std::error_code ec;
        if (!fs::is_regular_file(target, ec)) return false;
        calls_.push_back("WriteInPlace " + path);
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
void SimFiles::removeReplaceLeftovers(const Text& path) {
    calls_.push_back("RemoveReplaceLeftovers " + path);
}

bool SimFiles::writeRecord(const Text& path, const std::string& content) {
    calls_.push_back("WriteRecord " + path);
    if (!folderWritable(path) || diskFull || readOnlyFiles.count(path) || lockedFiles.count(path))
        return false;
    std::ofstream out(hostPath(path), std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

} // namespace kestrune::sim
