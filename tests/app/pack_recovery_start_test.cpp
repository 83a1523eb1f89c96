// A content-pack install killed while it moved files is undone at the next
// start, through the real executable: what it replaced is back, what it
// added is gone, and so are its folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PackRecoveryAtStart, AKilledInstallsMovesAreUndoneBeforeTheAppRuns) {
    const fs::path root = fs::temp_directory_path() / ("vp_pack_start_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    // What the killed install left: one file kept aside and replaced, one
    // new file placed, one new file still staged.
    fs::create_directories(data / "Photos");
    fs::create_directories(data / ".unpack-old/files/Photos");
    fs::create_directories(data / ".unpack/Photos");
    std::ofstream(data / ".unpack-old/placing") << "R Photos/Smp_A.jpg\nN Photos/Smp_B.jpg\nN Photos/Smp_C.jpg\n";
    std::ofstream(data / ".unpack-old/files/Photos/Smp_A.jpg") << "the old picture";
    std::ofstream(data / "Photos/Smp_A.jpg") << "the new picture";
    std::ofstream(data / "Photos/Smp_B.jpg") << "a new picture";
    std::ofstream(data / ".unpack/Photos/Smp_C.jpg") << "a staged picture";
    std::ofstream(root / "quick.txt") << "frames 2\n";

    const std::string cmd = std::string("'") + VP_BINARY + "' --headless --network offline --data-dir '" +
                            data.string() + "' --cache-dir '" + (root / "cache").string() + "' --out '" +
                            (root / "out").string() + "' --script '" + (root / "quick.txt").string() + "' 2>&1";
    std::string out;
    int rc = -1;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        const int st = pclose(f);
        rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(Read(data / "Photos/Smp_A.jpg"), "the old picture");
    EXPECT_FALSE(fs::exists(data / "Photos/Smp_B.jpg"));
    EXPECT_FALSE(fs::exists(data / "Photos/Smp_C.jpg"));
    EXPECT_FALSE(fs::exists(data / ".unpack-old"));
    EXPECT_FALSE(fs::exists(data / ".unpack"));
    fs::remove_all(root);
}

}  // namespace
