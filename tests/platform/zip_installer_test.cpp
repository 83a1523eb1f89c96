// The zip installer refuses every archive that could write outside its
// target, lie about its size or leave half of itself behind.
#include "platform/zip/ZipInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/zip_test_archives.h"

namespace fs = std::filesystem;
using vp::ZipInstaller;
using vp::testing::ReadAll;
using vp::testing::WriteAll;
using vp::testing::WriteZip;

namespace {

// Writes archives to disk and installs them into a target folder that already holds one old photo,
// then checks the result, the error text and the tree that is left. Replacing, refusing, failing
// moves and cancelling are driven through the install options. A table of bad archives shares one
// test, each row pairing a function that makes the archive with words its error must contain. The
// rule behind nearly all of it is all or nothing: a refused archive leaves the old tree as it was.
class ZipInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side apart. A parameterised test
        // has a slash in its name, which makes a nested folder here, so the folders are created
        // with their parents.
        root_ = fs::temp_directory_path() / ("vp_zip_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers under the same name are removed first.
        fs::remove_all(root_);
        fs::create_directories(root_ / "data" / "Photos");
        zip_ = (root_ / "pack.zip").string();
        target_ = (root_ / "data").string();
        // A file the family already has: a refused archive must leave it be.
        WriteAll(target_ + "/Photos/Old.jpg", "old");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every file under the target, relative, sorted.
    std::vector<std::string> Tree() const {
        std::vector<std::string> out;
        // Folders are listed too, so the untouched tree reads "Photos", "Photos/Old.jpg", and a
        // staging folder left behind would show up as well.
        for (auto& e : fs::recursive_directory_iterator(target_))
            out.push_back(fs::relative(e.path(), target_).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_;
    std::string zip_, target_;
};

TEST_F(ZipInstallerTest, InstallsEveryEntry) {
    // The folder entry has no data of its own and is not counted among the installed files below.
    ASSERT_TRUE(WriteZip(zip_, {{"Photos/", ""},
                                {"Photos/A.jpg", "picture"},
                                {"Sounds/A1.wav", std::string(100000, 'x')}}));
    std::vector<float> progress;
    vp::ZipInstallOptions o;
    o.progress = [&](float f) { progress.push_back(f); };
    auto r = ZipInstaller::Install(zip_, target_, o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files, (std::vector<std::string>{"Photos/A.jpg", "Sounds/A1.wav"}));
    // "picture" is 7 bytes and the sound 100000; sizes are counted unpacked.
    EXPECT_EQ(r.bytes, 7u + 100000u);
    EXPECT_EQ(ReadAll(target_ + "/Photos/A.jpg"), "picture");
    EXPECT_EQ(ReadAll(target_ + "/Photos/Old.jpg"), "old");
    EXPECT_EQ(fs::file_size(target_ + "/Sounds/A1.wav"), 100000u);
    // Both working folders, the one for unpacking and the one for files set aside, must be gone
    // after a success.
    EXPECT_FALSE(fs::exists(target_ + "/.unpack"));
    EXPECT_FALSE(fs::exists(target_ + "/.unpack-old"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
}

// A name that is taken is replaced only when the caller says the file there
// may go; otherwise the whole archive is refused, unless the file there
// already has the entry's bytes.
TEST_F(ZipInstallerTest, ANameTakenByAFileIsReplacedOnlyWhenTheCallerAllows) {
    const struct {
        const char* name;
        std::string entry;  // the archive's Photos/Old.jpg
        bool mayReplace;
        bool ok;
        std::string after;  // Photos/Old.jpg afterwards
    } cases[] = {
        {"another file, not allowed", "new", false, false, "old"},
        {"another file, allowed", "new", true, true, "new"},
        {"the same bytes, not allowed", "old", false, true, "old"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is shared by the rounds, so both files are put back to a known state; the
        // allowed round leaves a new Old.jpg and an A.jpg behind.
        WriteAll(target_ + "/Photos/Old.jpg", "old");
        fs::remove(target_ + "/Photos/A.jpg");
        ASSERT_TRUE(WriteZip(zip_, {{"Photos/A.jpg", "a"}, {"Photos/Old.jpg", c.entry}}));
        vp::ZipInstallOptions o;
        std::vector<std::string> asked;
        // The callback is asked even when the bytes turn out to be the same; its answer then does
        // not matter.
        o.may_replace = [&](const std::string& name) {
            asked.push_back(name);
            return c.mayReplace;
        };
        auto r = ZipInstaller::Install(zip_, target_, o);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(asked, std::vector<std::string>{"Photos/Old.jpg"}) << "only taken names are asked about";
        EXPECT_EQ(ReadAll(target_ + "/Photos/Old.jpg"), c.after);
        // A.jpg is a free name and would install on its own, so its absence shows that the refusal
        // covers the whole archive.
        EXPECT_EQ(fs::exists(target_ + "/Photos/A.jpg"), c.ok) << "all or nothing";
        if (!c.ok) {
            EXPECT_NE(r.error.find("Photos/Old.jpg"), std::string::npos) << r.error;
        }
    }
}

TEST_F(ZipInstallerTest, AnEntryTheCallerRefusesRefusesTheWholeArchive) {
    ASSERT_TRUE(WriteZip(zip_, {{"Photos/A.jpg", "a"}, {"prefs.db", "x"}}));
    vp::ZipInstallOptions o;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    o.accept = [](const std::string& name) {
        return name.rfind("Photos", 0) == 0 ? vp::Status::Ok() : vp::Status::Fail("not media");
    };
    auto r = ZipInstaller::Install(zip_, target_, o);
    EXPECT_FALSE(r.ok);
    // The error has to carry both the entry's name and the reason the callback gave.
    EXPECT_NE(r.error.find("\"prefs.db\" is not allowed (not media)"), std::string::npos) << r.error;
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Photos", "Photos/Old.jpg"}));
}

// A move that fails part way (a folder that cannot be written) puts back
// every file that was already replaced and removes every new one.
TEST_F(ZipInstallerTest, AMoveThatFailsPartWayPutsEverythingBack) {
    fs::create_directories(target_ + "/Sounds");
    WriteAll(target_ + "/Sounds/B.wav", "old clip");
    ASSERT_TRUE(WriteZip(zip_, {{"Photos/A.jpg", "a"},
                                {"Photos/Old.jpg", "new"},
                                {"Sounds/B.wav", "new clip"},
                                {"Sounds/C.wav", "c"}}));
    const auto before = Tree();
    // Two replaced files move twice (aside, then in), two new ones once.
    for (int failAt = 1; failAt <= 6; ++failAt) {
        SCOPED_TRACE("the move that fails: " + std::to_string(failAt));
        int calls = 0;
        vp::ZipInstallOptions o;
        o.may_replace = [](const std::string&) { return true; };
        o.rename = [&](const std::string& from, const std::string& to) {
            // Only the call numbered failAt fails. Later calls go through, so a move back that
            // also uses this hook can succeed.
            if (++calls == failAt) return vp::Status::Fail("Operation not permitted");
            std::error_code ec;
            fs::rename(from, to, ec);
            return ec ? vp::Status::Fail(ec.message()) : vp::Status::Ok();
        };
        auto r = ZipInstaller::Install(zip_, target_, o);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("Operation not permitted"), std::string::npos) << r.error;
        // The tree compares names only, and a replaced file keeps its name, so the contents are
        // checked separately below.
        EXPECT_EQ(Tree(), before);
        EXPECT_EQ(ReadAll(target_ + "/Photos/Old.jpg"), "old");
        EXPECT_EQ(ReadAll(target_ + "/Sounds/B.wav"), "old clip");
    }
    // Without the failure the same archive goes in whole.
    vp::ZipInstallOptions o;
    o.may_replace = [](const std::string&) { return true; };
    auto r = ZipInstaller::Install(zip_, target_, o);
    // Succeeding on the same target also shows that the six failed rounds left nothing behind that
    // gets in the way.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ReadAll(target_ + "/Photos/Old.jpg"), "new");
    EXPECT_EQ(ReadAll(target_ + "/Sounds/B.wav"), "new clip");
}

TEST_F(ZipInstallerTest, AStaleStagingFolderIsClearedFirst) {
    // Stands for what an interrupted install leaves: a file already unpacked but never moved into
    // place.
    fs::create_directories(target_ + "/.unpack/Photos");
    WriteAll(target_ + "/.unpack/Photos/Leftover.jpg", "x");
    ASSERT_TRUE(WriteZip(zip_, {{"Photos/A.jpg", "a"}}));
    auto r = ZipInstaller::Install(zip_, target_);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files, std::vector<std::string>{"Photos/A.jpg"});
    EXPECT_FALSE(fs::exists(target_ + "/.unpack"));
    // If the old staging folder were reused, its file would be carried into place along with the
    // new ones.
    EXPECT_FALSE(fs::exists(target_ + "/Photos/Leftover.jpg"));
}

// One row of the table: the maker gets the path to write the archive to and the test's root
// folder, and the text is matched as a part of the error.
struct BadArchive {
    const char* name;
    std::function<void(const std::string& zip, const std::string& root)> make;
    const char* says;
    // Rows that give no limits run with the installer's defaults.
    vp::ZipLimits limits{};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// instead of its raw bytes.
void PrintTo(const BadArchive& c, std::ostream* os) { *os << c.name; }

// A good first entry and a second whose stored bytes are flipped: the
// checksum fails only after the first file was already unpacked.
void DamagedSecond(const std::string& zip, const std::string&) {
    // The last flag leaves the payload uncompressed, so its text can be found in the archive's
    // bytes.
    ASSERT_TRUE(WriteZip(zip, {{"Photos/A.jpg", "first file"}, {"Photos/B.jpg", "SECOND-PAYLOAD", false, true}}));
    std::string bytes = ReadAll(zip);
    auto at = bytes.find("SECOND-PAYLOAD");
    ASSERT_NE(at, std::string::npos);
    // One letter changes and the length stays, so the headers still fit and only the checksum
    // disagrees.
    bytes[at] = 'Z';
    WriteAll(zip, bytes);
}

void Truncated(const std::string& zip, const std::string&) {
    ASSERT_TRUE(WriteZip(zip, {{"Photos/A.jpg", std::string(5000, 'a')}, {"Sounds/A.wav", std::string(5000, 'b')}}));
    std::string bytes = ReadAll(zip);
    // A zip keeps its directory at the end, so the first half has entries but nothing that lists
    // them.
    WriteAll(zip, bytes.substr(0, bytes.size() / 2));
}

// A small archive whose directory claims a tiny size for a large entry.
void LyingBomb(const std::string& zip, const std::string&) {
    ASSERT_TRUE(WriteZip(zip, {{"Photos/Bomb.jpg", std::string(4 << 20, '\0')}}));
    // Each size is four bytes, lowest first, so 10, 0, 0, 0 reads as 10. Local and central headers
    // are both patched so that they agree on the lie. The claimed 10 bytes pass a limit on
    // declared sizes although 4194304 come out, so the refusal has to come from the real data.
    std::string bytes = ReadAll(zip);
    // Patch the uncompressed size (offset 22 in local headers, 24 in central
    // ones) down to 10 bytes everywhere.
    for (auto [sig, off] : {std::pair{"PK\x03\x04", 22}, std::pair{"PK\x01\x02", 24}})
        for (size_t at = bytes.find(sig, 0, 4); at != std::string::npos; at = bytes.find(sig, at + 4, 4))
            for (int k = 0; k < 4; ++k) bytes[at + off + k] = k == 0 ? 10 : 0;
    WriteAll(zip, bytes);
}

// Combines the folder setup of the fixture with a table row as the parameter.
class BadArchives : public ZipInstallerTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchives, AreRefusedWithAClearReasonAndLeaveNothing) {
    const BadArchive& c = GetParam();
    c.make(zip_, root_.string());
    // A failed ASSERT in a maker returns only from the maker, so the test has to stop here itself
    // rather than install a half-made archive.
    if (HasFatalFailure()) return;
    vp::ZipInstallOptions o;
    o.limits = c.limits;
    auto r = ZipInstaller::Install(zip_, target_, o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(zip_), std::string::npos) << "the line names the archive: " << r.error;
    // An entry that was unpacked before the bad one was met must not be reported as installed.
    EXPECT_TRUE(r.files.empty());
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Photos", "Photos/Old.jpg"}));
    EXPECT_EQ(ReadAll(target_ + "/Photos/Old.jpg"), "old");
    EXPECT_FALSE(fs::exists(root_ / "evil.txt"));
    EXPECT_FALSE(fs::exists("/tmp/vp_zip_absolute_evil.txt"));
}

// The entry limit defaults to a high count, so a row about bytes is not refused for its number of
// entries.
vp::ZipLimits Limits(uint64_t total, uint64_t entries = 20000) {
    vp::ZipLimits l;
    l.max_total_bytes = total;
    l.max_entries = entries;
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArchives,
    ::testing::Values(
        BadArchive{"truncated", Truncated, "not a readable zip archive"},
        BadArchive{"not_a_zip",
                   [](auto& zip, auto&) { WriteAll(zip, "this is a text file, not an archive"); },
                   "not a readable zip archive"},
        BadArchive{"zero_bytes", [](auto& zip, auto&) { WriteAll(zip, ""); }, "not a readable zip archive"},
        BadArchive{"empty", [](auto& zip, auto&) { vp::testing::WriteEmptyZip(zip); }, "holds no files"},
        BadArchive{"only_folders",
                   [](auto& zip, auto&) { ASSERT_TRUE(WriteZip(zip, {{"Photos/", ""}, {"Sounds/", ""}})); },
                   "holds no files"},
        BadArchive{"zip_slip",
                   [](auto& zip, auto&) {
                       // From the target "data", the path goes into Photos and up twice, which
                       // would put evil.txt in the test's root folder; the test looks for it
                       // there. The good first entry must not be installed either.
                       ASSERT_TRUE(WriteZip(zip, {{"Photos/A.jpg", "a"}, {"Photos/../../evil.txt", "x"}}));
                   },
                   "\"..\" in the path"},
        BadArchive{"absolute_path",
                   [](auto& zip, auto&) {
                       // Joined carelessly, an absolute name would replace the target folder
                       // altogether.
                       ASSERT_TRUE(WriteZip(zip, {{"Photos/A.jpg", "a"}, {"/tmp/vp_zip_absolute_evil.txt", "x"}}));
                   },
                   "absolute path"},
        BadArchive{"backslash",
                   [](auto& zip, auto&) { ASSERT_TRUE(WriteZip(zip, {{"..\\evil.txt", "x"}})); }, "backslash"},
        BadArchive{"symlink_entry",
                   [](auto& zip, auto&) {
                       // The third field marks the entry as a link, and its data is then the place
                       // the link points to.
                       ASSERT_TRUE(WriteZip(zip, {{"Photos/A.jpg", "a"}, {"Photos/Link.jpg", "/etc/passwd", true}}));
                   },
                   "is a link"},
        BadArchive{"zip_bomb",
                   [](auto& zip, auto&) {
                       // These zeros shrink to a small archive but unpack to 8388608 bytes, eight
                       // times the limit of 1048576; here the sizes are stated truthfully.
                       ASSERT_TRUE(WriteZip(zip, {{"Photos/Bomb.jpg", std::string(8 << 20, '\0')}}));
                   },
                   "unpacks to more than", Limits(1 << 20)},
        BadArchive{"zip_bomb_lying_sizes", LyingBomb, "Bomb.jpg", Limits(1 << 20)},
        BadArchive{"too_many_entries",
                   [](auto& zip, auto&) {
                       std::vector<vp::testing::ZipEntrySpec> e;
                       // Twelve entries against a limit of ten; at one byte each they stay far
                       // below the byte limit, so only the count can refuse them.
                       for (int i = 0; i < 12; ++i) e.push_back({"Sounds/" + std::to_string(i) + ".wav", "x"});
                       ASSERT_TRUE(WriteZip(zip, e));
                   },
                   "too many entries", Limits(1 << 20, 10)},
        BadArchive{"damaged_second_entry", DamagedSecond, "Photos/B.jpg"},
        BadArchive{"into_the_move_journal",
                   [](auto& zip, auto&) { ASSERT_TRUE(WriteZip(zip, {{".unpack-old/placing", "R Photos/Old.jpg"}})); },
                   "would land outside"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipInstallerTest, AFolderLinkUnderTheTargetCannotCarryFilesOutside) {
    fs::create_directories(root_ / "elsewhere");
    // The name "Sounds/A.wav" is harmless in itself and leaves the target only through this link,
    // so the installer has to look at the folders on disk and not just at the name.
    fs::create_directory_symlink(root_ / "elsewhere", target_ + "/Sounds");
    ASSERT_TRUE(WriteZip(zip_, {{"Photos/A.jpg", "a"}, {"Sounds/A.wav", "w"}}));
    auto r = ZipInstaller::Install(zip_, target_);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("would land outside"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
    EXPECT_FALSE(fs::exists(target_ + "/Photos/A.jpg")) << "nothing moves when one file cannot";
}

TEST_F(ZipInstallerTest, ACancelStopsBeforeAnythingMoves) {
    ASSERT_TRUE(WriteZip(zip_, {{"Photos/A.jpg", std::string(1 << 20, 'a')}}));
    vp::ZipInstallOptions o;
    // The flag is set before the install starts, so it must be noticed without any progress having
    // been made.
    o.cancel = std::make_shared<std::atomic<bool>>(true);
    auto r = ZipInstaller::Install(zip_, target_, o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("canceled"), std::string::npos);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Photos", "Photos/Old.jpg"}));
}

// Checks the name rule by itself, without an archive. Only a whole part of ".." climbs, so
// "a..b/c" is allowed while "a/../b" is not; empty parts, ".", backslashes, line breaks and drive
// letters are refused as well.
TEST(ZipEntryNames, PlainRelativePartsOnly) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Photos/A.jpg", true}, {"Sounds/AU_1.wav", true}, {"CREDITS", true}, {"a..b/c", true},
        {"", false},          {"/etc/passwd", false},    {"C:/x", false},      {"a/../b", false},
        {"..", false},        {"./a", false},            {"a//b", false},      {"a\\b", false},
        {"a\nb", false},
    };
    for (auto& c : cases) EXPECT_EQ(ZipInstaller::IsSafeEntryName(c.name).ok(), c.safe) << c.name;
}

}  // namespace
