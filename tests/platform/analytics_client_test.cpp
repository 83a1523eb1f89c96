// The analytics client: local mode, batches to a loopback collector, the
// durable outbox across restarts and a broken outbox file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/cloud/AnalyticsClient.h"
#include "platform/cloud/EventQueue.h"
#include "platform/full_disk_vfs.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net_test_server.h"

namespace vp {
namespace {

using testing::TempDir;
using testing::TestServer;
using testing::WaitFor;

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A collector that records each batch it is sent and answers with `status`.
class Collector {
public:
    Collector() {
        server_.http().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            requests_.push_back(req.body);
            content_types_.push_back(req.get_header_value("Content-Type"));
            res.status = status_.load();
            // A slow collector: the answer comes `delay_` after the body.
            released_.wait_for(lock, delay_, [this] { return closing_; });
        });
        server_.Start();
    }
    ~Collector() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        released_.notify_all();
        server_.Stop();
    }
    void SetDelay(std::chrono::milliseconds d) {
        std::lock_guard lock(mutex_);
        delay_ = d;
    }
    std::string Url() const { return server_.Url("/collect"); }
    std::string CaFile() const { return server_.CaFile(); }
    void SetStatus(int s) { status_ = s; }
    size_t RequestCount() {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> ContentTypes() {
        std::lock_guard lock(mutex_);
        return content_types_;
    }
    // Names of every event in every accepted batch, in order.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& body : Bodies())
            for (const auto& e : nlohmann::json::parse(body)) names.push_back(e.at("name"));
        return names;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool closing_ = false;
    std::chrono::milliseconds delay_{0};
    TestServer server_;  // stopped first: its handlers use the fields above
    std::vector<std::string> requests_;
    std::vector<std::string> content_types_;
    std::atomic<int> status_{200};
};

class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    std::string DbPath() const { return dir_ / "analytics.db"; }
    TempDir dir_;
};

TEST_F(AnalyticsClientTest, WithoutCollectorEventsGoToLogAndEventsFile) {
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.LogEvent(AnalyticsClient::kEventAppOpen);
    client.LogEvent("Play_Button_");  // stored as given
    client.LogEvent("next_button");
    client.LogEvent("next_button");
    std::vector<std::string> expected = {"app_open", "Play_Button_", "next_button", "next_button"};
    EXPECT_EQ(client.Events(), expected);
    EXPECT_EQ(ReadLines(dir_ / "events.log"), expected);
    EXPECT_TRUE(Log::Contains("Analytics event: app_open"));
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(AnalyticsClientTest, DisabledCollectionDropsEvents) {
    AnalyticsClient client;
    client.SetEventsFile(dir_ / "events.log");
    EXPECT_TRUE(client.IsCollectionEnabled());
    client.SetCollectionEnabled(false);
    client.LogEvent("dropped");
    EXPECT_TRUE(client.Events().empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "events.log"));
    client.SetCollectionEnabled(true);
    client.LogEvent("kept");
    EXPECT_EQ(client.Events(), std::vector<std::string>{"kept"});
    EXPECT_EQ(ReadLines(dir_ / "events.log"), std::vector<std::string>{"kept"});
}

TEST_F(AnalyticsClientTest, UnwritableEventsFileIsLoggedNotFatal) {
    AnalyticsClient client;
    client.SetEventsFile(dir_ / "no/such/dir/events.log");
    client.LogEvent("a");
    client.LogEvent("b");
    EXPECT_EQ(client.Events().size(), 2u);
    EXPECT_TRUE(Log::Contains("Cannot append to events file"));
}

TEST_F(AnalyticsClientTest, FullBatchIsPostedAsJsonArrayAndLeavesTheOutbox) {
    Collector collector;
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.SetBatching(3, 3600);
    client.SetCaFile(collector.CaFile());
    client.SetCollectorUrl(collector.Url());
    client.LogEvent("app_open");
    client.LogEvent("voice_listening");
    client.LogEvent("animals_category_click");
    ASSERT_TRUE(WaitFor([&] { return client.Pending() == 0; }));
    ASSERT_EQ(collector.RequestCount(), 1u);
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"app_open", "voice_listening", "animals_category_click"}));
    EXPECT_EQ(collector.ContentTypes()[0], "application/json");
    auto batch = nlohmann::json::parse(collector.Bodies()[0]);
    EXPECT_TRUE(batch[0].contains("time_ms"));
    // With a collector the events file is not written.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "events.log"));
    EXPECT_EQ(client.Events().size(), 3u);
}

