// The family panel in a running app: an album goes out and comes back with
// the bar filling on a worker, the library changes on the main thread only
// when the files are in place, and a photo becomes a web page.
#include <filesystem>
#include <fstream>
#include <functional>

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
#include "platform/ui/Button.h"
#include "platform/files/ZipWriter.h"
#include "platform/i18n/Localization.h"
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

    void OwnPhotoInLibrary(const std::string& id, int width = 1600) {
        MakePhotoFiles(id, width);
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
    EXPECT_EQ(MessageText(), "1 photo saved in the folder “" + std::filesystem::path(tmp_).filename().string() +
                                 "” as album.vpalbum");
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
    EXPECT_EQ(MessageText(), "1 photo brought in from album.vpalbum");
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
    // Manifests that once aborted the app: a field of the wrong type, a
    // photo list nested far too deep.
    const struct {
        const char* name;
        std::string manifest;
    } manifests[] = {
        {"format.vpalbum", R"({"format":5,"version":1,"photos":[]})"},
        {"deep.vpalbum", R"({"format":"voicedphotos-album","version":1,"photos":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}"},
    };
    std::vector<std::pair<std::string, std::string>> albums = {{bad, "bad.vpalbum could not be read"}};
    for (auto& m : manifests) {
        vp::ZipWriter w;
        ASSERT_TRUE(w.Open(tmp_ + "/" + m.name));
        ASSERT_TRUE(w.Add("manifest.json", std::string_view(m.manifest)));
        ASSERT_TRUE(w.Commit());
        albums.emplace_back(tmp_ + "/" + m.name, std::string(m.name) + " is not a family album");
    }
    for (auto& [album, says] : albums) {
        SCOPED_TRACE(album);
        Panel()->ImportAlbum(album);
        Step(0.5f);
        EXPECT_EQ(MessageText(), says);
        EXPECT_EQ(Static_Val::DB->PhotoIDs.size(), before);
        EXPECT_TRUE(Active("FamilyOkButton"));
        EXPECT_FALSE(std::filesystem::exists(dataDir_ + "/.album-import"));
        Tap("FamilyOkButton");
        Step(0.2f);
    }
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
    EXPECT_EQ(MessageText(), "Web page saved in the folder “family” as Def_Cat_Family.html");
    EXPECT_TRUE(LogHas("Web page written to " + page));
    EXPECT_TRUE(std::filesystem::exists(page));
    // A second page of the same photo does not replace the first.
    Tap("FamilyOkButton");
    Panel()->SharePhoto(Static_Val::DB->PhotoIDs[0]);
    Step(0.5f);
    EXPECT_TRUE(std::filesystem::exists(tmp_ + "/family/Def_Cat_Family-2.html"));
}

// Each save writes a new free name, so the parent picks which album comes
// back: it used to be always "family-album.vpalbum", the oldest.
TEST_F(FamilyFlowTest, BringInAnAlbumLetsTheParentPickWhich) {
    vp::Settings::Set("family_dir", tmp_ + "/family");
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    OwnPhotoInLibrary("PI133100000000000001");
    Panel()->ShowMenu();
    Step(0.5f);
    Tap("SaveAlbumButton");
    Step(0.5f);
    EXPECT_EQ(MessageText(), "1 photo saved in the folder “family” as family-album.vpalbum");
    Tap("FamilyOkButton");
    ASSERT_TRUE(Active("FamilyMenu"));
    OwnPhotoInLibrary("PI133100000000000002", 1200);
    Step(0.5f);
    Tap("SaveAlbumButton");
    Step(0.5f);
    EXPECT_EQ(MessageText(), "2 photos saved in the folder “family” as family-album-2.vpalbum");
    Tap("FamilyOkButton");

    // A new device: the parent opens the browser and takes the newer album.
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    std::filesystem::remove_all(dataDir_ + "/Photos");
    std::filesystem::remove_all(dataDir_ + "/Sounds");
    Step(0.5f);  // taps right after a card closes reach nothing
    Tap("OpenAlbumButton");
    Frames(2);
    ASSERT_TRUE(Active("FileBrowser"));
    EXPECT_FALSE(Active("FamilyMenu"));
    Run("expect-text @BrowserTitle Family folder");
    // Closing it goes back to the menu.
    Step(0.5f);
    Tap("BrowserClose");
    Frames(1);
    EXPECT_TRUE(Active("FamilyMenu"));
    Step(0.5f);
    Tap("OpenAlbumButton");
    Step(0.5f);
    // By name "family-album-2" comes before "family-album"; the second tile is the older.
    Run("expect-text @BrowserView family-album-2.vpalbum");
    Tap("BrowserAlbum");
    Step(0.5f);
    EXPECT_FALSE(Active("FileBrowser"));
    EXPECT_EQ(MessageText(), "2 photos brought in from family-album-2.vpalbum");
    ASSERT_GT(Static_Val::DB->PhotoIDs.size(), 6u);
    EXPECT_TRUE(vp::FileExists(dataDir_ + "/Sounds/PI133100000000000002_clip.wav"));
    Tap("FamilyOkButton");
    EXPECT_TRUE(Active("FamilyMenu"));
}

