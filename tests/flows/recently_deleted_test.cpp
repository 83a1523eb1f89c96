// "Recently deleted": a deleted own photo waits there with its files; it
// comes back to its place, or goes for good with its files; after 30 days
// (on the app's clock) it goes by itself. The two stores of a deletion and a
// restore never lose the photo between them.
#include <gmock/gmock.h>

#include <filesystem>

#include "browse/DefaultPhotos.h"
#include "core/DeletedPhotos.h"
#include "core/Ids.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "browse/ImagesView.h"
#include "kit/BinPanel.h"
#include "platform/engine/World.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "kit/ParentialControl.h"

namespace fs = std::filesystem;
using vp::GameObject;
using namespace std::chrono_literals;

namespace {

const auto kStart = std::chrono::system_clock::time_point{} + 20000 * 24h;

class BinFlow : public FlowFixture {
protected:
    // Built-in places with an own photo over place 2, then PI5..PI7, each
    // with one clip and its files.
    void SetUp() override {
        FlowFixture::SetUp();
        SetIdClock([this] { return now_; });
        auto db = std::make_shared<DataBase>();
        for (int i = 0; i < browse::kBuiltinPlaces; ++i) db->PhotoIDs.push_back(browse::BuiltinRecord(i));
        db->PhotoIDs[2] = Own("PI2");
        for (const char* id : {"PI5", "PI6", "PI7"}) db->PhotoIDs.push_back(Own(id));
        Static_Val::DB = db;
        LibraryLoader::Store(*db);
        for (auto& p : db->PhotoIDs) {
            if (p->PhotoCategory != PhotoCategory::User) continue;
            vp::Prefs::SetString(p->PhotoID, p->ToJson());
            MakePhotoFiles(p->PhotoID);
            MakeWav(Sound(p->AudioInfos[0]->AudioID), 0.5f);
        }
    }
    void TearDown() override {
        SetIdClock({});
        FlowFixture::TearDown();
    }
    PhotoInfoPtr Own(const std::string& id) {
        auto clip = std::make_shared<AudioInfo>();
        clip->AudioID = "AU" + id.substr(2);
        clip->AudioLenght = 1;
        auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{clip});
        p->MadebyUser = true;
        return p;
    }
    std::string Sound(const std::string& id) { return dataDir_ + "/Sounds/" + id + ".wav"; }
    bool FilesOf(const std::string& photoId) {
        return fs::exists(dataDir_ + "/Photos/" + photoId + ".jpg") &&
               fs::exists(dataDir_ + "/Photos/" + photoId + "_thumb.jpg") && fs::exists(Sound("AU" + photoId.substr(2)));
    }
    bool NoFilesOf(const std::string& photoId) {
        return !fs::exists(dataDir_ + "/Photos/" + photoId + ".jpg") &&
               !fs::exists(dataDir_ + "/Photos/" + photoId + "_thumb.jpg") && !fs::exists(Sound("AU" + photoId.substr(2)));
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> out;
        for (auto& p : Static_Val::DB->PhotoIDs) out.push_back(p->PhotoID);
        return out;
    }
    std::vector<std::string> Binned() {
        std::vector<std::string> out;
        for (auto& e : DeletedPhotos::Load(Static_Val::DB.get())) out.push_back(e.photo->PhotoID);
        return out;
    }
    void OpenEditMode() {
        Static_Val::EditMode = true;
        Static_Val::SelectedCategory = PhotoCategory::User;
        Load("Category");
        Step(1.5f);
    }
    void Delete(const std::string& id) {
        GameObject::Find(id)->FindChild("Delete")->GetComponent<vp::Button>()->Click();
        Step(0.4f);
        Tap("DeleteYes");
        Step(0.5f);
    }
    void OpenBin() {
        Step(0.4f);  // not a tap of the burst that closed the last panel
        Tap("BinButton");
        Step(0.5f);
        ASSERT_TRUE(Active("BinPanel"));
    }
    std::chrono::system_clock::time_point now_ = kStart;
};

TEST_F(BinFlow, ADeletedPhotoWaitsWithItsFilesAndComesBackToItsPlace) {
    OpenEditMode();
    Delete("PI6");
    Delete("PI2");
    EXPECT_THAT(Ids(), ::testing::ElementsAre("Def_Cat_Family", "Def_Cat_Friend", "Def_Cat_Pets", "Def_Cat_Toys",
                                              "Def_Cat_Food", "PI5", "PI7"));
    EXPECT_THAT(Binned(), ::testing::ElementsAre("PI2", "PI6"));
    EXPECT_TRUE(FilesOf("PI2"));
    EXPECT_TRUE(FilesOf("PI6"));
    OpenBin();
    EXPECT_TRUE(Active("BinEntry0"));
    EXPECT_TRUE(Active("BinEntry1"));
    EXPECT_FALSE(Active("BinEntry2"));
    EXPECT_FALSE(Active("BinEmpty"));
    Run("expect-text @BinEntry0 30 days left");
    // The newest first: PI2 goes back over the built-in photo at place 2.
    Tap("Restore");
    Step(0.5f);
    EXPECT_THAT(Ids(), ::testing::ElementsAre("Def_Cat_Family", "Def_Cat_Friend", "PI2", "Def_Cat_Toys",
                                              "Def_Cat_Food", "PI5", "PI7"));
    EXPECT_EQ(vp::Prefs::GetString("PI2"), Static_Val::DB->PhotoIDs[2]->ToJson());
    Tap("Restore");
    Step(0.5f);
    EXPECT_THAT(Ids(), ::testing::ElementsAre("Def_Cat_Family", "Def_Cat_Friend", "PI2", "Def_Cat_Toys",
                                              "Def_Cat_Food", "PI5", "PI6", "PI7"));
    EXPECT_EQ(vp::Prefs::GetString(PrefKeys::DB), Static_Val::DB->ToJson());
    EXPECT_TRUE(Binned().empty());
    EXPECT_TRUE(Active("BinEmpty"));
    // The grid under the panel shows them again.
    Tap("BinClose");
    Step(0.5f);
    EXPECT_TRUE(Active("PI6"));
    EXPECT_TRUE(Active("PI2"));
}

