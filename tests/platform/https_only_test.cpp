// Every transfer that carries data in or out (the catalogue bucket, the
// content pack, the analytics collector, the profile record) uses https: a
// plain-http address is refused with a log line that names neither the
// address nor its key, and an https server's redirect to plain http is not
// followed. The plain server must never see a request.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include "platform/cloud/AnalyticsClient.h"
#include "platform/cloud/RealtimeDatabase.h"
#include "platform/cloud/StorageDownload.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/net_test_server.h"

namespace vp {
namespace {

using testing::Scheme;
using testing::TempDir;
using testing::TestServer;
using testing::WaitFor;

constexpr const char* kKey = "SECRET-KEY-42";

class HttpsOnly : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        auto count = [this](const httplib::Request&, httplib::Response& res) {
            ++plainRequests_;
            res.set_content("data in the clear", "text/plain");
        };
        plain_.http().Get(R"(/.*)", count);
        plain_.http().Post(R"(/.*)", count);
        plain_.http().Put(R"(/.*)", count);
        plain_.Start();
        // Every path of the https server sends its caller on to the same
        // path on the plain one (307 keeps a POST a POST).
        auto moved = [this](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(plain_.Url(req.path + "?key=" + kKey), 307);
        };
        tls_.http().Get(R"(/.*)", moved);
        tls_.http().Post(R"(/.*)", moved);
        tls_.http().Put(R"(/.*)", moved);
        tls_.Start();
    }
    void TearDown() override {
        tls_.Stop();
        plain_.Stop();
    }

    // A bucket download; true when it succeeded.
    bool Bucket(const std::string& bucket) {
        StorageReference ref(bucket, "Data.txt");
        auto task = ref.DownloadToFile(dir_ / "Data.txt", nullptr, nullptr);
        EXPECT_TRUE(WaitFor([&] { return task->IsDone(); }));
        if (!task->IsCompletedSuccessfully()) Log::Warning("Catalogue: " + task->Exception());
        return task->IsCompletedSuccessfully() && std::filesystem::exists(dir_ / "Data.txt");
    }
    bool Pack(const std::string& url) {
        auto r = UrlLoader::StartToFile(url, dir_ / "pack.zip");
        EXPECT_TRUE(WaitFor([&] { return r->IsDone(); }));
        return r->ErrorKind() == UrlErrorKind::None && std::filesystem::exists(dir_ / "pack.zip");
    }
    bool Collector(const std::string& url) {
        AnalyticsClient client;
        client.Open(":memory:");
        client.SetEventsFile(dir_ / "events.log");
        client.SetCaFile(tls_.CaFile());
        client.SetBatching(1, 0.05);
        client.SetCollectorUrl(url);
        client.LogEvent("play_button_0_24m", EventPrivacy::AboutTheChild);
        client.Flush();
        // Either refused at once (local mode) or the upload fails.
        EXPECT_TRUE(WaitFor([] {
            return Log::Contains("Analytics collector address refused") || Log::Contains("Analytics upload failed");
        }));
        bool sent = client.Pending() == 0 && !Log::Contains("Analytics collector address refused");
        client.Shutdown(1);
        return sent;
    }
    bool Database(const std::string& root) {
        auto& db = RealtimeDatabase::Instance();
        db.SetCaFile(tls_.CaFile());
        db.Configure(root, kKey);
        const size_t sent = db.Sent();
        db.SetValue("Users/test/Baby_Age", 3);
        EXPECT_TRUE(db.WaitIdle(30));
        const bool ok = db.Sent() > sent;
        db.Configure("");
        db.SetCaFile("");
        return ok;
    }

    TempDir dir_;
    std::atomic<int> plainRequests_{0};
    TestServer plain_{Scheme::Http};
    TestServer tls_;
};

TEST_F(HttpsOnly, PlainHttpAndRedirectsToItAreRefusedWithALineThatNamesNoAddress) {
    struct Case {
        const char* what;
        std::function<bool()> transfer;
        const char* line;  // the log line that says why
    };
    const std::string key = std::string("?key=") + kKey;
    const Case cases[] = {
        {"catalogue bucket over http", [&] { return Bucket(plain_.Url("/bucket")); },
         "Storage bucket address refused"},
        {"catalogue bucket redirected to http", [&] { return Bucket(tls_.Url("/bucket")); },
         "Refused a redirect to a plain-http address"},
        {"pack over http", [&] { return Pack(plain_.Url("/data/pack.zip" + key)); },
         "Refused a plain-http address"},
        {"pack redirected to http", [&] { return Pack(tls_.Url("/data/pack.zip")); },
         "Refused a redirect to a plain-http address"},
        {"collector over http", [&] { return Collector(plain_.Url("/collect" + key)); },
         "Analytics collector address refused"},
        {"collector redirected to http", [&] { return Collector(tls_.Url("/collect")); },
         "Refused a redirect to a plain-http address"},
        {"database over http", [&] { return Database(plain_.Url("/db")); },
         "only https is used for user data"},
        {"database redirected to http", [&] { return Database(tls_.Url("/db")); },
         "Refused a redirect to a plain-http address"},
    };
    for (const auto& c : cases) {
        Log::Clear();
        EXPECT_FALSE(c.transfer()) << c.what;
        EXPECT_EQ(plainRequests_.load(), 0) << c.what << ": the plain server was reached";
        EXPECT_TRUE(Log::Contains(c.line)) << c.what;
        for (const auto& l : Log::Lines()) {
            EXPECT_EQ(l.text.find(kKey), std::string::npos) << c.what << ": " << l.text;
            EXPECT_EQ(l.text.find(":" + std::to_string(plain_.port())), std::string::npos) << c.what << ": " << l.text;
        }
    }
}

// The analytics sender verifies the collector with the authorities that
// "ca_file" names, as every other transfer does.
TEST_F(HttpsOnly, TheCollectorBehindTheConfiguredAuthorityGetsTheBatch) {
    std::atomic<int> batches{0};
    TestServer collector;
    collector.http().Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
        ++batches;
        res.status = 204;
    });
    collector.Start();
    for (const bool trusted : {false, true}) {
        Log::Clear();
        AnalyticsClient client;
        client.Open(":memory:");
        client.SetCaFile(trusted ? collector.CaFile() : "");
        client.SetBatching(1, 0.05);
        client.SetCollectorUrl(collector.Url("/collect"));
        client.LogEvent("app_open");
        if (trusted) {
            EXPECT_TRUE(WaitFor([&] { return client.Pending() == 0; }));
            EXPECT_EQ(batches.load(), 1);
        } else {
            // The system's authorities do not know the test's one.
            EXPECT_TRUE(WaitFor([] { return Log::Contains("Analytics upload failed"); }));
            EXPECT_EQ(client.Pending(), 1u);
            EXPECT_EQ(batches.load(), 0);
        }
        client.Shutdown(1);
    }
}

}  // namespace
}  // namespace vp
