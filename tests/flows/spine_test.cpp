// First start, the library load order, the sound switches and the service
// singletons, driven through the real Intro and MainMenu scenes.
#include <filesystem>
#include <fstream>

#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "kit/ParentialControl.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include <thread>
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/TexturePreloader.h"
#include "platform/task/BackgroundJob.h"
#include "services/ServiceObjects.h"
#include "services/SoundController.h"

namespace fs = std::filesystem;

namespace {
// The two catalogues differ in their first PhotoID, so FirstId() tells which source was loaded:
// "Def_Cat_Family" is the built-in text, and "Sample_Dog" is the other one, wherever a test has
// put it.
const char* kBuiltin =
    R"({"PhotoIDs":[{"PhotoID":"Def_Cat_Family","PhotoCategory":0,"MadebyUser":false,"PhotoAge":0,"AudioInfos":[{"AudioID":"Brother_EN","AudioLenght":1.5,"AudioPosition":{"x":128.0,"y":-176.0}}]}]})";
const char* kDownloaded =
    R"({"PhotoIDs":[{"PhotoID":"Sample_Dog","PhotoCategory":2,"MadebyUser":false,"PhotoAge":1,"AudioInfos":[]}]})";

// The folders are made first because ofstream does not create them. The unnamed stream closes at
// the end of its statement, so the whole text is on disk when the caller goes on. An existing file
// is replaced.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Counts root objects only. A destroyed object can still be in the list, so it is skipped;
// otherwise a removed service would look like a duplicate.
int CountObjects(const std::string& name) {
    int n = 0;
    for (auto& r : vp::World::Get().roots())
        if (r->name == name && !r->destroyed()) ++n;
    return n;
}
}  // namespace

// Gives each test its own asset root under tmp_, holding links to the real asset folders and a
// catalogue the test may overwrite. The root is shared by the whole process, so TearDown has to
// put the old one back or later tests would read this folder.
class SpineFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        oldRoot_ = vp::BuiltinResources::Root();
        // The real assets stay for pictures and sounds; the catalogue comes
        // from a folder of the test so that the sources can be told apart.
        assets_ = tmp_ + "/assets";
        fs::create_directories(assets_);
        // Only directories are linked. A Data.txt at the top of the real root is left out, so the
        // write below makes a new file and cannot reach the real one through a link.
        for (auto& e : fs::directory_iterator(oldRoot_))
            if (e.is_directory()) fs::create_directory_symlink(e.path(), assets_ + "/" + e.path().filename().string());
        WriteText(assets_ + "/Data.txt", kBuiltin);
        SetRootWhenNoWorkerReads(assets_);
    }
    void TearDown() override {
        FlowFixture::TearDown();
        SetRootWhenNoWorkerReads(oldRoot_);
    }
    // The services' set-up starts clip and picture decodes that read the
    // asset root on their threads: it changes only once they are done.
    static void SetRootWhenNoWorkerReads(const std::string& root) {
        // A failed ASSERT leaves only this function, not the calling SetUp or TearDown. After a
        // timeout the root therefore stays as it was and the caller carries on, with the failure
        // recorded.
        ASSERT_TRUE(vp::BackgroundJobs::WaitIdle(30));
        ASSERT_TRUE(vp::TexturePreloader::Get().WaitIdle(30));
        vp::BuiltinResources::SetRoot(root);
    }
    // An absent or empty library gives "", so a failed load shows up as a plain mismatch in the
    // test instead of a null dereference.
    std::string FirstId() const {
        return Static_Val::DB && !Static_Val::DB->PhotoIDs.empty() ? Static_Val::DB->PhotoIDs[0]->PhotoID : "";
    }
    std::string oldRoot_, assets_;
};

