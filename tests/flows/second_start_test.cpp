// A family's first start and then a second start of the real executable on
// the same data dir: the profile, consent and switches come back from the
// preference store, and the main menu opens directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Single quotes stop the shell from splitting a path at a space or expanding it. The text itself
// must contain no single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Both starts pass the same root, so they share its data folder, and that is how the second one
// finds what the first one stored. The log name differs, which keeps the first log when the second
// start runs. The result is the raw status of std::system; 0 means the script passed.
int RunApp(const fs::path& root, const std::string& script, const std::string& logName) {
    std::string cmd = Quote(VP_BINARY) + " --headless --network online --set random_seed=7 --data-dir " +
                      Quote((root / "data").string()) + " --cache-dir " + Quote((root / "cache").string()) +
                      " --out " + Quote((root / "out").string()) + " --script " + Quote(script) + " > " +
                      Quote((root / logName).string()) + " 2>&1";
    return std::system(cmd.c_str());
}

// Keeps the last 3000 bytes, where a failing script's final output stands. A log that cannot be
// opened gives an empty string.
std::string Tail(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    std::string t = s.str();
    return t.size() > 3000 ? t.substr(t.size() - 3000) : t;
}
}  // namespace

TEST(SecondStart, OpensTheMainMenuDirectlyWithTheSavedProfile) {
    const fs::path root = fs::temp_directory_path() / ("vp_second_start_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // An ASSERT, because the second start has nothing to prove without a stored profile.
    ASSERT_EQ(RunApp(root, std::string(VP_TEST_DIR) + "/flows/scripts/first_start.txt", "first.log"), 0)
        << Tail(root / "first.log");

    const fs::path second = root / "second.txt";
    // The wait outlasts the intro scene. The closing event carries the stored age band in lower
    // case, which shows that the band came back and not just the name.
    std::ofstream(second) << "frames 30\n"
                             "expect-scene Intro\n"
                             "wait 4.6\n"
                             "expect-scene MainMenu\n"
                             "wait 0.5\n"
                             "expect-active @PlayButton\n"
                             "expect-inactive @IntroPanel\n"
                             "expect-inactive @ProfilPanel\n"
                             "expect-inactive @GDPRPanel\n"
                             "expect-text @Nupi 24-36M\n"
                             "expect-pref Username Mia\n"
                             "expect-pref GDPR 1\n"
                             "expect-pref Tutorial 1001\n"
                             "tap @PlayButton\n"
                             "wait 1.5\n"
                             "expect-scene Nupis\n"
                             "expect-text @NupiTemplate Mia\n"
                             "expect-event play_button_24_36m\n";
    EXPECT_EQ(RunApp(root, second.string(), "second.log"), 0) << Tail(root / "second.log");
    if (!::testing::Test::HasFailure()) fs::remove_all(root);
}
