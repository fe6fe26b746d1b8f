// A Platform for the native crash test whose files are real POSIX files: the path is a host
// path, and replaceFile writes a temporary file beside the target, flushes it to the disk and
// renames it over the target, then flushes the folder, as the Windows one does with its own
// calls. Everything but files is left out.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files_only_platform.h"

namespace kestrune::crash {

class PosixFiles : public FilesOnlyPlatform {
  public:
    std::optional<std::string> readFile(const Text& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string content;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            content.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return content;
    }

    bool fileExists(const Text& path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    bool replaceFile(const Text& path, const std::string& content) override {
        std::string temp;
        int fd = -1;
        for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp =
                path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST) return false;
        }
        if (fd < 0) return false;
        bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
            syncFolderOf(path);
            return true;
        }
        ::unlink(temp.c_str());
        return false;
    }

    std::uint32_t currentProcessId() override { return static_cast<std::uint32_t>(::getpid()); }

  protected:
    static bool writeAll(int fd, const std::string& content) {
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    // The rename itself reaches the disk only with the folder.
    static void syncFolderOf(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }
};

// The unsafe way, kept to show that the test catches it: the file is emptied and written in
// place, a byte at a time.
class InPlaceFiles final : public PosixFiles {
  public:
    bool replaceFile(const Text& path, const std::string& content) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = true;
        for (std::size_t i = 0; ok && i < content.size(); ++i)
            ok = writeAll(fd, content.substr(i, 1));
        return ::close(fd) == 0 && ok;
    }
};

} // namespace kestrune::crash