TEST_F(AnalyticsClientTest, FlushSendsAPartialBatch) {
    Collector collector;
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.SetBatching(50, 3600);
    client.SetCaFile(collector.CaFile());
    client.SetCollectorUrl(collector.Url());
    client.LogEvent("settings_ok");
    client.LogEvent("settings_cancel");
    EXPECT_GE(client.Pending(), 1u);
    client.Flush();
    ASSERT_TRUE(WaitFor([&] { return client.Pending() == 0; }));
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"settings_ok", "settings_cancel"}));
}

TEST_F(AnalyticsClientTest, RejectedEventsStayQueuedAndSurviveARestart) {
    Collector collector;
    collector.SetStatus(503);
    {
        AnalyticsClient first;
        ASSERT_TRUE(first.Open(DbPath()));
        first.SetBatching(2, 3600);
        first.SetCaFile(collector.CaFile());
        first.SetCollectorUrl(collector.Url());
        first.LogEvent("app_open");
        first.LogEvent("play_button_4_5");
        first.LogEvent("congrats");
        // The server counts the request before the client has read the
        // refusal; the log line comes once it has.
        ASSERT_TRUE(WaitFor([&] { return collector.RequestCount() >= 1; }));
        ASSERT_TRUE(WaitFor([] { return Log::Contains("Analytics upload failed"); }));
        EXPECT_EQ(first.Pending(), 3u);
    }
    collector.SetStatus(204);
    AnalyticsClient second;
    ASSERT_TRUE(second.Open(DbPath()));
    EXPECT_EQ(second.Pending(), 3u);
    second.SetCaFile(collector.CaFile());
    second.SetCollectorUrl(collector.Url());
    second.Flush();
    ASSERT_TRUE(WaitFor([&] { return second.Pending() == 0; }));
    auto names = collector.Names();
    // The rejected attempt was recorded too; the last batch holds all three.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"app_open", "play_button_4_5", "congrats"}));
    EXPECT_TRUE(second.Events().empty()) << "events of an earlier run are not this run's";
}

TEST_F(AnalyticsClientTest, UnreachableCollectorKeepsEvents) {
    std::string url;
    {
        Collector gone;
        url = gone.Url();
    }
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.SetBatching(1, 3600);
    client.SetCollectorUrl(url);
    client.LogEvent("take_photo");
    ASSERT_TRUE(WaitFor([] { return Log::Contains("Analytics upload failed"); }));
    EXPECT_EQ(client.Pending(), 1u);
}

TEST_F(AnalyticsClientTest, BrokenOutboxFileIsMovedAsideAndANewOneUsed) {
    std::ofstream(DbPath(), std::ios::binary) << std::string(4096, 'x');
    Collector collector;
    AnalyticsClient client;
    EXPECT_FALSE(client.Open(DbPath()));
    EXPECT_TRUE(Log::Contains("Analytics queue cannot be opened"));
    EXPECT_TRUE(std::filesystem::exists(DbPath() + ".broken.1"));
    client.SetBatching(1, 3600);
    client.SetCaFile(collector.CaFile());
    client.SetCollectorUrl(collector.Url());
    client.LogEvent("delete_photo");
    ASSERT_TRUE(WaitFor([&] { return client.Pending() == 0; }));
    EXPECT_EQ(collector.Names(), std::vector<std::string>{"delete_photo"});
}

TEST_F(AnalyticsClientTest, ASecondBrokenOutboxDoesNotReplaceTheFirst) {
    for (char fill : {'x', 'y'}) {
        std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << std::string(4096, fill);
        AnalyticsClient client;
        EXPECT_FALSE(client.Open(DbPath()));
    }
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(DbPath() + ".broken.1"), std::string(4096, 'x'));
    EXPECT_EQ(read(DbPath() + ".broken.2"), std::string(4096, 'y'));
}

