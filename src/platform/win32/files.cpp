#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"

namespace kestrune::win32 {
namespace {

class FileHandle {
  public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (ok()) CloseHandle(h_);
    }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    bool close() {
        const bool closed = ok() && CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE h_;
};

bool writeAll(HANDLE h, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t chunk = std::min<std::size_t>(content.size() - done, 1u << 30);
        DWORD written = 0;
        if (!WriteFile(h, content.data() + done, static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

Text Win32Platform::modulePath() {
    // Paths may be longer than MAX_PATH; grow until the name fits with room to spare.
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size() - 1) {
            buf.resize(n);
            return narrowPath(buf);
        }
        if (buf.size() >= 32768u * 2) return {};
        buf.resize(buf.size() * 2);
    }
}

void Win32Platform::setCurrentDirectory(const Text& dir) {
    SetCurrentDirectoryW(widenPath(dir).c_str());
}

std::optional<std::string> Win32Platform::readFile(const Text& path) {
    FileHandle f(CreateFileW(widenPath(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.ok()) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<DWORD>::max())
        return std::nullopt;
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        if (!ReadFile(f.get(), content.data() + done, static_cast<DWORD>(content.size() - done),
                      &got, nullptr))
            return std::nullopt;
        if (got == 0) break; // the file shrank meanwhile
        done += got;
    }
    content.resize(done);
    return content;
}

bool Win32Platform::fileExists(const Text& path) {
    return GetFileAttributesW(widenPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32Platform::writeRecord(const Text& path, const std::string& content) {
    FileHandle f(CreateFileW(widenPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f.ok()) return false;
    const bool written = writeAll(f.get(), content);
    return f.close() && written;
}

namespace {

// The rename over close.ini fails while another program has it open, even one that shares
// deleting: a virus scanner or an indexer looking at the file just written, an editor reading
// it. Such holds last milliseconds, so the rename is tried again for a moment (at most 100 ms)
// before the save is given up; a longer hold still fails the save, and the old file stays.
constexpr int kRenameRetries = 4;
constexpr DWORD kRenameRetryMs = 25;

bool renameOver(const std::wstring& from, const std::wstring& to) {
    for (int retry = 0;; ++retry) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            retry == kRenameRetries)
            return false;
        Sleep(kRenameRetryMs);
    }
}

} // namespace

// A temporary file beside the target, flushed to the disk, then renamed over it: a crash or a
// power loss leaves either the old file or the new one, never a torn one.
bool Win32Platform::replaceFile(const Text& path, const std::string& content) {
    const std::wstring target = widenPath(path);
    if (target.empty()) return false;
    // A read-only file is left as it is. Windows will not rename over it anyway, but Wine does,
    // so the attribute is asked first.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(attempt) + L".tmp";
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    FileHandle f(h);
    if (!f.ok()) return false;
    const bool written = writeAll(f.get(), content) && FlushFileBuffers(f.get());
    const bool closed = f.close();
    if (written && closed && renameOver(temp, target)) return true;
    DeleteFileW(temp.c_str());
    return false;
}

} // namespace kestrune::win32
