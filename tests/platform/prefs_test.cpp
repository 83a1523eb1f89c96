// The SQLite preference store: values and types, durability across close
// and a crash, large values, and the in-memory fallback.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;
using vp::Prefs;
using vp::PrefValue;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vp-prefs-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        path_ = (dir_ / "sub" / "prefs.db").string();
        vp::Log::Clear();
        ASSERT_TRUE(Prefs::Open(path_));
    }
    void TearDown() override {
        Prefs::Close();
        fs::remove_all(dir_);
    }
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
    }

    fs::path dir_;
    std::string path_;
};

std::string Bytes(size_t n) {
    std::string s(n, '\0');
    std::mt19937 rng(7);
    for (char& c : s) c = char(rng());
    return s;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const struct {
    std::string key;
    int value;
} kInts[] = {
    {"Sound", 1}, {"Age", 5}, {"Tutorial", 1001}, {"neg", -7}, {"max", INT_MAX}, {"min", INT_MIN},
};

const struct {
    std::string key;
    std::string value;
} kStrings[] = {
    {"Username", "Mia"},
    {"Empty", ""},
    {"Gender", "Boy"},
    {"UTF-8 key ë", "Zoë 猫 😀"},
    {"'; DROP TABLE prefs; --", "\"quoted\" 'single' ?1 %s"},
    {"nul", std::string("a\0b", 3)},
    {"", "empty key"},
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
    for (const auto& c : kInts) ASSERT_TRUE(Prefs::SetInt(c.key, c.value));
    for (const auto& c : kStrings) ASSERT_TRUE(Prefs::SetString(c.key, c.value));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before reopen" : "after reopen");
        for (const auto& c : kInts) EXPECT_EQ(Prefs::GetInt(c.key), c.value) << c.key;
        for (const auto& c : kStrings) EXPECT_EQ(Prefs::GetString(c.key), c.value) << c.key;
        for (const auto& c : kStrings) EXPECT_TRUE(Prefs::HasKey(c.key)) << c.key;
        Reopen();
    }
    EXPECT_TRUE(Prefs::IsPersistent());
}

TEST_F(PrefsTest, SeveralValuesInOneCallKeepTheirTypes) {
    ASSERT_TRUE(Prefs::SetInts({{"Sound", 1}, {"Music", 0}}));
    ASSERT_TRUE(Prefs::SetStrings({{"Username", "Mia"}, {"Done", "Mia"}}));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Sound", 9), 1);
    EXPECT_EQ(Prefs::GetInt("Music", 9), 0);
    EXPECT_EQ(Prefs::GetString("Sound", "def"), "def") << "stored as a number";
    EXPECT_EQ(Prefs::GetString("Username"), "Mia");
    EXPECT_EQ(Prefs::GetInt("Done", -1), -1) << "stored as a string";
}

TEST_F(PrefsTest, OverwriteKeepsTheLastValue) {
    Prefs::SetInt("Sound", 1);
    Prefs::SetInt("Sound", 0);
    Prefs::SetString("DB", "old");
    Prefs::SetString("DB", "new");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Sound", 9), 0);
    EXPECT_EQ(Prefs::GetString("DB"), "new");
}

TEST_F(PrefsTest, AbsentKeysReadAsDefaults) {
    EXPECT_FALSE(Prefs::HasKey("Done"));
    EXPECT_EQ(Prefs::GetInt("Age"), 0);
    EXPECT_EQ(Prefs::GetInt("Age", 3), 3);
    EXPECT_EQ(Prefs::GetString("Username"), "");
    EXPECT_EQ(Prefs::GetString("Username", "none"), "none");
}

