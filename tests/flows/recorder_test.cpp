// The recording screen in the headless app with the fake microphone: presses,
// the limits, slide-to-cancel, placements, deletion, the screen mapping, and
// saving (positions, files, keys, events, a failing write, a second press).
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "browse/DefaultPhotos.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "kit/BackKey.h"
#include "flows/FlowFixture.h"
#include "flows/HeldJobs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Loudness.h"
#include "platform/devices/Devices.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/engine/Engine.h"
#include "platform/net/UrlLoader.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/permissions/Permission.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/prefs/Prefs.h"
#include "platform/full_disk_vfs.h"
#include "platform/settings/Settings.h"
#include "spot/HighlightCode.h"
#include "recorder/AudioController.h"
#include "recorder/PhotoController.h"
#include "recorder/SaveJob.h"
#include "recorder/VoiceMeter.h"
#include "sources/MediaPicker.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Each test drives the recorder with script commands in viewport pixels and reads the outcome
// through PC(). The helpers that go through PC() dereference it unchecked, so the Record scene
// must be loaded first, which OpenWithPicture does. The pixel numbers assume a 1920 x 1080 screen.
class RecorderFlow : public FlowFixture {
protected:
    // A library of seven: the five built-in photos and two own ones.
    void SetUp() override {
        FlowFixture::SetUp();
        auto db = std::make_shared<DataBase>();
        // The order matters to the save tests: the built-ins take indexes 0 to 4, PI100 is 5 and
        // PI200 is 6. A new photo is expected at 5, ahead of the user's own ones, which moves
        // PI100 to 6.
        for (int i = 0; i < browse::kBuiltinPlaces; ++i) db->PhotoIDs.push_back(browse::BuiltinRecord(i));
        for (const char* id : {"PI100", "PI200"}) {
            auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{});
            p->MadebyUser = true;
            db->PhotoIDs.push_back(p);
        }
        // Set after the base SetUp so that this library is the one in place when a test opens the
        // recorder.
        Static_Val::DB = db;
    }

    // The recorder with a gallery picture of w x h on screen.
    void OpenWithPicture(int w = 1600, int h = 900) {
        Load("Record");
        Frames(2);
        const std::string path = dataDir_ + "/picked.jpg";
        MakeJpeg(path, w, h);
        // The picker's completion is called directly with the file, so no picker has to run. The
        // rest of the way, from loading the picture to showing it, is the screen's own.
        MediaPicker::imagePicker->OnComplete(path);
        // Each round lets pending loads finish and then runs one frame for the screen to take the
        // result. The limit of 120 rounds turns a picture that never opens into a failed check
        // instead of a hang.
        for (int i = 0; i < 120 && !Active("Open"); ++i) {
            vp::UrlLoader::WaitIdle(1.0);
            Frames(1);
        }
        ASSERT_TRUE(Active("Open"));
        Frames(2);
        ASSERT_TRUE(PC());
    }
    PhotoController* PC() { return PhotoController::Instance(); }
    // Viewport pixels, top-left origin (as the script driver takes them).
    void Press(int x, int y) { Run("press " + std::to_string(x) + " " + std::to_string(y)); }
    void Move(int x, int y) { Run("move " + std::to_string(x) + " " + std::to_string(y)); }
    void Release() { Run("release"); }
    // One kept clip at (x, y) held for `hold` seconds, then the press spacing.
    void Record(int x, int y, float hold = 0.8f) {
        // With the default hold, two calls in a row start their presses 1.4 s apart (0.8 held, 0.6
        // waited), well past the 0.5 s within which a new press is ignored. A shorter wait at the
        // end would shrink that margin for brief holds.
        Press(x, y);
        Step(hold);
        Release();
        Step(0.6f);
    }
    size_t Clips() { return PC()->CurrentPhoto->AudioInfos.size(); }
    // Null while no trash can is on screen, so a test that needs it asserts on the result first or
    // takes the pointer while the press is held.
    vp::Animator* TrashAnim() { return PC()->Trash ? PC()->Trash->GetComponent<vp::Animator>() : nullptr; }
    std::string Sounds(const std::string& id) { return dataDir_ + "/Sounds/" + id + ".wav"; }
    // Two seconds cover a whole save: the order test below sees the saving card still up after 1 s
    // and the done card after 1.4 s.
    void SaveAndWait(float seconds = 2.f) {
        PC()->SaveImage();
        Step(seconds);
    }
    // Looks in the library in memory, not in the stored JSON; -1 means the photo is not there.
    // Tests that care about the store read Prefs as well.
    int IndexOf(const std::string& id) {
        auto& v = Static_Val::DB->PhotoIDs;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]->PhotoID == id) return int(i);
        return -1;
    }
};

TEST_F(RecorderFlow, ShortPressKeepsNothing) {
    OpenWithPicture();
    Press(900, 500);
    Step(0.3f);
    ASSERT_TRUE(PC()->isRecording);
    EXPECT_FALSE(PC()->SaveButton->interactable);
    // Both animators are fetched while the finger is down, because the recorder lets go of its
    // circle when a press ends. The checks after the release use these pointers and not PC().
    vp::Animator* trash = TrashAnim();
    vp::Animator* circle = PC()->Circle->GetComponent<vp::Animator>();
    Release();
    Frames(1);
    EXPECT_EQ(Clips(), 0u);
    EXPECT_EQ(PC()->RecordCount, 0);
    EXPECT_FALSE(PC()->isRecording);
    EXPECT_FLOAT_EQ(trash->GetFloat("Time"), 1.f);
    EXPECT_EQ(circle->CurrentStateName(), "Cancel");
    EXPECT_TRUE(PC()->SaveButton->interactable);
    EXPECT_TRUE(PC()->TurnButton->interactable);
    EXPECT_FALSE(vp::Microphone::IsRecording(""));
}

