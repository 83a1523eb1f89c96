// Editing a saved photo from "My photos": it opens in the recorder with its
// picture and spots; spots are dragged, recorded again, deleted and added;
// the save replaces the record where it stands and frees only the files it
// no longer uses; leaving without saving changes nothing. Also the question
// before a way off the recorder throws unsaved clips away.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "browse/DefaultPhotos.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "spot/HighlightCode.h"
#include "recorder/PhotoController.h"
#include "sources/MediaPicker.h"

namespace fs = std::filesystem;
using vp::GameObject;

namespace {

// Drives the recorder on photos that are already saved and compares the outcome in three places:
// the library in memory, the stored prefs and the files under the data dir. The fixture fills
// these alike before a test starts. OpenForEdit goes in through the category screen, input given
// in canvas units is turned into pixels by At, and a test ends by saving, by leaving or by a save
// that fails. The index of a spot in the controller's list is also its index in the saved record,
// so deleting one shifts those behind it.
AudioInfoPtr Clip(const std::string& id, float x, float y) {
    auto c = std::make_shared<AudioInfo>();
    c->AudioID = id;
    c->AudioLenght = 1.2f;
    c->AudioPosition = {x, y};
    return c;
}

class PhotoEditFlow : public FlowFixture {
protected:
    // The five built-in places, the own photo PI100 (two spots) at 5 and
    // PI200 (one spot) at 6.
    void SetUp() override {
        FlowFixture::SetUp();
        auto db = std::make_shared<DataBase>();
        // The order of these pushes matters: the tests read the own photos as lib[5] and lib[6]
        // and expect seven records after a save.
        for (int i = 0; i < browse::kBuiltinPlaces; ++i) db->PhotoIDs.push_back(browse::BuiltinRecord(i));
        db->PhotoIDs.push_back(Own("PI100", {Clip("AU1", -300, 150), Clip("AU2", 250, -120)}));
        db->PhotoIDs.push_back(Own("PI200", {Clip("AU3", 0, 0)}));
        Static_Val::DB = db;
        // Stored as well as held in memory, because the tests compare the text under PrefKeys::DB
        // before and after an edit.
        LibraryLoader::Store(*db);
        for (auto& p : db->PhotoIDs) {
            if (p->PhotoCategory != PhotoCategory::User) continue;
            // An own photo also has a prefs entry under its own id. A save has to rewrite it, or
            // remove it when the id changes.
            vp::Prefs::SetString(p->PhotoID, p->ToJson());
            MakePhotoFiles(p->PhotoID);
            for (auto& c : p->AudioInfos) MakeWav(Sound(c->AudioID), 1.f);
        }
    }
    PhotoInfoPtr Own(const std::string& id, std::vector<AudioInfoPtr> clips) {
        auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, clips);
        p->MadebyUser = true;
        return p;
    }
    std::string Sound(const std::string& id) { return dataDir_ + "/Sounds/" + id + ".wav"; }
    std::string Picture(const std::string& id) { return dataDir_ + "/Photos/" + id + ".jpg"; }
    // Asked for again at each use instead of being kept, since a test may load the recorder
    // several times.
    PhotoController* PC() { return PhotoController::Instance(); }

