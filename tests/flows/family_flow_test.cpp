// The family panel in a running app: an album goes out and comes back with
// the bar filling on a worker, the library changes on the main thread only
// when the files are in place, and a photo becomes a web page.
#include <filesystem>
#include <fstream>

#include "core/DataBase.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "family/FamilyPanel.h"
#include "kit/BackKey.h"
#include "flows/FlowFixture.h"
#include "flows/HeldJobs.h"
#include "platform/engine/GameObject.h"
#include "platform/files/Paths.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

namespace {

class FamilyFlowTest : public FlowFixture {
protected:
    FamilyPanel* Panel() {
        if (!FamilyPanel::Instance()) family::BuildFamilyPanel(vp::GameObject::Find("Canvas"));
        return FamilyPanel::Instance();
    }
    std::string MessageText() { return FamilyPanel::Instance()->Message->text; }

    void OwnPhotoInLibrary(const std::string& id) {
        MakePhotoFiles(id);
        auto p = std::make_shared<PhotoInfo>();
        p->PhotoID = id;
        p->MadebyUser = true;
        auto a = std::make_shared<AudioInfo>();
        a->AudioID = id + "_clip";
        a->AudioLenght = 1.5f;
        a->AudioPosition = {120, -80};
        MakeWav(dataDir_ + "/Sounds/" + a->AudioID + ".wav", 1.0f);
        p->AudioInfos.push_back(a);
        Static_Val::DB->PhotoIDs.insert(Static_Val::DB->PhotoIDs.begin() + 5, p);
    }
};

TEST_F(FamilyFlowTest, ExportThenImportIntoALibraryWithoutThePhoto) {
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    OwnPhotoInLibrary("PI133100000000000001");
    const std::string album = tmp_ + "/album.vpalbum";
    vp::Settings::Set("album_export", album);

    Panel()->ExportAlbum();
    EXPECT_TRUE(Active("FamilyModal"));
    Step(0.5f);
    EXPECT_FALSE(Panel()->Busy());
    EXPECT_EQ(MessageText(), "Exported 1 photo to album.vpalbum");
    EXPECT_TRUE(LogHas("Album written to " + album));
    EXPECT_TRUE(std::filesystem::exists(album));
    Run("shot family_export.png");
    if (const char* keep = std::getenv("VP_KEEP_SHOTS")) std::filesystem::copy_file(tmp_ + "/out/family_export.png", std::string(keep) + "/family_export.png", std::filesystem::copy_options::overwrite_existing);
    Tap("FamilyOkButton");
    EXPECT_FALSE(Active("FamilyModal"));

    // The same family on a new device: only the built-in photos.
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    std::filesystem::remove_all(dataDir_ + "/Photos");
    std::filesystem::remove_all(dataDir_ + "/Sounds");
    Panel()->ImportAlbum(album);
    Step(0.5f);
    EXPECT_EQ(MessageText(), "Imported 1 photo");
    ASSERT_GT(Static_Val::DB->PhotoIDs.size(), 5u);
    EXPECT_EQ(Static_Val::DB->PhotoIDs[5]->PhotoID, "PI133100000000000001");
    EXPECT_TRUE(vp::FileExists(dataDir_ + "/Sounds/PI133100000000000001_clip.wav"));
    auto stored = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->PhotoIDs[5]->PhotoID, "PI133100000000000001");
    EXPECT_TRUE(vp::Prefs::HasKey("PI133100000000000001"));
    EXPECT_EQ(Events().back(), "album_import");
}

TEST_F(FamilyFlowTest, ABrokenAlbumSaysSoAndLeavesTheLibrary) {
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    const size_t before = Static_Val::DB->PhotoIDs.size();
    const std::string bad = tmp_ + "/bad.vpalbum";
    std::ofstream(bad) << "PK\x03\x04 not really";
    Panel()->ImportAlbum(bad);
    Step(0.5f);
    EXPECT_EQ(MessageText().rfind("That did not work: import failed: ", 0), 0u) << MessageText();
    EXPECT_EQ(Static_Val::DB->PhotoIDs.size(), before);
    EXPECT_TRUE(Active("FamilyOkButton"));
}