TEST_F(RecorderFlow, HoldPastTenSecondsKeepsOneClipAndTheReleaseNothingMore) {
    OpenWithPicture();
    Press(900, 500);
    // Two seconds past the limit, so the recording has to end by itself with the finger still
    // down. The later release must then find nothing to stop, which the log line shows.
    Step(12.f);
    ASSERT_EQ(Clips(), 1u);
    float len = PC()->CurrentPhoto->AudioInfos[0]->AudioLenght;
    EXPECT_GE(len, 10.f);
    // The clip ends on the first step that sees the limit passed, so its length may run over
    // slightly; 20 ms is the slack allowed.
    EXPECT_LT(len, 10.02f);
    EXPECT_FALSE(PC()->Circle) << "the circle closes while the finger is still down";
    Release();
    Step(2.f);
    EXPECT_EQ(Clips(), 1u);
    EXPECT_EQ(PC()->RecordCount, 1);
    EXPECT_TRUE(LogHas("Microphone isn't Recording !"));
    // The capture holds the longest clip there is: the saved file has the
    // voice for the whole ten seconds after the cut start.
    const std::string id = PC()->CurrentPhoto->AudioInfos[0]->AudioID;
    SaveAndWait();
    auto wav = vp::LoadSoundFile(Sounds(id));
    ASSERT_TRUE(wav);
    // Read from a default SaveJob, so the test follows the cut if it changes.
    const float cut = SaveJob().cutStart;
    for (float at = 0.5f; at + 0.5f < PhotoController::MaxRecordLenght - cut; at += 1.f) {
        // The loudest sample of a half-second window. The windows start at 0.5, 1.5, 2.5 s and so
        // on; the first covers samples 22050 to 44099. One silent window anywhere in the voice
        // fails, which a single peak over the whole file would miss.
        float m = 0;
        for (size_t i = size_t(at * 44100); i < size_t((at + 0.5f) * 44100); ++i)
            m = std::max(m, std::abs(wav->data()[i]));
        EXPECT_GT(m, 0.3f) << "no voice at " << at << " s";
    }
}

TEST_F(RecorderFlow, SlideOpensTheTrashAndFarEnoughDrops) {
    OpenWithPicture();
    Press(900, 500);
    Step(0.6f);
    // The slide is measured from the press at x = 900. 175 pixels bring the can to 0.5; going back
    // to 50 pixels leaves it at 0.5; 260 pixels drop the recording before the finger lifts.
    Move(1075, 500);
    Frames(1);
    ASSERT_TRUE(TrashAnim());
    EXPECT_NEAR(TrashAnim()->GetFloat("Time"), 0.5f, 1e-4);
    EXPECT_TRUE(PC()->isRecording);
    // The finger coming back leaves the can as it was.
    Move(950, 500);
    Frames(1);
    EXPECT_NEAR(TrashAnim()->GetFloat("Time"), 0.5f, 1e-4);
    // Kept from before the drop, so the end state of the can and the circle can be read even when
    // the recorder no longer holds them.
    vp::Animator* trash = TrashAnim();
    vp::Animator* circle = PC()->Circle->GetComponent<vp::Animator>();
    Move(1160, 500);
    Frames(1);
    EXPECT_TRUE(trash->GetBool("Delete"));
    EXPECT_EQ(circle->CurrentStateName(), "Cancel");
    EXPECT_FALSE(PC()->isRecording);
    EXPECT_FALSE(vp::Microphone::IsRecording(""));
    Release();
    // Gives whatever the drop left running time to finish, so that the press that follows meets
    // the recorder at rest.
    Step(2.f);
    EXPECT_EQ(Clips(), 0u);
    // No second clearing of the flag is left behind to spoil the next press.
    Press(500, 500);
    Step(1.2f);
    EXPECT_TRUE(PC()->isRecording);
    Release();
    Step(0.1f);
    EXPECT_EQ(Clips(), 1u);
}

TEST_F(RecorderFlow, TenClipsAtMostUntilOneIsDeleted) {
    OpenWithPicture();
    // The presses run from x = 300 to x = 1380 in steps of 120, so each clip has a spot of its
    // own.
    for (int i = 0; i < 10; ++i) Record(300 + i * 120, 400);
    // Together with the 0.6 s at the end of Record this is 2.2 s after the last release, enough
    // for the last highlight to be placed. The same wait is used before saving in many tests here.
    Step(1.6f);
    ASSERT_EQ(Clips(), 10u);
    ASSERT_EQ(PC()->Highlights.size(), 10u);
    // The eleventh press: it must not even open the circle, and its release must not add a clip.
    Press(500, 800);
    Frames(1);
    EXPECT_FALSE(PC()->Circle);
    EXPECT_FALSE(PC()->isRecording);
    Step(1.f);
    Release();
    Step(0.6f);
    EXPECT_EQ(Clips(), 10u);
    auto* first = PC()->Highlights[0]->GetComponent<HighlightCode>();
    // Deleting through the highlight has to take the clip out of the photo and lower RecordCount
    // too. If the count stayed at ten, the next press would still be refused.
    first->DeleteThis();
    Frames(1);
    EXPECT_EQ(Clips(), 9u);
    EXPECT_EQ(PC()->RecordCount, 9);
    Record(500, 800);
    EXPECT_EQ(Clips(), 10u);
}

