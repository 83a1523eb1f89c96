// The content-pack patcher in the headless app: the question, the probe, the
// download with its bar, the safe install, the file check and the way out of
// every state, driven through the real hub scene.
#include <filesystem>
#include <fstream>
#include <map>

#include "browse/NupisController.h"
#include "content/FirebaseManager.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "flows/HeldJobs.h"
#include "platform/engine/AppEvents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/audio/WavCodec.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/net/UrlLoader.h"
#include "platform/net_test_server.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"
#include "platform/settings/Settings.h"
#include "platform/zip_test_archives.h"

namespace fs = std::filesystem;
using vp::GameObject;
using vp::Prefs;
using vp::testing::ZipEntrySpec;

namespace {

// The position is the same for every clip, because these tests only use a clip's id.
AudioInfoPtr Clip(const std::string& id) { return std::make_shared<AudioInfo>(id, Vector2{10, 20}); }

// The user flag is set after construction and defaults to false, so only rows that pass true count
// as own photos. Their clips become own clips merely by being in such a photo's list.
PhotoInfoPtr Sample(const std::string& id, PhotoCategory c, int age, std::vector<std::string> clips,
                    bool madeByUser = false) {
    std::vector<AudioInfoPtr> list;
    for (auto& a : clips) list.push_back(Clip(a));
    auto p = std::make_shared<PhotoInfo>(id, c, age, list);
    p->MadebyUser = madeByUser;
    return p;
}

// Ids come out in library order. The tests here compare only their number, 7 after SetUp, to show
// that no outcome of an install adds or drops a photo.
std::vector<std::string> Ids() {
    std::vector<std::string> out;
    for (auto& p : Static_Val::DB->PhotoIDs) out.push_back(p->PhotoID);
    return out;
}

// Fixture for a band-3 family with a mixed library and a pack address that points at a local file.
// A typical test writes the pack, opens the hub and taps a tile, answers the question, then runs
// frames until either the Category scene or the failed panel appears.
class PatcherFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // Each row serves a rule. For age 3 a pack must bring Dog3 and Ball3, plus Cat1 from age
        // 1. Cow4 belongs to band 4 alone, Def_Cat_Family with age 0 is expected in no band, and
        // Own1 and Own3 are the family's, so their names are closed to packs. Adding a row changes
        // the count of 7 that many tests check.
        auto db = std::make_shared<DataBase>();
        db->PhotoIDs = {Sample("Def_Cat_Family", PhotoCategory::None, 0, {"Brother_EN"}),
                        Sample("Dog3", PhotoCategory::Animals, 3, {"Dog_EN", "Bark_EN"}),
                        Sample("Ball3", PhotoCategory::Toys, 3, {"Ball_S"}),
                        Sample("Cat1", PhotoCategory::Animals, 1, {"Cat_S"}),
                        Sample("Own1", PhotoCategory::User, 1, {"AU1"}, true),
                        Sample("Cow4", PhotoCategory::Animals, 4, {"Cow_S"}),
                        Sample("Own3", PhotoCategory::User, 3, {"AU3"}, true)};
        Static_Val::DB = db;
        // The age picks both the files that are expected and the marker key, so it has to agree
        // with the default argument of Marker().
        Prefs::SetInt(PrefKeys::Age, 3);
        pack_ = tmp_ + "/pack.zip";
        // Only the address is fixed here. A test may write or rewrite the file between two taps,
        // and the next try picks up the new content.
        vp::Settings::Set("content_pack_url", "file://" + pack_);
    }

