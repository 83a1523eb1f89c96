// The fake-device options: accepted specs become settings, bad ones stop the
// start with a message and exit status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "app/AppMain.h"

namespace {

// argv points into args, which is taken by value so that the parser gets writable strings that
// live for the whole call. The program name fills slot 0, so the count passed on is args.size() +
// 1.
bool Parse(std::vector<std::string> args, app::Options& o, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("voicedphotos")};
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseOptions(int(argv.size()), argv.data(), o, error);
}

// An accepted spec must leave exactly one entry in o.sets, with its text unchanged: `--camera
// pattern:front` becomes the pair fake_camera, pattern:front. The last row gives an option with no
// value after it.
TEST(DeviceOptionsTest, GoodSpecsBecomeFakeSettingsAndBadOnesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string key, value;
    } cases[] = {
        {{"--mic", "sine:440"}, true, "fake_mic", "sine:440"},
        {{"--mic", "silence"}, true, "fake_mic", "silence"},
        {{"--mic", "none"}, true, "fake_mic", "none"},
        {{"--mic", "sine:loud"}, false, "", ""},
        {{"--mic", "usb"}, false, "", ""},
        {{"--camera", "pattern"}, true, "fake_camera", "pattern"},
        {{"--camera", "pattern:front"}, true, "fake_camera", "pattern:front"},
        {{"--camera", "none"}, true, "fake_camera", "none"},
        {{"--camera", "/dev/video0"}, false, "", ""},
        {{"--pick", "photo with spaces.jpg"}, true, "fake_pick", "photo with spaces.jpg"},
        {{"--pick", "cancel"}, true, "fake_pick", "cancel"},
        {{"--pick", ""}, false, "", ""},
        {{"--mic"}, false, "", ""},
    };
    for (auto& c : cases) {
        app::Options o;
        std::string error;
        bool ok = Parse(c.args, o, error);
        // The row with a lone `--mic` has no args[1], so the failure message checks the size
        // before it reads it.
        EXPECT_EQ(ok, c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        if (ok) {
            // This has to be an ASSERT, because the next lines index element 0.
            ASSERT_EQ(o.sets.size(), 1u);
            EXPECT_EQ(o.sets[0].first, c.key);
            EXPECT_EQ(o.sets[0].second, c.value);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(DeviceOptionsTest, TheAppStopsOnABadSpec) {
    std::string cmd = std::string("'") + VP_BINARY + "' --headless --mic loud > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. It must be known to be a normal exit
    // before WEXITSTATUS means anything.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
