// Nothing a family made is lost at the library load: a damaged stored text
// is read record by record and kept aside before anything replaces it.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/LibraryLoader.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/net_test_server.h"
#include "platform/settings/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/task/BackgroundJob.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

const char* kCatalogue =
    R"({"PhotoIDs":[{"PhotoID":"Sample_Dog","PhotoCategory":2,"MadebyUser":false,"PhotoAge":1,"AudioInfos":[]}]})";

std::string OwnPhoto(const std::string& id, const std::string& extra = "") {
    return R"({"PhotoID":")" + id + R"(","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[)" +
           R"({"AudioID":"AU)" + id.substr(2) + R"(","AudioLenght":2.0,"AudioPosition":{"x":10.0,"y":20.0}}])" +
           extra + "}";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    if (Static_Val::DB)
        for (auto& p : Static_Val::DB->PhotoIDs) ids.push_back(p->PhotoID);
    return ids;
}

}  // namespace

class LibraryKeepFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        std::ofstream(bucket_ + "/Data.txt") << kCatalogue;
    }
    std::string Kept(int n) const { return dataDir_ + "/DB.unreadable." + std::to_string(n) + ".txt"; }
};

// One ill-formed byte used to reject the whole stored text, and the next
// online start replaced every own photo with the catalogue.
TEST_F(LibraryKeepFlow, AStrayByteInTheStoredLibraryCostsNoPhoto) {
    const std::string stored = "{\"PhotoIDs\":[" + OwnPhoto("PI1") + "," +
                               OwnPhoto("PI2", ",\"Caption\":\"Oma\xE9\"") + "," + OwnPhoto("PI3") + "]}";
    vp::Prefs::SetString("DB", stored);
    Load("MainMenu");
    Step(0.3f);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"PI1", "PI2", "PI3"}));
    EXPECT_FALSE(fs::exists(dataDir_ + "/Data.txt")) << "the stored copy was used, nothing downloaded";
    EXPECT_EQ(vp::Prefs::GetString("DB"), stored) << "the stored text is not rewritten at load";
    EXPECT_TRUE(LogHas("not UTF-8 were replaced"));
    EXPECT_EQ(ReadAll(Kept(1)), stored) << "what a later save would drop is kept";
}