public:
    // A pack with the files of the age-3 check (real pictures and clips),
    // less the names in `without`, with the bytes of `replaced` changed and
    // the entries of `extra` added.
    void WritePack(const std::vector<std::string>& without = {},
                   const std::map<std::string, std::string>& replaced = {},
                   const std::vector<ZipEntrySpec>& extra = {}) {
        // A failed assertion returns from this helper only, which is why it returns void; the
        // calling test goes on to its next line.
        ASSERT_TRUE(vp::testing::WriteZip(pack_, PackEntries(without, replaced, extra)));
    }
    // Public and static so that the case lambdas of the bad-pack suite, which are no members of
    // the fixture, can build on the same whole pack.
    static std::vector<ZipEntrySpec> PackEntries(const std::vector<std::string>& without = {},
                                                 const std::map<std::string, std::string>& replaced = {},
                                                 const std::vector<ZipEntrySpec>& extra = {}) {
        std::vector<ZipEntrySpec> e;
        auto add = [&](const std::string& name, std::string data) {
            // Names are compared with their folder and ending, as in "Photos/Cat1.jpg". A name in
            // `without` is dropped even if `replaced` has bytes for it, and a `replaced` name that
            // is not in the list below adds nothing.
            if (std::find(without.begin(), without.end(), name) != without.end()) return;
            auto r = replaced.find(name);
            e.push_back({name, r == replaced.end() ? std::move(data) : r->second});
        };
        // Each picture gets its own shade: 70, 100, 130, 160, 190 and 220 for the six files. An
        // eighth picture would wrap round in the uint8_t, from 250 to 24.
        uint8_t shade = 40;
        for (auto id : {"Dog3", "Ball3", "Cat1"}) {
            add(std::string("Photos/") + id + ".jpg", Jpeg(shade += 30));
            add(std::string("Photos/") + id + "_thumb.jpg", Jpeg(shade += 30));
        }
        for (auto id : {"Dog_EN", "Bark_EN", "Ball_S", "Cat_S"}) add(std::string("Sounds/") + id + ".wav", Wav());
        // The credits and the extra entries bypass `add`, so `without` and `replaced` do not touch
        // them. An extra with a name already in the list would give a second entry of that name.
        e.push_back({"CREDITS", "credits"});
        e.insert(e.end(), extra.begin(), extra.end());
        return e;
    }
    // A real encoded picture of 16 by 12 pixels, since the file check decodes what was installed
    // and plain text under a .jpg name fails it.
    static std::string Jpeg(uint8_t shade) {
        vp::Image img{16, 12, std::vector<uint8_t>(16 * 12 * 4, shade)};
        auto bytes = vp::EncodeJpeg(img, 80);
        return std::string(bytes.begin(), bytes.end());
    }
    // 800 samples at 8000 a second make a tenth of a second of constant level, enough for the
    // check to decode.
    static std::string Wav() {
        auto bytes = vp::EncodeWav16(vp::AudioClip("c", 8000, 1, std::vector<float>(800, 0.25f)));
        return std::string(bytes.begin(), bytes.end());
    }

protected:
    FirebaseManager* Manager() { return FirebaseManager::Instance(); }

    // Loads the hub afresh, so it also serves to come back from the Category scene. The frames
    // before the tap let the scene set itself up. Without a marker for the current band the tap
    // ends at the patcher, otherwise the category opens directly.
    void OpenHubAndTap(const std::string& tile = "Animal") {
        Load("Nupis");
        Frames(2);
        Tap(tile);
        Frames(1);
    }

    // Runs frames until `done` holds; the install and the file check run on
    // threads of their own, so this waits on the wall clock as well.
    template <class F>
    bool FramesUntil(F done) {
        // A frame runs before each test of the condition, so at least one frame passes even if it
        // already holds. A false result means the wait ran out, hence the ASSERT_TRUE around the
        // calls.
        return vp::testing::WaitFor([&] {
            Frames(1);
            return done();
        });
    }

    // Looks for the key only, not its value; the download test checks once that the value is
    // "All".
    bool Marker(int age = 3) const { return Prefs::HasKey(PrefKeys::ResourcesDownloaded(age)); }
    bool InData(const std::string& rel) const { return fs::exists(dataDir_ + "/" + rel); }

    std::string pack_;
};

TEST_F(PatcherFlow, CalculateAssetsCoversTheBandsSamplesAndForAge3TheAge1Samples) {
    struct Case {
        int age;
        std::vector<std::string> photos;
        std::vector<std::string> clips;
    } cases[] = {
        // An own photo is never expected from a pack, whatever its band.
        {3, {"Dog3", "Dog3_thumb", "Ball3", "Ball3_thumb", "Cat1", "Cat1_thumb"}, {"Dog_EN", "Bark_EN", "Ball_S", "Cat_S"}},
        {4, {"Cow4", "Cow4_thumb"}, {"Cow_S"}},
        {1, {"Cat1", "Cat1_thumb"}, {"Cat_S"}},
        {5, {}, {}},
    };
    // The hub has to be open first, because loading it is what makes the patcher that Manager()
    // returns.
    OpenHubAndTap();
    for (auto& c : cases) {
        SCOPED_TRACE("Age " + std::to_string(c.age));
        // All cases run on one patcher, so the lists must be rebuilt on each call: after age 3
        // filled them, age 4 must give Cow4 alone and age 5 nothing. The order compared is that of
        // the library, each id followed by its thumbnail.
        Prefs::SetInt(PrefKeys::Age, c.age);
        Manager()->CalculateAssets();
        EXPECT_EQ(Manager()->PhotoIDList, c.photos);
        EXPECT_EQ(Manager()->AudioIDList, c.clips);
    }
}