TEST_F(RecorderFlow, SecondFingerAndQuickPressesStartNothing) {
    OpenWithPicture();
    Press(900, 500);
    Step(0.3f);
    Run("touch2 300 300");
    Frames(1);
    EXPECT_TRUE(PC()->isRecording);
    Run("untouch2");
    // The first finger has now been down for about 0.8 s, long enough to be kept, so its release
    // gives exactly one clip.
    Step(0.5f);
    EXPECT_TRUE(PC()->isRecording) << "the second finger's release must not end the first one's recording";
    Release();
    Step(0.1f);
    EXPECT_EQ(Clips(), 1u);
    // A press within 0.5 s of the last accepted press is ignored.
    Step(0.6f);
    Press(400, 400);
    Step(0.2f);
    Release();
    Frames(1);
    Press(450, 450);
    Frames(1);
    EXPECT_FALSE(PC()->isRecording);
    Release();
    // About 0.6 s have passed since the accepted press at (400, 400) but only 0.4 s since the
    // ignored one. The next press is taken, which shows that an ignored press does not restart the
    // 0.5 s wait.
    Step(0.4f);
    Press(400, 400);
    Frames(1);
    EXPECT_TRUE(PC()->isRecording);
    Release();
}

TEST_F(RecorderFlow, ScreenToCanvasOnAWideScreen) {
    OpenWithPicture();
    vp::Screen::SetSize(2400, 1080);
    PC()->ResetScreen();
    // Each axis has its own factor. Across, 2400 pixels map to 1920 units, a factor of 1.25, so x
    // = 0 gives (0 - 1200) / 1.25 = -960. Down, the factor is 1 and y = 0 gives -540. The centre
    // is the origin.
    EXPECT_EQ(PC()->ScreenToLocal({1200, 540}), vp::Vec2(0, 0));
    EXPECT_EQ(PC()->ScreenToLocal({0, 0}), vp::Vec2(-960, -540));
    // Back to the size that the other tests' pixel numbers are written for, with the mapping taken
    // anew from it.
    vp::Screen::SetSize(1920, 1080);
    PC()->ResetScreen();
}

TEST_F(RecorderFlow, HighlightAppearsAfterTheWaitAndPinsTheClipInCanvasUnits) {
    OpenWithPicture();
    Record(1440, 270);  // screen point (1440, 810) from the bottom left
    // The same clip object is read before and after the wait: the placement rewrites AudioPosition
    // in place, from screen pixels to canvas units.
    AudioInfoPtr clip = PC()->CurrentPhoto->AudioInfos.at(0);
    EXPECT_EQ(clip->AudioPosition, (Vector2{1440, 810})) << "screen pixels until placed";
    EXPECT_FALSE(PC()->SaveButton->interactable) << "off while the placement is due";
    Step(1.f);
    ASSERT_EQ(PC()->Highlights.size(), 1u);
    // The canvas has its origin in the middle, and at 1920 x 1080 one unit is one pixel: 1440 -
    // 960 = 480 and 810 - 540 = 270.
    EXPECT_EQ(clip->AudioPosition, (Vector2{480, 270}));
    EXPECT_TRUE(PC()->SaveButton->interactable);
}

TEST_F(RecorderFlow, SaveWaitsForEveryPendingPlacement) {
    OpenWithPicture();
    Record(600, 400, 0.7f);
    Record(1200, 400, 0.7f);  // released ~1.3 s after the first
    Step(0.3f);               // the first highlight is placed, the second still due
    // At this point 2.2 s have passed since the first release and 0.9 s since the second, and the
    // placement delay lies between the two. Changing the holds or the step can leave both placed
    // or both pending, and then the test no longer covers a save that has to wait.
    ASSERT_EQ(PC()->Highlights.size(), 1u);
    ASSERT_EQ(PC()->pendingPlacements(), 1);
    PC()->SaveImage();
    Frames(1);
    EXPECT_TRUE(Active("SavingPanel"));
    EXPECT_FALSE(fs::exists(dataDir_ + "/Sounds")) << "nothing written before the placement";
    Step(2.5f);
    ASSERT_EQ(IndexOf(PC()->CurrentPhoto->PhotoID), 5);
    for (auto& c : PC()->CurrentPhoto->AudioInfos) {
        // The range tells the two kinds of position apart. The presses at y = 400 are 680 from the
        // bottom, outside the range, while the canvas value is 680 - 540 = 140.
        EXPECT_GE(c->AudioPosition.y, -540.f);
        EXPECT_LE(c->AudioPosition.y, 540.f) << "a clip was stored with its screen point";
        EXPECT_TRUE(fs::exists(Sounds(c->AudioID)));
    }
}

TEST_F(RecorderFlow, SaveStoresFilesLibraryKeyAndEventsInOrder) {
    // A 4:3 picture, so the thumbnail checked below has a simple size: 1000 x 750 becomes 400 x
    // 300, while the full picture keeps its width of 1000.
    OpenWithPicture(1000, 750);
    for (int x : {500, 900, 1300}) Record(x, 500);
    Step(1.6f);
    const std::string id = PC()->CurrentPhoto->PhotoID;
    PC()->SaveImage();
    // The save is looked at twice, at 1 s with the saving card still up and at 1.4 s with the done
    // card in its place. A change to how long the card stays must keep both points valid.
    Step(1.f);
    EXPECT_TRUE(Active("SavingPanel"));
    EXPECT_FALSE(Active("DonePanel"));
    EXPECT_EQ(BackKey::Target(), nullptr) << "the back key must not leave a save half done";
    Step(0.4f);
    EXPECT_FALSE(Active("SavingPanel"));
    EXPECT_TRUE(Active("DonePanel"));

    ASSERT_EQ(Static_Val::DB->PhotoIDs.size(), 8u);
    EXPECT_EQ(IndexOf(id), 5);
    EXPECT_EQ(IndexOf("PI100"), 6);
    // Parsed back from the store, since the library in memory being right does not prove that it
    // was written.
    auto stored = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->PhotoIDs.at(5)->PhotoID, id);
    EXPECT_EQ(stored->PhotoIDs.at(5)->AudioInfos.size(), 3u);
    // Besides the library, the photo is stored on its own under its id, and both must give the
    // same JSON.
    EXPECT_EQ(vp::Prefs::GetString(id), Static_Val::DB->PhotoIDs[5]->ToJson());
    // Each file has the same size however long the hold was, because it keeps the rest of the
    // whole capture with silence after the voice.
    for (auto& c : PC()->CurrentPhoto->AudioInfos) EXPECT_EQ(fs::file_size(Sounds(c->AudioID)), 2619584u);
    auto thumb = vp::LoadImageFile(dataDir_ + "/Photos/" + id + "_thumb.jpg");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 400);
    EXPECT_EQ(thumb->height, 300);
    auto full = vp::LoadImageFile(dataDir_ + "/Photos/" + id + ".jpg");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 1000);
    // Looks through every folder under the data directory, so a file left under a temporary name
    // fails the test wherever it is.
    for (auto& e : fs::recursive_directory_iterator(dataDir_))
        EXPECT_NE(e.path().extension(), ".part") << e.path();

    auto ev = Events();
    // The position of an event's first occurrence, or ev.size() when it is missing. That is why
    // the saved event is also checked against the size: the order check alone would pass if it had
    // never been sent.
    auto at = [&](const std::string& name) { return std::find(ev.begin(), ev.end(), name) - ev.begin(); };
    EXPECT_LT(at("record_voice"), at("choose_from_gallery_successfully_saved"));
    EXPECT_LT(at("choose_from_gallery_successfully_saved"), long(ev.size()));
    auto lines = vp::Log::Lines();
    // The first clip line and the last picture line are remembered, with -1 for none. The two
    // checks after the loop need the clip line to exist and the picture line to come later.
    long firstSaved = -1, imageSaved = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (firstSaved < 0 && lines[i].text.rfind("Saved : AU", 0) == 0) firstSaved = long(i);
        if (lines[i].text.rfind("Image Saved : ", 0) == 0) imageSaved = long(i);
    }
    EXPECT_GE(firstSaved, 0);
    EXPECT_GT(imageSaved, firstSaved);
}

