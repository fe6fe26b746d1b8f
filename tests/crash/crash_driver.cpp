// Kills a settings writer (crash_writer) with SIGKILL at random moments, over and over, and
// checks after every kill that the settings file holds, byte for byte, either what it held
// before the interrupted write or what that write makes of it; never anything else.
//
//   crash_driver --file <settings file> [options] -- <writer command...>
//
// The writer command is run once per kill with a fresh seed appended; it reports each write on
// its standard output (see crash_writer.cpp). The driver replays the same writes on its own copy
// of the file with the profile-file code to know the two acceptable contents.
//
// Options:
//   --kills N          kills during writes that change the file to make (1000)
//   --seconds S        time allowed for all of them; fewer kills by then is a failure (55)
//   --max-delay-ms D   the kill comes at a random moment up to D ms after the first write
//                      began (20)
//   --start-timeout S  seconds a writer may take to begin its first write (10)
//   --seed N           seed of the driver's own choices (random); printed for reruns
//   --expect-torn      the writer is the in-place one: succeed only if a torn file is seen
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash_ops.h"
#include "settings/profile.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point inSeconds(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

struct Options {
    std::string file;
    long kills = 1000;
    double seconds = 55;
    double maxDelayMs = 20;
    double startTimeout = 10;
    std::uint64_t seed = std::random_device{}();
    bool expectTorn = false;
    std::vector<std::string> writer;
};

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "crash_driver: %s\n", what.c_str());
    std::exit(1);
}

Options parse(int argc, char** argv) {
    Options o;
    int i = 1;
    auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc) die(std::string("missing value of ") + name);
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            o.writer.assign(argv + i + 1, argv + argc);
            break;
        }
        if (a == "--file")
            o.file = value("--file");
        else if (a == "--kills")
            o.kills = std::stol(value("--kills"));
        else if (a == "--seconds")
            o.seconds = std::stod(value("--seconds"));
        else if (a == "--max-delay-ms")
            o.maxDelayMs = std::stod(value("--max-delay-ms"));
        else if (a == "--start-timeout")
            o.startTimeout = std::stod(value("--start-timeout"));
        else if (a == "--seed")
            o.seed = std::stoull(value("--seed"));
        else if (a == "--expect-torn")
            o.expectTorn = true;
        else
            die("unknown option " + a);
    }
    if (o.file.empty() || o.writer.empty())
        die("usage: crash_driver --file F [options] -- writer...");
    return o;
}

std::optional<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        die("cannot read " + path + ": " + std::strerror(errno));
    }
    std::string s;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Removes whatever else the writers left in the file's folder (temporary files of killed
// writes) and says how many there were.
int removeLeftovers(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) die("cannot list " + dir);
    int n = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == ".." || entry == name) continue;
        if (::unlink((dir + "/" + entry).c_str()) == 0) ++n;
    }
    ::closedir(d);
    return n;
}

class Writer {
  public:
    Writer(const std::vector<std::string>& command, std::uint64_t seed) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) die("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) die("fork failed");
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            const int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0) ::dup2(null, 0);
            std::vector<std::string> args = command;
            args.push_back(std::to_string(seed));
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            std::perror("crash_driver: exec");
            ::_exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Reads what the writer said until the deadline, or until it stops writing.
    void pumpUntil(Clock::time_point deadline) {
        while (!eof_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0) return;
            pollfd p{fd_, POLLIN, 0};
            const int ms = static_cast<int>((left.count() + 999) / 1000);
            const int r = ::poll(&p, 1, ms);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                eof_ = true;
            else
                out_.append(buf, static_cast<std::size_t>(n));
        }
    }
    bool started() const { return out_.find("B ") != std::string::npos; }

    // Kills the writer and reads what it said up to its death. False if its output stays open:
    // then the process killed was only a launcher, and the real writer may go on.
    bool kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pumpUntil(Clock::now() + std::chrono::seconds(5));
        return eof_;
    }

    const std::string& output() const { return out_; }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool eof_ = false;
    std::string out_;
};

// What the writer reported: the last write it began, and whether it also ended.
struct Report {
    long lastBegun = -1;
    bool lastEnded = false;
    bool anyFailed = false;
};