TEST_F(PatcherFlow, DownloadInstallsThePackStoresTheMarkerAndOpensTheTappedCategory) {
    WritePack();
    OpenHubAndTap("Animal");
    ASSERT_TRUE(Active("QuestionPanel"));
    // Showing the question logs nothing; only the answer does, which the exact list further down
    // relies on.
    EXPECT_TRUE(Events().empty());
    Tap("ContinueButton");
    EXPECT_TRUE(Active("LoadingProgress"));
    EXPECT_FALSE(Active("QuestionPanel"));
    // The scene change is the last visible step of a successful install, so the checks on files,
    // marker and log can follow without more waiting.
    ASSERT_TRUE(FramesUntil([] { return vp::World::Get().ActiveSceneName() == "Category"; }));
    Frames(2);
    // Compares the whole list, so a second event from the download or the install would fail here
    // as well.
    EXPECT_EQ(Events(), std::vector<std::string>{"file_downloading_dialogue_continue"});
    EXPECT_TRUE(LogHas("Download Complated !!!"));
    EXPECT_EQ(Prefs::GetString(PrefKeys::ResourcesDownloaded(3)), "All");
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::Animals);
    EXPECT_TRUE(InData("Photos/Dog3.jpg"));
    EXPECT_TRUE(InData("Sounds/Bark_EN.wav"));
    EXPECT_TRUE(InData("CREDITS"));
    EXPECT_FALSE(InData(".unpack"));
    EXPECT_TRUE(fs::exists(tmp_ + "/cache/Data.zip")) << "the archive stays in the cache";
    EXPECT_FALSE(LogHas("File Missing"));
    EXPECT_EQ(Ids().size(), 7u);
    // The patcher lives on, closed, so it covers nothing of the category screen.
    ASSERT_NE(Manager(), nullptr);
    EXPECT_FALSE(Manager()->gameObject()->activeSelf());
    EXPECT_FALSE(Active("PatcherPanel"));
    EXPECT_FLOAT_EQ(Manager()->ProgressBar->fillAmount, 0.f);

    // A second start of the hub reuses the one patcher, and the band now has its pack.
    GameObject* first = Manager()->gameObject();
    // The patcher outlives the scene that made it. Comparing the object's pointer before and after
    // the reload shows that no new one took its place.
    Load("Nupis");
    Frames(2);
    EXPECT_EQ(Manager()->gameObject(), first);
    Tap("Food");
    EXPECT_FALSE(Active("FirebasePatcher"));
    EXPECT_EQ(Events().back(), "food_category_click");
    // Another band asks again.
    Prefs::SetInt(PrefKeys::Age, 4);
    // The marker is kept per band, so the one stored for age 3 does not count for age 4.
    Load("Nupis");
    Frames(2);
    Tap("Toys");
    Frames(1);
    EXPECT_TRUE(Active("QuestionPanel"));
}

// A pack that lacks a file of the band, or whose file does not decode, is
// installed but the band is not marked: the failed card shows, the sample
// photos stay in the library, and "Again" with a whole pack completes it.
TEST_F(PatcherFlow, ABandWithAMissingOrBrokenFileGetsNoMarkerAndKeepsItsPhotos) {
    // Half of a real JPEG still starts like a picture. The cut-off case therefore shows that the
    // check decodes the file instead of looking at its first bytes.
    const std::string jpeg = Jpeg(99);
    const struct {
        const char* name;
        std::vector<std::string> without;
        std::map<std::string, std::string> replaced;
        const char* says;
    } cases[] = {
        {"a missing clip", {"Sounds/Bark_EN.wav"}, {}, "File Missing : Bark_EN.wav"},
        {"a missing picture", {"Photos/Cat1.jpg"}, {}, "File Missing : Cat1.jpg"},
        {"a missing thumbnail", {"Photos/Ball3_thumb.jpg"}, {}, "File Missing : Ball3_thumb.jpg"},
        {"a picture that is no picture", {}, {{"Photos/Dog3.jpg", "jpeg of a dog"}}, "File Broken : Dog3.jpg"},
        {"a cut-off picture", {}, {{"Photos/Dog3.jpg", jpeg.substr(0, jpeg.size() / 2)}}, "File Broken : Dog3.jpg"},
        {"a clip that is no clip", {}, {{"Sounds/Cat_S.wav", "RIFF....WAVE"}}, "File Broken : Cat_S.wav"},
    };
    OpenHubAndTap();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, and without this a message of an earlier case could satisfy or
        // spoil the checks below.
        vp::Log::Clear();
        // What an earlier try installed would fill the gap.
        fs::remove_all(dataDir_ + "/Photos");
        // Removing the clips as well matters for the missing-clip case: a Bark_EN.wav left by an
        // earlier try would make the band complete.
        fs::remove_all(dataDir_ + "/Sounds");
        WritePack(c.without, c.replaced);
        // The first case starts from the question. Later ones find the failed panel of the case
        // before still open and go on with "Again", so the loop also tests several failures in a
        // row.
        if (!Active("QuestionPanel") && !Active("FailedPanel")) OpenHubAndTap();
        if (Active("FailedPanel")) Tap("TryAgainButton");
        else Tap("ContinueButton");
        ASSERT_TRUE(FramesUntil([this] { return Active("FailedPanel"); }));
        EXPECT_TRUE(LogHas(c.says));
        EXPECT_TRUE(LogHas("the band is not marked installed"));
        EXPECT_FALSE(LogHas("Download Complated"));
        EXPECT_FALSE(Marker());
        EXPECT_EQ(Ids().size(), 7u) << "no sample photo leaves the library";
        EXPECT_FALSE(Prefs::HasKey(PrefKeys::DB)) << "nothing stored over the library";
        EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    }
    // The files of the last failed try are still in place here. They were placed by a pack, so the
    // whole one may overwrite them.
    WritePack();
    Tap("TryAgainButton");
    ASSERT_TRUE(FramesUntil([] { return vp::World::Get().ActiveSceneName() == "Category"; }));
    EXPECT_TRUE(Marker());
    EXPECT_EQ(Ids().size(), 7u);
}