    // "My photos", then a tap on the photo's tile, until its spots are there.
    void OpenForEdit(const std::string& id, size_t spots) {
        // Both are set before the load, so the category screen comes up as "My photos" and a tile
        // leads to the recorder.
        Static_Val::EditMode = true;
        Static_Val::SelectedCategory = PhotoCategory::User;
        Load("Category");
        Step(1.5f);
        Tap(id);
        // The order of the conditions matters: the controller is tested before its spots are read.
        // A round waits for the loaders and then runs a frame so that the scene can take up what
        // arrived. Running out of rounds is no failure by itself; the assertions below tell which
        // condition was missed.
        for (int i = 0; i < 240 && !(vp::World::Get().ActiveSceneName() == "Record" && PC() &&
                                     PC()->Highlights.size() == spots && Active("Open"));
             ++i) {
            vp::UrlLoader::WaitIdle(1.0);
            Frames(1);
        }
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(vp::World::Get().ActiveSceneName(), "Record");
        ASSERT_TRUE(PC());
        ASSERT_EQ(PC()->Highlights.size(), spots);
        Step(0.5f);
    }
    HighlightCode* Spot(size_t i) { return PC()->Highlights[i]->GetComponent<HighlightCode>(); }
    // Viewport pixels (top-left origin) of a canvas point under the controller.
    std::string At(vp::Vec2 local) {
        // CanvasToScreen counts y from the bottom and Run counts it from the top, hence the
        // subtraction. On a 1920 x 1080 screen the canvas point (-300, 150) becomes (660, 690) and
        // is sent as "660 390". The cast to int drops fractions, so dragged positions are compared
        // with a tolerance of 2.
        vp::Vec2 s = vp::Screen::CanvasToScreen(local);
        return std::to_string(int(s.x)) + " " + std::to_string(int(float(vp::Screen::height()) - s.y));
    }
    std::string BadgeOf(size_t i) {
        GameObject* badge = PC()->Highlights[i]->FindChild("ReRecordButton");
        vp::Vec2 c = badge->WorldRect().center;
        return At(c);
    }
    // Gives null for an id that is not in the library; the turned picture's test relies on that.
    PhotoInfoPtr InLibrary(const std::string& id) {
        for (auto& p : Static_Val::DB->PhotoIDs)
            if (p->PhotoID == id) return p;
        return nullptr;
    }
    void SaveAndWait() {
        Tap("SaveButton");
        // The save is spread over frames, so the done panel is awaited for up to 300 of them.
        for (int i = 0; i < 300 && !Active("DonePanel"); ++i) Frames(1);
        ASSERT_TRUE(Active("DonePanel"));
    }
};

TEST_F(PhotoEditFlow, AnOwnPhotoOpensWithItsPictureAndSpots) {
    OpenForEdit("PI100", 2);
    EXPECT_TRUE(Active("Open"));
    EXPECT_FALSE(Active("Close"));
    EXPECT_TRUE(Active("EditHint"));
    EXPECT_TRUE(Active("BackButton"));
    ASSERT_TRUE(PC()->PhotoZone->texture);
    EXPECT_EQ(PC()->PhotoZone->texture->width(), 1600);
    EXPECT_EQ(PC()->Highlights[0]->localPosition, (vp::Vec2{-300, 150}));
    EXPECT_EQ(PC()->Highlights[1]->localPosition, (vp::Vec2{250, -120}));
    EXPECT_TRUE(Spot(0)->audioInfo->audioClip) << "a tap plays the saved clip";
    EXPECT_EQ(PC()->RecordCount, 2);
    // Filling the recorder from a record must not count as work, or leaving an untouched photo
    // would raise the question.
    EXPECT_FALSE(PC()->HasUnsavedWork());
    EXPECT_THAT(Events(), ::testing::Contains("edit_saved_photo"));
}

