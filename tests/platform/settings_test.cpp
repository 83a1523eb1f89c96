// Run settings: loading a JSON object file, overrides and broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace fs = std::filesystem;
using vp::Settings;

namespace {

// Settings and the log are process-wide, so each test starts by clearing both and works in its own
// randomly numbered temp directory. Tests write JSON there through File, pass the returned path to
// Settings::LoadFile, then read values back by key.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vp-settings-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        Settings::Clear();
        vp::Log::Clear();
    }
    void TearDown() override {
        Settings::Clear();
        fs::remove_all(dir_);
    }
    // The temporary stream is destroyed at the end of its statement, so the text is flushed and
    // closed before the path is returned. Binary mode keeps the bytes exactly as given.
    std::string File(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    fs::path dir_;
};

}  // namespace

TEST_F(SettingsTest, LoadsFlatValues) {
    ASSERT_TRUE(Settings::LoadFile(File("s.json", R"({
        "catalogue_bucket": "file:///srv/content",
        "probe_url": "http://127.0.0.1:8080/probe",
        "analytics_collector": "",
        "port": 8080, "ratio": 1.5, "headless": true, "push_sender": null,
        "nested": {"a": 1}, "list": [1, 2]
    })")));
    EXPECT_EQ(Settings::Get("catalogue_bucket"), "file:///srv/content");
    EXPECT_EQ(Settings::Get("probe_url"), "http://127.0.0.1:8080/probe");
    EXPECT_TRUE(Settings::Has("analytics_collector"));
    // A key present with an empty value counts as set, so the fallback is not used; null below
    // behaves the same way.
    EXPECT_EQ(Settings::Get("analytics_collector", "fallback"), "");
    EXPECT_EQ(Settings::Get("port"), "8080");
    EXPECT_EQ(Settings::Get("ratio"), "1.5");
    EXPECT_EQ(Settings::Get("headless"), "true");
    EXPECT_EQ(Settings::Get("push_sender", "x"), "");
    // Objects and arrays are left out and logged by key, yet the load as a whole still succeeds.
    EXPECT_FALSE(Settings::Has("nested"));
    EXPECT_FALSE(Settings::Has("list"));
    EXPECT_TRUE(vp::Log::Contains("\"nested\""));
    EXPECT_FALSE(Settings::Has("store_url"));
    EXPECT_EQ(Settings::Get("store_url", "none"), "none");
}

TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnes) {
    ASSERT_TRUE(Settings::LoadFile(File("a.json", R"({"site_url":"https://a.example","policy_url":"p"})")));
    ASSERT_TRUE(Settings::LoadFile(File("b.json", R"({"site_url":"https://b.example"})")));
    EXPECT_EQ(Settings::Get("site_url"), "https://b.example");
    // Loading merges key by key: b.json names only site_url, so policy_url from a.json survives.
    EXPECT_EQ(Settings::Get("policy_url"), "p");
    Settings::Set("site_url", "https://cli.example");
    EXPECT_EQ(Settings::Get("site_url"), "https://cli.example");
}

TEST_F(SettingsTest, BrokenFileKeepsWhatWasThere) {
    Settings::Set("content_pack_url", "file:///pack.zip");
    // The array and the bare string are valid JSON but not objects; the last entry holds a byte
    // that is not valid UTF-8.
    const char* broken[] = {"", "{", R"({"content_pack_url":"x",})", "[1,2]", R"("text")",
                            "{\"a\":\"\xff\"}"};
    for (const char* text : broken) {
        // Without this, the previous round's message naming bad.json would satisfy the check
        // below.
        vp::Log::Clear();
        EXPECT_FALSE(Settings::LoadFile(File("bad.json", text))) << text;
        EXPECT_TRUE(vp::Log::Contains("bad.json")) << text;
        EXPECT_EQ(Settings::Get("content_pack_url"), "file:///pack.zip");
        // Still one entry, so a failed load adds no key, such as "a" from the last text.
        EXPECT_EQ(Settings::All().size(), 1u);
    }
    vp::Log::Clear();
    EXPECT_FALSE(Settings::LoadFile((dir_ / "missing.json").string()));
    EXPECT_TRUE(vp::Log::Contains("missing.json"));
}