// One damaged field of an own photo's record costs nothing: whatever the
// field, the photo comes back whole from its own copy (the preference named
// by its id), in its place when its record can be found, else behind the
// other own photos.
TEST_F(LibraryKeepFlow, OneDamagedFieldOfAnOwnPhotoCostsNothing) {
    const struct {
        const char* field;
        std::string from, to;
        bool inPlace;  // found by its id, so it keeps its place
    } cases[] = {
        {"PhotoID, a byte that is not UTF-8", "\"PhotoID\":\"PI2\"", "\"PhotoID\":\"PI\xFF" "2\"", false},
        {"PhotoID, a stray ASCII byte", "\"PhotoID\":\"PI2\"", "\"PhotoID\":\"PI#2\"", false},
        {"PhotoCategory", "\"PhotoCategory\":1,\"MadebyUser\":true,\"PhotoAge\":0,\"AudioInfos\":[{\"AudioID\":\"AU2\"",
         "\"PhotoCategory\":1#,\"MadebyUser\":true,\"PhotoAge\":0,\"AudioInfos\":[{\"AudioID\":\"AU2\"", true},
        {"MadebyUser", "\"MadebyUser\":true,\"PhotoAge\":0,\"AudioInfos\":[{\"AudioID\":\"AU2\"",
         "\"MadebyUser\":tr\x01" "e,\"PhotoAge\":0,\"AudioInfos\":[{\"AudioID\":\"AU2\"", true},
        {"PhotoAge, NaN", "\"PhotoAge\":0,\"AudioInfos\":[{\"AudioID\":\"AU2\"",
         "\"PhotoAge\":NaN,\"AudioInfos\":[{\"AudioID\":\"AU2\"", true},
        {"AudioInfos", "\"AudioInfos\":[{\"AudioID\":\"AU2\"", "\"AudioInfos\":[%{\"AudioID\":\"AU2\"", true},
        {"AudioID", "\"AudioID\":\"AU2\"", "\"AudioID\":\"A\xFFU2\"", true},
        {"AudioLenght, 1e400", "\"AU2\",\"AudioLenght\":2.0", "\"AU2\",\"AudioLenght\":1e400", true},
        {"AudioPosition.x, NaN", "\"AU2\",\"AudioLenght\":2.0,\"AudioPosition\":{\"x\":10.0",
         "\"AU2\",\"AudioLenght\":2.0,\"AudioPosition\":{\"x\":NaN", true},
        {"AudioPosition.y, -Infinity", "\"AU2\",\"AudioLenght\":2.0,\"AudioPosition\":{\"x\":10.0,\"y\":20.0",
         "\"AU2\",\"AudioLenght\":2.0,\"AudioPosition\":{\"x\":10.0,\"y\":-Infinity", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        vp::Prefs::DeleteAll();
        vp::Log::Clear();
        Static_Val::DB.reset();
        std::string damaged = OwnPhoto("PI2");
        const size_t at = damaged.find(c.from);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, c.from.size(), c.to);
        for (const char* id : {"PI1", "PI2", "PI3"}) {
            vp::Prefs::SetString(id, OwnPhoto(id));
            MakePhotoFiles(id, 64, 48);
            MakeWav(dataDir_ + "/Sounds/AU" + std::string(id).substr(2) + ".wav", 0.1f);
        }
        vp::Prefs::SetString("DB", "{\"PhotoIDs\":[" + OwnPhoto("PI1") + "," + damaged + "," + OwnPhoto("PI3") + "]}");
        Load("MainMenu");
        Step(0.3f);
        EXPECT_EQ(Ids(), c.inPlace ? (std::vector<std::string>{"PI1", "PI2", "PI3"})
                                   : (std::vector<std::string>{"PI1", "PI3", "PI2"}));
        for (auto& p : Static_Val::DB->PhotoIDs) EXPECT_EQ(p->ToJson(), OwnPhoto(p->PhotoID));
        EXPECT_TRUE(LogHas(c.inPlace ? "it was taken from its own copy" : "it was put back from its own copy"));
        EXPECT_FALSE(fs::exists(dataDir_ + "/Data.txt")) << "the stored copy was used, nothing downloaded";
    }
}

// A photo the list lacks altogether (an import that another process undid, a
// store that could not be written) comes back only with its files.
TEST_F(LibraryKeepFlow, AnOwnCopyTheListLacksComesBackOnlyWithItsFiles) {
    for (const char* id : {"PI1", "PI2", "PI3"}) vp::Prefs::SetString(id, OwnPhoto(id));
    MakePhotoFiles("PI1", 64, 48);
    MakeWav(dataDir_ + "/Sounds/AU1.wav", 0.1f);
    MakePhotoFiles("PI2", 64, 48);  // its clip is gone
    vp::Prefs::SetString("DB", "{\"PhotoIDs\":[" + std::string(kCatalogue).substr(13, std::string(kCatalogue).size() - 15) +
                                   "," + OwnPhoto("PI3") + "]}");
    Load("MainMenu");
    Step(0.3f);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Sample_Dog", "PI3", "PI1"}));
    EXPECT_TRUE(LogHas("The own photo PI1 was missing from the library"));
    EXPECT_FALSE(LogHas("PI2 was missing"));
}

TEST_F(LibraryKeepFlow, ACutOffStoredLibraryKeepsTheWholeRecordsAndTheText) {
    const std::string whole = "{\"PhotoIDs\":[" + OwnPhoto("PI1") + "," + OwnPhoto("PI2") + "]}";
    const std::string cut = whole.substr(0, whole.size() - 30);
    vp::Prefs::SetString("DB", cut);
    Load("MainMenu");
    Step(0.3f);
    EXPECT_EQ(Ids(), std::vector<std::string>{"PI1"});
    EXPECT_TRUE(LogHas("ends inside photo record 2"));
    EXPECT_EQ(ReadAll(Kept(1)), cut);
    ASSERT_EQ(Static_Val::DB->PhotoIDs[0]->AudioInfos.size(), 1u);
}