TEST_F(PhotoEditFlow, DragRecordAgainDeleteAndAddThenSaveInPlace) {
    OpenForEdit("PI100", 2);
    // Drag the first spot 200 units to the right.
    Run("press " + At({-300, 150}));
    Run("move " + At({-200, 150}));
    Run("move " + At({-100, 150}));
    Run("release");
    Step(0.6f);
    // A drag of 200 units from -300 ends at -100, give or take the pixel rounding.
    EXPECT_NEAR(PC()->Highlights[0]->localPosition.x, -100, 2);
    // Record the second one again from its microphone badge.
    Run("press " + BadgeOf(1));
    Step(0.9f);
    Run("release");
    Step(0.6f);
    // The new take gets its own id instead of writing over AU2, so the saved clip is still there
    // if the edit is given up.
    const std::string again = Spot(1)->audioInfo->AudioID;
    EXPECT_NE(again, "AU2");
    EXPECT_EQ(PC()->Highlights.size(), 2u);
    // A new spot on the photo, then the first one deleted.
    Run("press " + At({300, 250}));
    Step(0.9f);
    Run("release");
    Step(2.f);
    ASSERT_EQ(PC()->Highlights.size(), 3u);
    // The spots behind the deleted one move up: the one recorded again becomes index 0 and the
    // added one index 1, which is the order the saved record is checked in.
    Spot(0)->DeleteThis();
    Frames(2);
    ASSERT_EQ(PC()->Highlights.size(), 2u);
    EXPECT_TRUE(PC()->HasUnsavedWork());

    SaveAndWait();
    const auto& lib = Static_Val::DB->PhotoIDs;
    ASSERT_EQ(lib.size(), 7u);
    ASSERT_EQ(lib[5]->PhotoID, "PI100") << "the same place, the same id: the picture did not change";
    EXPECT_EQ(lib[5]->PhotoCategory, PhotoCategory::User);
    EXPECT_TRUE(lib[5]->MadebyUser);
    ASSERT_EQ(lib[5]->AudioInfos.size(), 2u);
    EXPECT_EQ(lib[5]->AudioInfos[0]->AudioID, again);
    // Recording again changes the clip but not the place, so the position is still exactly that of
    // AU2.
    EXPECT_FLOAT_EQ(lib[5]->AudioInfos[0]->AudioPosition.x, 250);
    EXPECT_FLOAT_EQ(lib[5]->AudioInfos[0]->AudioPosition.y, -120);
    const std::string added = lib[5]->AudioInfos[1]->AudioID;
    EXPECT_NEAR(lib[5]->AudioInfos[1]->AudioPosition.x, 300, 2);
    EXPECT_EQ(lib[6]->PhotoID, "PI200");
    // Memory, the stored library and the photo's own entry have to agree after a save.
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), Static_Val::DB->ToJson());
    EXPECT_EQ(vp::Prefs::GetString("PI100"), lib[5]->ToJson());
    // New clips written; the dropped and replaced ones freed; the rest kept.
    EXPECT_TRUE(fs::exists(Sound(again)));
    EXPECT_TRUE(fs::exists(Sound(added)));
    EXPECT_FALSE(fs::exists(Sound("AU1")));
    EXPECT_FALSE(fs::exists(Sound("AU2")));
    EXPECT_TRUE(fs::exists(Sound("AU3")));
    EXPECT_TRUE(fs::exists(Picture("PI100")));
    EXPECT_FALSE(Static_Val::EditMode);
    EXPECT_THAT(Events(), ::testing::Contains("saved_photo_edited"));
}

// Turning changes the picture itself, so the record gets a new id while keeping its place at index
// 6. The clip was not touched and goes over under its old id, so freeing the old record's files
// must spare AU3.
TEST_F(PhotoEditFlow, ATurnedPictureGetsANewIdAndTheOldFilesGoAfterTheStore) {
    OpenForEdit("PI200", 1);
    Tap("TurnButton");
    Step(0.5f);
    SaveAndWait();
    const auto& lib = Static_Val::DB->PhotoIDs;
    ASSERT_EQ(lib.size(), 7u);
    const std::string id = lib[6]->PhotoID;
    EXPECT_NE(id, "PI200");
    EXPECT_FALSE(InLibrary("PI200"));
    EXPECT_TRUE(fs::exists(Picture(id)));
    EXPECT_TRUE(fs::exists(dataDir_ + "/Photos/" + id + "_thumb.jpg"));
    EXPECT_FALSE(fs::exists(Picture("PI200")));
    EXPECT_FALSE(vp::Prefs::HasKey("PI200"));
    EXPECT_TRUE(vp::Prefs::HasKey(id));
    ASSERT_EQ(lib[6]->AudioInfos.size(), 1u);
    EXPECT_EQ(lib[6]->AudioInfos[0]->AudioID, "AU3");
    EXPECT_TRUE(fs::exists(Sound("AU3")));
}

TEST_F(PhotoEditFlow, LeavingWithoutSavingLeavesThePhotoAsItWas) {
    const std::string before = vp::Prefs::GetString(PrefKeys::DB);
    OpenForEdit("PI100", 2);
    Run("press " + At({250, -120}));
    Run("move " + At({150, -20}));
    Run("move " + At({50, 80}));
    Run("release");
    Step(0.6f);
    ASSERT_TRUE(PC()->HasUnsavedWork());
    Tap("BackButton");
    Step(0.5f);
    ASSERT_TRUE(Active("DiscardPanel"));
    Tap("DiscardYes");
    Step(1.f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_TRUE(Static_Val::EditMode) << "back to \"My photos\"";
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), before);
    // The library in memory is compared too: the drag must not have written through to the saved
    // record's clips.
    EXPECT_EQ(Static_Val::DB->ToJson(), before);
    for (const char* c : {"AU1", "AU2", "AU3"}) EXPECT_TRUE(fs::exists(Sound(c))) << c;
}

