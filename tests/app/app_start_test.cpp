// Start-up of the app's services and libcurl: the start does not load or set
// up libcurl; the first transfers, on several threads at once, share one
// set-up and all get their answers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/AppMain.h"
#include "platform/net/HttpGet.h"
#include "platform/net/Transfer.h"
#include "platform/net_test_server.h"
#include "platform/prefs/Prefs.h"

namespace {

TEST(AppStart, LibcurlIsLoadedByTheFirstTransfersNotByTheStart) {
    // CTest runs each test in a process of its own; in a shared run an
    // earlier test may have made a transfer already.
    if (vp::CurlGlobalInitThread()) GTEST_SKIP() << "libcurl was set up earlier in this process";
    vp::testing::TempDir dir;
    app::Options o;
    o.network = "offline";
    o.dataDir = dir / "data";
    o.cacheDir = dir / "cache";
    app::InitServices(o, dir.path());  // no settings file there: no collector, no sender
    EXPECT_FALSE(vp::CurlGlobalInitThread().has_value());

    vp::testing::TestServer server(vp::testing::Scheme::Http);
    server.http().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    server.Start();
    std::vector<long> status(6, -1);
    std::vector<std::thread::id> ids(status.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < status.size(); ++i)
        threads.emplace_back([&, i] {
            ids[i] = std::this_thread::get_id();
            status[i] = vp::HttpGetStatus(server.Url("/ok"), 5);
        });
    for (auto& t : threads) t.join();
    for (long s : status) EXPECT_EQ(s, 200);
    auto setUp = vp::CurlGlobalInitThread();
    ASSERT_TRUE(setUp.has_value());
    EXPECT_NE(std::find(ids.begin(), ids.end(), *setUp), ids.end());
    vp::Prefs::Close();
}

}  // namespace