TEST_F(PrefsTest, EachKeyHasOneType) {
    Prefs::SetInt("k", 5);
    EXPECT_EQ(Prefs::GetString("k", "def"), "def");
    EXPECT_TRUE(Prefs::HasKey("k"));
    Prefs::SetString("k", "12");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1) << "a string is not read as a number";
    EXPECT_EQ(Prefs::GetString("k"), "12");
    Prefs::SetInt("k", 3);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    EXPECT_EQ(Prefs::GetString("k"), "");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::SetString("PI133500000000000001", "{}");
    Prefs::SetInt("GDPR", 1);
    Prefs::SetInt("Sound", 1);
    EXPECT_TRUE(Prefs::DeleteKey("PI133500000000000001"));
    EXPECT_TRUE(Prefs::DeleteKey("never-set"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("PI133500000000000001"));
    EXPECT_TRUE(Prefs::HasKey("GDPR"));
    EXPECT_TRUE(Prefs::DeleteAll());
    Reopen();
    EXPECT_TRUE(Prefs::All().empty());
}

TEST_F(PrefsTest, AllListsEveryPairByKeyWithItsType) {
    Prefs::SetString("Username", "Mia");
    Prefs::SetInt("Age", 4);
    Prefs::SetString("DB", "{\"PhotoIDs\":[]}");
    Prefs::SetInt("Music", 0);
    const auto all = Prefs::All();
    const std::vector<std::pair<std::string, PrefValue>> expected = {
        {"Age", int64_t(4)},
        {"DB", std::string("{\"PhotoIDs\":[]}")},
        {"Music", int64_t(0)},
        {"Username", std::string("Mia")},
    };
    EXPECT_EQ(all, expected);
}

TEST_F(PrefsTest, MegabyteValue) {
    const std::string big = Bytes(1 << 20);
    ASSERT_TRUE(Prefs::SetString("DB", big));
    Reopen();
    const std::string back = Prefs::GetString("DB");
    EXPECT_EQ(back.size(), big.size());
    EXPECT_TRUE(back == big);
}

// A process that dies right after a Set, without closing, must not lose it.
TEST_F(PrefsTest, WriteIsDurableWhenTheCallReturns) {
    Prefs::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = Prefs::Open(path_) && Prefs::SetString("DB", "saved before the crash") &&
                        Prefs::SetInt("Age", 3);
        _exit(ok ? 0 : 1);  // no Close, no destructors: as if killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetString("DB"), "saved before the crash");
    EXPECT_EQ(Prefs::GetInt("Age"), 3);
}

// A process killed while it writes leaves a journal that SQLite replays:
// the next start must see one whole value, and must not take the store for
// damaged and move it aside.
TEST_F(PrefsTest, AStoreKilledMidWriteOpensWholeAndIsNotMovedAside) {
    Prefs::Close();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            vp::Log::SetEcho(false);
            if (!Prefs::Open(path_)) _exit(1);
            for (int i = 0;; ++i) {
                Prefs::SetString("DB", std::string(20000 + i % 7 * 1000, char('a' + i % 26)));
                if (i == 3) (void)!write(ready[1], "x", 1);
            }
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        usleep(1000 * (round * 7 % 20));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        vp::Log::Clear();
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_FALSE(vp::Log::Contains("damaged"));
        EXPECT_FALSE(fs::exists(path_ + ".damaged.1"));
        const std::string v = Prefs::GetString("DB");
        ASSERT_GE(v.size(), 20000u);
        EXPECT_EQ(v.find_first_not_of(v[0]), std::string::npos) << "one whole value, never a mix";
        Prefs::Close();
    }
}

TEST_F(PrefsTest, UnopenableStoreFallsBackToMemory) {
    Prefs::Close();
    // A directory in place of the file: nothing to read, nothing to write.
    fs::create_directories(dir_ / "adir.db");
    const fs::path p = dir_ / "adir.db";
    EXPECT_FALSE(Prefs::Open(p.string()));
    EXPECT_TRUE(vp::Log::Contains("Cannot open preferences"));
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_TRUE(Prefs::SetInt("Sound", 1));
    EXPECT_EQ(Prefs::GetInt("Sound"), 1);
    Prefs::Close();
    EXPECT_TRUE(fs::is_directory(p));
}

