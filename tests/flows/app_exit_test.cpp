// The real executable started again and again against a loopback analytics
// collector: every run exits cleanly, and each run's events reach the
// collector exactly once (none lost at exit, none sent again next start).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net_test_server.h"

namespace {

using vp::testing::TempDir;
using vp::testing::TestServer;

TEST(AppExit, EveryStartWithACollectorExitsCleanlyAndSendsItsEventsOnce) {
    std::mutex mutex;
    std::vector<std::string> names;
    TestServer server;
    server.http().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            for (const auto& e : nlohmann::json::parse(req.body)) names.push_back(e.at("name"));
        }
        // A collector a little slower than the exit: the answer must still
        // be read, or the batch stays in the outbox and goes again.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        res.status = 204;
    });
    server.Start();

    TempDir dir;
    const std::string script = dir / "run.txt";
    std::ofstream(script) << "wait 0.2\n";
    const std::string log = dir / "run.log";
    const int kStarts = 8;
    for (int i = 0; i < kStarts; ++i) {
        std::string cmd = std::string("'") + VP_BINARY + "' --headless --network offline --data-dir '" +
                          (dir / "data") + "' --cache-dir '" + (dir / "cache") + "' --out '" + (dir / "out") +
                          "' --set analytics_collector=" + server.Url("/collect") + " --set 'ca_file=" + server.CaFile() +
                          "' --script '" + script +
                          "' > '" + log + "' 2>&1";
        int rc = std::system(cmd.c_str());
        if (rc != 0) {
            std::ifstream in(log);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            FAIL() << "start " << i << " exited with " << rc << ":\n" << text.substr(0, 4000);
        }
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(std::count(names.begin(), names.end(), "app_open"), kStarts);
}

TEST(AppExit, WithoutADisplayTheWindowAndMakeRunSaySoAndFail) {
    TempDir dir;
    const std::string log = dir / "run.log";
    auto run = [&](const std::string& what) {
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + what + " --data-dir '" +
                          (dir / "data") + "' > '" + log + "' 2>&1";
        int rc = std::system(cmd.c_str());
        std::ifstream in(log);
        return std::make_pair(rc, std::string((std::istreambuf_iterator<char>(in)), {}));
    };
    auto [rc, text] = run(std::string("'") + VP_BINARY + "'");
    EXPECT_NE(rc, 0);
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    // Only the app's own lines: no display or sound library chatter.
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;

    auto [runRc, runText] = run(std::string("sh '") + VP_TEST_DIR + "/../scripts/run.sh' '" + VP_BINARY + "'");
    EXPECT_NE(runRc, 0) << "make run without a display must not report success";
    EXPECT_NE(runText.find("No display found"), std::string::npos) << runText;
}

}  // namespace
