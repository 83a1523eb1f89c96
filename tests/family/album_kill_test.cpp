// An album import killed part way (SIGKILL while it unpacks, or with every
// file placed but the library not yet stored): the next start leaves no
// staging folder and no file that no record names, and removes nothing a
// record names.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "core/PrefKeys.h"
#include "family/Album.h"
#include "platform/log/Log.h"
#include "family_fixture.h"

namespace fs = std::filesystem;

namespace {

// The child: imports into VP_IMPORT_DATA and, once the import's progress
// reaches VP_IMPORT_STOP, says so and stops for good, for the parent's kill.
TEST(AlbumKill, DISABLED_ImportChild) {
    const char* data = std::getenv("VP_IMPORT_DATA");
    const char* album = std::getenv("VP_IMPORT_ALBUM");
    const char* stop = std::getenv("VP_IMPORT_STOP");
    if (!data || !album || !stop) GTEST_SKIP();
    vp::Log::SetEcho(false);
    vp::Paths::SetDataDir(data);
    if (!vp::Prefs::Open(std::string(data) + "/prefs.db")) _exit(3);
    auto db = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    if (!db) _exit(4);
    const float at = std::strtof(stop, nullptr);
    family::AlbumResult r = family::ImportAlbum(*db, album, [&](float f) {
        if (f < at) return;
        std::ofstream(std::string(data) + "/../stopped");
        for (;;) pause();
    });
    const bool stored = r.ok && family::StoreImported(*db, r.added);
    family::EndPlacement(r, stored);
    _exit(stored ? 0 : 5);
}

class AlbumKillTest : public FamilyFixture {};

TEST_F(AlbumKillTest, TheNextStartLeavesNothingNoRecordNamesAndKeepsWhatOneDoes) {
    // An album of three photos from data dir "a".
    std::vector<PhotoInfoPtr> made;
    for (int i = 0; i < 3; ++i) made.push_back(OwnPhoto("PI17000000000000" + std::to_string(10 + i), 2, uint32_t(i)));
    ASSERT_TRUE(vp::Prefs::SetString(PrefKeys::DB, Library(made).ToJson()));
    const std::string album = (root_ / "family.vpalbum").string();
    ASSERT_TRUE(family::ExportAlbum(*DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB)), album).ok);

    const struct {
        const char* name;
        const char* stop;  // the import's progress where the child stops
        bool kill;
    } points[] = {{"while it unpacks", "0.3", true}, {"placed, library not stored", "1.0", true}, {"no kill", "2", false}};
    int n = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        // Data dir "bN" with one own photo of its own, which must stay.
        const std::string dirName = "b" + std::to_string(n++);
        UseDataDir(dirName);
        const std::string data = vp::Paths::DataDir();
        auto mine = OwnPhoto("PI1800000000000001", 1, 9);
        ASSERT_TRUE(vp::Prefs::SetString(PrefKeys::DB, Library({mine}).ToJson()));
        ASSERT_TRUE(vp::Prefs::SetString(mine->PhotoID, mine->ToJson()));
        vp::Prefs::Close();
        fs::remove(root_ / "stopped");

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("VP_IMPORT_DATA", data.c_str(), 1);
            setenv("VP_IMPORT_ALBUM", album.c_str(), 1);
            setenv("VP_IMPORT_STOP", p.stop, 1);
            execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=AlbumKill.DISABLED_ImportChild", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (p.kill) {
            for (int i = 0; i < 6000 && !fs::exists(root_ / "stopped"); ++i) usleep(5000);
            EXPECT_TRUE(fs::exists(root_ / "stopped")) << "the stop point was never reached";
            ::kill(child, SIGKILL);
        }
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!p.kill) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // The next start: a short script on the same data dir.
        std::ofstream(root_ / "next.txt") << "frames 2\n";
        const std::string next = std::string("'") + VP_BINARY + "' --headless --network offline --data-dir '" + data +
                                 "' --cache-dir '" + (root_ / "cache").string() + "' --out '" +
                                 (root_ / "out").string() + "' --script '" + (root_ / "next.txt").string() +
                                 "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(next.c_str()), 0);

        EXPECT_FALSE(fs::exists(data + "/.album-import"));
        std::error_code ec;
        EXPECT_TRUE(!fs::exists(data + "/.placing") || fs::is_empty(data + "/.placing", ec));
        vp::Prefs::Open(data + "/prefs.db");
        auto db = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
        ASSERT_TRUE(db);
        std::set<std::string> names;
        int own = 0;
        for (auto& photo : db->PhotoIDs) {
            names.insert(photo->PhotoID + ".jpg");
            names.insert(photo->PhotoID + "_thumb.jpg");
            for (auto& c : photo->AudioInfos) names.insert(c->AudioID + ".wav");
            if (!photo->MadebyUser) continue;
            ++own;
            EXPECT_TRUE(fs::exists(data + "/Photos/" + photo->PhotoID + ".jpg")) << photo->PhotoID;
            for (auto& c : photo->AudioInfos) EXPECT_TRUE(fs::exists(data + "/Sounds/" + c->AudioID + ".wav"));
        }
        EXPECT_EQ(own, p.kill ? 1 : 4);
        for (const char* folder : {"/Photos", "/Sounds"})
            for (auto& e : fs::directory_iterator(data + folder, ec))
                EXPECT_TRUE(names.count(e.path().filename().string())) << "left behind: " << e.path();
    }
}