// One refused archive: `make` writes it to the given path or otherwise prepares the case, and
// `says` is a part of the log line that must name the reason. Matching the reason keeps a case
// from passing because the pack was refused for something else.
struct BadPack {
    const char* name;
    std::function<void(const std::string& zip)> make;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadPack.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const BadPack& c, std::ostream* os) { *os << c.name; }

class PatcherBadPack : public PatcherFlow, public ::testing::WithParamInterface<BadPack> {};

TEST_P(PatcherBadPack, IsRefusedOnTheFailedPanelWithNothingStoredAndCanBeTriedAgain) {
    // Runs after SetUp, so a case may also change settings for its own test, as zip_bomb does with
    // the size limit.
    GetParam().make(pack_);
    OpenHubAndTap();
    Tap("ContinueButton");
    ASSERT_TRUE(FramesUntil([this] { return Active("FailedPanel"); }));
    EXPECT_TRUE(LogHas(GetParam().says));
    EXPECT_FALSE(Marker());
    // Many cases carry Dog3.jpg as an ordinary entry next to the refused one. Its absence shows
    // that one bad entry stops the whole pack, not just itself.
    EXPECT_FALSE(InData("Photos/Dog3.jpg"));
    EXPECT_FALSE(InData(".unpack"));
    EXPECT_FALSE(fs::exists(tmp_ + "/evil.txt"));
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    EXPECT_EQ(Ids().size(), 7u);

    // Once the server has a good pack, "Again" fetches it.
    WritePack();
    // Settings changed by the case still hold. In zip_bomb the limit stays at 1 MB, which the
    // whole pack fits easily with six tiny pictures and four clips of 1600 sample bytes each.
    Tap("TryAgainButton");
    ASSERT_TRUE(FramesUntil([] { return vp::World::Get().ActiveSceneName() == "Category"; }));
    EXPECT_TRUE(Marker());
}