// A damaged file is moved aside under a name of its own each time, a new
// store takes its place, and what still reads is carried over.
TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndWhatReadsIsRecovered) {
    // A real store with many rows, then a page near the end overwritten.
    ASSERT_TRUE(Prefs::SetInt("Age", 3));
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(Prefs::SetString("k" + std::to_string(1000 + i), std::string(200, 'v')));
    Prefs::Close();
    const auto size = fs::file_size(path_);
    ASSERT_GT(size, 16 * 4096u);
    {
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(size / 2 / 4096 * 4096));
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    const std::string damaged = ReadAll(path_);
    vp::Log::Clear();
    EXPECT_TRUE(Prefs::Open(path_));
    EXPECT_TRUE(vp::Log::Contains("are damaged"));
    EXPECT_TRUE(vp::Log::Contains("recovered"));
    EXPECT_TRUE(Prefs::IsPersistent());
    EXPECT_FALSE(Prefs::IsReadOnly());
    EXPECT_EQ(ReadAll(path_ + ".damaged.1"), damaged) << "the damaged file is kept as it was";
    // Rows on the pages before the damage come back; the store is whole again.
    EXPECT_EQ(Prefs::GetInt("Age"), 3);
    int kept = 0;
    for (int i = 0; i < 400; ++i) kept += Prefs::GetString("k" + std::to_string(1000 + i)) == std::string(200, 'v');
    EXPECT_GT(kept, 300) << "rows on either side of the damaged page come back";
    EXPECT_LT(kept, 400);
    EXPECT_TRUE(Prefs::SetInt("Sound", 1));
    Prefs::Close();

    // A second damaged file does not replace the first one's copy.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    EXPECT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(ReadAll(path_ + ".damaged.1"), damaged);
    EXPECT_EQ(ReadAll(path_ + ".damaged.2"), std::string(4096, 'x'));
    EXPECT_TRUE(Prefs::SetInt("Sound", 1));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("Sound"), 1) << "the new store is kept across starts";
}

