// The realtime database client: one HTTPS PUT of a JSON value per key, at
// "<root>/<path>.json", verified against the server's certificate; plain
// http and an empty address are refused, and no address or value is logged.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/cloud/DeviceId.h"
#include "platform/cloud/RealtimeDatabase.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/tls_test_server.h"

namespace fs = std::filesystem;

namespace {

// The fixture runs two local servers, one over TLS and one over plain http, and the handlers of
// both record what reaches them in puts_. Tests give a database an address, hand it values with
// SetValue and call WaitIdle before they read Puts, Sent or Failed. SetValue's result tells only
// whether the value was taken; how the write ended shows in the two counts. The handlers run on
// server threads, so they and Puts share mutex_. The last two tests need no server: they check the
// escaping of path segments and the stored device id.
struct Put {
    std::string method, path, body, contentType, query;
};

class RealtimeDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("vp_rtdb_" + std::to_string(::getpid()))).string();
        server_ = std::make_unique<vp::testing::TlsTestServer>(dir_);
        if (!server_->ok()) GTEST_SKIP() << "no openssl tool to make a test certificate";
        // A redirect to plain http must not be followed with the child's data.
        server_->http().Put(R"(/moved/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++redirects_;
            // Status 307 tells a client to repeat the same method and body at the new address, so
            // a client that followed it would leave a "plain:" entry in puts_.
            res.set_redirect("http://127.0.0.1:" + std::to_string(plain_.port()) + req.path, 307);
        });
        plain_.http().Put(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            puts_.push_back({req.method, "plain:" + req.path, req.body, "", ""});
        });
        plain_.Start();
        // httplib tries handlers in the order they were added, so this catch-all has to come after
        // the /moved one or no redirect would ever be sent.
        server_->http().Put(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // The key given to Configure is expected in the auth parameter; a request without one
            // is recorded with an empty query.
            puts_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"),
                             req.has_param("auth") ? req.get_param_value("auth") : ""});
            res.set_content(req.body, "application/json");
        });
        server_->Start();
        vp::Log::Clear();
    }
    void TearDown() override {
        // The handlers use mutex_ and puts_, which are declared after server_ and so destroyed
        // before it. Stopping here ends the requests while both still exist. TearDown also runs
        // after a skipped SetUp.
        if (server_) server_->Stop();
        fs::remove_all(dir_);
    }
    std::vector<Put> Puts() {
        std::lock_guard lock(mutex_);
        return puts_;
    }

    std::string dir_;
    std::unique_ptr<vp::testing::TlsTestServer> server_;
    std::mutex mutex_;
    std::vector<Put> puts_;
    int redirects_ = 0;
    // Declared last, so it is destroyed first, before the mutex and the list its handler uses.
    vp::testing::TestServer plain_{vp::testing::Scheme::Http};
};