// The last argument turns each case name into a part of the test's name, so names must be unique
// and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatcherBadPack,
    ::testing::Values(
        BadPack{"truncated",
                [](const std::string& zip) {
                    ASSERT_TRUE(vp::testing::WriteZip(zip, {{"Photos/Dog3.jpg", std::string(20000, 'd')}}));
                    // A zip keeps its directory at the end of the file, so the first half alone
                    // has entries but nothing to find them by.
                    auto bytes = vp::testing::ReadAll(zip);
                    vp::testing::WriteAll(zip, bytes.substr(0, bytes.size() / 2));
                },
                "not a readable zip archive"},
        BadPack{"zip_slip",
                [](const std::string& zip) {
                    ASSERT_TRUE(vp::testing::WriteZip(zip, {{"Photos/Dog3.jpg", "d"}, {"../../evil.txt", "x"}}));
                },
                "\"..\" in the path"},
        BadPack{"absolute_path",
                [](const std::string& zip) {
                    ASSERT_TRUE(vp::testing::WriteZip(zip, {{"Photos/Dog3.jpg", "d"}, {"/tmp/vp_evil_abs.txt", "x"}}));
                },
                "absolute path"},
        BadPack{"symlink_entry",
                [](const std::string& zip) {
                    // The third field makes the entry a symbolic link, with the data as its
                    // target.
                    ASSERT_TRUE(vp::testing::WriteZip(zip, {{"Photos/Dog3.jpg", "/etc/passwd", true}}));
                },
                "is a link"},
        BadPack{"zip_bomb",
                [](const std::string& zip) {
                    // The content is 3 << 20 zero bytes, 3 MB against a limit of 1 MB. The
                    // expected text is about the unpacked size, unlike the message for a download
                    // that is too large.
                    vp::Settings::Set("content_pack_max_mb", "1");
                    ASSERT_TRUE(vp::testing::WriteZip(zip, {{"Photos/Dog3.jpg", std::string(3 << 20, '\0')}}));
                },
                "unpacks to more than"},
        BadPack{"empty", [](const std::string& zip) { vp::testing::WriteEmptyZip(zip); }, "holds no files"},
        // A pack brings sample media and its credits, nothing else.
        BadPack{"the_preference_store",
                [](const std::string& zip) {
                    // The extra entry is added to an otherwise whole pack, so it alone can be the
                    // reason for the refusal. The cases below that use PackEntries with an extra
                    // work the same way.
                    ASSERT_TRUE(vp::testing::WriteZip(zip, PatcherFlow::PackEntries({}, {}, {{"prefs.db", "x"}})));
                },
                "entry \"prefs.db\" is not allowed"},
        BadPack{"the_device_id",
                [](const std::string& zip) {
                    ASSERT_TRUE(vp::testing::WriteZip(zip, PatcherFlow::PackEntries({}, {}, {{"device_id", "x"}})));
                },
                "entry \"device_id\" is not allowed"},
        BadPack{"an_own_photos_picture",
                [](const std::string& zip) {
                    // Own1 is of band 1 while the family is in band 3, so the names of own photos
                    // are protected whatever the current age.
                    ASSERT_TRUE(vp::testing::WriteZip(
                        zip, PatcherFlow::PackEntries({}, {}, {{"Photos/Own1.jpg", PatcherFlow::Jpeg(1)}})));
                },
                "the name is an own photo's"},
        BadPack{"an_own_photos_thumbnail",
                [](const std::string& zip) {
                    // The library knows the id Own3 only. The rule has to see it behind the
                    // "_thumb" suffix and with a .png ending, though the app's sample pictures
                    // here end in .jpg.
                    ASSERT_TRUE(vp::testing::WriteZip(
                        zip, PatcherFlow::PackEntries({}, {}, {{"Photos/Own3_thumb.png", PatcherFlow::Jpeg(1)}})));
                },
                "the name is an own photo's"},
        BadPack{"an_own_photos_clip",
                [](const std::string& zip) {
                    // AU3 is no photo id but a clip in Own3's list, so the protection has to cover
                    // the clips of own photos too.
                    ASSERT_TRUE(vp::testing::WriteZip(zip, PatcherFlow::PackEntries({}, {}, {{"Sounds/AU3.wav", "w"}})));
                },
                "the name is an own photo's"},
        BadPack{"a_nested_pack",
                [](const std::string& zip) {
                    // The inner archive is written beside the pack only to read its bytes back. It
                    // is a whole pack by itself, so the refusal shows that archives inside a pack
                    // are not opened.
                    const std::string inner = zip + ".inner";
                    ASSERT_TRUE(vp::testing::WriteZip(inner, PatcherFlow::PackEntries()));
                    ASSERT_TRUE(vp::testing::WriteZip(zip, {{"Data.zip", vp::testing::ReadAll(inner)}}));
                },
                "entry \"Data.zip\" is not allowed"},
        BadPack{"a_pack_in_a_folder",
                [](const std::string& zip) {
                    std::vector<ZipEntrySpec> e;
                    // Photos/Dog3.jpg becomes Data/Photos/Dog3.jpg. Folders are accepted only at
                    // the top of the archive, and a common parent folder is not stripped.
                    for (auto& entry : PatcherFlow::PackEntries()) e.push_back({"Data/" + entry.name, entry.data});
                    ASSERT_TRUE(vp::testing::WriteZip(zip, e));
                },
                "is not allowed"},
        BadPack{"an_id_that_is_not_plain",
                [](const std::string& zip) {
                    // The space in "Dog 3" is the only thing wrong with this name; folder and
                    // ending are allowed ones.
                    ASSERT_TRUE(vp::testing::WriteZip(
                        zip, PatcherFlow::PackEntries({}, {}, {{"Photos/Dog 3.jpg", PatcherFlow::Jpeg(1)}})));
                },
                "its id is not a plain name"},
        BadPack{"missing", [](const std::string& zip) { fs::remove(zip); }, "pack.zip"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name taken by a file that no pack placed (a leftover of the family's,
// anything the app wrote) refuses the pack whole; what packs placed before
// is theirs to replace.
TEST_F(PatcherFlow, APackReplacesOnlyWhatPacksPlaced) {
    fs::create_directories(dataDir_ + "/Photos");
    // Written straight to the data folder, so no install has a record of it. The name is one the
    // pack brings, which creates the clash.
    vp::testing::WriteAll(dataDir_ + "/Photos/Ball3.jpg", "the family's own picture");
    WritePack();
    OpenHubAndTap();
    Tap("ContinueButton");
    ASSERT_TRUE(FramesUntil([this] { return Active("FailedPanel"); }));
    EXPECT_TRUE(LogHas("\"Photos/Ball3.jpg\" would replace a file that is not the archive's to replace"));
    EXPECT_EQ(vp::testing::ReadAll(dataDir_ + "/Photos/Ball3.jpg"), "the family's own picture");
    EXPECT_FALSE(InData("Photos/Dog3.jpg")) << "refused whole";
    EXPECT_FALSE(Marker());

    // Without it the pack goes in, and a later pack (another band, a new
    // version) replaces the files packs placed.
    fs::remove(dataDir_ + "/Photos/Ball3.jpg");
    Tap("TryAgainButton");
    ASSERT_TRUE(FramesUntil([] { return vp::World::Get().ActiveSceneName() == "Category"; }));
    ASSERT_TRUE(Marker());
    const std::string newer = Jpeg(7);
    WritePack({}, {{"Photos/Dog3.jpg", newer}});
    // Band 1 has no marker yet, so the hub asks again. Dog3 is not among the files band 1 needs,
    // yet its new bytes are expected below: an install places the whole pack, not just the band's
    // share.
    Prefs::SetInt(PrefKeys::Age, 1);
    OpenHubAndTap();
    Tap("ContinueButton");
    // OpenHubAndTap has left the Category scene of the first install, so this wait can only be met
    // by the second one.
    ASSERT_TRUE(FramesUntil([] { return vp::World::Get().ActiveSceneName() == "Category"; }));
    EXPECT_TRUE(Marker(1));
    EXPECT_EQ(vp::testing::ReadAll(dataDir_ + "/Photos/Dog3.jpg"), newer);
}

TEST_F(PatcherFlow, ADownloadLargerThanTheCapIsRefusedWhileItArrives) {
    vp::Settings::Set("content_pack_max_mb", "1");
    vp::testing::TestServer server;
    server.http().Get("/pack.zip", [](const httplib::Request&, httplib::Response& res) {
        // The body is not a zip at all, so the size message below shows that the limit acts before
        // anyone tries to read the archive.
        res.set_content(std::string(3 << 20, 'x'), "application/zip");
    });
    server.Start();
    vp::Settings::Set("content_pack_url", server.Url("/pack.zip"));
    OpenHubAndTap();
    Tap("ContinueButton");
    ASSERT_TRUE(FramesUntil([this] { return Active("FailedPanel"); }));
    EXPECT_TRUE(LogHas("larger than 1 MB"));
    // What had arrived up to the limit must not stay in the cache under the archive's name.
    EXPECT_FALSE(fs::exists(tmp_ + "/cache/Data.zip"));
    EXPECT_FALSE(Marker());
}

TEST_F(PatcherFlow, LaterDuringTheTransferResetsTheBarHidesEverythingAndStoresNothing) {
    WritePack();
    std::string body = vp::testing::ReadAll(pack_);
    vp::testing::TestServer server;
    // Holds the server's thread in the middle of the body, which gives the test a transfer that is
    // surely still running when it presses the button.
    vp::testing::Gate gate;
    server.http().Get("/pack.zip", [&](const httplib::Request&, httplib::Response& res) {
        // Half the body, then a wait until the test has pressed "Later".
        res.set_content_provider(body.size(), "application/zip", [&](size_t offset, size_t, httplib::DataSink& sink) {
            // httplib calls the provider again until the announced length is sent, with `offset`
            // as the bytes sent so far. For a body of 1001 bytes the first call sends 500, and the
            // second waits at the gate and then sends the other 501.
            if (offset == 0) {
                sink.write(body.data(), body.size() / 2);
                return true;
            }
            gate.Wait();
            sink.write(body.data() + offset, body.size() - offset);
            return true;
        });
    });
    server.Start();
    vp::Settings::Set("content_pack_url", server.Url("/pack.zip"));
    OpenHubAndTap();
    Tap("ContinueButton");
    // With half the body sent and the rest held back, the bar has to pass 0.3 but cannot be near
    // its end. This also makes sure that the transfer has really begun before it is stopped.
    ASSERT_TRUE(FramesUntil([this] { return Manager()->ProgressBar->fillAmount > 0.3f; }));
    EXPECT_LE(Manager()->ProgressBar->fillAmount, 0.9f);
    EXPECT_TRUE(Manager()->IsDownloading());
    // A second continue while the transfer runs starts nothing.
    Manager()->AccepDownloadButton();
    // The handler was called directly because the question with its button is hidden by now.
    // Counting its event shows that the second call was ignored.
    auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "file_downloading_dialogue_continue"), 1);
    Tap("StopButton");
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back(), "file_downloading_dialogue_later");
    EXPECT_FALSE(Active("FirebasePatcher"));
    EXPECT_FLOAT_EQ(Manager()->ProgressBar->fillAmount, 0.f);
    EXPECT_FALSE(Manager()->LoadingProgress->activeSelf());
    gate.Open();
    // The absence checks below mean something only once the rest of the body could have arrived.
    // So the gate opens, the loader runs dry, and ten frames give a late completion the chance to
    // do harm.
    ASSERT_TRUE(vp::UrlLoader::WaitIdle(30));
    Frames(10);
    EXPECT_FALSE(Marker());
    EXPECT_FALSE(fs::exists(tmp_ + "/cache/Data.zip"));
    EXPECT_FALSE(InData("Photos/Dog3.jpg"));
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    // The next tap (not one of the burst that closed the panel) asks again.
    Step(0.4f);
    Tap("Animal");
    Frames(1);
    EXPECT_TRUE(Active("QuestionPanel"));
}