// A store cut short (a full disk, a copy that stopped) gives back every row
// on the pages that are left, at least what the sqlite3 shell's .recover
// gets from the same file: the profile, the consent and an own photo's
// record survive a cut that takes the long library text's overflow pages.
TEST_F(PrefsTest, AStoreCutShortGivesBackTheRowsOnItsRemainingPages) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Done", "Mia"}, {"Gender", "Girl"}, {"Username", "Mia"},
        {"PI1700000000001", R"({"PhotoID":"PI1700000000001","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[]})"},
    };
    const std::vector<std::pair<std::string, int>> numbers = {
        {"Sound", 1}, {"Music", 1}, {"GDPR", 1}, {"Age", 3}, {"Tutorial", 1001}, {"Installed_1", 1}, {"Installed_3", 1}};
    std::string library = "{\"PhotoIDs\":[";
    for (int i = 0; i < 200; ++i)
        library += (i ? "," : "") + std::string(R"({"PhotoID":"Sample_)") + std::to_string(i) +
                   R"(","PhotoCategory":2,"MadebyUser":false,"PhotoAge":1,"AudioInfos":[]})";
    library += "]}";
    for (auto& [k, v] : texts) ASSERT_TRUE(Prefs::SetString(k, v));
    for (auto& [k, v] : numbers) ASSERT_TRUE(Prefs::SetInt(k, v));
    ASSERT_TRUE(Prefs::SetString("DB", library));  // 18 KB: its overflow pages lie behind the others
    Prefs::Close();
    const std::string whole = ReadAll(path_);
    ASSERT_GT(whole.size(), 5 * 4096u);
    const bool haveShell = std::system("command -v sqlite3 > /dev/null 2>&1") == 0;

    const struct {
        const char* name;
        size_t size;
        bool small;  // the rows other than the library text come back
    } cuts[] = {
        {"at half", whole.size() / 2, true},
        {"at a page boundary", 3 * 4096, true},
        {"at 100 bytes", 100, false},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        fs::remove(path_);
        for (auto& e : fs::directory_iterator(fs::path(path_).parent_path())) fs::remove(e.path());
        std::ofstream(path_, std::ios::binary) << whole.substr(0, c.size);
        // What the sqlite3 shell recovers from the same file, by key.
        std::set<std::string> shellKeys;
        if (haveShell) {
            const std::string copy = (dir_ / "shell.db").string();
            std::ofstream(copy, std::ios::binary | std::ios::trunc) << whole.substr(0, c.size);
            if (FILE* f = popen(("sqlite3 '" + copy + "' .recover 2>/dev/null").c_str(), "r")) {
                char line[65536];
                while (fgets(line, sizeof line, f)) {
                    const std::string l = line;
                    const size_t v = l.find("VALUES(");
                    if (l.find("prefs") == std::string::npos || v == std::string::npos) continue;
                    const size_t q1 = l.find('\'', v), q2 = q1 == std::string::npos ? q1 : l.find('\'', q1 + 1);
                    if (q2 != std::string::npos) shellKeys.insert(l.substr(q1 + 1, q2 - q1 - 1));
                }
                pclose(f);
            }
            fs::remove(copy);
        }
        EXPECT_TRUE(Prefs::Open(path_));
        EXPECT_TRUE(Prefs::IsPersistent());
        std::set<std::string> ours;
        for (auto& [k, v] : Prefs::All()) ours.insert(k);
        for (const std::string& k : shellKeys) EXPECT_TRUE(ours.count(k)) << "the shell's .recover has " << k;
        if (c.small) {
            for (auto& [k, v] : texts) EXPECT_EQ(Prefs::GetString(k), v) << k;
            for (auto& [k, v] : numbers) EXPECT_EQ(Prefs::GetInt(k), v) << k;
        } else {
            EXPECT_TRUE(ours.empty());
        }
        // Whatever came back reads whole: the library text is all there or not at all.
        if (Prefs::HasKey("DB")) EXPECT_EQ(Prefs::GetString("DB"), library);
        EXPECT_TRUE(Prefs::SetInt("Sound", 1)) << "the new store takes writes";
    }
}

// A store that can be read but not written (a read-only file and folder)
// still gives its values, says so, and refuses writes with a log line. Run
// in a child without root rights, since root may write anyway.
TEST_F(PrefsTest, StoreThatCannotBeWrittenOpensReadOnly) {
    ASSERT_TRUE(Prefs::SetString("DB", "the family's library"));
    Prefs::Close();
    const fs::path folder = fs::path(path_).parent_path();
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir_, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        vp::Log::SetEcho(false);
        int code = 0;
        if (Prefs::Open(path_)) code |= 1;  // false: it is a fallback
        if (!Prefs::IsReadOnly() || !Prefs::IsPersistent()) code |= 2;
        if (Prefs::GetString("DB") != "the family's library") code |= 4;
        if (!vp::Log::Contains("opened read-only")) code |= 8;
        if (Prefs::SetInt("Sound", 0)) code |= 16;
        if (!vp::Log::Contains("Cannot save preference")) code |= 32;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 Open true, 2 not read-only, 4 value lost, 8 no notice, "
                                         "16 write passed, 32 no write error, 10 no setuid";
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetString("DB"), "the family's library");
}

TEST_F(PrefsTest, UseWithoutOpenWorksInMemory) {
    Prefs::Close();
    EXPECT_TRUE(Prefs::SetString("Username", "Ola"));
    EXPECT_EQ(Prefs::GetString("Username"), "Ola");
    EXPECT_TRUE(vp::Log::Contains("not opened"));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_FALSE(Prefs::HasKey("Username"));
}
