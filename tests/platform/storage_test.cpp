// Cloud-storage downloads from a file:// bucket and a loopback HTTP bucket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/cloud/StorageDownload.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net_test_server.h"

namespace vp {
namespace {

using testing::Gate;
using testing::TempDir;
using testing::TestServer;
using testing::WaitFor;

// Runs downloads end to end against a bucket that is a temporary folder and one served by a
// loopback HTTP server. The fixture registers the routes and starts the server; a test then starts
// a download, polls its task until it is done and checks the outcome flags, the error text and the
// files in the data folder. The folder listing is sorted, so a leftover temporary file shows as
// one extra name. A gate shared by the big.zip route and the teardown holds that download half
// way. The final test needs no server, because bad names and buckets are refused at once.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        std::filesystem::create_directories(bucket_dir_ / "");
        std::filesystem::create_directories(data_ / "");
        auto& s = server_.http();
        s.Get("/bucket/Data.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(20000, 'd'), "text/plain");
        });
        s.Get("/bucket/broken.txt", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        s.Get("/bucket/big.zip", [this](const httplib::Request&, httplib::Response& res) {
            // The provider is called again with a growing offset until kBig bytes are sent. At
            // offset 0 it sends 100000 bytes; at offset 100000 it blocks on the gate, so a client
            // sits at exactly half until the gate opens.
            res.set_content_provider(kBig, "application/zip", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset >= kBig / 2) gate_.Wait();
                std::string chunk(kBig / 2, 'z');
                sink.write(chunk.data(), chunk.size());
                return true;
            });
        });
        server_.Start();
    }
    void TearDown() override {
        // The big.zip handler may still be blocked on the gate, and its request cannot finish
        // until the handler returns, so the gate opens before the server stops.
        gate_.Open();
        server_.Stop();
    }

    std::string FileBucket() const { return FileUrlFromPath(bucket_dir_.path()); }
    std::string HttpBucket() const { return server_.Url("/bucket/"); }

    // Even, so that two chunks of kBig / 2 add up to exactly the declared length.
    static constexpr size_t kBig = 200000;
    TempDir bucket_dir_;
    TempDir data_;
    TestServer server_;
    // Declared after the server and so destroyed before it, while a handler uses it; TearDown
    // therefore stops the server while the gate still exists.
    Gate gate_;
};

TEST_F(StorageTest, DownloadsFromAFolderBucket) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // download reads it.
    std::ofstream(bucket_dir_ / "Data.txt") << "{\"Photos\":[]}";
    StorageReference ref(FileBucket(), "Data.txt");
    ASSERT_TRUE(ref.IsValid());
    auto task = ref.DownloadToFile(data_ / "Data.txt", [](double) {}, nullptr);
    ASSERT_TRUE(WaitFor([&] { return task->IsDone(); }));
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_TRUE(task->IsCompletedSuccessfully());
    EXPECT_FALSE(task->IsFaulted());
    EXPECT_FALSE(task->IsCanceled());
    EXPECT_EQ(task->Exception(), "");
    EXPECT_EQ(ReadWholeFile(data_ / "Data.txt"), "{\"Photos\":[]}");
    EXPECT_EQ(FilesIn(data_.path()), std::vector<std::string>{"Data.txt"}) << "no temporary file left";
}

