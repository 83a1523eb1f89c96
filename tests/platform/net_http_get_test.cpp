// The blocking probe GET against a loopback server, and the reachability
// override used by the `--network` option.
#include <gtest/gtest.h>

#include "platform/net/HttpGet.h"
#include "platform/net/Network.h"
#include "platform/net_test_server.h"

namespace vp {
namespace {

using testing::Gate;
using testing::TestServer;

// Probes a loopback server whose routes answer with a chosen status, redirect, or hold the request
// at a gate. HttpGetStatus blocks and returns one number: the final status, or 0 when no answer
// came. The network override is tested apart from the server, as it is static state.
class HttpGetStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.http();
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("x", "text/plain");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/status/204"); });
        s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) { gate_.Wait(); });
        server_.Start();
    }
    void TearDown() override {
        // The gate opens first: stopping joins the server thread, which waits for a handler still
        // held there.
        gate_.Open();
        server_.Stop();
    }
    TestServer server_;
    Gate gate_;
};

TEST_F(HttpGetStatusTest, ReturnsTheStatusOfTheFinalAnswer) {
    struct Case {
        std::string path;
        long status;
    };
    // The redirect is followed, so /moved reports 204 and not its own 3xx status.
    const Case cases[] = {{"/status/200", 200}, {"/status/298", 298}, {"/status/299", 299},
                          {"/status/404", 404}, {"/status/503", 503}, {"/moved", 204}};
    for (const auto& c : cases) EXPECT_EQ(HttpGetStatus(server_.Url(c.path), 5), c.status) << c.path;
}

TEST_F(HttpGetStatusTest, NoAnswerIsZero) {
    // The handler holds the request far longer than 0.3 s, so the time-out ends it.
    EXPECT_EQ(HttpGetStatus(server_.Url("/hang"), 0.3), 0);
    EXPECT_EQ(HttpGetStatus("file:///etc/hostname", 1), 0);
    EXPECT_EQ(HttpGetStatus("not an address", 1), 0);
    std::string url = server_.Url("/status/200");
    gate_.Open();  // let the hung handler end, or stopping waits for it
    server_.Stop();
    // Nothing listens on the port any more, so the connection itself fails.
    EXPECT_EQ(HttpGetStatus(url, 1), 0);
}

TEST(NetworkTest, OverrideForcesTheAnswer) {
    Network::SetOverride(NetworkOverride::NotReachable);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Network::IsReachable());
    Network::SetOverride(NetworkOverride::Reachable);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaLocalArea);
    // Put back so that later tests see the real network. Its reachability is not checked, because
    // it depends on the machine.
    Network::SetOverride(NetworkOverride::Real);
    EXPECT_EQ(Network::Override(), NetworkOverride::Real);
}

}  // namespace
}  // namespace vp