TEST_F(RecorderFlow, RecordingOverABuiltinPhotoTakesItsPlace) {
    // Chosen before the screen opens, as when the user comes from a built-in photo. The save then
    // replaces index 2, so the library stays at seven and does not grow to eight.
    Static_Val::SelectedDefPhoto = Static_Val::DB->PhotoIDs[2];
    OpenWithPicture();
    Record(900, 500);
    Step(1.6f);
    SaveAndWait();
    EXPECT_EQ(IndexOf(PC()->CurrentPhoto->PhotoID), 2);
    EXPECT_EQ(IndexOf("Def_Cat_Pets"), -1);
    EXPECT_EQ(Static_Val::LastImage, 2);
    // The choice is cleared by the save; if it stayed set, a later new photo would still count as
    // a replacement.
    EXPECT_FALSE(Static_Val::SelectedDefPhoto);
    EXPECT_EQ(Static_Val::DB->PhotoIDs.size(), 7u);
    auto ev = Events();
    auto a = std::find(ev.begin(), ev.end(), "add_photo_from_samples");
    auto b = std::find(ev.begin(), ev.end(), "choose_from_gallery_successfully_saved");
    ASSERT_NE(a, ev.end());
    EXPECT_LT(a, b);
}

TEST_F(RecorderFlow, ACameraPhotoNamesItsSource) {
    OpenWithPicture();
    // The picture itself came in through the gallery helper, so this flag alone decides which
    // saved event is sent.
    MediaPicker::isFromCamera = true;
    Record(900, 500);
    Step(1.6f);
    SaveAndWait();
    EXPECT_THAT(Events(), ::testing::Contains("take_photo_successfully_saved"));
    // The flag is static and outlives the test, so it is put back for the tests that expect the
    // gallery events.
    MediaPicker::isFromCamera = false;
}

TEST_F(RecorderFlow, ASecondSavePressStoresThePhotoOnce) {
    OpenWithPicture();
    Record(900, 500);
    Step(1.6f);
    PC()->SaveImage();
    Frames(2);
    // The second press falls while the save is still running and the third after it is done.
    // Neither may add to the library or send the event again.
    PC()->SaveImage();
    Step(2.f);
    PC()->SaveImage();
    Step(2.f);
    EXPECT_EQ(Static_Val::DB->PhotoIDs.size(), 8u);
    auto ev = Events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "choose_from_gallery_successfully_saved"), 1);
}

TEST_F(RecorderFlow, AFailedWriteStoresNothingAndKeepsThePhoto) {
    OpenWithPicture();
    Record(700, 500);
    Record(1100, 500);
    Step(1.6f);
    const std::string before = vp::Prefs::GetString(PrefKeys::DB);
    // A file where the pictures' folder should be: the write fails even as root.
    std::ofstream(dataDir_ + "/Photos") << "in the way";
    SaveAndWait();
    const std::string id = PC()->CurrentPhoto->PhotoID;
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), before);
    // The photo's own key must be absent too, not only its entry in the library.
    EXPECT_FALSE(vp::Prefs::HasKey(id));
    EXPECT_EQ(IndexOf(id), -1);
    // No Sounds folder and an empty one are both fine. The exists check comes first because
    // is_empty throws on a missing path.
    EXPECT_FALSE(fs::exists(dataDir_ + "/Sounds") && !fs::is_empty(dataDir_ + "/Sounds"));
    EXPECT_TRUE(LogHas("The photo could not be saved"));
    EXPECT_TRUE(Active("SaveFailedNotice"));
    EXPECT_FALSE(Active("SavingPanel"));
    EXPECT_FALSE(Active("DonePanel"));
    // The highlights and clips stay on screen after the failure, which is what lets the second
    // save below work without recording again.
    EXPECT_EQ(PC()->Highlights.size(), 2u);
    EXPECT_TRUE(Active("Highlight"));
    EXPECT_TRUE(PC()->SaveButton->interactable);
    // Once the way is clear the same photo saves.
    fs::remove(dataDir_ + "/Photos");
    SaveAndWait();
    EXPECT_EQ(IndexOf(id), 5);
    EXPECT_TRUE(fs::exists(dataDir_ + "/Photos/" + id + ".jpg"));
}