// A text that cannot be read at all is kept under a new name each time
// (never over an earlier copy) before the catalogue is stored over it.
TEST_F(LibraryKeepFlow, UnreadableStoredTextsAreKeptUnderNumberedNames) {
    const struct {
        const char* stored;
        int copies;  // DB.unreadable.N.txt files after this start
    } starts[] = {{"first \x01 garbage", 1}, {"second garbage", 2}, {"second garbage", 2}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.stored);
        Static_Val::DB.reset();
        vp::Prefs::SetString("DB", s.stored);
        Load("MainMenu");
        Step(0.3f);
        EXPECT_EQ(Ids(), std::vector<std::string>{"Sample_Dog"});
        EXPECT_EQ(vp::Prefs::GetString("DB"), Static_Val::DB->ToJson());
        EXPECT_TRUE(fs::exists(Kept(s.copies)));
        EXPECT_FALSE(fs::exists(Kept(s.copies + 1))) << "the same text is not kept twice";
    }
    EXPECT_EQ(ReadAll(Kept(1)), "first \x01 garbage");
    EXPECT_EQ(ReadAll(Kept(2)), "second garbage");
}

// When the copy cannot be made (a data dir that cannot be written), the
// unreadable text stays the stored one: nothing is written over it. Run in a
// child without root rights, since root may write anyway.
// The child of the test below, started as a fresh process: a fork of the
// test process (which has worker threads) could deadlock on a lock one of
// them held, as it did under AddressSanitizer on a busy machine.
TEST(LibraryKeepChild, DISABLED_NoCopyNoOverwriteChild) {
    const char* data = std::getenv("VP_KEEP_DATA");
    const char* prefs = std::getenv("VP_KEEP_PREFS");
    if (!data || !prefs) GTEST_SKIP();
    // The open store stays writable; only the data dir is closed.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    vp::Log::SetEcho(false);
    vp::Paths::SetDataDir(data);
    if (!vp::Prefs::Open(prefs)) _exit(16);
    Static_Val::Reset();
    vp::Network::SetOverride(vp::NetworkOverride::NotReachable);
    vp::GameObject* holder = vp::GameObject::Create("Holder");
    LibraryLoader::StartupLoad(*holder->AddComponent<vp::Component>());
    // The stored copy is read on a worker; frames take the result.
    for (int i = 0; i < 60 && !Static_Val::DB; ++i) {
        vp::BackgroundJobs::WaitIdle(5.0);
        vp::Engine::Get().Step(vp::Engine::kFixedStep);
    }
    int code = 0;
    if (Ids().empty()) code |= 1;
    if (LibraryLoader::Store(*Static_Val::DB)) code |= 2;
    if (vp::Prefs::GetString("DB") != "unreadable family text") code |= 4;
    if (!vp::Log::Contains("could not be kept aside")) code |= 8;
    _exit(code);
}