TEST_F(PatcherFlow, ASecondPatcherMadeWhileOneLivesDestroysItself) {
    OpenHubAndTap();
    FirebaseManager* first = Manager();
    ASSERT_NE(first, nullptr);
    // Builds the copy through Instantiate, as an object of the running scene, while the first
    // patcher is still registered as the instance.
    vp::Instantiate(
        [](GameObject*) {
            GameObject* copy = GameObject::Create("FirebasePatcherCopy");
            auto* m = copy->AddComponent<FirebaseManager>();
            // Wired as the builder wires one, so that only its being second counts.
            GameObject* panel = GameObject::Create("Panel", copy);
            // One panel stands in for all of them, since the copy is never meant to show any.
            m->PatcherPanel = m->QuestionPanel = m->LoadingProgress = m->InternetErrorPanel = panel;
            m->CheckingPanel = m->FailedPanel = panel;
            m->ProgressBar = panel->AddComponent<vp::ImageView>();
            m->ContinueButton = panel->AddComponent<vp::Button>();
            m->ProgressText = panel->AddComponent<vp::Text>();
            return copy;
        },
        nullptr);
    Frames(2);
    EXPECT_FALSE(Active("FirebasePatcherCopy"));
    // The copy must not take over the instance on its way out either.
    EXPECT_EQ(Manager(), first);
}

