// Family albums: what goes out comes back with its clips at the same spots,
// twice is once, taken ids are renamed, and nothing unsafe gets in.
#include <zip.h>

#include <fstream>

#include "family/Album.h"
#include "family/PhotoFiles.h"
#include "family_fixture.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace {

class AlbumTest : public FamilyFixture {
protected:
    // The album lies directly in root_ and not in a data dir, so a test can export it, switch to
    // another data dir and import the same file there.
    std::string AlbumPath() const { return (root_ / "family.vpalbum").string(); }

    static std::vector<std::string> Ids(const DataBase& db) {
        std::vector<std::string> out;
        for (auto& p : db.PhotoIDs) out.push_back(p->PhotoID);
        return out;
    }

    // An album zip written by hand, for the refusals.
    void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
        // zip_source_buffer is told not to free the bytes and does not copy them, so entries must
        // stay alive until zip_close has written the archive. A failed ASSERT here leaves only
        // this helper; the calling test goes on.
        int err = 0;
        // ZIP_TRUNCATE drops whatever an earlier call left at the path. The refusal cases all
        // write to the same file, and without it entries of one case would still be there in the
        // next.
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (auto& [name, bytes] : entries) {
            zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
            zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
        }
        ASSERT_EQ(zip_close(za), 0);
    }
};

// A library here begins with the five built-in photos, so own photos start at index 5. Export
// leaves the five out, and import must put the two back at 5 and 6 in the album's order, second
// before first.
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
        // A clip path alone would not prove much, so each sound is also loaded from the new data
        // dir to show that the file arrived and can be decoded.
        auto clip = family::ClipPath(got, *got.AudioInfos[i]);
        ASSERT_TRUE(clip);
        EXPECT_NE(vp::LoadSoundFile(*clip), nullptr);
    }
    EXPECT_TRUE(family::PicturePath(got));
    EXPECT_TRUE(family::ThumbnailPath(got));
    EXPECT_EQ(family::PhotoContentHash(got), family::PhotoContentHash(*second));
    EXPECT_FALSE(std::filesystem::exists(vp::Paths::DataDir() + "/.album-import"));
}

// The receiving library already holds a different photo under the album's id, with one clip
// instead of two. The first import must therefore add the album's photo under a new id: 5
// built-in, 1 own and 1 imported make 7.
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
    // The imported photo went in at index 5, ahead of the own photo, which moved to 6 and kept its
    // id and its single clip.
    EXPECT_EQ(theirs.PhotoIDs[6]->PhotoID, "PI133000000000000001");
    EXPECT_NE(theirs.PhotoIDs[5]->AudioInfos[0]->AudioID, theirs.PhotoIDs[6]->AudioInfos[0]->AudioID);
    EXPECT_EQ(theirs.PhotoIDs[6]->AudioInfos.size(), 1u);

    // The photo now has another id here than in the album, so comparing ids could not find it. It
    // has to be recognised by its content, and is then counted as skipped rather than added.
    auto twice = family::ImportAlbum(theirs, AlbumPath());
    ASSERT_TRUE(twice.ok) << twice.error;
    EXPECT_EQ(twice.photos, 0);
    EXPECT_EQ(twice.skipped, 1);
    EXPECT_EQ(theirs.PhotoIDs.size(), 7u);
    EXPECT_EQ(twice.Line(), "Imported 0 photos (1 already here)");
}

// The library holds only the five built-in photos, which are not exported. That counts as a
// failure with a reason, not as an empty album, and no file may be left at the path.
TEST_F(AlbumTest, NoOwnPhotosMakesNoAlbumAndSaysSo) {
    auto r = family::ExportAlbum(Library({}), AlbumPath());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Line(), "export failed: there are no own photos yet");
    EXPECT_FALSE(std::filesystem::exists(AlbumPath()));
}

