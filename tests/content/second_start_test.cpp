// The installed pack survives a restart: the app runs the pack tour, exits,
// and a second start on the same data dir opens sample categories at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net_test_server.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

int RunApp(const std::string& root, const std::string& script, std::string* output) {
    const std::string log = root + "/run.log";
    std::string cmd = Quote(VP_BINARY) + " --headless --network online --data-dir " + Quote(root + "/data") +
                      " --cache-dir " + Quote(root + "/cache") + " --out " + Quote(root + "/out") + " --script " +
                      Quote(script) + " > " + Quote(log) + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    *output = s.str();
    if (output->size() > 3000) *output = "..." + output->substr(output->size() - 3000);
    return rc;
}

TEST(PackAcrossStarts, ASecondStartAndAnotherTileNeedNoDownload) {
    if (!fs::exists(std::string(VP_BUCKET_DIR) + "/Data.zip")) GTEST_SKIP() << "no content pack (make content)";
    vp::testing::TempDir root;
    std::string out;
    ASSERT_EQ(RunApp(root.path(), std::string(VP_TEST_DIR) + "/flows/scripts/content_pack.txt", &out), 0) << out;

    const std::string again = root / "again.txt";
    // The tour ended by moving the child to band 5; back to band 3, whose pack is here.
    std::ofstream(again) << "set-pref Age 3\nframes 40\nwait 4.5\nexpect-scene MainMenu\n"
                            "expect-pref ResourcesDownloaded3 All\n"
                            "wait 1\ntap @PlayButton\nwait 1.5\nexpect-scene Nupis\n"
                            "tap @Clothes\nwait 0.3\nexpect-inactive @FirebasePatcher\nexpect-event clothes_category_click\n"
                            "wait 1.2\nexpect-scene Category\nwait 1\nexpect-active @Smp_Clothes_3_1\n"
                            "expect-active @Smp_Clothes_1_1\n";
    ASSERT_EQ(RunApp(root.path(), again, &out), 0) << out;
    EXPECT_EQ(out.find("Download Complated"), std::string::npos) << "nothing is downloaded again";
}

}  // namespace