// Only a file that is not a database is moved aside: a healthy outbox that
// cannot be written just now (a full disk, a read-only place) is left with
// its events for a later run, and this run's events wait in memory.
TEST_F(AnalyticsClientTest, AHealthyOutboxThatCannotBeWrittenIsLeftWithItsEvents) {
    vp::testing::FullDisk::Install();
    for (int rc : {SQLITE_FULL, SQLITE_READONLY, SQLITE_IOERR_WRITE}) {
        SCOPED_TRACE(rc);
        std::filesystem::remove(DbPath());
        {
            // An outbox of an earlier run, with a rollback journal, so that
            // opening it for the queue has to write.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db,
                                   "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
                                   " time_ms INTEGER NOT NULL);"
                                   "INSERT INTO events(name, time_ms) VALUES('a', 1), ('b', 2), ('c', 3);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        {
            vp::testing::FullDisk::Scope full(rc);
            AnalyticsClient client;
            EXPECT_FALSE(client.Open(DbPath()));
            client.LogEvent("while_full");
            EXPECT_EQ(client.Pending(), 0u) << "no collector: nothing waits";
        }
        EXPECT_FALSE(std::filesystem::exists(DbPath() + ".broken.1"));
        EventQueue later;
        ASSERT_TRUE(later.Open(DbPath()));
        EXPECT_EQ(later.Count(), 3u);
    }
}

TEST_F(AnalyticsClientTest, EventNamesAreStoredVerbatim) {
    // Quotes and SQL-looking text must pass through the outbox untouched.
    Collector collector;
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.SetBatching(2, 3600);
    client.SetCaFile(collector.CaFile());
    client.SetCollectorUrl(collector.Url());
    client.LogEvent("it's_ok");
    client.LogEvent("x'); DROP TABLE events;--");
    ASSERT_TRUE(WaitFor([&] { return client.Pending() == 0; }));
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"it's_ok", "x'); DROP TABLE events;--"}));
}

TEST_F(AnalyticsClientTest, AStopWaitsForTheAnswerSoABatchIsNeverSentTwice) {
    // The collector takes the batch but answers late; a stop that cancelled
    // the upload then would leave the batch in the outbox to go again. The
    // stop's grace is far beyond the answer's delay, so a slow machine
    // cannot make the answer miss it.
    Collector collector;
    collector.SetDelay(std::chrono::milliseconds(300));
    {
        AnalyticsClient first;
        first.SetStopGrace(60);
        ASSERT_TRUE(first.Open(DbPath()));
        first.SetBatching(1, 3600);
        first.SetCaFile(collector.CaFile());
        first.SetCollectorUrl(collector.Url());
        first.LogEvent("app_open");
        ASSERT_TRUE(WaitFor([&] { return collector.RequestCount() >= 1; }));
    }  // stopped while the upload waits for its answer
    AnalyticsClient second;
    ASSERT_TRUE(second.Open(DbPath()));
    EXPECT_EQ(second.Pending(), 0u);
    second.SetCaFile(collector.CaFile());
    second.SetCollectorUrl(collector.Url());
    second.Shutdown(2.0);
    EXPECT_EQ(collector.Names(), std::vector<std::string>{"app_open"});
}

TEST_F(AnalyticsClientTest, ShutdownSendsWhatIsWaitingAndJoinsTheSender) {
    Collector collector;
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.SetBatching(50, 3600);
    client.SetCaFile(collector.CaFile());
    client.SetCollectorUrl(collector.Url());
    client.LogEvent("app_open");
    client.LogEvent("play_button_");
    client.Shutdown(5.0);
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"app_open", "play_button_"}));
    EXPECT_EQ(client.Pending(), 0u);
    client.LogEvent("after_exit");  // kept in the outbox, nothing left to send it
    EXPECT_EQ(client.Pending(), 1u);
}

TEST_F(AnalyticsClientTest, ShutdownGivesUpOnAStalledCollectorAndKeepsTheBatch) {
    Collector collector;
    collector.SetDelay(std::chrono::minutes(5));
    AnalyticsClient client;
    ASSERT_TRUE(client.Open(DbPath()));
    client.SetBatching(50, 3600);
    client.SetCaFile(collector.CaFile());
    client.SetCollectorUrl(collector.Url());
    client.LogEvent("app_open");
    auto t0 = std::chrono::steady_clock::now();
    client.Shutdown(0.2);
    // Bounded: far below the collector's five minutes (the bound plus
    // libcurl's next progress call).
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    EXPECT_EQ(client.Pending(), 1u);
}

}  // namespace
}  // namespace vp
