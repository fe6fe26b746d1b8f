// Writes settings through writeSetting, the way the program's save does, until it is killed.
// Before and after each write it tells the driver on standard output, so the driver knows which
// write a kill interrupted:
//
//   crash_writer <path> <seed>               B <n>, then E <n> <1|0>, for n = 0, 1, 2 ...
//   crash_writer --in-place <path> <seed>    the same over a file written in place (native only;
//                                            shows that the driver catches a torn file)
//   crash_writer --save <path> <section> <key> <value>
//                                            one write; exit code 0 when it reports success
//
// On Windows the files go through the real Win32 platform (temporary file, FlushFileBuffers,
// MoveFileExW); the arguments come in as UTF-16 and are taken to GBK, as the program's texts are.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "crash_ops.h"
#include "settings/settings_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#else
#include "posix_files.h"
#endif

namespace {

int usage() {
    std::fputs("usage: crash_writer [--in-place] <path> <seed>\n"
               "       crash_writer --save <path> <section> <key> <value>\n",
               stderr);
    return 2;
}

void say(const char* what, unsigned long long n, int ok = -1) {
    if (ok < 0)
        std::printf("%s %llu\n", what, n);
    else
        std::printf("%s %llu %d\n", what, n, ok);
    std::fflush(stdout);
}

int run(const std::vector<std::string>& args) {
    bool inPlace = false;
    std::size_t at = 0;
    if (!args.empty() && args[0] == "--save") {
        if (args.size() != 5) return usage();
#ifdef _WIN32
        kestrune::win32::Win32Platform platform;
#else
        kestrune::crash::PosixFiles platform;
#endif
        return kestrune::writeSetting(platform, args[1], args[2], args[3], args[4]) ? 0 : 1;
    }
    if (!args.empty() && args[0] == "--in-place") {
        inPlace = true;
        at = 1;
    }
    if (args.size() != at + 2) return usage();
    const std::string& path = args[at];
    const unsigned long long seed = std::strtoull(args[at + 1].c_str(), nullptr, 10);

    std::unique_ptr<kestrune::Platform> platform;
#ifdef _WIN32
    if (inPlace) return usage();
    platform = std::make_unique<kestrune::win32::Win32Platform>();
#else
    if (inPlace)
        platform = std::make_unique<kestrune::crash::InPlaceFiles>();
    else
        platform = std::make_unique<kestrune::crash::PosixFiles>();
#endif
    for (unsigned long long n = 0;; ++n) {
        const kestrune::crash::Write w = kestrune::crash::writeFor(seed, n);
        say("B", n);
        const bool ok = kestrune::writeSetting(*platform, path, w.section, w.key, w.value);
        say("E", n, ok ? 1 : 0);
    }
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(kestrune::win32::narrow(argv[i]));
    return run(args);
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
