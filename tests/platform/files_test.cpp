// Files the app keeps aside and the leftovers of interrupted downloads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/Hash.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/net_test_server.h"

namespace fs = std::filesystem;
using vp::testing::TempDir;

namespace {

// Checks how files are set aside under numbered names, how partial downloads are told from real
// files and swept up, and that SHA-256 gives known digests. Each file test works in its own
// temporary folder and reads results back from disk. The longest one runs this test binary again
// as a child, kills it in mid-download, then starts the app on the same folder and looks for what
// is left.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parent folders are made first, so a name such as "Photos/PI1.jpg" works in an empty folder. The
// stream is a temporary that closes at the end of its statement, so the text is written out before
// the caller goes on.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(KeptFiles, NumberedCopiesNeverReplaceAnEarlierOne) {
    vp::Log::SetEcho(false);
    TempDir dir;
    auto a = vp::KeepNumberedCopy(dir.path(), "DB.unreadable", ".txt", "one");
    auto b = vp::KeepNumberedCopy(dir.path(), "DB.unreadable", ".txt", "two");
    // "two" was kept in between, so finding "one" again takes more than a look at the latest copy.
    auto again = vp::KeepNumberedCopy(dir.path(), "DB.unreadable", ".txt", "one");
    ASSERT_TRUE(a && b && again);
    EXPECT_EQ(*a, dir / "DB.unreadable.1.txt");
    EXPECT_EQ(*b, dir / "DB.unreadable.2.txt");
    EXPECT_EQ(*again, *a) << "the same text is not kept twice";
    EXPECT_EQ(ReadAll(*a), "one");
    EXPECT_EQ(ReadAll(*b), "two");
}

TEST(KeptFiles, MoveAsideTakesTheNextFreeName) {
    vp::Log::SetEcho(false);
    TempDir dir;
    const std::string db = dir / "analytics.db";
    for (const char* text : {"first", "second", "third"}) {
        // Written afresh each round, because the previous MoveAside took the file away.
        Write(db, text);
        auto aside = vp::MoveAside(db, "broken");
        ASSERT_TRUE(aside);
        EXPECT_FALSE(fs::exists(db));
    }
    EXPECT_EQ(ReadAll(db + ".broken.1"), "first");
    EXPECT_EQ(ReadAll(db + ".broken.2"), "second");
    EXPECT_EQ(ReadAll(db + ".broken.3"), "third");
    EXPECT_FALSE(vp::MoveAside(dir / "missing", "broken"));
}

TEST(InterruptedDownloads, OnlyPartialFilesAreRemoved) {
    vp::Log::SetEcho(false);
    TempDir dir;
    const char* leftovers[] = {"Data.txt.part.AbC123", "Photos/PI1.jpg.part.zzzzzz", "Sounds/AU1.wav.part",
                               "Data.zip.part.000000"};
    // Near misses of the partial pattern: "toolong" has seven characters after ".part." where the
    // leftovers have six, and ".part" has no name in front of it.
    const char* kept[] = {"Data.txt", "Photos/PI1.jpg", "part.txt", "x.partial", "a.part.toolong", ".part",
                          "Photos/PI2_thumb.jpg"};
    for (const char* f : leftovers) Write(dir / f, "partial");
    for (const char* f : kept) Write(dir / f, "whole");
    EXPECT_EQ(vp::RemoveInterruptedDownloads(dir.path()), 4);
    for (const char* f : leftovers) EXPECT_FALSE(fs::exists(dir / f)) << f;
    for (const char* f : kept) EXPECT_EQ(ReadAll(dir / f), "whole") << f;
}

// The child of the test below, started as a fresh process (a fork of a
// process with worker threads could not run the loader).
TEST(InterruptedDownloads, DISABLED_HalfDownloadChild) {
    const char* dir = std::getenv("VP_HALF_DOWNLOAD_DIR");
    // Without the folder from the parent there is nothing to do, and going on would block for good
    // in pause().
    if (!dir) GTEST_SKIP();
    // The server sends half the body and then waits until killed.
    vp::testing::TestServer server;
    server.http().Get("/Data.zip", [](const httplib::Request&, httplib::Response& res) {
        // The response promises 1 << 20 bytes. The first call, at offset 0, sends 524288 of them;
        // the next comes with offset 524288, meets the condition and hangs, so the body never
        // completes.
        res.set_content_provider(1 << 20, "application/zip", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= (1u << 19)) {
                pause();
                return false;
            }
            std::string chunk(1 << 19, 'z');
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });
    server.Start();
    vp::UrlLoader::StartToFile(server.Url("/Data.zip"), std::string(dir) + "/Data.zip");
    // Keeps the process, and with it the server and the loader, alive until the parent kills it.
    pause();
}

// A download killed part way leaves its partial file and no target; the
// next start of the app removes the partial file.
TEST(InterruptedDownloads, AKilledDownloadIsCleanedUpAtTheNextStart) {
    vp::Log::SetEcho(false);
    TempDir data;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VP_HALF_DOWNLOAD_DIR", data.path().c_str(), 1);
        // /proc/self/exe is the running test binary itself, so the filter picks the child test out
        // of the same program. The variable set just before survives the exec.
        execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=InterruptedDownloads.DISABLED_HalfDownloadChild", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the forked copy at once, without running the
        // exit handlers or flushing the output buffers it shares in content with the parent.
        _exit(127);
    }
    // Kill the child once some of the body is on disk (how much of the
    // first half has reached the file depends on buffering and on how busy
    // the machine is; any partial file shows the fault).
    auto partial = [&] {
        // With an error code, a folder that can't be opened gives an empty loop instead of an
        // exception.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(data.path(), ec))
            if (e.path().filename().string().rfind("Data.zip.part.", 0) == 0 && e.file_size(ec) > 0)
                return true;
        return false;
    };
    const bool sawPartial = vp::testing::WaitFor(partial);
    // Kill and reap come before the assertion: a failed ASSERT_TRUE returns from the test and
    // would leave the child waiting forever. SIGKILL can't be caught, so the child gets no chance
    // to tidy up its partial file.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(sawPartial);
    EXPECT_FALSE(fs::exists(data / "Data.zip")) << "no half file under the real name";

    const std::string script = data / "start.txt";
    Write(script, "frames 1\n");
    // The data folder is the one the killed child was downloading into, so this start meets its
    // leftover.
    const std::string cmd = std::string(VP_BINARY) + " --headless --network offline --script " + script +
                            " --out " + (data / "out") + " --data-dir " + data.path() + " --cache-dir " +
                            (data / "cache") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(partial());
    EXPECT_FALSE(fs::exists(data / "Data.zip"));
}

TEST(Sha256, KnownDigestsInOneGoAndInPieces) {
    const struct {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vp::Sha256Hex(c.text), c.hex) << c.text.size();
        vp::Sha256 h;
        // 37 does not divide SHA-256's 64-byte block, so pieces straddle block edges: the 64-byte
        // text arrives as 37 and then 27 bytes, as substr cuts the last piece short. The empty
        // text makes no Update call at all, which tests the digest of an untouched hasher.
        for (size_t i = 0; i < c.text.size(); i += 37) h.Update(std::string_view(c.text).substr(i, 37));
        EXPECT_EQ(h.HexDigest(), c.hex) << c.text.size();
    }
}
