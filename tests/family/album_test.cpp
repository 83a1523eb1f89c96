// Family albums: what goes out comes back with its clips at the same spots,
// twice is once, taken ids are renamed, and nothing unsafe gets in.
#include <zip.h>

#include <fstream>

#include "family/Album.h"
#include "family/PhotoFiles.h"
#include "family_fixture.h"
#include "platform/files/Paths.h"

namespace {

class AlbumTest : public FamilyFixture {
protected:
    std::string AlbumPath() const { return (root_ / "family.vpalbum").string(); }

    static std::vector<std::string> Ids(const DataBase& db) {
        std::vector<std::string> out;
        for (auto& p : db.PhotoIDs) out.push_back(p->PhotoID);
        return out;
    }

    // An album zip written by hand, for the refusals.
    void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (auto& [name, bytes] : entries) {
            zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
            zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
        }
        ASSERT_EQ(zip_close(za), 0);
    }
};

TEST_F(AlbumTest, RoundTripKeepsOrderClipsAndSpots) {
    auto first = OwnPhoto("PI133000000000000001", 2, 1);
    auto second = OwnPhoto("PI133000000000000002", 3, 2);
    DataBase mine = Library({second, first});
    auto exported = family::ExportAlbum(mine, AlbumPath());
    ASSERT_TRUE(exported.ok) << exported.error;
    EXPECT_EQ(exported.photos, 2);  // the built-in five stay home
    EXPECT_EQ(exported.Line(), "Exported 2 photos");

    UseDataDir("b");
    DataBase theirs = Library({});
    auto imported = family::ImportAlbum(theirs, AlbumPath());
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(imported.photos, 2);
    ASSERT_EQ(theirs.PhotoIDs.size(), 7u);
    EXPECT_EQ(Ids(theirs)[5], second->PhotoID);
    EXPECT_EQ(Ids(theirs)[6], first->PhotoID);
    const PhotoInfo& got = *theirs.PhotoIDs[5];
    EXPECT_TRUE(got.MadebyUser);
    EXPECT_EQ(got.PhotoCategory, PhotoCategory::User);
    ASSERT_EQ(got.AudioInfos.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got.AudioInfos[i]->AudioID, second->AudioInfos[i]->AudioID);
        EXPECT_FLOAT_EQ(got.AudioInfos[i]->AudioLenght, second->AudioInfos[i]->AudioLenght);
        EXPECT_FLOAT_EQ(got.AudioInfos[i]->AudioPosition.x, second->AudioInfos[i]->AudioPosition.x);
        EXPECT_FLOAT_EQ(got.AudioInfos[i]->AudioPosition.y, second->AudioInfos[i]->AudioPosition.y);
        auto clip = family::ClipPath(got, *got.AudioInfos[i]);
        ASSERT_TRUE(clip);
        EXPECT_NE(vp::LoadSoundFile(*clip), nullptr);
    }
    EXPECT_TRUE(family::PicturePath(got));
    EXPECT_TRUE(family::ThumbnailPath(got));
    EXPECT_EQ(family::PhotoContentHash(got), family::PhotoContentHash(*second));
    EXPECT_FALSE(std::filesystem::exists(vp::Paths::DataDir() + "/.album-import"));
}

TEST_F(AlbumTest, SameAlbumTwiceAddsNothingTheSecondTime) {
    DataBase mine = Library({OwnPhoto("PI133000000000000001", 2, 1)});
    ASSERT_TRUE(family::ExportAlbum(mine, AlbumPath()).ok);
    UseDataDir("b");
    DataBase theirs = Library({OwnPhoto("PI133000000000000001", 1, 9)});  // same id, other photo
    auto once = family::ImportAlbum(theirs, AlbumPath());
    ASSERT_TRUE(once.ok) << once.error;
    EXPECT_EQ(once.photos, 1);
    ASSERT_EQ(theirs.PhotoIDs.size(), 7u);
    // The taken id (and its taken clip ids) were renamed, the old photo kept.
    EXPECT_NE(theirs.PhotoIDs[5]->PhotoID, "PI133000000000000001");
    EXPECT_EQ(theirs.PhotoIDs[6]->PhotoID, "PI133000000000000001");
    EXPECT_NE(theirs.PhotoIDs[5]->AudioInfos[0]->AudioID, theirs.PhotoIDs[6]->AudioInfos[0]->AudioID);
    EXPECT_EQ(theirs.PhotoIDs[6]->AudioInfos.size(), 1u);

    auto twice = family::ImportAlbum(theirs, AlbumPath());
    ASSERT_TRUE(twice.ok) << twice.error;
    EXPECT_EQ(twice.photos, 0);
    EXPECT_EQ(twice.skipped, 1);
    EXPECT_EQ(theirs.PhotoIDs.size(), 7u);
    EXPECT_EQ(twice.Line(), "Imported 0 photos (1 already here)");
}

TEST_F(AlbumTest, NoOwnPhotosMakesNoAlbumAndSaysSo) {
    auto r = family::ExportAlbum(Library({}), AlbumPath());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Line(), "export failed: there are no own photos yet");
    EXPECT_FALSE(std::filesystem::exists(AlbumPath()));
}

TEST_F(AlbumTest, PhotoWithAMissingFileStaysOutOfTheExport) {
    auto whole = OwnPhoto("PI133000000000000001", 1, 1);
    auto broken = OwnPhoto("PI133000000000000002", 2, 2);
    std::filesystem::remove(vp::Paths::DataDir() + "/Sounds/" + broken->AudioInfos[1]->AudioID + ".wav");
    auto r = family::ExportAlbum(Library({whole, broken}), AlbumPath());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.photos, 1);
}

struct Refusal {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* why;  // part of the error line
};

TEST_F(AlbumTest, RefusesWhatIsNotASafeAlbumAndChangesNothing) {
    const std::string ok = Jpeg(3);
    const std::vector<Refusal> cases = {
        {"no manifest", {{"Photos/PI1.jpg", ok}}, "not an album"},
        {"newer version", {{"manifest.json", R"({"format":"voicedphotos-album","version":2,"photos":[]})"}}, "version 2"},
        {"zip slip", {{"manifest.json", "{}"}, {"../evil.jpg", ok}}, ""},
        {"broken manifest", {{"manifest.json", "{\"format\":"}}, "not an album"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteZip(AlbumPath(), c.entries);
        DataBase db = Library({});
        auto r = family::ImportAlbum(db, AlbumPath());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        EXPECT_EQ(db.PhotoIDs.size(), 5u);
        EXPECT_FALSE(std::filesystem::exists(root_ / "evil.jpg"));
    }
}

TEST_F(AlbumTest, IdsThatAreNotPlainNamesNeverBecomePaths) {
    const std::string manifest =
        R"({"format":"voicedphotos-album","version":1,"photos":[)"
        R"({"PhotoID":"..%2f..%2fx","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[]},)"
        R"({"PhotoID":"PI7","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[)"
        R"({"AudioID":"../../escape","AudioLenght":1.0,"AudioPosition":{"x":0.0,"y":0.0}}]}]})";
    WriteZip(AlbumPath(), {{"manifest.json", manifest}, {"Photos/PI7.jpg", Jpeg(1)}});
    DataBase db = Library({});
    auto r = family::ImportAlbum(db, AlbumPath());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.photos, 0);
    EXPECT_EQ(db.PhotoIDs.size(), 5u);
}

}  // namespace
