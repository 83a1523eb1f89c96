// The script driver's dump with text that is not valid UTF-8: a log line or
// a preference holding raw bytes is written with the bytes replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/script/ScriptDriver.h"

namespace {
namespace fs = std::filesystem;

TEST(ScriptDriverDump, InvalidUtf8IsReplacedNotFatal) {
    vp::Log::SetEcho(false);
    vp::World::Get().Clear();
    const std::string raw = "photo \xff\xfe name \xc3";  // stray bytes and a cut sequence
    vp::Log::Warning("Cannot read " + raw);
    vp::DumpProviders providers;
    providers.prefs = [&] { return nlohmann::json{{"Name", raw}}; };
    providers.state = [&] { return nlohmann::json{{"Title", raw}}; };
    const fs::path out = fs::temp_directory_path() / ("vp_dump_" + std::to_string(::getpid()));
    fs::remove_all(out);
    vp::ScriptDriver driver(providers, out.string());
    ASSERT_TRUE(driver.RunLine("dump state.json"));

    std::ifstream in(out / "state.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto j = nlohmann::json::parse(text.str());  // valid UTF-8 JSON
    const std::string replaced = "photo \xef\xbf\xbd\xef\xbf\xbd name \xef\xbf\xbd";
    EXPECT_EQ(j["prefs"]["Name"], replaced);
    EXPECT_EQ(j["state"]["Title"], replaced);
    bool logged = false;
    for (auto& l : j["log"]) logged = logged || l["text"] == "Cannot read " + replaced;
    EXPECT_TRUE(logged);
    fs::remove_all(out);
}

}  // namespace