TEST_F(RealtimeDatabaseTest, PutsEachValueAsJsonUnderItsPathInOrder) {
    vp::RealtimeDatabase db;
    // The root ends in a slash and the paths start without one; the exact paths checked below show
    // that they are joined by a single slash.
    db.Configure(server_->Url("/"), "k3y");
    db.SetCaFile(server_->certFile());
    ASSERT_TRUE(db.SetValue("Users/abc/Baby_Name", "Mia \"M\""));
    ASSERT_TRUE(db.SetValue("Users/abc/Baby_Age", 3));
    ASSERT_TRUE(db.SetValue("Users/abc/Baby_Gender", "Girl"));
    ASSERT_TRUE(db.WaitIdle(30));
    auto puts = Puts();
    ASSERT_EQ(puts.size(), 3u);
    EXPECT_EQ(db.Sent(), 3u);
    EXPECT_EQ(puts[0].method, "PUT");
    EXPECT_EQ(puts[0].path, "/Users/abc/Baby_Name.json");
    EXPECT_EQ(puts[0].body, R"("Mia \"M\"")");
    EXPECT_EQ(puts[0].contentType, "application/json");
    EXPECT_EQ(puts[0].query, "k3y");
    EXPECT_EQ(puts[1].path, "/Users/abc/Baby_Age.json");
    EXPECT_EQ(puts[1].body, "3");
    EXPECT_EQ(puts[2].body, R"("Girl")");
    // Neither the child's name nor the auth key may appear in a log line, even when the writes
    // succeed.
    for (auto& line : vp::Log::Lines()) {
        EXPECT_EQ(line.text.find("Mia"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("k3y"), std::string::npos) << line.text;
    }
}

TEST_F(RealtimeDatabaseTest, RefusesPlainHttpAndNoAddressWithALogLine) {
    struct Case {
        const char* url;
        const char* log;
    };
    const Case cases[] = {
        {"http://127.0.0.1:1/", "only https is used for user data"},
        {"", "No database address is set"},
        {"file:///tmp/db", "only https is used for user data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        vp::Log::Clear();
        vp::RealtimeDatabase db;
        db.Configure(c.url);
        EXPECT_FALSE(db.SetValue("Users/abc/Baby_Name", "Mia"));
        EXPECT_TRUE(vp::Log::Contains(c.log));
        EXPECT_TRUE(db.WaitIdle(1));
        // A refused value is never queued, so it counts neither as sent nor as failed.
        EXPECT_EQ(db.Sent() + db.Failed(), 0u);
    }
    EXPECT_TRUE(Puts().empty());
}

TEST_F(RealtimeDatabaseTest, AnUntrustedCertificateFailsTheWriteAndSendsNothing) {
    vp::RealtimeDatabase db;
    db.Configure(server_->Url());  // the system's store does not know the test certificate
    ASSERT_TRUE(db.SetValue("Users/abc/Baby_Name", "Mia"));
    ASSERT_TRUE(db.WaitIdle(30));
    EXPECT_EQ(db.Failed(), 1u);
    // The certificate is checked during the TLS handshake, before any request is written, so the
    // handler never sees the name.
    EXPECT_TRUE(Puts().empty());
    EXPECT_TRUE(vp::Log::Contains("Database write failed"));
}

TEST_F(RealtimeDatabaseTest, ARedirectToPlainHttpIsNotFollowed) {
    vp::RealtimeDatabase db;
    db.Configure(server_->Url("/moved"));
    db.SetCaFile(server_->certFile());
    ASSERT_TRUE(db.SetValue("Users/abc/Baby_Name", "Mia"));
    ASSERT_TRUE(db.WaitIdle(30));
    // One redirect shows that the PUT did reach the TLS server and was not tried again. The /moved
    // handler adds nothing to puts_, so an entry there could only come from following it.
    EXPECT_EQ(redirects_, 1);
    EXPECT_EQ(db.Failed(), 1u);
    EXPECT_TRUE(Puts().empty());
}

TEST(DatabasePath, SegmentsKeepSafeCharactersAndEncodeTheRest) {
    EXPECT_EQ(vp::DatabasePathSegment("ab-C_9"), "ab-C_9");
    // Each encoded character becomes % and its hex code: / is 2F, . is 2E and ? is 3F. The dot is
    // encoded too, although URLs allow it as it is.
    EXPECT_EQ(vp::DatabasePathSegment("a/b.c?d"), "a%2Fb%2Ec%3Fd");
}

TEST(DeviceIdTest, MadeOnceStoredAndKeptAcrossReads) {
    std::string dir = (fs::temp_directory_path() / ("vp_devid_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    std::string old = vp::Paths::DataDir();
    vp::Paths::SetDataDir(dir);
    vp::DeviceId::ResetCache();
    std::string id = vp::DeviceId::Get();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Without the reset, Get could answer from memory and the comparison would not prove that the
    // id was stored.
    vp::DeviceId::ResetCache();
    EXPECT_EQ(vp::DeviceId::Get(), id);
    // A damaged file gets a new id rather than sending garbage.
    vp::WriteFileAtomic(dir + "/device_id", "not an id");
    vp::DeviceId::ResetCache();
    std::string fresh = vp::DeviceId::Get();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    // The id cached from this directory is dropped before the old one is restored, so later code
    // in the process does not go on using it.
    vp::DeviceId::ResetCache();
    if (!old.empty()) vp::Paths::SetDataDir(old);
    fs::remove_all(dir);
}

}  // namespace