// A save whose library cannot be stored (a full disk) takes its files away
// again: nothing names them, and each try would leave 5 MB behind.
TEST_F(RecorderFlow, ASaveWhoseLibraryCannotBeStoredLeavesNoFiles) {
    vp::testing::FullDisk::Install();
    // The store is closed and opened again after the install, so that it is opened with the
    // full-disk layer in place.
    vp::Prefs::Close();
    ASSERT_TRUE(vp::Prefs::Open(dataDir_ + "/prefs.db"));
    OpenWithPicture();
    Record(700, 500);
    Record(1100, 500);
    Step(1.6f);
    const std::string before = vp::Prefs::GetString(PrefKeys::DB);
    {
        // The disk is full only inside this block. The checks after it, and the second save, run
        // with room again.
        vp::testing::FullDisk::Scope full;
        SaveAndWait();
    }
    const std::string id = PC()->CurrentPhoto->PhotoID;
    EXPECT_TRUE(Active("SaveFailedNotice"));
    EXPECT_EQ(IndexOf(id), -1);
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), before);
    for (const char* folder : {"/Photos", "/Sounds", "/.placing"}) {
        // With an error code a missing folder gives an empty range and does not throw, so a folder
        // that was never made passes just like an empty one.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dataDir_ + folder, ec)) ADD_FAILURE() << "left behind: " << e.path();
    }
    // With room again the same photo saves, its files in place.
    SaveAndWait();
    EXPECT_EQ(IndexOf(id), 5);
    EXPECT_TRUE(fs::exists(dataDir_ + "/Photos/" + id + ".jpg"));
    for (auto& c : PC()->CurrentPhoto->AudioInfos) EXPECT_TRUE(fs::exists(Sounds(c->AudioID)));
    std::error_code ec;
    // Stricter than the loop above: is_empty returns false for a missing path, so the folder must
    // exist and hold nothing.
    EXPECT_TRUE(fs::is_empty(dataDir_ + "/.placing", ec)) << "the list goes once the library is stored";
}

TEST_F(RecorderFlow, AClipKeptAfterSavingGetsNoHighlight) {
    OpenWithPicture();
    Record(900, 500);
    Step(1.6f);
    SaveAndWait();
    ASSERT_TRUE(PC()->Saved);
    vp::Log::Clear();
    // The press handlers are called directly, so the press reaches the recorder whatever now lies
    // over the picture. The 2 s wait at the end is longer than the placement delay, so a highlight
    // that was still due would have appeared.
    PC()->ClickHolder = 0;
    PC()->onButtonDown();
    Step(1.f);
    PC()->onButtonUp();
    Step(2.f);
    EXPECT_FALSE(Active("Highlight"));
    EXPECT_TRUE(PC()->Highlights.empty());
}

TEST_F(RecorderFlow, SaveWithoutClipsShowsTheHintHand) {
    OpenWithPicture();
    // A press too short to be kept comes first: it leaves the hint hidden and the photo without
    // clips, so the hand seen later can only come from the save.
    Press(900, 500);
    Step(0.1f);
    Release();
    ASSERT_FALSE(Active("HintHand"));
    PC()->SaveImage();
    Frames(1);
    EXPECT_TRUE(Active("HintHand"));
    EXPECT_FALSE(Active("SavingPanel"));
}

