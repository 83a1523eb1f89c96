// The real executable started again and again against a loopback analytics
// collector: every run exits cleanly, and each run's events reach the
// collector exactly once (none lost at exit, none sent again next start).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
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

// A loopback server that takes every connection and never says a word, so a
// client's TLS handshake stalls in the TLS library. Counts the connections.
class StallServer {
public:
    StallServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) continue;
                std::lock_guard lock(mutex_);
                held_.push_back(c);
            }
        });
    }
    ~StallServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int c : held_) ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    size_t Connections() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> held_;
};

// The app ends while its connectivity probe is inside the TLS library,
// shaking hands with a server that stalls: the probe is stopped and its
// thread joined before the exit handlers run (tearing the TLS library down
// under it crashed nearly every such exit). Started again and again, every
// exit is clean.
TEST(AppExit, ExitDuringAStalledHttpsProbeIsCleanEveryTime) {
    StallServer server;
    TempDir dir;
    const std::string log = dir / "run.log";
    auto run = [&](const std::string& script) {
        std::string cmd = std::string("'") + VP_BINARY + "' --headless --network offline --set random_seed=7 --data-dir '" +
                          (dir / "data") + "' --cache-dir '" + (dir / "cache") + "' --out '" + (dir / "out") +
                          "' --set content_pack_url=" + server.Url("/data/pack.zip") +
                          " --set probe_url=" + server.Url("/probe") + " --set probe_timeout_s=60 --script '" +
                          script + "' > '" + log + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        std::ifstream in(log);
        return std::make_pair(rc, std::string((std::istreambuf_iterator<char>(in)), {}));
    };
    // A family of the 24-36M band after its first start opens a tile whose
    // pack is missing: offline, the probe asks for a second opinion. The
    // last line runs frames on the wall clock for three seconds, waiting for
    // a category that cannot come while the probe stalls, so the exit comes
    // with the probe surely inside its handshake; that wait's failure (exit
    // status 1) is the expected end, a crash is not.
    const std::string script = dir / "probe.txt";
    std::ofstream(script) << "frames 30\nset-pref Done Mia\nset-pref Username Mia\nset-pref Age 3\n"
                             "set-pref Age_S 24_36M\nset-pref GDPR 1\nwait 4.6\nexpect-scene MainMenu\nwait 0.5\n"
                             "tap @PlayButton\nwait 1.5\nexpect-scene Nupis\ntap @Animal\nframes 10\n"
                             "expect-active @CheckingPanel\nwait-scene Category 3\n";
    const int kRuns = 5;
    for (int i = 0; i < kRuns; ++i) {
        const size_t before = server.Connections();
        auto [rc, text] = run(script);
        ASSERT_TRUE(WIFEXITED(rc)) << "run " << i << " ended by a signal:\n" << text.substr(0, 4000);
        EXPECT_EQ(WEXITSTATUS(rc), 1) << "run " << i << ":\n" << text.substr(0, 4000);
        EXPECT_NE(text.find("scene is 'Nupis' after 3 s"), std::string::npos) << text.substr(0, 4000);
        EXPECT_GT(server.Connections(), before) << "run " << i << ": no probe reached the server";
    }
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
