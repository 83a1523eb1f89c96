// Localization: locale parsing, fallbacks and the shipped tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/files/Paths.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/net_test_server.h"

namespace vp {
namespace {

using testing::TempDir;

// Sets or clears an environment variable for one test and restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into old_ before setenv runs, because that call may invalidate
        // the pointer getenv returned.
        const char* old = std::getenv(name);
        if (old) old_ = old;
        had_ = old != nullptr;
        // A null value removes the variable, which differs from setting it to an empty text.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was empty, since old_ is empty in both cases.
    bool had_ = false;
};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Saved before a test can call UseTables, so that TearDown can put the shared root back.
        root_ = BuiltinResources::Root();
        Localization::Reload();
    }
    void TearDown() override {
        // The root goes back before Reload, so the tables are read from the original folder again.
        // A ScopedEnv local to the test body is already destroyed here, so the environment is
        // restored too.
        BuiltinResources::SetRoot(root_);
        Localization::SetLanguage("");
        Localization::Reload();
    }
    // Points the resources at a folder with the given tables.
    void UseTables(const std::map<std::string, std::string>& files) {
        std::filesystem::create_directories(dir_ / "i18n");
        // Each temporary stream closes at the end of its statement, so the texts are on disk
        // before Reload. A second call in the same test overwrites files of the same name and
        // leaves others in place.
        for (const auto& [lang, text] : files) std::ofstream(dir_ / ("i18n/" + lang + ".json")) << text;
        BuiltinResources::SetRoot(dir_.path());
        Localization::Reload();
    }
    std::string root_;
    TempDir dir_;
};

TEST(LocalizationLocaleTest, LanguageCodeFromLocale) {
    struct Case {
        const char* locale;
        const char* lang;
    };
    // The code ends at the territory, encoding or modifier and is lowercased: "DE_de" gives "de".
    // Two and three letters pass ("fil"), while "d3", "toolong" and a path such as "../../etc"
    // fall back to "en", as do "C", "POSIX" and an empty locale.
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"en_US", "en"}, {"fr", "fr"},   {"pt-BR", "pt"},       {"sr_RS@latin", "sr"},
        {"DE_de", "de"},       {"C", "en"},     {"POSIX", "en"}, {"C.UTF-8", "en"},     {"", "en"},
        {"../../etc", "en"},   {"d3", "en"},    {"fil_PH", "fil"}, {"toolong_XX", "en"},
    };
    for (const auto& c : cases) EXPECT_EQ(Localization::LanguageFromLocale(c.locale), c.lang) << c.locale;
}

TEST(LocalizationLocaleTest, EnvironmentPrecedence) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. An empty LC_ALL counts as unset, so the
    // third row gives "fr".
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR", "es_ES", "de"},
        {nullptr, "fr_FR", "es_ES", "fr"},
        {"", "fr_FR", "es_ES", "fr"},
        {nullptr, nullptr, "es_ES.UTF-8", "es"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        // Destroyed at the end of each round, so a row never sees the values of the row before.
        ScopedEnv a("LC_ALL", c.lc_all), b("LC_MESSAGES", c.lc_messages), l("LANG", c.lang);
        EXPECT_EQ(Localization::LocaleLanguage(), c.expected);
    }
}

TEST_F(LocalizationTest, CurrentLanguageFollowsTheLocale) {
    ScopedEnv a("LC_ALL", "de_AT.UTF-8");
    // The variable changed after SetUp had loaded the tables, so the locale has to be read again.
    Localization::Reload();
    EXPECT_EQ(Localization::Language(), "de");
    EXPECT_EQ(Localization::Get("Def_Cat_Pets"), "Unsere Haustiere");
    // LC_ALL still says German here, so this shows that an explicit language wins over the locale.
    Localization::SetLanguage("en");
    EXPECT_EQ(Localization::Get("Def_Cat_Pets"), "Our pets");
}

TEST_F(LocalizationTest, ShippedTexts) {
    Localization::SetLanguage("en");
    EXPECT_EQ(Localization::Get("Question"), "Ask a grown-up: how much is");
    EXPECT_EQ(Localization::Get("Def_Cat_Family"), "My family");
    EXPECT_EQ(Localization::Get("app_title"), "Voiced Photos");
    Localization::SetLanguage("de");
    EXPECT_EQ(Localization::Get("play"), "Spielen");
    Localization::SetLanguage("xx");
    EXPECT_EQ(Localization::Get("edit"), "My photos") << "a language without a table reads English";
}

TEST_F(LocalizationTest, ShippedTablesHaveTheSameKeys) {
    auto root = std::filesystem::path(BuiltinResources::Root()) / "i18n";
    auto keys = [](const std::filesystem::path& p) {
        std::set<std::string> out;
        // Malformed JSON makes parse throw, which fails the test.
        auto json = nlohmann::json::parse(*ReadWholeFile(p.string()));
        for (auto& [k, v] : json.items()) {
            EXPECT_TRUE(v.is_string()) << p << ": " << k;
            out.insert(k);
        }
        return out;
    };
    auto english = keys(root / "en.json");
    // Comparing the tables with each other would miss a key dropped from all of them, so these are
    // checked by name.
    for (const char* k : {"Question", "Def_Cat_Family", "Def_Cat_Friend", "Def_Cat_Pets", "Def_Cat_Toys",
                          "Def_Cat_Food", "app_title", "play", "edit"})
        EXPECT_TRUE(english.count(k)) << k;
    for (const auto& e : std::filesystem::directory_iterator(root))
        EXPECT_EQ(keys(e.path()), english) << e.path();
}

TEST_F(LocalizationTest, FallsBackToEnglishThenToTheKey) {
    // "b" exists only in English, and "n" only in German as a number, so "n" has no usable text in
    // either table and comes back as the key.
    UseTables({{"en", R"({"a": "A en", "b": "B en"})"}, {"de", R"({"a": "A de", "n": 5})"}});
    Localization::SetLanguage("de");
    EXPECT_EQ(Localization::Get("a"), "A de");
    EXPECT_EQ(Localization::Get("b"), "B en");
    EXPECT_EQ(Localization::Get("n"), "n") << "a value that is not a text is skipped";
    EXPECT_EQ(Localization::Get("nowhere"), "nowhere");
    EXPECT_TRUE(Log::Contains("Localization key missing: nowhere"));
}

TEST_F(LocalizationTest, BrokenTableIsLoggedAndEnglishUsed) {
    // Cut-off JSON, an array, a bare string and an empty file: the second and third parse as valid
    // JSON but are not objects.
    for (const char* broken : {"{\"a\": ", "[\"a\"]", "\"just text\"", ""}) {
        UseTables({{"en", R"({"a": "A en"})"}, {"de", broken}});
        Localization::SetLanguage("de");
        EXPECT_EQ(Localization::Get("a"), "A en") << broken;
        EXPECT_TRUE(Log::Contains("Localization table broken")) << broken;
        // Without this the line logged for one broken table would satisfy the check for the next.
        Log::Clear();
    }
}

TEST_F(LocalizationTest, NoTablesAtAllGivesKeys) {
    // An empty map still creates the i18n folder and moves the root there, so even the English
    // table is absent.
    UseTables({});
    Localization::SetLanguage("de");
    EXPECT_EQ(Localization::Get("Question"), "Question");
}

}  // namespace
}  // namespace vp