// The child of the export test: writes the album of VP_EXPORT_DATA to
// VP_EXPORT_FILE and stops for good half way through writing the archive.
TEST(AlbumKill, DISABLED_ExportChild) {
    const char* data = std::getenv("VP_EXPORT_DATA");
    const char* file = std::getenv("VP_EXPORT_FILE");
    if (!data || !file) GTEST_SKIP();
    vp::Log::SetEcho(false);
    vp::Paths::SetDataDir(data);
    if (!vp::Prefs::Open(std::string(data) + "/prefs.db")) _exit(3);
    auto db = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    if (!db) _exit(4);
    family::ExportAlbum(*db, file, [&](float f) {
        if (f < 0.75f) return;
        std::ofstream(std::string(data) + "/../stopped");
        for (;;) pause();
    });
    _exit(6);
}

// An export killed while the archive is written leaves a temporary file
// beside the album; the next start removes it, and no album appears.
TEST_F(AlbumKillTest, AKilledExportLeavesNoTemporaryFileAfterTheNextStart) {
    std::vector<PhotoInfoPtr> made;
    for (int i = 0; i < 3; ++i) made.push_back(OwnPhoto("PI17000000000000" + std::to_string(10 + i), 2, uint32_t(i)));
    ASSERT_TRUE(vp::Prefs::SetString(PrefKeys::DB, Library(made).ToJson()));
    vp::Prefs::Close();
    const std::string data = vp::Paths::DataDir();
    const fs::path out = root_ / "out";
    fs::create_directories(out);
    std::ofstream(out / "keep.vpalbum.notmine") << "a file of the family's";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VP_EXPORT_DATA", data.c_str(), 1);
        setenv("VP_EXPORT_FILE", (out / "family.vpalbum").c_str(), 1);
        execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=AlbumKill.DISABLED_ExportChild", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 6000 && !fs::exists(root_ / "stopped"); ++i) usleep(5000);
    EXPECT_TRUE(fs::exists(root_ / "stopped")) << "the stop point was never reached";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    size_t before = 0;
    for (auto& e : fs::directory_iterator(out)) before += e.path().filename().string().rfind("family.vpalbum.", 0) == 0;
    EXPECT_EQ(before, 1u) << "the cut export left its temporary file";

    std::ofstream(root_ / "next.txt") << "frames 2\n";
    const std::string next = std::string("'") + VP_BINARY + "' --headless --network offline --data-dir '" + data +
                             "' --cache-dir '" + (root_ / "cache").string() + "' --out '" + (root_ / "shots").string() +
                             "' --script '" + (root_ / "next.txt").string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(next.c_str()), 0);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.vpalbum.notmine"});
}

}  // namespace