TEST_F(SpineFlow, FirstStartWithNetworkDownloadsStoresAndLaterStartsReadTheStoredCopy) {
    WriteText(bucket_ + "/Data.txt", kDownloaded);
    Load("Intro");
    Frames(1);
    EXPECT_EQ(vp::Prefs::GetInt("Sound"), 1);
    EXPECT_EQ(vp::Prefs::GetInt("Music"), 1);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "app_open");
    // These two steps bracket the scene change: 4.4 s in, the Intro is still active; at 4.55 s the
    // menu has taken over.
    Step(4.4f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Intro");
    Step(0.15f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    Step(0.5f);
    EXPECT_TRUE(fs::exists(dataDir_ + "/Data.txt"));
    EXPECT_TRUE(LogHas("Item Downloaded : " + dataDir_ + "/Data.txt"));
    EXPECT_EQ(FirstId(), "Sample_Dog");
    // What is stored is the parsed library written out again, not the raw text of the download.
    EXPECT_EQ(vp::Prefs::GetString("DB"), Static_Val::DB->ToJson());

    // A second start: the bucket has a newer catalogue, which is never fetched.
    WriteText(bucket_ + "/Data.txt", kBuiltin);
    // With the file and the in-memory library gone, the "DB" preference is what can still yield
    // "Sample_Dog". The file would be back on disk if a download had run.
    fs::remove(dataDir_ + "/Data.txt");
    Static_Val::DB.reset();
    Load("MainMenu");
    Step(0.5f);
    EXPECT_EQ(FirstId(), "Sample_Dog");
    EXPECT_FALSE(fs::exists(dataDir_ + "/Data.txt"));
}

TEST_F(SpineFlow, LoadOrderFallsBackSourceBySource) {
    struct Case {
        const char* name;
        bool online;
        const char* stored;      // null: no "DB"
        const char* downloaded;  // null: no object in the bucket
        const char* wantFirst;
        bool wantStored;
        const char* wantLog;
    };
    // Each row makes the sources disagree where it matters. In the last, "DB" holds Sample_Dog and
    // the bucket Def_Cat_Family, so Sample_Dog proves the stored copy won. In the one before, "not
    // json" is logged as invalid, the download supplies Sample_Dog, and "DB" ends up holding valid
    // text.
    const Case cases[] = {
        {"offline uses the built-in text and stores nothing", false, nullptr, kDownloaded, "Def_Cat_Family", false, nullptr},
        {"failed download uses the built-in text and stores it", true, nullptr, nullptr, "Def_Cat_Family", true, "Object not found"},
        {"broken download falls back to the built-in text", true, nullptr, "{\"PhotoIDs\":[", "Def_Cat_Family", true, "not valid JSON"},
        {"broken stored copy falls through to the download", true, "not json", kDownloaded, "Sample_Dog", true, "not valid JSON"},
        {"valid stored copy wins", true, kDownloaded, kBuiltin, "Sample_Dog", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from nothing. A "DB" left by the row before would win over the download,
        // and an old "not valid JSON" line would satisfy the next row's log check.
        vp::Prefs::DeleteAll();
        vp::Log::Clear();
        Static_Val::DB.reset();
        fs::remove(dataDir_ + "/Data.txt");
        fs::remove(bucket_ + "/Data.txt");
        vp::Network::SetOverride(c.online ? vp::NetworkOverride::Reachable : vp::NetworkOverride::NotReachable);
        if (c.stored) vp::Prefs::SetString("DB", c.stored);
        if (c.downloaded) WriteText(bucket_ + "/Data.txt", c.downloaded);
        Load("MainMenu");
        Step(0.3f);
        EXPECT_EQ(FirstId(), c.wantFirst);
        EXPECT_EQ(vp::Prefs::HasKey("DB"), c.wantStored);
        if (c.wantStored) {
            EXPECT_EQ(vp::Prefs::GetString("DB"), Static_Val::DB->ToJson());
        }
        if (c.wantLog) {
            EXPECT_TRUE(LogHas(c.wantLog));
        }
    }
}

TEST_F(SpineFlow, UnreadableBuiltinTextGivesAnEmptyLibraryNotACrash) {
    WriteText(assets_ + "/Data.txt", "{{{");
    vp::Network::SetOverride(vp::NetworkOverride::NotReachable);
    Load("MainMenu");
    Step(0.1f);
    // The library must exist even when it has no photos; the ASSERT also guards the dereference
    // below.
    ASSERT_TRUE(Static_Val::DB);
    EXPECT_TRUE(Static_Val::DB->PhotoIDs.empty());
    EXPECT_TRUE(LogHas("not valid JSON"));
}

TEST_F(SpineFlow, IntroKeepsASwitchedOffSound) {
    vp::Prefs::SetInt("Sound", 0);
    vp::Prefs::SetInt("Music", 0);
    Load("Intro");
    Frames(2);
    EXPECT_EQ(vp::Prefs::GetInt("Sound"), 0);
    EXPECT_EQ(vp::Prefs::GetInt("Music"), 0);
}

TEST_F(SpineFlow, JingleAndDelayedMusicFollowTheirSwitches) {
    struct Case {
        int sound, music;
        bool musicOffAfter2s;
        bool jingle, tuneAt5s;
    };
    // The last row has music on at load and off two seconds later, and expects silence: the switch
    // counts when the tune is due, not just when the scene loads.
    const Case cases[] = {
        {1, 1, false, true, true},
        {0, 1, false, false, true},
        {1, 0, false, true, false},
        {1, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sound " + std::to_string(c.sound) + " music " + std::to_string(c.music));
        // A fresh set of services for each row, so that no sound still playing from the row before
        // can pass for this one's.
        vp::World::Get().Clear();
        services::AddServiceObjects();
        // A returning user: a first start would switch both on again.
        vp::Prefs::SetString("Done", "Mia");
        vp::Prefs::SetInt("Sound", c.sound);
        vp::Prefs::SetInt("Music", c.music);
        Load("Intro");
        // The jingle decodes from the second frame on and plays once it is there.
        Frames(3);
        auto* s = SoundController::Instance();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->IntroMusic, nullptr);
        EXPECT_EQ(s->Sound->isPlaying(), c.jingle);
        Step(2.f);
        if (c.musicOffAfter2s) vp::Prefs::SetInt("Music", 0);
        // 2 + 2.9 = 4.9 s after the first frames the tune must still be silent; the next 0.4 s
        // carries the clock past its start.
        Step(2.9f);
        EXPECT_FALSE(s->Music->isPlaying());
        Step(0.4f);
        // The tune decodes on a worker; give it a moment of real time.
        for (int i = 0; i < 200 && c.tuneAt5s && !s->Music->isPlaying(); ++i) {
            // At most 200 rounds of 10 ms, about two seconds, ending as soon as the tune plays.
            // Rows that expect silence skip the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Frames(1);
        }
        // Without any tune clip, silence is the right result even with music on.
        EXPECT_EQ(s->Music->isPlaying(), c.tuneAt5s && (s->BacgroundMusic || s->BacgroundMusicLoad));
    }
}

TEST_F(SpineFlow, LaterScenesDoNotDuplicateTheServices) {
    Load("Intro");
    Frames(3);
    auto* first = SoundController::Instance();
    ASSERT_NE(first, nullptr);
    // Made once at start-up, the service has every built-in clip.
    EXPECT_TRUE(first->IntroMusic && first->IntroCheer && first->Blop && first->Tut_Nupi);
    Step(4.6f);
    ASSERT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    Frames(2);
    EXPECT_EQ(SoundController::Instance(), first);
    // Instance() returns a single pointer and could hide a second copy, so the objects themselves
    // are counted too.
    EXPECT_EQ(CountObjects("SoundController"), 1);
    EXPECT_EQ(CountObjects("Analytics"), 1);
    EXPECT_TRUE(Static_Val::HasEventSink());
}

TEST_F(SpineFlow, EffectsReadTheSoundSwitchWhenTheyPlay) {
    Load("Intro");
    Frames(3);  // the effects decode from the second frame on
    auto* s = SoundController::Instance();
    ASSERT_NE(s, nullptr);
    if (!s->Candy_Crush) GTEST_SKIP() << "no effect sounds in the assets";
    Step(4.f);  // let the jingle end
    // The switch changes right before the call, with no frame between, so the effect has to read
    // it at that moment.
    vp::Prefs::SetInt("Sound", 0);
    s->CandyCrush();
    EXPECT_FALSE(s->Sound->isPlaying());
    vp::Prefs::SetInt("Sound", 1);
    s->CandyCrush();
    s->PlayBlop();
    EXPECT_TRUE(s->Sound->isPlaying());
}

TEST_F(SpineFlow, EventNamesAreLowerCasedAndAMissingAnalyticsNeverCrashes) {
    vp::World::Get().Clear();
    Static_Val::LogEvent("Nobody_Listens");  // no analytics component
    EXPECT_TRUE(LogHas("Nobody_Listens"));
    services::AddServiceObjects();
    Load("Intro");
    Frames(1);
    vp::Prefs::SetInt("GDPR", 1);  // the event names the band: sent only after consent
    vp::Prefs::SetString("Age_S", "0_24M");
    // The name is built with a capital, "play_button_0_24M", and has to arrive as
    // "play_button_0_24m".
    Static_Val::LogEvent("play_button_" + vp::Prefs::GetString("Age_S"));
    EXPECT_EQ(Events().back(), "play_button_0_24m");
}

TEST_F(SpineFlow, PlayButtonLogsTheAgeAndAMissingSceneLeavesTheMenu) {
    WriteText(bucket_ + "/Data.txt", kDownloaded);
    vp::Prefs::SetString("Done", "Mia");
    vp::Prefs::SetInt("GDPR", 1);
    Load("MainMenu");
    Frames(2);
    Tap("PlayButton");
    Step(0.2f);
    // This test sets no Age_S, so nothing follows the underscore.
    EXPECT_EQ(Events().back(), "play_button_");
    if (!vp::World::Get().HasScene("Nupis")) {
        EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
        EXPECT_TRUE(LogHas("Scene 'Nupis' couldn't be loaded"));
    }
}

TEST_F(SpineFlow, EditButtonOpensTheOwnCategoryInEditMode) {
    // The button works once the library holds an own photo.
    vp::Prefs::SetString("DB", R"({"PhotoIDs":[{"PhotoID":"PI1","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[]}]})");
    vp::Prefs::SetString("Done", "Mia");
    Load("MainMenu");
    Frames(2);
    Tap("EditButton");
    Step(0.5f);
    // "My photos" is behind the gate.
    auto* gate = ParentialControl::Instance();
    ASSERT_TRUE(gate && gate->IsAsking());
    EXPECT_FALSE(Static_Val::EditMode);
    // The pad's buttons are named after their digit, so an answer of 7 taps "Answer_7". Edit mode
    // may switch on only after this tap, which is why it is checked on both sides of it.
    Tap("Answer_" + std::to_string(gate->Ansver));
    Step(0.1f);
    EXPECT_EQ(Static_Val::SelectedCategory, PhotoCategory::User);
    EXPECT_TRUE(Static_Val::EditMode);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back(), "edit_photo");
}
