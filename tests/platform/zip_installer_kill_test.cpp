// An install killed part way (SIGKILL while entries inflate) leaves the
// family's files as they were; the next install clears the leftover staging
// folder and puts the whole archive in place.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/net_test_server.h"
#include "platform/zip/ZipInstaller.h"
#include "platform/zip_test_archives.h"

namespace fs = std::filesystem;
using vp::testing::ReadAll;
using vp::testing::TempDir;

namespace {

std::vector<vp::testing::ZipEntrySpec> Entries() {
    std::vector<vp::testing::ZipEntrySpec> e;
    for (int i = 0; i < 40; ++i)
        e.push_back({"Photos/P" + std::to_string(i) + ".jpg", std::string(100000, char('a' + i % 26))});
    return e;
}

// The child of the tests below: it installs (allowed to replace any file)
// and stops for good half way through the inflating, or before the move
// VP_INSTALL_STOP_AT_MOVE (counted from 1), so the parent can kill it there.
TEST(InterruptedInstall, DISABLED_InstallChild) {
    const char* zip = std::getenv("VP_INSTALL_ZIP");
    const char* dir = std::getenv("VP_INSTALL_DIR");
    if (!zip || !dir) GTEST_SKIP();
    const char* stopAt = std::getenv("VP_INSTALL_STOP_AT_MOVE");
    const int stopMove = stopAt ? std::atoi(stopAt) : 0;
    auto stop = [dir] {
        std::ofstream(std::string(dir) + "/../halfway");
        for (;;) pause();
    };
    vp::ZipInstallOptions o;
    o.may_replace = [](const std::string&) { return true; };
    o.progress = [stop, stopMove](float f) {
        if (stopMove == 0 && f >= 0.5f && f < 1.f) stop();
    };
    int moves = 0;
    o.rename = [&](const std::string& from, const std::string& to) {
        if (++moves == stopMove) stop();
        std::error_code ec;
        fs::rename(from, to, ec);
        return ec ? vp::Status::Fail(ec.message()) : vp::Status::Ok();
    };
    vp::ZipInstaller::Install(zip, dir, o);
}

// Runs the child until it stops, then kills it; false when it never stopped.
bool KillPartWay(const std::string& zip, const std::string& data, const fs::path& root, int stopAtMove) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setenv("VP_INSTALL_ZIP", zip.c_str(), 1);
        setenv("VP_INSTALL_DIR", data.c_str(), 1);
        if (stopAtMove) setenv("VP_INSTALL_STOP_AT_MOVE", std::to_string(stopAtMove).c_str(), 1);
        execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=InterruptedInstall.DISABLED_InstallChild", static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool halfway = vp::testing::WaitFor([&] { return fs::exists(root / "halfway"); });
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    fs::remove(root / "halfway");
    return halfway;
}

TEST(InterruptedInstall, AKilledInstallLeavesTheOldFilesAndTheNextOneCompletes) {
    TempDir root;
    const std::string zip = root / "pack.zip";
    const std::string data = root / "data";
    ASSERT_TRUE(vp::testing::WriteZip(zip, Entries()));
    fs::create_directories(data + "/Photos");
    vp::testing::WriteAll(data + "/Photos/P0.jpg", "the old picture");

    ASSERT_TRUE(KillPartWay(zip, data, root.path(), 0));

    // The old state: nothing of the archive under its real names.
    EXPECT_EQ(ReadAll(data + "/Photos/P0.jpg"), "the old picture");
    EXPECT_FALSE(fs::exists(data + "/Photos/P1.jpg"));
    EXPECT_TRUE(fs::exists(data + "/.unpack")) << "the killed install's staging folder is left";

    vp::ZipInstallOptions o;
    o.may_replace = [](const std::string&) { return true; };
    auto r = vp::ZipInstaller::Install(zip, data, o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(fs::exists(data + "/.unpack"));
    auto entries = Entries();
    for (auto& e : entries) EXPECT_EQ(ReadAll(data + "/" + e.name), e.data) << e.name;
}

// Killed while files move into place (some replaced, some new, some still
// waiting): the next run puts back exactly the old files.
TEST(InterruptedInstall, AKillWhileFilesMoveIsUndoneByTheNextRun) {
    TempDir root;
    const std::string zip = root / "pack.zip";
    const std::string data = root / "data";
    ASSERT_TRUE(vp::testing::WriteZip(zip, Entries()));
    fs::create_directories(data + "/Photos");
    // Every fifth photo is there already; each of those moves twice.
    std::map<std::string, std::string> old;
    for (int i = 0; i < 40; i += 5) old["Photos/P" + std::to_string(i) + ".jpg"] = "old " + std::to_string(i);
    for (int stopAt : {2, 9, 30, 47}) {
        SCOPED_TRACE("killed before move " + std::to_string(stopAt));
        for (auto& [name, bytes] : old) vp::testing::WriteAll(data + "/" + name, bytes);
        ASSERT_TRUE(KillPartWay(zip, data, root.path(), stopAt));
        vp::ZipInstaller::Recover(data);
        for (auto& [name, bytes] : old) EXPECT_EQ(ReadAll(data + "/" + name), bytes) << name;
        std::vector<std::string> left;
        for (auto& e : fs::recursive_directory_iterator(data)) left.push_back(fs::relative(e.path(), data).string());
        EXPECT_EQ(left.size(), old.size() + 1) << "only the old photos and their folder";
    }
}

}  // namespace
