// One process per data dir, with two real processes: while the app runs
// (a script), every second process on its data dir says so, exits 1, and
// leaves the first one's files alone; once the first is gone the next start
// runs and does its clean-up.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int rc = -1;
    std::string out;
};

CliRun Cli(const std::string& args) {
    const std::string cmd = std::string("'") + VP_BINARY + "' " + args + " 2>&1";
    CliRun r;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) r.out += buf;
        const int st = pclose(f);
        r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return r;
}

TEST(DataDirLock, ASecondProcessSaysTheDataDirIsInUseAndTouchesNothing) {
    const fs::path root = fs::temp_directory_path() / ("vp_lock_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    const fs::path data = root / "data";
    std::ofstream(root / "hold.txt") << "wait-scene NoSuchScene 120\n";
    std::ofstream(root / "quick.txt") << "frames 2\n";

    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(VP_BINARY, VP_BINARY, "--headless", "--network", "offline", "--data-dir", data.c_str(), "--cache-dir",
                (root / "cache").c_str(), "--out", (root / "out").c_str(), "--script", (root / "hold.txt").c_str(),
                (char*)nullptr);
        ::_exit(127);
    }
    // The preference store opens only after the lock is taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(data / "prefs.db") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(data / "prefs.db"));
    // A download of the first process in flight.
    fs::create_directories(data / "Photos");
    const fs::path inFlight = data / "Photos" / "Cat_1.jpg.part.Ab12Cd";
    std::ofstream(inFlight) << "half a picture";

    const std::string common = "--headless --network offline --data-dir '" + data.string() + "' --cache-dir '" +
                               (root / "cache").string() + "' ";
    const fs::path album = root / "out.vpalbum";
    const fs::path page = root / "page.html";
    struct Case {
        const char* what;
        std::string args;
    };
    const Case cases[] = {
        {"a script", "--out '" + (root / "out2").string() + "' --script '" + (root / "quick.txt").string() + "'"},
        {"an import", "--import-album '" + album.string() + "'"},
        {"an export", "--export-album '" + album.string() + "'"},
        {"a share page", "--share-page PI1 '" + page.string() + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = Cli(common + c.args);
        EXPECT_EQ(r.rc, 1);
        EXPECT_NE(r.out.find("is in use by another voicedphotos process"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::exists(inFlight)) << "the first process's file in flight was removed";
        EXPECT_FALSE(fs::exists(album));
        EXPECT_FALSE(fs::exists(page));
    }

    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    // The kernel let the lock go with the process: the next start runs and
    // removes what the killed one left.
    const CliRun after = Cli(common + cases[0].args);
    EXPECT_EQ(after.rc, 0) << after.out;
    EXPECT_FALSE(fs::exists(inFlight));
    fs::remove_all(root);
}

}  // namespace