TEST_F(RecorderFlow, AThreeSecondClipIsCutAndWritten) {
    OpenWithPicture();
    Record(900, 500, 3.f);
    Step(1.6f);
    AudioInfoPtr clip = PC()->CurrentPhoto->AudioInfos.at(0);
    SaveAndWait();
    EXPECT_NEAR(clip->AudioLenght, 3.f, 0.02f);
    auto wav = vp::LoadSoundFile(Sounds(clip->AudioID));
    ASSERT_TRUE(wav);
    // The file holds the capture's rest: the whole capture less the part
    // before the cut start, at the capture's rate.
    EXPECT_EQ(wav->frequency(), 44100);
    const double rest = (AudioController::kCaptureSeconds - SaveJob().cutStart) * 44100.0;
    // One sample of slack allows for rounding the cut to a whole sample.
    EXPECT_NEAR(double(wav->samples()), rest, 1.0);
    // Loudest sample between two times in seconds. The voice ends at the hold less the cut start,
    // and the two windows leave 2.6 to 2.8 s unchecked so that the exact end does not matter. The
    // silence has to be exactly zero.
    auto peak = [&](float from, float to) {
        float m = 0;
        for (size_t i = size_t(from * 44100); i < size_t(to * 44100); ++i) m = std::max(m, std::abs(wav->data()[i]));
        return m;
    };
    EXPECT_GT(peak(0.f, 2.6f), 0.3f) << "the voice comes first";
    EXPECT_EQ(peak(2.8f, 29.f), 0.f) << "silence follows";
    for (const char* tool : {"soxi", "djpeg"})
        if (std::system((std::string("command -v ") + tool + " > /dev/null").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed";
    // Readers other than the app's own must accept the files too; an exit code of 0 means they
    // did. Where a tool is missing the test is skipped here, after the checks above have run. The
    // quotes keep a path with spaces in one piece.
    EXPECT_EQ(std::system(("soxi '" + Sounds(clip->AudioID) + "' > /dev/null").c_str()), 0);
    const std::string id = PC()->CurrentPhoto->PhotoID;
    for (const std::string& f : {id + ".jpg", id + "_thumb.jpg"})
        EXPECT_EQ(std::system(("djpeg '" + dataDir_ + "/Photos/" + f + "' > /dev/null").c_str()), 0) << f;
}

// Tidy recordings (off by default, so the test above holds the design's
// file): the clip keeps the voice and a short tail after the hold, evened
// to the common loudness; the record still plays for the hold.
TEST_F(RecorderFlow, WithTidyRecordingsTheClipIsShortAndAtTheTargetLoudness) {
    // Set before the screen opens, so the setting is in place for the whole recording and its
    // save.
    vp::Prefs::SetInt(PrefKeys::TidyRecordings, 1);
    OpenWithPicture();
    Record(900, 500, 3.f);
    Step(1.6f);
    AudioInfoPtr clip = PC()->CurrentPhoto->AudioInfos.at(0);
    SaveAndWait();
    EXPECT_NEAR(clip->AudioLenght, 3.f, 0.02f);
    auto wav = vp::LoadSoundFile(Sounds(clip->AudioID));
    ASSERT_TRUE(wav);
    // 3 s held, less 0.3 s cut from the start, plus a 0.35 s tail gives 3.05 s. The clip's own
    // length stays at the 3 s of the hold, so file and record differ on purpose.
    EXPECT_NEAR(wav->length(), 3.f - 0.3f + 0.35f, 0.05f);
    auto lufs = vp::IntegratedLoudness(*wav);
    ASSERT_TRUE(lufs);
    EXPECT_NEAR(*lufs, -16.0, 1.0);
}

TEST_F(RecorderFlow, NoMicrophoneSaysSoAndRecordsNothing) {
    vp::Settings::Set("fake_mic", "none");
    // The fake devices are made from the settings, so Install has to follow the change; the same
    // pair of steps comes up wherever a test switches the microphone.
    vp::Devices::Install(true);
    OpenWithPicture();
    EXPECT_TRUE(LogHas("Microphone not connected!"));
    EXPECT_TRUE(Active("MicNotice"));
    Press(900, 500);
    Step(1.f);
    Release();
    Step(2.f);
    EXPECT_EQ(Clips(), 0u);
    EXPECT_FALSE(PC()->isRecording);
    EXPECT_TRUE(PC()->TurnButton->interactable) << "the picture can still be turned";
}

TEST_F(RecorderFlow, AMicrophoneLostDuringThePressLeavesTheStateClean) {
    OpenWithPicture();
    Press(900, 500);
    Step(1.f);
    // The microphone is swapped for none in the middle of a press of 1 s, which would otherwise be
    // kept. The release has to clear the state without adding a clip.
    vp::Microphone::SetDriver(vp::MakeFakeMic("none"));
    Release();
    Frames(1);
    EXPECT_EQ(Clips(), 0u);
    EXPECT_EQ(PC()->RecordCount, 0);
    EXPECT_FALSE(PC()->isRecording);
    EXPECT_TRUE(PC()->SaveButton->interactable);
    vp::Microphone::SetDriver(vp::MakeFakeMic("sine:440"));
    // Long enough after the last press for the next one to be accepted; that one then shows that
    // the recorder still works.
    Step(0.6f);
    Record(900, 500);
    EXPECT_EQ(Clips(), 1u);
}

TEST_F(RecorderFlow, CancelStartsAFreshPhoto) {
    OpenWithPicture();
    Record(900, 500);
    Step(1.6f);
    const std::string first = PC()->CurrentPhoto->PhotoID;
    Tap("CancelButton");
    Step(0.5f);
    Tap("DiscardYes");  // the clip was not saved
    Frames(2);
    EXPECT_TRUE(Active("Close"));
    EXPECT_FALSE(Active("Open"));
    EXPECT_FALSE(Active("Highlight"));
    // The id must change as well as the clips being gone, or new recordings would be stored under
    // the discarded photo's id.
    EXPECT_NE(PC()->CurrentPhoto->PhotoID, first);
    EXPECT_EQ(Clips(), 0u);
    EXPECT_THAT(Events(), ::testing::Contains("choose_from_gallery_cancel"));
}

// The factors used to be taken once when the screen opened: after the window
// was made smaller a spot was saved above the picture, out of a child's reach.
TEST_F(RecorderFlow, AfterAResizeTheSpotLandsUnderTheFinger) {
    OpenWithPicture();
    // The window's renderer takes the new size, as SDL's resize event does.
    auto* out = dynamic_cast<vp::SdlRenderer*>(&vp::Engine::Get().display()->renderer());
    ASSERT_TRUE(out);
    // Only the renderer is told, and ResetScreen is not called: the mapping has to follow the new
    // size by itself.
    out->SetOutputSize(1280, 720);
    Frames(1);
    ASSERT_EQ(vp::Screen::width(), 1280);
    // Canvas (480, 270) is pixel (960, 180) from the top left of 1280 x 720.
    Record(960, 180);
    Step(1.f);
    ASSERT_EQ(PC()->Highlights.size(), 1u);
    // At 1280 x 720 one canvas unit is 2/3 of a pixel. The press is 720 - 180 = 540 from the
    // bottom, so x = (960 - 640) / (2/3) = 480 and y = (540 - 360) / (2/3) = 270.
    EXPECT_EQ(PC()->Highlights[0]->localPosition, vp::Vec2(480, 270));
    EXPECT_EQ(PC()->CurrentPhoto->AudioInfos.at(0)->AudioPosition, (Vector2{480, 270}));
    out->SetOutputSize(1920, 1080);
    Frames(1);
}

// A refused microphone records nothing and says why; neither it nor a
// missing microphone shows "Press and hold to record!".
TEST_F(RecorderFlow, AMicrophoneThatCannotBeUsedRecordsNothingAndSaysWhy) {
    const struct {
        const char* mic;
        const char* permission;
        const char* says;
    } cases[] = {
        {"sine:440", "denied", "The microphone is not allowed"},
        {"sine:440", "refuse", "The microphone is not allowed"},
        {"none", "granted", "No microphone found"},
    };
    // Every case installs the devices and opens the screen anew, so no notice or permission answer
    // carries over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mic) + " " + c.permission);
        vp::Settings::Set("fake_mic", c.mic);
        vp::Settings::Set("permission_microphone", c.permission);
        vp::Devices::Install(true);
        OpenWithPicture();
        Press(900, 500);
        // A hold of this length is kept when the microphone works, so the missing clip is down to
        // the case and not to a short press.
        Step(1.f);
        EXPECT_FALSE(PC()->isRecording);
        Release();
        Step(2.f);
        EXPECT_EQ(Clips(), 0u);
        ASSERT_TRUE(Active("MicNotice"));
        Run(std::string("expect-text @MicNotice ") + c.says);
        EXPECT_FALSE(Active("HintHand"));
        Tap("SaveButton");
        Step(0.5f);
        EXPECT_FALSE(Active("HintHand")) << "a save without clips shows the notice, not the hint";
        EXPECT_FALSE(Active("SavingPanel"));
    }
    // Asked and granted, the next press records.
    vp::Settings::Set("fake_mic", "sine:440");
    // With "ask" the first press is spent on the question and keeps nothing, even once granted;
    // the user has to press again.
    vp::Settings::Set("permission_microphone", "ask");
    vp::Devices::Install(true);
    OpenWithPicture();
    EXPECT_TRUE(Active("HintHand"));
    Record(900, 500);
    EXPECT_EQ(Clips(), 0u) << "the first press asks";
    Step(0.5f);
    Record(900, 500);
    EXPECT_EQ(Clips(), 1u);
}

// While a clip records, the meter over the circle lights with the voice and
// stays dark for a silent microphone.
TEST_F(RecorderFlow, TheVoiceMeterFollowsTheMicrophone) {
    for (const char* mic : {"sine:440", "silence"}) {
        SCOPED_TRACE(mic);
        vp::Settings::Set("fake_mic", mic);
        vp::Devices::Install(true);
        OpenWithPicture();
        Press(900, 500);
        Step(0.8f);
        // Read while the finger is still down, since the meter belongs to a running recording.
        ASSERT_TRUE(Active("VoiceMeter"));
        auto* meter = vp::GameObject::Find("VoiceMeter")->GetComponent<VoiceMeter>();
        ASSERT_TRUE(meter);
        if (std::string(mic) == "silence") EXPECT_EQ(meter->Lit(), 0);
        else EXPECT_GE(meter->Lit(), 3);
        Release();
        Step(2.f);
    }
}

// A permission taken away during a press stops the recording.
TEST_F(RecorderFlow, APermissionRefusedDuringThePressStopsTheRecording) {
    OpenWithPicture();
    Press(900, 500);
    Step(0.5f);
    ASSERT_TRUE(PC()->isRecording);
    vp::Settings::Set("permission_microphone", "denied");
    // The setting is changed first and the permission reset after it. One frame later, with the
    // finger still down, the recording must be over; the release that follows must not keep the
    // part already captured.
    vp::Permission::Reset();
    Frames(1);
    EXPECT_FALSE(PC()->isRecording);
    EXPECT_FALSE(vp::Microphone::IsRecording(""));
    Release();
    Step(2.f);
    EXPECT_EQ(Clips(), 0u);
    EXPECT_TRUE(Active("MicNotice"));
}

}  // namespace

