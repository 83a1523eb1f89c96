// Edit mode on the own category: badges on own photos only, the
// confirmation, deletion with the built-in photo put back at places 0 to 4,
// leaving edit mode when no own photo is left; the main menu's edit button.
#include <gmock/gmock.h>

#include <filesystem>

#include "browse/DefaultPhotos.h"
#include "kit/HideEditButton.h"
#include "browse/ImagesView.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/full_disk_vfs.h"
#include "kit/ParentialControl.h"

namespace fs = std::filesystem;
using vp::GameObject;

namespace {

// Makes an own-photo record without sound clips, marked both by the User category and by
// `MadebyUser`. The id serves three ways in these tests: as the record's key in Prefs, as the stem
// of its file names and as the name of its tile in the grid.
PhotoInfoPtr Own(const std::string& id) {
    auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{});
    p->MadebyUser = true;
    return p;
}

// Each test starts from nine records: five built-in places, with PI2 covering place 2, then PI5 to
// PI8 at indexes 5 to 8. A test opens the category scene, clicks a tile's badge, answers the
// panel, and then compares three things that must agree: the list in `Static_Val::DB`, the copies
// in Prefs and what the scene shows.
class EditModeFlow : public FlowFixture {
protected:
    // Built-in places 0..4 with an own photo over place 2, then own photos.
    void SetUp() override {
        FlowFixture::SetUp();
        auto db = std::make_shared<DataBase>();
        for (int i = 0; i < browse::kBuiltinPlaces; ++i) db->PhotoIDs.push_back(browse::BuiltinRecord(i));
        db->PhotoIDs[2] = Own("PI2");
        for (const char* id : {"PI5", "PI6", "PI7", "PI8"}) db->PhotoIDs.push_back(Own(id));
        Static_Val::DB = db;
        // This loop writes only the single records, each under its own id. The whole list under
        // `PrefKeys::DB` is a separate entry, which the deletions are expected to rewrite.
        for (auto& p : db->PhotoIDs) {
            vp::Prefs::SetString(p->PhotoID, p->ToJson());
            if (p->PhotoCategory == PhotoCategory::User) MakePhotoFiles(p->PhotoID);
        }
    }
    void OpenEditMode() {
        // Mode and category are statics, set before the load so that the scene already finds them
        // while it is being built.
        Static_Val::EditMode = true;
        Static_Val::SelectedCategory = PhotoCategory::User;
        Load("Category");
        Step(1.5f);
    }
    ImagesView* View() {
        GameObject* o = GameObject::Find("ImagesView");
        return o ? o->GetComponent<ImagesView>() : nullptr;
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> out;
        for (auto& p : Static_Val::DB->PhotoIDs) out.push_back(p->PhotoID);
        return out;
    }
    // A missing tile or badge counts as not shown. A false result therefore doesn't prove that the
    // tile is there, which is why it can also stand for a photo that has left the grid.
    bool BadgeShown(const std::string& id) {
        GameObject* tile = GameObject::Find(id);
        GameObject* badge = tile ? tile->FindChild("Delete") : nullptr;
        return badge && badge->activeSelf();
    }
    // Runs a whole deletion, from badge to confirmed answer. The tile must be on screen, because
    // the lookup result is used at once. A failed ASSERT in here leaves only this helper, and the
    // calling test goes on.
    void Delete(const std::string& id) {
        GameObject* badge = GameObject::Find(id)->FindChild("Delete");
        badge->GetComponent<vp::Button>()->Click();
        Frames(1);
        ASSERT_TRUE(Active("DeletePanel"));
        Step(0.4f);  // the card pops in
        Tap("DeleteYes");
        Step(0.5f);
    }
};

TEST_F(EditModeFlow, BadgesOnOwnPhotosOnly) {
    OpenEditMode();
    EXPECT_TRUE(Active("EditButton"));
    // PI2 sits at a built-in place and still needs a badge: the photo counts, not its place.
    for (const char* id : {"PI2", "PI5", "PI8"}) EXPECT_TRUE(BadgeShown(id)) << id;
    for (const char* id : {"Def_Cat_Family", "Def_Cat_Food"}) EXPECT_FALSE(BadgeShown(id)) << id;
}

TEST_F(EditModeFlow, DeletingAtPlaceTwoBringsTheBuiltinPhotoBack) {
    OpenEditMode();
    Delete("PI2");
    EXPECT_THAT(Ids(), ::testing::ElementsAre("Def_Cat_Family", "Def_Cat_Friend", "Def_Cat_Pets", "Def_Cat_Toys",
                                              "Def_Cat_Food", "PI5", "PI6", "PI7", "PI8"));
    const auto& pets = Static_Val::DB->PhotoIDs[2];
    EXPECT_EQ(pets->PhotoCategory, PhotoCategory::None);
    // Stops the test before the two clips are indexed if the record came back without them.
    ASSERT_EQ(pets->AudioInfos.size(), 2u);
    EXPECT_EQ(pets->AudioInfos[0]->AudioID, "Bird_EN");
    EXPECT_EQ(pets->AudioInfos[1]->AudioLenght, 1.5f);
    EXPECT_EQ(pets->ToJson(), browse::BuiltinRecord(2)->ToJson());
    EXPECT_FALSE(vp::Prefs::HasKey("PI2"));
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), Static_Val::DB->ToJson());
    EXPECT_FALSE(Active("DeletePanel"));
    EXPECT_TRUE(fs::exists(dataDir_ + "/Photos/PI2.jpg")) << "deletion removes records only";
    auto ev = Events();
    EXPECT_THAT(ev, ::testing::IsSupersetOf({"delete_photo", "delete_dialogue_yes"}));
    // Four own photos are left, so the mode must stay on.
    EXPECT_TRUE(Static_Val::EditMode);
    EXPECT_TRUE(BadgeShown("PI5"));
}

