// Applies profile-file reads and writes to files, one case after another, and prints what each
// step gave. Built against our profile code, or with USE_WINDOWS_PROFILE against the Windows
// profile functions, so that the two can be run on the same steps and compared.
//
//   profiletool <directory> [script]      (the script comes from stdin without a file)
//
// Script lines, fields separated by tabs, bytes escaped as \xHH, \\, \t, \r or \n:
//   N                          a new case without a file
//   F <bytes>                  a new case whose file holds the bytes
//   R <section> <key> <def>    read; prints "R <value>"
//   W <section> <key> <value>  write; prints "W <1|0> <file bytes, or - when there is none>"
//   X                          let the profile functions rewrite the file as they store it
//                              (Windows variant only); prints "X <file bytes>"
// Each case starts by printing "C <number>" and works on <directory>/case<number>.ini.
// Reads and writes go through the same steps as the program's own settings operations.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef USE_WINDOWS_PROFILE
#include <windows.h>
#else
#include "platform/files_only_platform.h"
#include "settings/settings_file.h"
#endif

namespace {

std::string unescape(std::string_view s) {
    auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'x' && i + 2 < s.size()) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        }
    }
    return out;
}

std::string escape(std::string_view s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(unescape(line.substr(start, tab - start)));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool putFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

#ifdef USE_WINDOWS_PROFILE

const char* skipLeadingControl(const std::string& s) {
    const char* p = s.c_str();
    while (*p && static_cast<unsigned char>(*p) <= 0x20)
        ++p;
    return p;
}

// The read as the program would make it on Windows: leading bytes up to 0x20 skipped, nothing
// looked up when a name is then empty, an empty default passed as none, the result the buffer's
// bytes up to the first zero. The buffer starts zeroed because Wine leaves its last byte
// unwritten when a double-byte character does not fit.
std::string read(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& def) {
    const char* s = skipLeadingControl(section);
    const char* k = skipLeadingControl(key);
    if (!*s || !*k) return {};
    std::vector<char> buffer(10240, '\0');
    GetPrivateProfileStringA(s, k, def.empty() ? nullptr : def.c_str(), buffer.data(),
                             static_cast<DWORD>(buffer.size()), path.c_str());
    return std::string(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\0'));
}

bool write(const std::string& path, const std::string& section, const std::string& key,
           const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) !=
           0;
}

// A key written into a scratch section that is then deleted makes the profile functions store
// the file again, without changing what it says.
void rewrite(const std::string& path) {
    WritePrivateProfileStringA("kestrune profiletool scratch", "k", "v", path.c_str());
    WritePrivateProfileStringA("kestrune profiletool scratch", nullptr, nullptr, path.c_str());
}

// A bare file name would name a file in the Windows folder.
std::string fullPath(const std::string& path) {
    char buffer[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(buffer, n) : path;
}

#else

// Files as they are on disk; the rest of the platform is never asked for.
class FilePlatform final : public kestrune::FilesOnlyPlatform {
  public:
    std::optional<std::string> readFile(const kestrune::Text& path) override {
        return fileBytes(path);
    }
    bool replaceFile(const kestrune::Text& path, const std::string& content) override {
        return putFile(path, content);
    }
};

FilePlatform platform;

std::string read(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& def) {
    return kestrune::readSetting(platform, path, section, key, def);
}

bool write(const std::string& path, const std::string& section, const std::string& key,
           const std::string& value) {
    return kestrune::writeSetting(platform, path, section, key, value);
}

void rewrite(const std::string&) {}

std::string fullPath(const std::string& path) {
    return path;
}

#endif

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: profiletool <directory> [script]\n";
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // the output is compared byte for byte across builds
#endif
    const std::string directory = argv[1];
    std::ifstream scriptFile;
    if (argc == 3) {
        scriptFile.open(argv[2], std::ios::binary);
        if (!scriptFile) {
            std::cerr << "profiletool: cannot open " << argv[2] << "\n";
            return 2;
        }
    }
    std::istream& script = argc == 3 ? scriptFile : std::cin;

    int caseNumber = 0;
    std::string path;
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fields(line);
        const std::string& op = f[0];
        if (op == "N" || op == "F") {
            path =
                fullPath(directory + kSeparator + "case" + std::to_string(++caseNumber) + ".ini");
            std::remove(path.c_str());
            if (op == "F" && !putFile(path, f.size() > 1 ? f[1] : "")) {
                std::cerr << "profiletool: cannot write " << path << "\n";
                return 1;
            }
            std::cout << "C\t" << caseNumber << "\n";
        } else if (path.empty()) {
            std::cerr << "profiletool: a case must start with N or F\n";
            return 2;
        } else if (op == "R" && f.size() == 4) {
            std::cout << "R\t" << escape(read(path, f[1], f[2], f[3])) << "\n";
        } else if (op == "W" && f.size() == 4) {
            const bool ok = write(path, f[1], f[2], f[3]);
            const std::optional<std::string> bytes = fileBytes(path);
            std::cout << "W\t" << (ok ? 1 : 0) << "\t" << (bytes ? escape(*bytes) : "-") << "\n";
        } else if (op == "X") {
            rewrite(path);
            const std::optional<std::string> bytes = fileBytes(path);
            std::cout << "X\t" << (bytes ? escape(*bytes) : "-") << "\n";
        } else {
            std::cerr << "profiletool: bad line: " << line << "\n";
            return 2;
        }
    }
    return 0;
}