namespace {

// A fixture of its own, as these tests need neither the library of seven nor a picture.
class RecordSceneFlow : public FlowFixture {};

TEST_F(RecordSceneFlow, BackToTheOwnCategoryOnlyWhenComingFromThere) {
    // Set before each Load, as the screen decides on its buttons when it opens.
    Static_Val::EnableRecodBackButton = false;
    Load("Record");
    Frames(2);
    EXPECT_FALSE(Active("BackButton"));
    EXPECT_TRUE(Active("HomeButton"));
    // Copied before the scene is loaded a second time, to compare the back button with where the
    // home button stood.
    vp::Vec2 homeAt = vp::GameObject::Find("HomeButton")->localPosition;

    Static_Val::EnableRecodBackButton = true;
    Load("Record");
    Frames(2);
    ASSERT_TRUE(Active("BackButton"));
    EXPECT_EQ(vp::GameObject::Find("BackButton")->localPosition, homeAt) << "it takes the home button's place";
    Tap("BackButton");
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::User);
}

TEST_F(RecordSceneFlow, NoMicrophoneStillLetsThePhotoBeChosen) {
    vp::Settings::Set("fake_mic", "none");
    vp::Devices::Install(true);
    Load("Record");
    Frames(2);
    EXPECT_TRUE(Active("Close"));
    EXPECT_TRUE(Active("Gallery_Nupi"));
    EXPECT_TRUE(Active("Camera_Nupi"));
}

}  // namespace

namespace {

// A picked PNG that is clear on its left half (black under the clear
// pixels, as many editors store them) and opaque red on its right.
TEST_F(RecorderFlow, AClearPartOfAPictureIsSavedWhiteNotBlack) {
    // OpenWithPicture writes a JPEG, which cannot hold clear pixels, so the same steps are done
    // here with a PNG.
    Load("Record");
    Frames(2);
    vp::Image png;
    png.width = 200;
    png.height = 100;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            // In a picture 200 wide, x from 0 to 99 is (0, 0, 0, 0) and from 100 on (220, 0, 0,
            // 255). Dropping the alpha without blending would turn the left half black.
            const bool clear = x < png.width / 2;
            png.rgba.insert(png.rgba.end(), {uint8_t(clear ? 0 : 220), 0, 0, uint8_t(clear ? 0 : 255)});
        }
    const std::string path = dataDir_ + "/clear.png";
    auto bytes = vp::EncodePng(png);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    MediaPicker::imagePicker->OnComplete(path);
    for (int i = 0; i < 120 && !Active("Open"); ++i) {
        vp::UrlLoader::WaitIdle(1.0);
        Frames(1);
    }
    ASSERT_TRUE(Active("Open"));
    Frames(2);
    Record(900, 500);
    Step(1.6f);
    SaveAndWait();
    const std::string id = PC()->CurrentPhoto->PhotoID;
    for (const std::string& name : {id + ".jpg", id + "_thumb.jpg"}) {
        SCOPED_TRACE(name);
        auto saved = vp::LoadImageFile(dataDir_ + "/Photos/" + name);
        ASSERT_TRUE(saved);
        // Points at the four bytes of a pixel inside the loaded image, so it may be used only
        // while that image lives.
        auto px = [&](int x, int y) { return &saved->rgba[(size_t(y) * size_t(saved->width) + size_t(x)) * 4]; };
        // Sampled at an eighth and seven eighths of the width, far from the edge in the middle
        // where JPEG mixes the colours. The limits below leave room for its losses: over 235 for
        // white, and for the red over 180 with little green.
        const uint8_t* left = px(saved->width / 8, saved->height / 2);
        const uint8_t* right = px(saved->width * 7 / 8, saved->height / 2);
        EXPECT_GT(left[0], 235);
        EXPECT_GT(left[1], 235);
        EXPECT_GT(left[2], 235);
        EXPECT_GT(right[0], 180);
        EXPECT_LT(right[1], 60);
    }
}

