// The command-line forms, through the real executable: one line of result
// and the exit code, with the usual --data-dir.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/PrefKeys.h"
#include "family_fixture.h"
#include "platform/files/ZipWriter.h"

namespace {

// Runs the built program as a child process and checks its exit code, its printed text and what it
// leaves on disk. A test fills a library through Prefs in this process, lets Cli hand the data dir
// to the child, then calls UseDataDir to reopen a store and look at the outcome. Cli closes the
// store and does not reopen it, so a test that reads or writes preferences after a Cli call has to
// call UseDataDir first.
class FamilyCliTest : public FamilyFixture {
protected:
    struct Result {
        int rc;
        std::string out;
    };
    // The arguments reach the shell as written, so callers put single quotes around their paths.
    // Error output is folded into the same text, so an exact comparison also fails on an extra
    // line from stderr.
    Result Cli(const std::string& dataDir, const std::string& args) {
        vp::Prefs::Close();  // the child process opens the store itself
        std::string cmd = std::string("'") + VP_BINARY + "' --network offline --data-dir '" + dataDir + "' " + args + " 2>&1";
        // -1 stands for "no exit code": it remains when popen fails and is set again when a signal
        // ends the child. Real exit codes are 0 to 255, so the two cannot be confused.
        Result r{-1, {}};
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, f)) r.out += buf;
            // pclose waits for the child and returns a wait status, not the exit code, so it has
            // to be unpacked before a test can compare it with 0 or 1.
            int st = pclose(f);
            r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        return r;
    }
};

TEST_F(FamilyCliTest, ExportImportAndShareFromTheCommandLine) {
    const std::string a = vp::Paths::DataDir();
    vp::Prefs::SetString(PrefKeys::DB, Library({OwnPhoto("PI133000000000000011", 2, 3)}).ToJson());
    const std::string album = (root_ / "out.vpalbum").string();

    auto ex = Cli(a, "--export-album '" + album + "'");
    EXPECT_EQ(ex.rc, 0) << ex.out;
    EXPECT_EQ(ex.out, "Exported 1 photo\n");

    const std::string b = (root_ / "fresh").string();
    auto im = Cli(b, "--import-album '" + album + "'");
    EXPECT_EQ(im.rc, 0) << im.out;
    EXPECT_EQ(im.out, "Imported 1 photo\n");
    auto again = Cli(b, "--import-album '" + album + "'");
    EXPECT_EQ(again.out, "Imported 0 photos (1 already here)\n");

    // The fresh library holds the built-in five and the photo at place 5.
    UseDataDir("fresh");
    auto db = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(db);
    // Stops the test here if the photo did not arrive, because the next line reads index 5: five
    // built-in photos plus one imported make six.
    ASSERT_GE(db->PhotoIDs.size(), 6u);
    EXPECT_EQ(db->PhotoIDs[5]->PhotoID, "PI133000000000000011");
    // Besides its entry in the library text, an imported photo has a preference key of its own,
    // named by its id.
    EXPECT_TRUE(vp::Prefs::HasKey("PI133000000000000011"));

    const std::string page = (root_ / "photo.html").string();
    auto sh = Cli(b, "--share-page PI133000000000000011 '" + page + "'");
    EXPECT_EQ(sh.rc, 0) << sh.out;
    EXPECT_EQ(sh.out, "Shared PI133000000000000011 as " + page + " (2 clips)\n");
    EXPECT_TRUE(std::filesystem::exists(page));
}

// An import writes the whole library back, so a stored text that did not
// read whole is kept as a numbered copy first.
TEST_F(FamilyCliTest, ImportOverADamagedLibraryKeepsTheStoredTextFirst) {
    const std::string a = vp::Paths::DataDir();
    vp::Prefs::SetString(PrefKeys::DB, Library({OwnPhoto("PI133000000000000011", 1, 3)}).ToJson());
    const std::string album = (root_ / "out.vpalbum").string();
    ASSERT_EQ(Cli(a, "--export-album '" + album + "'").rc, 0);

    UseDataDir("damaged");
    // OwnPhoto writes its files into the current data dir, so the switch to "damaged" has to come
    // before this.
    std::string text = Library({OwnPhoto("PI133000000000000022", 1, 4)}).ToJson();
    // The inner find starts the search at this photo's id, so the note lands in its record and not
    // in that of a built-in photo before it. Byte E9 followed by a plain quote is not valid UTF-8,
    // while the JSON around it keeps its shape.
    text.insert(text.find("\"PhotoCategory\"", text.find("PI133000000000000022")), "\"Note\":\"caf\xE9\",");
    vp::Prefs::SetString(PrefKeys::DB, text);
    const std::string b = vp::Paths::DataDir();
    auto im = Cli(b, "--import-album '" + album + "'");
    EXPECT_EQ(im.rc, 0) << im.out;
    UseDataDir("damaged");
    std::ifstream kept(b + "/DB.unreadable.1.txt", std::ios::binary);
    ASSERT_TRUE(kept) << im.out;
    // Compared byte for byte, through a binary stream, since the copy must still hold the invalid
    // byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
    auto db = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(db);
    // Both ids are needed: the photo from the damaged text must survive the import, and the
    // album's photo must have been added to it.
    bool own = false, imported = false;
    for (auto& p : db->PhotoIDs) {
        own = own || p->PhotoID == "PI133000000000000022";
        imported = imported || p->PhotoID == "PI133000000000000011";
    }
    EXPECT_TRUE(own && imported);
}

TEST_F(FamilyCliTest, FailuresSayWhyAndExitNonZero) {
    const std::string a = vp::Paths::DataDir();
    // An album whose manifest has a field of the wrong type.
    const std::string odd = (root_ / "odd.vpalbum").string();
    {
        vp::ZipWriter w;
        ASSERT_TRUE(w.Open(odd));
        // The version is the text "1" instead of a number. The zip itself is complete, so the
        // import gets as far as reading the manifest.
        ASSERT_TRUE(w.Add("manifest.json", std::string_view(R"({"format":"voicedphotos-album","version":"1","photos":[]})")));
        ASSERT_TRUE(w.Commit());
    }
    struct Case {
        std::string args, says;
    };
    for (const Case& c : std::vector<Case>{
             {"--import-album '" + (root_ / "missing.vpalbum").string() + "'", "import failed: "},
             {"--import-album '" + odd + "'", "import failed: " + odd + " has a manifest whose \"version\" is a text"},
             {"--share-page PI0 '" + (root_ / "x.html").string() + "'", "share failed: no photo PI0"},
             {"--export-album '" + (root_ / "no/such/dir/a.vpalbum").string() + "'", "export failed: "},
         }) {
        SCOPED_TRACE(c.args);
        auto r = Cli(a, c.args);
        EXPECT_EQ(r.rc, 1);
        // rfind with position 0 can match only at the start, so this means "begins with". Entries
        // that end in "failed: " leave the rest of the message open.
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << r.out;
    }
}

}  // namespace