TEST_F(PatcherFlow, ReturningToTheForegroundClosesWithoutAnEvent) {
    OpenHubAndTap();
    ASSERT_TRUE(Active("QuestionPanel"));
    // The checks follow without a frame between, so the closing has to happen within the
    // notification itself. Unlike "Later", it is not an answer and logs no event.
    vp::AppEvents::NotifyForeground();
    EXPECT_FALSE(Active("FirebasePatcher"));
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Marker());
}

TEST_F(PatcherFlow, AStagingFolderLeftByAKilledInstallGoesWhenThePatcherIsMade) {
    fs::create_directories(dataDir_ + "/.unpack/Photos");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the hub loads.
    std::ofstream(dataDir_ + "/.unpack/Photos/Dog3.jpg") << "half";
    Load("Nupis");
    Frames(2);
    EXPECT_FALSE(InData(".unpack"));
}

TEST_F(PatcherFlow, TheBandsPackMarkerClosesThePatcherAtOnce) {
    Prefs::SetString(PrefKeys::ResourcesDownloaded(3), "All");
    Load("Nupis");
    Frames(2);
    GameObject* patcher = GameObject::Find("NupisController")->GetComponent<NupisController>()->FirebasePatcher;
    // With the marker set, a tap on a tile would not reach the patcher. The test therefore
    // activates it by hand and calls Control(), which has to switch it off again before it
    // returns.
    patcher->SetActive(true);
    patcher->GetComponent<FirebaseManager>()->Control();
    EXPECT_FALSE(patcher->activeSelf());
}

// ---------------------------------------------------------------- the probe

class ProbeFlow : public PatcherFlow {
protected:
    void SetUp() override {
        // The base has to run first, because it sets the local pack address that is replaced here.
        PatcherFlow::SetUp();
        // An http pack address: only a local folder skips the connection check.
        vp::Settings::Set("content_pack_url", "https://127.0.0.1:9/pack.zip");
        // The number in the path becomes the status of the answer: /probe/299 answers with 299. A
        // test picks its case through the probe address alone.
        server_.http().Get("/probe/(\\d+)", [this](const httplib::Request& req, httplib::Response& res) {
            ++probes_;
            if (holdProbe_) gate_.Wait();
            res.status = std::stoi(req.matches[1]);
            res.set_content("x", "text/plain");
        });
        server_.Start();
    }
    vp::testing::TestServer server_;
    vp::testing::Gate gate_;
    // Counted on the server's threads and read on the test's, hence atomic.
    std::atomic<int> probes_{0};
    // Has to be set before the probe is sent; the handler reads it once per request.
    bool holdProbe_ = false;
};