// Frames go on while the save's files are still being written: the saving
// card shows with its bar at what is written, the library and the store stay as they were, the
// back key does nothing; once the work ends the photo lands whole.
TEST_F(RecorderFlow, FramesRunWhileTheSaveIsStillWritingAndThePhotoLandsWhole) {
    OpenWithPicture(1000, 750);
    for (int x : {500, 900}) Record(x, 500);
    Step(1.6f);
    const std::string id = PC()->CurrentPhoto->PhotoID;
    const std::string storedBefore = vp::Prefs::GetString(PrefKeys::DB);
    // Made just before the save, so the save's work is the one job held back, and the count below
    // confirms it.
    HeldJobs held;
    PC()->SaveImage();
    Frames(5);
    ASSERT_EQ(held.Held(), 1u) << "the save's work is under way";
    Step(1.f);
    EXPECT_TRUE(Active("SavingPanel"));
    EXPECT_FALSE(Active("DonePanel"));
    EXPECT_FLOAT_EQ(PC()->SaveProgress->fillAmount, 0.f) << "the bar claims nothing not yet written";
    EXPECT_EQ(BackKey::Target(), nullptr);
    EXPECT_EQ(IndexOf(id), -1);
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), storedBefore);

    held.Release();
    // Runs frames until the done card shows, with no fixed wait, because the released work takes
    // its own time to finish.
    ASSERT_TRUE(FramesUntil([this] { Frames(1); }, [this] { return Active("DonePanel"); }));
    EXPECT_EQ(IndexOf(id), 5);
    auto stored = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->PhotoIDs.at(5)->PhotoID, id);
    EXPECT_EQ(stored->PhotoIDs.at(5)->AudioInfos.size(), 2u);
    EXPECT_TRUE(fs::exists(dataDir_ + "/Photos/" + id + ".jpg"));
    for (auto& c : PC()->CurrentPhoto->AudioInfos) EXPECT_TRUE(fs::exists(Sounds(c->AudioID)));
}

}  // namespace

TEST_F(RecorderFlow, ItsEventButtonsSendTheirEventsWhenPressed) {
    const std::string pic = dataDir_ + "/in.jpg";
    MakeJpeg(pic, 800, 600);
    vp::Settings::Set("fake_pick", pic);
    vp::Devices::Install(true);
    // Waits for the picker as well as the loader, since here the picture comes through the fake
    // picker. It returns whether the control showed up, so each caller asserts on it.
    auto until = [this](const char* name) {
        for (int i = 0; i < 240 && !Active(name); ++i) {
            vp::PickerPlugin::WaitIdle(0.5);
            vp::UrlLoader::WaitIdle(0.5);
            Frames(1);
        }
        return Active(name);
    };
    // The way to the control under test, through the screen's own controls.
    auto fromCamera = [&] {
        Tap("Camera_Nupi");
        Step(2.6f);  // the panel comes up, then its loading card goes
        Tap("Capture_Button");
        ASSERT_TRUE(until("Open"));
    };
    auto fromGallery = [&] {
        Tap("Gallery_Nupi");
        ASSERT_TRUE(until("Open"));
    };
    auto saved = [&] {
        fromGallery();
        Step(0.5f);
        Record(900, 500);
        // With the end of Record this is 1.6 s after the release, so the highlight is placed and
        // the save button is on again before it is tapped.
        Step(1.f);
        Tap("SaveButton");
        ASSERT_TRUE(until("DonePanel"));
        Step(0.5f);
    };
    // One row per button: reach brings the freshly loaded screen to where the control shows, then
    // the control is tapped and must send the event. The home button is there from the start, so
    // its reach does nothing.
    struct Case {
        const char* label;
        std::function<void()> reach;
        const char* control;
        const char* event;
    };
    const Case cases[] = {
        {"cancel a camera picture", fromCamera, "CancelButton", "take_photo_cancel"},
        {"cancel a gallery picture", fromGallery, "CancelButton", "choose_from_gallery_cancel"},
        {"home from the source choice", [] {}, "HomeButton", "homepage_button_on_categories_page"},
        {"a new photo after saving", saved, "DoneNewButton", "photo_created_dialogue_create_new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Load("Record");
        Frames(2);
        c.reach();
        ASSERT_TRUE(Active(c.control));
        // Getting to the control can send events too, as a whole save does for the last row. Only
        // what comes after this count is searched, so an earlier event cannot pass for the
        // button's.
        const size_t before = Events().size();
        Tap(c.control);
        Frames(1);
        const std::vector<std::string> all = Events();
        EXPECT_THAT(std::vector<std::string>(all.begin() + long(before), all.end()), ::testing::Contains(c.event));
    }
}