// The panel's results in the family's language, friendly, naming the file
// (and where something was written, its folder); never a developer's line.
TEST_F(FamilyFlowTest, ResultsAreInTheFamilysLanguageAndNameTheFile) {
    vp::Settings::Set("family_dir", tmp_ + "/family");
    Load("MainMenu");
    Step(0.5f);
    ASSERT_TRUE(Static_Val::DB);
    const std::string notAlbum = tmp_ + "/notes.vpalbum";
    {
        vp::ZipWriter w;
        ASSERT_TRUE(w.Open(notAlbum));
        ASSERT_TRUE(w.Add("readme.txt", std::string_view("hello")));
        ASSERT_TRUE(w.Commit());
    }
    const struct {
        const char* lang;
        std::function<void()> act;
        const char* want;
    } cases[] = {
        {"en", [&] { Panel()->ExportAlbum(); }, "There are no own photos yet. Make one with the recorder first!"},
        {"de", [&] { Panel()->ExportAlbum(); }, "Es gibt noch keine eigenen Fotos. Mach zuerst eins mit dem Rekorder!"},
        {"en", [&] { Panel()->ImportAlbum(notAlbum); }, "notes.vpalbum is not a family album"},
        {"de", [&] { Panel()->ImportAlbum(notAlbum); }, "notes.vpalbum ist kein Familienalbum"},
        {"de", [&] { Panel()->ImportAlbum(tmp_ + "/gone.vpalbum"); }, "gone.vpalbum ließ sich nicht lesen"},
        {"de", [&] { Panel()->SharePhoto(Static_Val::DB->PhotoIDs[0]); },
         "Webseite im Ordner „family“ als Def_Cat_Family.html gespeichert"},
        {"en", [&] { Panel()->ImportAlbum(std::string(VP_TEST_DIR) + "/flows/data/family.vpalbum"); },
         "1 photo brought in from family.vpalbum"},
        {"de", [&] { Panel()->ImportAlbum(std::string(VP_TEST_DIR) + "/flows/data/family.vpalbum"); },
         "Alle Fotos aus family.vpalbum sind schon da"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + ": " + c.want);
        vp::Localization::SetLanguage(c.lang);
        c.act();
        Step(0.5f);
        EXPECT_EQ(MessageText(), c.want);
        Tap("FamilyOkButton");
    }
    vp::Localization::SetLanguage("");
}

// "My photos" is greyed while the library holds no own photo; an import
// fills the list in place, and the button used to stay greyed until the
// menu was built again.
TEST_F(FamilyFlowTest, MyPhotosTurnsOnAfterAnImport) {
    // A returning family, so the menu shows at once.
    vp::Prefs::SetString(PrefKeys::Done, "Mia");
    vp::Prefs::SetString(PrefKeys::Username, "Mia");
    vp::Prefs::SetInt(PrefKeys::GDPR, 1);
    Load("MainMenu");
    Step(1.5f);
    ASSERT_TRUE(Static_Val::DB);
    ASSERT_TRUE(Active("EditButton"));
    auto* edit = vp::GameObject::Find("EditButton")->GetComponent<vp::Button>();
    EXPECT_FALSE(edit->interactable);
    Panel()->ImportAlbum(std::string(VP_TEST_DIR) + "/flows/data/family.vpalbum");
    Step(0.5f);
    Tap("FamilyOkButton");
    Frames(2);
    EXPECT_TRUE(edit->interactable);
    EXPECT_EQ(edit->gameObject()->alpha, 1.f);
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
    EXPECT_EQ(MessageText(), "1 photo brought in from album.vpalbum");
    ASSERT_GT(Static_Val::DB->PhotoIDs.size(), 5u);
    EXPECT_EQ(Static_Val::DB->PhotoIDs[5]->PhotoID, "PI133100000000000002");
    EXPECT_TRUE(vp::FileExists(dataDir_ + "/Sounds/PI133100000000000002_clip.wav"));
    auto stored = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->PhotoIDs[5]->PhotoID, "PI133100000000000002");
}

}  // namespace