// The back key belongs to the family card while it shows: it does nothing
// while the work runs (nothing under the card is pressed) and then reads OK.
TEST_F(FamilyFlowTest, TheBackKeyStaysOnTheCardAndThenClosesIt) {
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    vp::Settings::Set("album_export", tmp_ + "/album.vpalbum");
    Panel()->ExportAlbum();
    auto onCard = [] {
        for (auto* o = BackKey::Target(); o; o = o->parent())
            if (o->name == "FamilyModal") return true;
        return false;
    };
    EXPECT_TRUE(onCard()) << "while the work runs";
    Step(0.5f);
    ASSERT_TRUE(Active("FamilyOkButton"));
    EXPECT_TRUE(onCard()) << "on the result";
    Run("key back");
    Frames(1);
    EXPECT_FALSE(Active("FamilyModal"));
}

TEST_F(FamilyFlowTest, APhotoBecomesAWebPageInTheFamilyFolder) {
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    vp::Settings::Set("family_dir", tmp_ + "/family");
    Panel()->SharePhoto(Static_Val::DB->PhotoIDs[0]);
    Step(0.5f);
    const std::string page = tmp_ + "/family/Def_Cat_Family.html";
    EXPECT_EQ(MessageText(), "Web page saved as Def_Cat_Family.html");
    EXPECT_TRUE(LogHas("Web page written to " + page));
    EXPECT_TRUE(std::filesystem::exists(page));
    // A second page of the same photo does not replace the first.
    Tap("FamilyOkButton");
    Panel()->SharePhoto(Static_Val::DB->PhotoIDs[0]);
    Step(0.5f);
    EXPECT_TRUE(std::filesystem::exists(tmp_ + "/family/Def_Cat_Family-2.html"));
}

// Frames go on while an album is still being imported: the card says to
// wait, the back key stays on it, the library is as it was; once the work
// ends the photo lands in the library and the store.
TEST_F(FamilyFlowTest, FramesRunWhileAnAlbumIsStillImportingAndItsPhotoLands) {
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    OwnPhotoInLibrary("PI133100000000000002");
    const std::string album = tmp_ + "/album.vpalbum";
    vp::Settings::Set("album_export", album);
    Panel()->ExportAlbum();
    Step(0.5f);
    ASSERT_TRUE(std::filesystem::exists(album));
    Tap("FamilyOkButton");
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    std::filesystem::remove_all(dataDir_ + "/Photos");
    std::filesystem::remove_all(dataDir_ + "/Sounds");
    const size_t before = Static_Val::DB->PhotoIDs.size();

    HeldJobs held;
    Panel()->ImportAlbum(album);
    Step(1.f);
    ASSERT_EQ(held.Held(), 1u) << "the import is under way";
    EXPECT_TRUE(Panel()->Busy());
    EXPECT_TRUE(Active("FamilyModal"));
    EXPECT_FALSE(Active("FamilyOkButton"));
    bool onCard = false;
    for (auto* o = BackKey::Target(); o; o = o->parent()) onCard = onCard || o->name == "FamilyModal";
    EXPECT_TRUE(onCard);
    EXPECT_EQ(Static_Val::DB->PhotoIDs.size(), before);

    held.Release();
    ASSERT_TRUE(FramesUntil([this] { Frames(1); }, [this] { return !Panel()->Busy(); }));
    Frames(1);
    EXPECT_EQ(MessageText(), "Imported 1 photo");
    ASSERT_GT(Static_Val::DB->PhotoIDs.size(), 5u);
    EXPECT_EQ(Static_Val::DB->PhotoIDs[5]->PhotoID, "PI133100000000000002");
    EXPECT_TRUE(vp::FileExists(dataDir_ + "/Sounds/PI133100000000000002_clip.wav"));
    auto stored = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->PhotoIDs[5]->PhotoID, "PI133100000000000002");
}

}  // namespace
