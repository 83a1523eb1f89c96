// Start-up of the app's services: libcurl's global set-up happens on the
// starting thread, before the analytics sender or any load can begin one of
// their own on a worker.
#include <gtest/gtest.h>

#include <thread>

#include "app/AppMain.h"
#include "platform/net/Transfer.h"
#include "platform/net_test_server.h"
#include "platform/prefs/Prefs.h"

namespace {

TEST(AppStart, LibcurlIsSetUpOnTheStartingThread) {
    // CTest runs each test in a process of its own; in a shared run an
    // earlier test may have done the set-up already.
    if (vp::CurlGlobalInitThread()) GTEST_SKIP() << "libcurl was set up earlier in this process";
    vp::testing::TempDir dir;
    app::Options o;
    o.network = "offline";
    o.dataDir = dir / "data";
    o.cacheDir = dir / "cache";
    app::InitServices(o, dir.path());  // no settings file there: no collector, no sender
    auto thread = vp::CurlGlobalInitThread();
    ASSERT_TRUE(thread.has_value());
    EXPECT_EQ(*thread, std::this_thread::get_id());
    vp::Prefs::Close();
}

}  // namespace