TEST_F(StorageTest, DownloadsOverHttpAndReportsProgress) {
    // The callback may run on another thread than the test, so both sides take this lock before
    // they touch the list.
    std::mutex m;
    std::vector<double> seen;
    StorageReference ref(HttpBucket(), "Data.txt");
    // The folder "sub" does not exist yet, so the download has to create it.
    auto task = ref.DownloadToFile(data_ / "sub/Data.txt", [&](double f) {
        std::lock_guard lock(m);
        seen.push_back(f);
    }, nullptr);
    ASSERT_TRUE(WaitFor([&] { return task->IsDone(); }));
    ASSERT_TRUE(task->IsCompletedSuccessfully()) << task->Exception();
    EXPECT_EQ(ReadWholeFile(data_ / "sub/Data.txt")->size(), 20000u);
    std::lock_guard lock(m);
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    // Repeated values pass, a step backwards does not.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(StorageTest, MissingObjectFaultsNamingTheAddressAndKeepsTheOldFile) {
    // A file already at the target has to survive both rounds, so the second bucket also starts
    // from "old".
    std::ofstream(data_ / "Data.txt") << "old";
    for (const std::string& bucket : {FileBucket(), HttpBucket()}) {
        StorageReference ref(bucket, "Nothing.txt");
        auto task = ref.DownloadToFile(data_ / "Data.txt", {}, nullptr);
        ASSERT_TRUE(WaitFor([&] { return task->IsDone(); }));
        EXPECT_TRUE(task->IsFaulted()) << bucket;
        EXPECT_FALSE(task->IsCanceled());
        EXPECT_FALSE(task->IsCompletedSuccessfully());
        // A missing file and an HTTP 404 must read the same to the caller.
        EXPECT_EQ(task->Exception(), "Object not found: " + ref.Url());
        EXPECT_NE(ref.Url().find("Nothing.txt"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(data_ / "Data.txt"), "old");
        EXPECT_EQ(FilesIn(data_.path()), std::vector<std::string>{"Data.txt"});
    }
}

TEST_F(StorageTest, ServerErrorFaultsWithTheStatus) {
    StorageReference ref(HttpBucket(), "broken.txt");
    auto task = ref.DownloadToFile(data_ / "broken.txt", {}, nullptr);
    ASSERT_TRUE(WaitFor([&] { return task->IsDone(); }));
    EXPECT_TRUE(task->IsFaulted());
    EXPECT_NE(task->Exception().find("HTTP error 500"), std::string::npos) << task->Exception();
    EXPECT_NE(task->Exception().find(ref.Url()), std::string::npos);
    // The error page must not end up as a file, not even under a temporary name.
    EXPECT_TRUE(FilesIn(data_.path()).empty());
}

TEST_F(StorageTest, CancelStopsTheDownloadAndLeavesNoFile) {
    auto token = std::make_shared<CancelToken>();
    StorageReference ref(HttpBucket(), "big.zip");
    auto task = ref.DownloadToFile(data_ / "big.zip", {}, token);
    // The first chunk is 100000 of 200000 bytes, so progress reaches 0.5 and stays there while the
    // gate is shut. The cancel thus lands in the middle of a transfer.
    ASSERT_TRUE(WaitFor([&] { return task->Progress() >= 0.5f; }));
    EXPECT_FALSE(task->IsDone());
    token->Cancel();
    // The gate is still shut here, so the task has to end without the rest of the bytes ever
    // arriving.
    ASSERT_TRUE(WaitFor([&] { return task->IsDone(); }));
    EXPECT_TRUE(task->IsCanceled());
    EXPECT_FALSE(task->IsFaulted());
    EXPECT_NE(task->Exception().find("canceled"), std::string::npos);
    EXPECT_TRUE(FilesIn(data_.path()).empty());
}

TEST_F(StorageTest, ObjectNamesAreEscapedIntoTheAddress) {
    std::ofstream(bucket_dir_ / "Data file #2.txt") << "x";
    // The added slash checks that a bucket address ending in one does not give a double slash.
    StorageReference ref(FileBucket() + "/", "Data file #2.txt");
    // A space becomes %20 and # becomes %23; a bare # would start the URL's fragment and cut the
    // name to "Data file ".
    EXPECT_EQ(ref.Url(), FileBucket() + "/Data%20file%20%232.txt");
    // Success here shows that the escaped address is decoded back to the real file name.
    auto task = ref.DownloadToFile(data_ / "out.txt", {}, nullptr);
    ASSERT_TRUE(WaitFor([&] { return task->IsDone(); }));
    EXPECT_TRUE(task->IsCompletedSuccessfully()) << task->Exception();
}

TEST(StorageReferenceTest, RefusesNamesAndBucketsThatCouldEscape) {
    struct Case {
        const char* bucket;
        const char* name;
        const char* error;
    };
    // An object name is a single plain part: slashes, backslashes, line breaks and ".." are
    // refused, the last even inside a name such as "a..b". The last two rows have a good name, so
    // their error must come from the bucket.
    const Case cases[] = {
        {"file:///b", "..", "Invalid storage object name"},
        {"file:///b", "../etc/passwd", "Invalid storage object name"},
        {"file:///b", "a..b", "Invalid storage object name"},
        {"file:///b", "sub/Data.txt", "Invalid storage object name"},
        {"file:///b", "/etc/passwd", "Invalid storage object name"},
        {"file:///b", "a\\b", "Invalid storage object name"},
        {"file:///b", "line\nbreak", "Invalid storage object name"},
        {"file:///b", "", "Invalid storage object name"},
        {"", "Data.txt", "No storage bucket address set"},
        {"gs://bucket", "Data.txt", "Unsupported storage bucket address"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        StorageReference ref(c.bucket, c.name);
        EXPECT_FALSE(ref.IsValid()) << c.name;
        auto task = ref.DownloadToFile(dir / "x", {}, nullptr);
        // No waiting here: a refused reference hands back a task that has already faulted.
        EXPECT_TRUE(task->IsDone());
        EXPECT_TRUE(task->IsFaulted());
        EXPECT_NE(task->Exception().find(c.error), std::string::npos) << task->Exception();
    }
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

}  // namespace
}  // namespace vp
