// The Debian package: built from this build with dpkg-deb, unpacked with
// `dpkg-deb -x` into a temporary folder, its executable started headless from
// there plays a built-in photo with the resources, catalogue and settings it
// carries (found from its own location, not from this source tree).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/net_test_server.h"

namespace fs = std::filesystem;

namespace {

// Makes a path one shell word, spaces included. The path itself must hold no single quote, since
// that would end the quoting.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Returns what the command wrote to stdout, without the newlines at its end, so that a printed
// path or name can be used or compared directly. The exit status is dropped and a failed popen
// gives an empty string, so callers judge the command by its text alone.
std::string Output(const std::string& cmd) {
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        pclose(p);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

TEST(Package, TheUnpackedDebianPackageStartsHeadlessAndPlaysABuiltInPhoto) {
    if (std::system("command -v dpkg-deb > /dev/null 2>&1") != 0) GTEST_SKIP() << "dpkg-deb is not installed";
    vp::testing::TempDir dir;
    // Both folders are derived from compile-time paths: the source root is the parent of the test
    // folder, and the build folder is the one that holds the executable.
    const fs::path source = fs::path(VP_TEST_DIR).parent_path();
    const fs::path build = fs::path(VP_BINARY).parent_path();
    // The script gets the build folder and the folder to write to, and what it prints is taken as
    // the path of the package. DEB_COMPRESSION is set for this one command only.
    const std::string deb =
        Output("DEB_COMPRESSION=none " + Quote(source / "scripts" / "make-deb.sh") + " " + Quote(build) + " " +
               Quote(dir.path()));
    // Nothing below can work without the package, so the test ends here and shows what the script
    // printed instead of a path.
    ASSERT_TRUE(fs::exists(deb)) << "no package: " << deb;
    EXPECT_EQ(Output("dpkg-deb -f " + Quote(deb) + " Package"), "voicedphotos");

    const fs::path root = dir / "root";
    ASSERT_EQ(std::system(("dpkg-deb -x " + Quote(deb) + " " + Quote(root)).c_str()), 0);
    // EXPECT rather than ASSERT, so that one run names every file that is absent.
    for (const char* file : {"usr/bin/voicedphotos", "usr/share/applications/voicedphotos.desktop",
                             "usr/share/pixmaps/voicedphotos.png", "usr/share/voicedphotos/settings.json",
                             "usr/share/voicedphotos/assets/Data.txt", "usr/share/voicedphotos/bucket/Data.txt"})
        EXPECT_TRUE(fs::exists(root / file)) << file;

    // A first start through the form, then the own category's built-in
    // family photo: its spot plays.
    const fs::path assets = fs::canonical(root / "usr/share/voicedphotos/assets");
    const fs::path script = dir / "play.txt";
    // The expect-log step ties the run to the unpacked tree: the log must name this assets folder,
    // so resources found elsewhere fail the script. The assets path is made canonical first, which
    // resolves symbolic links and throws if the folder does not exist.
    std::ofstream(script) << "frames 40\nwait 4.5\nexpect-scene MainMenu\n"
                             "expect-log Built-in resources in " << assets.string() << "\n"
                             "tap @TutorialNextButton\nwait 1.3\ntap @TutorialNextButton\nwait 1.4\n"
                             "tap @LetsStartButton\nwait 0.5\ntap @AcceptToggle\ntap @ConfirmButton\nwait 0.3\n"
                             "tap @NameField\ntype Mia\ntap @SaveButton\nwait 2\n"
                             "tap @PlayButton\nwait 1.5\nexpect-scene Nupis\ntap @NupiTemplate\nwait 1.2\n"
                             "expect-scene Category\nwait 1.5\ntap @Def_Cat_Family\nwait 1.2\n"
                             "expect-scene GameScene\ntap @Highlight\nwait 0.6\nexpect-event voice_listening\n";
    // The run starts in the temporary folder, so a relative path cannot reach the source tree by
    // way of the current directory. The data and cache folders are new, which makes this a first
    // start, with the form that the script fills in.
    const std::string run = "cd " + Quote(dir.path()) + " && " + Quote(root / "usr/bin/voicedphotos") +
                            " --headless --network offline --script " + Quote(script) + " --out " +
                            Quote(dir / "out") + " --data-dir " + Quote(dir / "data") + " --cache-dir " +
                            Quote(dir / "cache") + " > " + Quote(dir / "run.log") + " 2>&1";
    // Zero means that the shell, and so the app as its last command, exited with 0. The log is
    // read back because the redirection hid the output, and it is shown only on failure.
    const int status = std::system(run.c_str());
    std::ifstream log(dir / "run.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(status, 0) << text.str();
}

}  // namespace
