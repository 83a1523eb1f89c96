// An install killed part way (SIGKILL while entries inflate) leaves the
// family's files as they were; the next install clears the leftover staging
// folder and puts the whole archive in place.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// The child of the test below: it installs and, half way through the
// inflating, stops for good so the parent can kill it there.
TEST(InterruptedInstall, DISABLED_InstallChild) {
    const char* zip = std::getenv("VP_INSTALL_ZIP");
    const char* dir = std::getenv("VP_INSTALL_DIR");
    if (!zip || !dir) GTEST_SKIP();
    vp::ZipInstallOptions o;
    o.progress = [dir](float f) {
        if (f < 0.5f) return;
        std::ofstream(std::string(dir) + "/../halfway");
        for (;;) pause();
    };
    vp::ZipInstaller::Install(zip, dir, o);
}

TEST(InterruptedInstall, AKilledInstallLeavesTheOldFilesAndTheNextOneCompletes) {
    TempDir root;
    const std::string zip = root / "pack.zip";
    const std::string data = root / "data";
    ASSERT_TRUE(vp::testing::WriteZip(zip, Entries()));
    fs::create_directories(data + "/Photos");
    vp::testing::WriteAll(data + "/Photos/P0.jpg", "the old picture");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VP_INSTALL_ZIP", zip.c_str(), 1);
        setenv("VP_INSTALL_DIR", data.c_str(), 1);
        execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=InterruptedInstall.DISABLED_InstallChild", static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool halfway = vp::testing::WaitFor([&] { return fs::exists(root / "halfway"); });
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(halfway);

    // The old state: nothing of the archive under its real names.
    EXPECT_EQ(ReadAll(data + "/Photos/P0.jpg"), "the old picture");
    EXPECT_FALSE(fs::exists(data + "/Photos/P1.jpg"));
    EXPECT_TRUE(fs::exists(data + "/.unpack")) << "the killed install's staging folder is left";

    auto r = vp::ZipInstaller::Install(zip, data);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(fs::exists(data + "/.unpack"));
    auto entries = Entries();
    for (auto& e : entries) EXPECT_EQ(ReadAll(data + "/" + e.name), e.data) << e.name;
}

}  // namespace