TEST_F(PhotoEditFlow, SpotsCanBeAddedUpToTheLimit) {
    std::vector<AudioInfoPtr> nine;
    // The spots lie in a row from x = -600 to -600 + 8 * 120 = 360 at y = -250, which leaves the
    // upper half free for the presses below.
    for (int i = 0; i < 9; ++i) {
        nine.push_back(Clip("AUn" + std::to_string(i), -600.f + 120.f * float(i), -250));
        MakeWav(Sound(nine.back()->AudioID), 0.5f);
    }
    // Only the library in memory is changed. The id stays PI200, so the picture made in SetUp
    // still serves.
    Static_Val::DB->PhotoIDs[6] = Own("PI200", nine);
    OpenForEdit("PI200", 9);
    Run("press " + At({0, 250}));
    Step(0.9f);
    Run("release");
    Step(2.f);
    EXPECT_EQ(PC()->Highlights.size(), 10u);
    Run("press " + At({200, 250}));
    Step(0.3f);
    // Looked at while the finger is still down, when a press that was accepted would be recording.
    EXPECT_FALSE(PC()->isRecording) << "the tenth spot is the last";
    Run("release");
    Step(2.f);
    EXPECT_EQ(PC()->Highlights.size(), 10u);
}

TEST_F(PhotoEditFlow, AFailedWriteLeavesTheLibraryAndTheOldFiles) {
    const std::string before = vp::Prefs::GetString(PrefKeys::DB);
    OpenForEdit("PI100", 2);
    Run("press " + BadgeOf(0));
    Step(0.9f);
    Run("release");
    Step(0.6f);
    // A file where the clips' folder should be: the new clip cannot be written.
    fs::rename(dataDir_ + "/Sounds", dataDir_ + "/Sounds.aside");
    std::ofstream(dataDir_ + "/Sounds") << "in the way";
    Tap("SaveButton");
    Step(2.f);
    EXPECT_TRUE(Active("SaveFailedNotice"));
    // The library may be stored only after the clips are written, otherwise it would name a sound
    // that does not exist.
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), before);
    // The real folder has to be back in place before the old clips can be looked up by their usual
    // paths.
    fs::remove(dataDir_ + "/Sounds");
    fs::rename(dataDir_ + "/Sounds.aside", dataDir_ + "/Sounds");
    for (const char* c : {"AU1", "AU2"}) EXPECT_TRUE(fs::exists(Sound(c))) << c;
}

// Every way off the recorder asks before unsaved clips go; "Keep" stays,
// "Discard" goes; with nothing to lose it goes at once.
TEST_F(PhotoEditFlow, WaysOffTheRecorderAskBeforeThrowingClipsAway) {
    struct Way {
        const char* control;  // "key" for the back key
        const char* scene;    // where it leads
    };
    for (const Way& way : {Way{"HomeButton", "MainMenu"}, Way{"BackButton", "Category"}, Way{"CancelButton", "Category"},
                           Way{"key", "Category"}}) {
        SCOPED_TRACE(way.control);
        OpenForEdit("PI100", 2);
        auto leave = [&] {
            if (std::string(way.control) == "key")
                Run("key back");
            else
                Tap(way.control);
            Step(0.5f);
        };
        leave();
        EXPECT_FALSE(Active("DiscardPanel")) << "nothing changed, nothing to lose";
        EXPECT_EQ(vp::World::Get().ActiveSceneName(), way.scene);
        OpenForEdit("PI100", 2);
        // One deleted spot is enough to make the work unsaved; nothing needs to be recorded.
        Spot(0)->DeleteThis();
        Frames(2);
        leave();
        ASSERT_TRUE(Active("DiscardPanel"));
        EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
        Tap("DiscardNo");
        Step(0.5f);
        EXPECT_FALSE(Active("DiscardPanel"));
        // Keeping preserves the edit itself: the spot deleted before the question is still gone.
        EXPECT_EQ(PC()->Highlights.size(), 1u);
        leave();
        ASSERT_TRUE(Active("DiscardPanel"));
        Run("key back");  // the card's own back is "Keep"
        Step(0.5f);
        EXPECT_FALSE(Active("DiscardPanel"));
        EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
        leave();
        Tap("DiscardYes");
        Step(1.f);
        EXPECT_FALSE(Active("DiscardPanel"));
        EXPECT_EQ(vp::World::Get().ActiveSceneName(), way.scene);
        // The deletion was dropped with the recorder, and the next round relies on it, as it opens
        // the photo with two spots again.
        EXPECT_EQ(InLibrary("PI100")->AudioInfos.size(), 2u);
    }
}

}  // namespace