// A deletion that cannot be stored says so as a failed save does, and the
// photo stays: on screen, in the library, in the store, with its own copy.
TEST_F(EditModeFlow, ADeletionThatCannotBeStoredKeepsThePhotoAndSaysSo) {
    vp::testing::FullDisk::Install();
    // SQLite picks its file layer when a database is opened, so the store has to be reopened for
    // the failing layer to take effect.
    vp::Prefs::Close();
    ASSERT_TRUE(vp::Prefs::Open(dataDir_ + "/prefs.db"));
    // Stored while writes still work, so there is a known list to compare with after each failed
    // deletion.
    ASSERT_TRUE(vp::Prefs::SetString(PrefKeys::DB, Static_Val::DB->ToJson()));
    const std::string stored = vp::Prefs::GetString(PrefKeys::DB);
    const std::string copy = vp::Prefs::GetString("PI6");
    const auto before = Ids();
    for (int rc : {SQLITE_FULL, SQLITE_READONLY}) {
        SCOPED_TRACE(rc);
        // The scene is loaded afresh in each round, and the next check makes sure that no notice
        // is carried over from the round before.
        OpenEditMode();
        EXPECT_FALSE(Active("SaveFailedNotice"));
        {
            // Writes fail only inside this block, so the checks below and the next round run
            // against a working store.
            vp::testing::FullDisk::Scope full(rc);
            Delete("PI6");
        }
        EXPECT_TRUE(Active("SaveFailedNotice"));
        EXPECT_TRUE(LogHas("could not be deleted"));
        EXPECT_EQ(Ids(), before);
        EXPECT_TRUE(BadgeShown("PI6")) << "the photo stays in the grid";
        EXPECT_FALSE(Active("DeletePanel"));
        EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), stored);
        EXPECT_EQ(vp::Prefs::GetString("PI6"), copy);
    }
    // With room again the same deletion goes through and the notice goes.
    Delete("PI6");
    EXPECT_FALSE(Active("SaveFailedNotice"));
    EXPECT_FALSE(BadgeShown("PI6"));
    EXPECT_FALSE(vp::Prefs::HasKey("PI6"));
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), Static_Val::DB->ToJson());
}

TEST_F(EditModeFlow, DeletingAtPlaceSevenBringsNothingBack) {
    OpenEditMode();
    // PI7 is at index 7, past the built-in places 0 to 4, so the list simply shrinks from nine to
    // eight.
    Delete("PI7");
    EXPECT_THAT(Ids(), ::testing::ElementsAre("Def_Cat_Family", "Def_Cat_Friend", "PI2", "Def_Cat_Toys",
                                              "Def_Cat_Food", "PI5", "PI6", "PI8"));
}

TEST_F(EditModeFlow, KeepClosesThePanelAndDeletesNothing) {
    OpenEditMode();
    // Clicks the badge directly because `Delete` would answer yes.
    GameObject::Find("PI6")->FindChild("Delete")->GetComponent<vp::Button>()->Click();
    Step(0.4f);
    Tap("DeleteNo");
    Frames(1);
    EXPECT_FALSE(Active("DeletePanel"));
    EXPECT_EQ(Ids().size(), 9u);
    EXPECT_THAT(Events(), ::testing::Contains("delete_dialogue_no"));
}

TEST_F(EditModeFlow, AnUnknownIdStillStoresClosesAndRebuilds) {
    OpenEditMode();
    ImagesView* view = View();
    // No tile carries this id, so the view is called directly. `DeleteButton` takes no argument
    // and works on the id handed over here.
    view->ShowConfirmationPanel("PI-gone");
    view->DeleteButton();
    Step(0.3f);
    EXPECT_EQ(Ids().size(), 9u);
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), Static_Val::DB->ToJson());
    EXPECT_FALSE(Active("DeletePanel"));
    EXPECT_TRUE(BadgeShown("PI5"));
}

TEST_F(EditModeFlow, DeletingTheLastOwnPhotoEndsEditMode) {
    OpenEditMode();
    // The first deletion keeps the count at nine, since a built-in photo fills place 2. The other
    // four bring it down to five, and only the last one may end the mode.
    for (const char* id : {"PI2", "PI5", "PI6", "PI7", "PI8"}) Delete(id);
    EXPECT_FALSE(Static_Val::EditMode);
    EXPECT_FALSE(Active("EditButton"));
    EXPECT_EQ(Ids().size(), 5u);
    // Thumbnails open the player again.
    Tap("Def_Cat_Toys");
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "GameScene");
}