TEST_F(LibraryKeepFlow, NoCopyNoOverwrite) {
    const std::string prefsDir = tmp_ + "/prefs";
    vp::Prefs::Close();
    ASSERT_TRUE(vp::Prefs::Open(prefsDir + "/prefs.db"));
    vp::Prefs::SetString("DB", "unreadable family text");
    vp::Prefs::Close();
    fs::permissions(dataDir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(tmp_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    // The store must stay writable for the child, which runs as nobody when the tests run as root.
    fs::permissions(prefsDir, fs::perms::all, fs::perm_options::add);
    for (auto& e : fs::directory_iterator(prefsDir)) fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VP_KEEP_DATA", dataDir_.c_str(), 1);
        setenv("VP_KEEP_PREFS", (prefsDir + "/prefs.db").c_str(), 1);
        execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=LibraryKeepChild.DISABLED_NoCopyNoOverwriteChild", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(dataDir_, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 no library, 2 stored, 4 text replaced, 8 no log, 10 no setuid, "
                                         "16 no store";
    ASSERT_TRUE(vp::Prefs::Open(prefsDir + "/prefs.db"));
    EXPECT_EQ(vp::Prefs::GetString("DB"), "unreadable family text");
}

// A catalogue of another shape yields no photos; that is logged and the
// built-in catalogue is used, as for any other failure.
TEST_F(LibraryKeepFlow, ACatalogueOfTheWrongShapeIsLoggedAndReplaced) {
    std::ofstream(bucket_ + "/Data.txt", std::ios::trunc) << R"({"photos":[{"PhotoID":"Sample_Cat"}]})";
    Load("MainMenu");
    Step(0.3f);
    EXPECT_TRUE(LogHas("has no \"PhotoIDs\" list"));
    ASSERT_FALSE(Ids().empty());
    EXPECT_NE(Ids()[0], "Sample_Cat");
    EXPECT_EQ(vp::Prefs::GetString("DB"), Static_Val::DB->ToJson());
}

// A catalogue over the cap is refused like a failed download: nothing of
// it is stored, the built-in catalogue is used.
TEST_F(LibraryKeepFlow, ACatalogueOverTheCapIsRefusedAndNothingOfItIsStored) {
    vp::Settings::Set("catalogue_max_mb", "1");
    {
        std::ofstream out(bucket_ + "/Data.txt", std::ios::trunc);
        out << "{\"PhotoIDs\":[";
        for (int i = 0; i < 12000; ++i)
            out << (i ? "," : "") << R"({"PhotoID":"Sample_)" << i
                << R"(","PhotoCategory":2,"MadebyUser":false,"PhotoAge":1,"AudioInfos":[]})";
        out << "]}";
    }
    ASSERT_GT(fs::file_size(bucket_ + "/Data.txt"), 1u << 20);
    Load("MainMenu");
    Step(0.3f);
    EXPECT_TRUE(LogHas("The catalogue is larger than 1 MB"));
    ASSERT_FALSE(Ids().empty());
    EXPECT_EQ(Ids()[0], "Def_Cat_Family");
    for (const std::string& id : Ids()) EXPECT_EQ(id.rfind("Sample_", 0), std::string::npos) << id;
    EXPECT_FALSE(fs::exists(dataDir_ + "/Data.txt"));
    EXPECT_EQ(vp::Prefs::GetString("DB"), Static_Val::DB->ToJson());
}

// The stored library is read on a worker at every start: the frame that
// builds the menu does not parse it; the next frames take it.
TEST_F(LibraryKeepFlow, TheStoredLibraryIsReadOffTheMainThreadAtEveryStart) {
    const std::string stored = "{\"PhotoIDs\":[" + OwnPhoto("PI1") + "," + OwnPhoto("PI2") + "]}";
    vp::Prefs::SetString("DB", stored);
    Static_Val::DB.reset();
    Load("MainMenu");
    EXPECT_FALSE(Static_Val::DB) << "read while the menu was built";
    Frames(3);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"PI1", "PI2"}));
    // A later start (the menu again) reads it again, and meanwhile keeps
    // the library in use.
    auto before = Static_Val::DB;
    vp::Prefs::SetString("DB", "{\"PhotoIDs\":[" + OwnPhoto("PI3") + "]}");
    Load("MainMenu");
    EXPECT_EQ(Static_Val::DB, before);
    Frames(3);
    EXPECT_EQ(Ids(), std::vector<std::string>{"PI3"});
}

// A catalogue server that accepts and then sends nothing ends at the
// catalogue's own time-out; the built-in catalogue is used and stored, as
// for any failed download.
TEST_F(LibraryKeepFlow, AStalledCatalogueServerGivesTheBuiltinCatalogueSoon) {
    vp::testing::TestServer server;
    vp::testing::Gate gate;
    server.http().Get("/bucket/Data.txt", [&](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content(kCatalogue, "application/json");
    });
    server.Start();
    vp::Settings::Set("catalogue_bucket", server.Url("/bucket"));
    vp::Settings::Set("catalogue_timeout_s", "0.5");
    Load("MainMenu");
    for (int i = 0; i < 200 && !Static_Val::DB; ++i) Frames(1);
    gate.Open();
    ASSERT_TRUE(Static_Val::DB);
    EXPECT_TRUE(LogHas("timed out"));
    ASSERT_FALSE(Ids().empty());
    EXPECT_EQ(Ids()[0], "Def_Cat_Family");
    EXPECT_EQ(vp::Prefs::GetString("DB"), Static_Val::DB->ToJson());
}
