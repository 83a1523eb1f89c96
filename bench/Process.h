#pragma once
// Whole-process helpers for the benchmarks: spawning the app or the bare SDL
// program with a mark pipe (VP_MARK_FD), waiting for a mark, reading a
// process's CPU time, and an Xvfb display when there is none.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

// The app under test: the one built here, or another build named by
// VP_BENCH_APP (to set one build's figures beside another's).
inline std::string AppBinary() {
    const char* other = std::getenv("VP_BENCH_APP");
    return other && *other ? other : VP_APP_BINARY;
}

struct Child {
    pid_t pid = -1;
    int marks = -1;  // read end of the mark pipe
    Clock::time_point started;
    std::string buffer;

    // Milliseconds from the spawn until a mark line equal to `line`; -1 on
    // time-out or when the child ended first.
    double WaitMark(const std::string& line, double timeoutSeconds = 30) {
        auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(timeoutSeconds));
        for (;;) {
            size_t nl;
            while ((nl = buffer.find('\n')) != std::string::npos) {
                std::string got = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                if (got == line)
                    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return -1;
            pollfd p{marks, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return -1;
            char buf[256];
            ssize_t n = ::read(marks, buf, sizeof buf);
            if (n <= 0) return -1;
            // Stamp as soon as the bytes are read, before any parsing.
            buffer.append(buf, size_t(n));
        }
    }

    // User plus system CPU seconds so far, every thread included.
    double CpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        auto close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stol(field);
        return double(ticks) / double(::sysconf(_SC_CLK_TCK));
    }

    // SIGKILL by default; an X server gets SIGTERM, so that it removes its
    // socket and lock file.
    void Kill(int signal = SIGKILL) {
        if (pid > 0) {
            ::kill(pid, signal);
            ::waitpid(pid, nullptr, 0);
        }
        if (marks >= 0) ::close(marks);
        pid = -1;
        marks = -1;
    }
};

// The bare program's renderer argument matching what the app picks for a
// window here: SDL's software renderer when there is no GPU device (as in
// SdlBackend), else the default.
inline std::string BareRenderer() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return "default";
    }
    return std::filesystem::exists("/dev/nvidiactl", ec) ? "default" : "software";
}

// Starts `args` with VP_MARK_FD set to a pipe; stdout and stderr go to /dev/null.
inline Child Spawn(std::vector<std::string> args) {
    Child c;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return c;
    // Above the descriptor the child gets, so that dup2 really copies it.
    int w = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    fds[1] = w;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The write end is dup'ed to descriptor 3, which the child inherits.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VP_MARK_FD=", 0) != 0) env.emplace_back(*e);
    env.emplace_back("VP_MARK_FD=3");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    c.started = Clock::now();
    int rc = posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        c.pid = -1;
        return c;
    }
    c.marks = fds[0];
    return c;
}

// A whole run of `args` (in `cwd` when given) to its end: wall time, the
// child's peak resident memory and its exit status.
struct Run {
    double ms = -1;
    double peakMb = -1;
    int status = -1;
    bool ok() const { return ms >= 0 && status == 0; }
};

inline Run RunToExit(std::vector<std::string> args, const std::string& cwd = {}) {
    Run r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    auto t0 = Clock::now();
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    // The peak is the new image's high-water mark, read while it runs (the
    // exit's rusage would also count the spawning process's memory, which
    // an exec keeps in the figure). Sampled every 2 ms; it only grows.
    int status = 0;
    double hwmKb = 0;
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    for (;;) {
        pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0) return r;
        std::ifstream in(statusFile);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmHWM:", 0) == 0) hwmKb = std::max(hwmKb, std::atof(line.c_str() + 6));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.peakMb = hwmKb / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Fills `dataDir` with a family that went through the first start (the
// tutorial, the consent step and the profile form), so that the app opens on
// the main menu. Runs the app headless with a script; false when it failed.
inline bool ReturningFamily(const std::string& appBinary, const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    const std::string script = dataDir + "/../first_start_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(script) << "wait 5\ntap @TutorialNextButton\nwait 1.3\ntap @TutorialNextButton\nwait 1.4\n"
                             "tap @LetsStartButton\nwait 0.5\ntap @AcceptToggle\ntap @ConfirmButton\nwait 0.3\n"
                             "tap @NameField\ntype Mia\ntap @SaveButton\nwait 1\nexpect-active @PlayButton\n";
    Child c = Spawn({appBinary, "--headless", "--network", "offline", "--set", "random_seed=7", "--data-dir", dataDir,
                     "--script", script});
    int status = -1;
    if (c.pid > 0) ::waitpid(c.pid, &status, 0);
    c.pid = -1;
    c.Kill();
    std::filesystem::remove(script);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline double Min(std::vector<double> v) {
    double m = -1;
    for (double x : v)
        if (x >= 0 && (m < 0 || x < m)) m = x;
    return m;
}

inline double Max(std::vector<double> v) {
    double m = -1;
    for (double x : v) m = std::max(m, x);
    return m;
}

inline double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A display for window benchmarks: the given one, or an Xvfb started here
// (and ended at exit). False when neither works.
inline bool EnsureDisplay() {
    static int state = 0;  // 0 unknown, 1 yes, -1 no
    if (state) return state > 0;
    if (const char* d = std::getenv("DISPLAY"); d && *d) return (state = 1) > 0;
    for (int n = 90; n < 120; ++n) {
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(sock) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        std::string disp = ":" + std::to_string(n);
        std::vector<std::string> args{"/usr/bin/Xvfb", disp, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
        static Child xvfb;
        xvfb = Spawn(args);
        if (xvfb.pid < 0) break;
        for (int i = 0; i < 100 && !std::filesystem::exists(sock); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(sock)) {
            xvfb.Kill(SIGTERM);
            continue;
        }
        ::setenv("DISPLAY", disp.c_str(), 1);
        std::atexit([] { xvfb.Kill(SIGTERM); });
        return (state = 1) > 0;
    }
    state = -1;
    return false;
}

}  // namespace bench