TEST_F(AlbumTest, PhotoWithAMissingFileStaysOutOfTheExport) {
    auto whole = OwnPhoto("PI133000000000000001", 1, 1);
    auto broken = OwnPhoto("PI133000000000000002", 2, 2);
    // Only the second of the photo's two clips is removed. The photo is then left out as a whole
    // instead of going out with one clip, while the export still succeeds with the other photo.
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

// A manifest with the album's header and `photos` as its photo list.
std::string Manifest(const std::string& photos, const std::string& version = "1",
                     const std::string& format = "\"voicedphotos-album\"") {
    // The arguments are pasted in as raw JSON, so a caller can give a field any type: version 2
    // yields "version":2, while a value passed with its own quotes becomes a text. Texts must
    // therefore bring their quotes along.
    return "{\"format\":" + format + ",\"version\":" + version + ",\"photos\":" + photos + "}";
}

TEST_F(AlbumTest, RefusesWhatIsNotASafeAlbumAndChangesNothing) {
    const std::string ok = Jpeg(3);
    // 100000 opening and as many closing brackets: well-formed JSON that would cost a recursive
    // reader one level of stack per bracket. The cases try it as the photo list, as a clip list
    // inside a record, and cut off before any bracket closes.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepRecord =
        R"([{"PhotoID":"PI1","AudioInfos":)" + std::string(100000, '[') + std::string(100000, ']') + "}]";
    const std::vector<Refusal> cases = {
        {"no manifest", {{"Photos/PI1.jpg", ok}}, "not an album"},
        {"newer version", {{"manifest.json", Manifest("[]", "2")}}, "version 2"},
        {"zip slip", {{"manifest.json", "{}"}, {"../evil.jpg", ok}}, ""},
        {"broken manifest", {{"manifest.json", "{\"format\":"}}, "not an album"},
        // Fields of the wrong type are refused by name, never thrown.
        {"version as a text", {{"manifest.json", Manifest("[]", "\"1\"")}}, "\"version\" is a text"},
        {"version null", {{"manifest.json", Manifest("[]", "null")}}, "\"version\" is nothing"},
        {"version a list", {{"manifest.json", Manifest("[]", "[1]")}}, "\"version\" is not a whole number"},
        {"format a number", {{"manifest.json", Manifest("[]", "1", "5")}}, "\"format\" is a number"},
        {"format null", {{"manifest.json", Manifest("[]", "1", "null")}}, "\"format\" is nothing"},
        {"photos a text", {{"manifest.json", Manifest("\"all\"")}}, "\"photos\" is a text"},
        {"photos a record", {{"manifest.json", Manifest("{}")}}, "\"photos\" is not a list"},
        {"manifest null", {{"manifest.json", "null"}}, "not an object"},
        {"manifest a list", {{"manifest.json", "[]"}}, "not an object"},
        // Nesting costs no stack: it is refused past a fixed depth.
        {"a photo list 100000 deep", {{"manifest.json", Manifest(deep)}}, "nests deeper than 32"},
        {"a photo list 100000 deep, never closed", {{"manifest.json", Manifest(std::string(100000, '['))}},
         "nests deeper than 32"},
        {"a clip list 100000 deep", {{"manifest.json", Manifest(deepRecord)}}, "nests deeper than 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteZip(AlbumPath(), c.entries);
        // Each case gets a fresh library of the five built-in photos, so a size of 5 after the
        // import shows that the refused album added nothing.
        DataBase db = Library({});
        auto r = family::ImportAlbum(db, AlbumPath());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        // rfind with position 0 can match only at the very start, so this checks that the line
        // begins with the prefix.
        EXPECT_EQ(r.Line().rfind("import failed: ", 0), 0u) << r.Line();
        EXPECT_EQ(db.PhotoIDs.size(), 5u);
        EXPECT_FALSE(std::filesystem::exists(root_ / "evil.jpg"));
        EXPECT_FALSE(std::filesystem::exists(vp::Paths::DataDir() + "/.album-import")) << "the staging folder goes";
    }
}

// Each photo that is left out is logged and counted in the result line.
TEST_F(AlbumTest, IdsThatAreNotPlainNamesNeverBecomePathsAndAreCounted) {
    // Three photos: the first has a bad id itself, the second a good id but a clip with a path as
    // its id, and the third is in order. One bad clip id refuses its whole photo, which gives 1
    // imported and 2 refused.
    const std::string manifest =
        R"({"format":"voicedphotos-album","version":1,"photos":[)"
        R"({"PhotoID":"..%2f..%2fx","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[]},)"
        R"({"PhotoID":"PI7","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[)"
        R"({"AudioID":"../../escape","AudioLenght":1.0,"AudioPosition":{"x":0.0,"y":0.0}}]},)"
        R"({"PhotoID":"PI8","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[)"
        R"({"AudioID":"AU8","AudioLenght":0.5,"AudioPosition":{"x":10.0,"y":20.0}}]}]})";
    WriteZip(AlbumPath(), {{"manifest.json", manifest},
                           {"Photos/PI7.jpg", Jpeg(1)},
                           {"Photos/PI8.jpg", Jpeg(2)},
                           {"Sounds/AU8.wav", Wav(400, 0.5f)}});
    // The log is shared by the whole process; clearing it first makes sure that the messages found
    // below come from this import.
    vp::Log::Clear();
    DataBase db = Library({});
    auto r = family::ImportAlbum(db, AlbumPath());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.photos, 1);
    EXPECT_EQ(r.refused, 2);
    EXPECT_EQ(r.Line(), "Imported 1 photo, 2 refused");
    ASSERT_EQ(db.PhotoIDs.size(), 6u);
    EXPECT_EQ(db.PhotoIDs[5]->PhotoID, "PI8");
    EXPECT_TRUE(vp::Log::Contains("Album import: photo 1 has the id"));
    EXPECT_TRUE(vp::Log::Contains("Album import: photo 2 (PI7) has a clip whose id is not a plain name"));
    // The album does contain this picture, so its absence shows that a refused photo leaves no
    // file behind, even when its own id is a plain name.
    EXPECT_FALSE(std::filesystem::exists(vp::Paths::DataDir() + "/Photos/PI7.jpg"));
}

}  // namespace