TEST_F(ProbeFlow, ReachableNetworkNeverSendsTheProbe) {
    vp::Network::SetOverride(vp::NetworkOverride::Reachable);
    vp::Settings::Set("probe_url", server_.Url("/probe/200"));
    OpenHubAndTap();
    EXPECT_TRUE(Active("QuestionPanel"));
    // A few more frames give a probe sent by mistake time to be counted.
    Frames(5);
    EXPECT_EQ(probes_.load(), 0);
}

// The accepted range stops short of 299, which HTTP still counts as a success. The cases 298 and
// 299 pin both sides of that edge, and a refused connection counts as no connection.
TEST_F(ProbeFlow, UnreachableNetworkAsksTheProbeAndOnly200To298CountsAsAConnection) {
    vp::Network::SetOverride(vp::NetworkOverride::NotReachable);
    struct Case {
        std::string url;
        bool question;
    } cases[] = {
        {server_.Url("/probe/200"), true},
        {server_.Url("/probe/298"), true},
        {server_.Url("/probe/299"), false},
        {server_.Url("/probe/404"), false},
        {"http://127.0.0.1:1/refused", false},
        {"", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        vp::Settings::Set("probe_url", c.url);
        OpenHubAndTap();
        // Waits for either panel, so a wrong decision fails at the comparison below at once and
        // not through a time-out.
        ASSERT_TRUE(FramesUntil([this] { return Active("QuestionPanel") || Active("InternetErrorPanel"); }));
        EXPECT_EQ(Active("QuestionPanel"), c.question);
        EXPECT_EQ(Active("InternetErrorPanel"), !c.question);
        if (!c.question) {
            Step(0.5f);  // the card pops in
            Tap("PatcherOK");
            ASSERT_FALSE(Events().empty());
            EXPECT_EQ(Events().back(), "file_downloading_back_button");
            EXPECT_FALSE(Active("FirebasePatcher"));
        }
    }
}

TEST_F(ProbeFlow, TheProbeRunsOffTheMainThreadAndGivesUpAfterItsTimeOut) {
    vp::Network::SetOverride(vp::NetworkOverride::NotReachable);
    vp::Settings::Set("probe_url", server_.Url("/probe/200"));
    // Shortens the wait to a second, so that a held probe runs into its time-out soon.
    vp::Settings::Set("probe_timeout_s", "1");
    holdProbe_ = true;
    Load("Nupis");
    Frames(2);
    GameObject* patcher = GameObject::Find("NupisController")->GetComponent<NupisController>()->FirebasePatcher;
    patcher->SetActive(true);
    // Control() returns while the held probe waits: had it waited itself,
    // the time-out would already have shown the no-connection notice.
    patcher->GetComponent<FirebaseManager>()->Control();
    EXPECT_TRUE(Active("CheckingPanel"));
    EXPECT_FALSE(Active("InternetErrorPanel"));
    ASSERT_TRUE(FramesUntil([this] { return Active("InternetErrorPanel"); }));
    EXPECT_FALSE(Active("CheckingPanel"));
    // The handler is still blocked although the patcher gave up long ago. Opening the gate lets
    // its thread finish, so the server can shut down.
    gate_.Open();
}

// Frames go on while the pack is still being unpacked: the download card
// shows, the band has no marker yet and the hub's screen is still there;
// once the work ends the pack lands whole and the tapped category opens.
TEST_F(PatcherFlow, FramesRunWhileThePackIsStillInstallingAndItLandsWhole) {
    WritePack();
    OpenHubAndTap("Animal");
    ASSERT_TRUE(Active("QuestionPanel"));
    // Created only once the question is open, just before the answer, so that the job it holds is
    // the install.
    HeldJobs held;
    Tap("ContinueButton");
    // One held job means that the download is over and the install has been handed on but not
    // done, which is the state the checks below need.
    ASSERT_TRUE(FramesUntil([&] { return held.Held() == 1; })) << "the install never started";
    Step(1.f);
    EXPECT_TRUE(Active("LoadingProgress"));
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Nupis");
    EXPECT_FALSE(Marker());
    // While the work is held, no file may be visible at its final place, not even a part of the
    // pack.
    EXPECT_FALSE(InData("Photos/Dog3.jpg"));

    held.Release();
    ASSERT_TRUE(FramesUntil([] { return vp::World::Get().ActiveSceneName() == "Category"; }));
    EXPECT_TRUE(Marker());
    EXPECT_TRUE(InData("Photos/Dog3.jpg"));
    EXPECT_TRUE(InData("Sounds/Bark_EN.wav"));
    // The staging folder has to be gone by the time the category opens.
    EXPECT_FALSE(InData(".unpack"));
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::Animals);
}

}  // namespace