Report parseReport(const std::string& out) {
    Report r;
    std::istringstream in(out.substr(0, out.rfind('\n') + 1));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        char kind = 0;
        long n = -1;
        int ok = -1;
        const int fields = std::sscanf(line.c_str(), "%c %ld %d", &kind, &n, &ok);
        if (fields >= 2 && kind == 'B') {
            r.lastBegun = n;
            r.lastEnded = false;
        } else if (fields == 3 && kind == 'E' && n == r.lastBegun) {
            r.lastEnded = true;
            r.anyFailed = r.anyFailed || ok != 1;
        }
    }
    return r;
}

std::optional<std::string> apply(const std::optional<std::string>& file, std::uint64_t seed,
                                 std::uint64_t n) {
    const kestrune::crash::Write w = kestrune::crash::writeFor(seed, n);
    auto next = kestrune::profile::writeValue(file, w.section, w.key, w.value);
    return next ? next : file;
}

std::string describe(const std::optional<std::string>& s) {
    return s ? std::to_string(s->size()) + " bytes" : std::string("no file");
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::mt19937_64 rng(o.seed);
    std::printf("crash_driver: seed %llu, %ld kills during writes wanted, writer %s\n",
                static_cast<unsigned long long>(o.seed), o.kills, o.writer[0].c_str());
    std::fflush(stdout);

    ::unlink(o.file.c_str());
    removeLeftovers(o.file);
    std::optional<std::string> current; // what the file holds: checked after every kill

    const auto start = Clock::now();
    const auto end = inSeconds(o.seconds);
    long kills = 0, duringWrite = 0, unchanging = 0, oldKept = 0, newInPlace = 0, torn = 0;
    long leftovers = 0;
    long long writesDone = 0;
    std::uniform_real_distribution<double> delayMs(0.0, o.maxDelayMs);

    // Kills go on until that many have interrupted a write that changes the file.
    while (duringWrite - unchanging < o.kills && Clock::now() < end) {
        const std::uint64_t seed = rng();
        Writer w(o.writer, seed);
        for (const auto limit = inSeconds(o.startTimeout); !w.started() && Clock::now() < limit;)
            w.pumpUntil(Clock::now() + std::chrono::milliseconds(1));
        if (!w.started()) die("the writer did not begin a write; it said: " + w.output());
        // Sleep rather than read meanwhile: woken by the writer's output, the kill would come
        // just after a report, at the edges of the writes, instead of at a random moment.
        std::this_thread::sleep_until(inSeconds(delayMs(rng) / 1000.0));
        if (!w.kill()) die("the writer's output stayed open after it was killed");
        ++kills;

        const Report r = parseReport(w.output());
        if (r.anyFailed && !o.expectTorn) die("a write reported failure");
        std::optional<std::string> before = current;
        for (long n = 0; n < r.lastBegun; ++n)
            before = apply(before, seed, static_cast<std::uint64_t>(n));
        const std::optional<std::string> after =
            apply(before, seed, static_cast<std::uint64_t>(r.lastBegun));
        writesDone += r.lastBegun + (r.lastEnded ? 1 : 0);

        const std::optional<std::string> actual = readWhole(o.file);
        bool allowed = actual == after;
        if (!r.lastEnded) {
            ++duringWrite;
            if (before == after)
                ++unchanging;
            else if (actual == after)
                ++newInPlace;
            else if (actual == before)
                ++oldKept;
            allowed = allowed || actual == before;
        }
        if (!allowed && ++torn <= 3 && !o.expectTorn) {
            std::fprintf(stderr,
                         "kill %ld, during write %ld: the file holds %s; before that write it "
                         "held %s, after it %s\n",
                         kills, r.lastBegun, describe(actual).c_str(), describe(before).c_str(),
                         describe(after).c_str());
        }
        current = actual;
        leftovers += removeLeftovers(o.file);
        if (o.expectTorn && torn > 0) break;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("crash_driver: %ld kills in %.1f s: %ld during a write that changes the file (old "
                "file kept %ld, new file in place %ld), %ld during one that changes nothing, %ld "
                "between writes; %lld writes completed; %ld temporary files left by killed "
                "writes; %ld files neither old nor new\n",
                kills, elapsed, duringWrite - unchanging, oldKept, newInPlace, unchanging,
                kills - duringWrite, writesDone, leftovers, torn);
    if (o.expectTorn) {
        if (torn == 0) die("no torn file seen: this check would not catch an unsafe write");
        std::printf("crash_driver: the in-place writer left a torn file, as it must\n");
        return 0;
    }
    if (torn > 0) die("a killed write left a file that is neither the old nor the new one");
    if (duringWrite - unchanging < o.kills)
        die("only " + std::to_string(duringWrite - unchanging) +
            " kills during writes in the time allowed");
    return 0;
}