// The last own photo deleted ends edit mode; "Recently deleted" stays for
// the visit, a restore brings edit mode back, and without one the way in
// goes with the closed list, so the child's grid has none.
TEST_F(BinFlow, AfterTheLastOwnPhotoTheListStaysForTheVisitOnly) {
    OpenEditMode();
    for (const char* id : {"PI2", "PI5", "PI6", "PI7"}) {
        Delete(id);
        Step(0.4f);
    }
    EXPECT_FALSE(Static_Val::EditMode);
    OpenBin();
    Tap("Restore");
    Step(0.5f);
    EXPECT_TRUE(Static_Val::EditMode);
    Step(0.4f);
    Tap("BinClose");
    Step(0.5f);
    EXPECT_TRUE(Active("BinButton"));
    Delete("PI7");
    EXPECT_FALSE(Static_Val::EditMode);
    OpenBin();
    Tap("BinClose");
    Step(0.5f);
    EXPECT_FALSE(Active("BinButton"));
}

TEST_F(BinFlow, RemovingForGoodFreesTheFiles) {
    OpenEditMode();
    Delete("PI5");
    OpenBin();
    Tap("Remove");
    Step(0.5f);
    EXPECT_TRUE(Binned().empty());
    EXPECT_TRUE(NoFilesOf("PI5"));
    EXPECT_TRUE(FilesOf("PI6"));
    EXPECT_THAT(Events(), ::testing::Contains("recently_deleted_remove"));
}

TEST_F(BinFlow, AfterThirtyDaysAPhotoGoesWithItsFiles) {
    OpenEditMode();
    Delete("PI5");
    now_ += 1h;
    Delete("PI7");
    now_ += 30 * 24h - 2h;  // PI5 has one hour left
    OpenBin();
    EXPECT_THAT(Binned(), ::testing::ElementsAre("PI7", "PI5"));
    Run("expect-text @BinEntry1 last day");
    Tap("BinClose");
    now_ += 1h;
    OpenBin();
    EXPECT_THAT(Binned(), ::testing::ElementsAre("PI7"));
    EXPECT_TRUE(NoFilesOf("PI5"));
    EXPECT_TRUE(FilesOf("PI7"));
    // The start of the app removes them too.
    Tap("BinClose");
    now_ += 2h;
    LibraryLoader::StartupLoad(*GameObject::Find("ImagesView")->GetComponent<ImagesView>());
    Frames(3);  // the stored library is read on a worker
    EXPECT_TRUE(Binned().empty());
    EXPECT_TRUE(NoFilesOf("PI7"));
}

// A crash between the two stores leaves the photo in both, never in neither.
TEST_F(BinFlow, APhotoInBothTheLibraryAndTheListCountsAsInTheLibrary) {
    ASSERT_TRUE(DeletedPhotos::Add(Static_Val::DB->PhotoIDs[6], 6));  // the library store never came
    EXPECT_TRUE(Binned().empty());
    auto raw = DeletedPhotos::FromJson(vp::Prefs::GetString(PrefKeys::RecentlyDeleted));
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].photo->PhotoID, "PI6");
    // A damaged list costs only itself.
    vp::Prefs::SetString(PrefKeys::RecentlyDeleted, "{\"Photos\":[{\"At\":1,\"Photo\":{\"PhotoID\":\"../x\"}},7");
    EXPECT_TRUE(DeletedPhotos::Load(Static_Val::DB.get()).empty());
    EXPECT_TRUE(FilesOf("PI6"));
}

TEST_F(BinFlow, SettingsOpenTheListBehindTheGate) {
    ParentialControl::EndVisit();
    vp::Prefs::SetString("Done", "Mia");
    vp::Prefs::SetInt("GDPR", 1);
    vp::Prefs::SetInt("Age", 3);
    ASSERT_TRUE(DeletedPhotos::Add(Static_Val::DB->PhotoIDs[5], 5));
    Static_Val::DB->PhotoIDs.erase(Static_Val::DB->PhotoIDs.begin() + 5);
    LibraryLoader::Store(*Static_Val::DB);
    Load("MainMenu");
    Step(1.f);
    Tap("SettingsButton");
    Step(0.5f);
    auto* gate = ParentialControl::Instance();
    ASSERT_TRUE(gate->IsAsking());
    EXPECT_FALSE(Active("SettingsPanel"));
    Tap("Answer_" + std::to_string(gate->Ansver));
    Step(0.5f);
    // One question a visit: the list opens at once.
    Tap("BinButton");
    Step(0.5f);
    EXPECT_FALSE(gate->IsAsking());
    ASSERT_TRUE(Active("BinPanel"));
    EXPECT_FALSE(Active("SettingsPanel"));
    Tap("Restore");
    Step(0.5f);
    EXPECT_EQ(Static_Val::DB->PhotoIDs[5]->PhotoID, "PI5");
}

}  // namespace