TEST_F(EditModeFlow, TheEditButtonOpensTheRecorder) {
    OpenEditMode();
    Tap("EditButton");
    Frames(2);
    EXPECT_FALSE(Static_Val::EditMode);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
}

TEST_F(EditModeFlow, MainMenuEditButtonNeedsAnOwnPhoto) {
    EXPECT_TRUE(HideEditButton::HasOwnPhoto(Static_Val::DB.get()));
    auto builtins = std::make_shared<DataBase>();
    for (int i = 0; i < browse::kBuiltinPlaces; ++i) builtins->PhotoIDs.push_back(browse::BuiltinRecord(i));
    EXPECT_FALSE(HideEditButton::HasOwnPhoto(builtins.get()));
    EXPECT_FALSE(HideEditButton::HasOwnPhoto(nullptr));

    GameObject* obj = GameObject::Create("EditButtonUnderTest");
    auto* button = obj->AddComponent<vp::Button>();
    obj->AddComponent<HideEditButton>();
    Static_Val::DB = builtins;
    Frames(2);
    EXPECT_FALSE(button->interactable);
    builtins->PhotoIDs.push_back(Own("PI9"));
    // Puts a different library object with six photos in place, so the button has to follow the
    // current `Static_Val::DB` and not one it saw earlier.
    Static_Val::DB = std::make_shared<DataBase>(*builtins);
    Frames(2);
    EXPECT_TRUE(button->interactable);
}

// The card that asks before a deletion shows the photo as it is: a 4:3
// thumbnail used to be squashed into the frame's 364 x 216 opening.
TEST_F(EditModeFlow, TheDeleteCardKeepsThePhotosAspect) {
    // Red and blue are both 0x20 and green is 0xFF, so the preview can be told from the card
    // around it by colour.
    MakeJpeg(dataDir_ + "/Photos/PI5_thumb.jpg", 400, 300, 0x20FF20);
    OpenEditMode();
    GameObject::Find("PI5")->FindChild("Delete")->GetComponent<vp::Button>()->Click();
    Step(0.6f);
    ASSERT_TRUE(Active("DeletePanel"));
    GameObject* preview = GameObject::Find("DeletePanel")->FindChild("Card/Preview");
    ASSERT_TRUE(preview);
    const vp::Rect r = preview->WorldRect();
    const vp::Image frame = vp::Engine::Get().Capture();
    const int W = frame.width, H = frame.height;
    // The bounds start inverted. If no green pixel is found, x1 stays at -1 and the ASSERT below
    // stops the test before the division.
    int x0 = W, x1 = -1, y0 = H, y1 = -1;
    // World coordinates have their origin in the centre of a 1920 x 1080 area with y pointing up,
    // while rows count down from the top. In a frame 1080 high, a top edge at 100 becomes row 540
    // - 100 = 440.
    for (int y = int((540 - r.Top()) * float(H) / 1080); y < int((540 - r.Bottom()) * float(H) / 1080); ++y)
        for (int x = int((r.Left() + 960) * float(W) / 1920); x < int((r.Right() + 960) * float(W) / 1920); ++x) {
            const uint8_t* p = &frame.rgba[(size_t(y) * size_t(W) + size_t(x)) * 4];
            // The wide thresholds leave room for JPEG loss and scaling.
            if (p[1] > 200 && p[0] < 110 && p[2] < 110)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_GT(x1, x0);
    // Both bounds are inclusive, hence the + 1. A 4:3 picture 216 high is 288 wide and gives 1.33;
    // stretched to 364 it would give 1.69, far outside the tolerance.
    EXPECT_NEAR(float(x1 - x0 + 1) / float(y1 - y0 + 1), 4.f / 3.f, 0.04f);
}

// "My photos" is the grown-ups' side: the main menu's button asks the gate,
// and a wrong answer opens nothing.
TEST_F(EditModeFlow, MyPhotosOnTheMainMenuAsksTheGate) {
    ParentialControl::EndVisit();
    LibraryLoader::Store(*Static_Val::DB);
    vp::Prefs::SetString("Done", "Mia");
    vp::Prefs::SetInt("GDPR", 1);
    vp::Prefs::SetInt("Age", 3);
    Load("MainMenu");
    Step(1.f);
    auto* gate = ParentialControl::Instance();
    Tap("EditButton");
    Step(0.5f);
    ASSERT_TRUE(gate->IsAsking());
    EXPECT_FALSE(Static_Val::EditMode);
    // One past the right digit is always wrong, and the modulo keeps it on the pad by wrapping the
    // highest digit to 0.
    Tap("Answer_" + std::to_string((gate->Ansver + 1) % ParentialControl::kPadDigits));
    Step(0.5f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    EXPECT_FALSE(Static_Val::EditMode);
    Tap("EditButton");
    Step(0.5f);
    ASSERT_TRUE(gate->IsAsking());
    // The answer is read again here, as the second question need not have the same one as the
    // first.
    Tap("Answer_" + std::to_string(gate->Ansver));
    Step(0.5f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_TRUE(Static_Val::EditMode);
}

}  // namespace
