// The URL loader against a real HTTP server on loopback and real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/UrlLoader.h"
#include "platform/net_test_server.h"

namespace vp {
namespace {

using testing::Gate;
using testing::TempDir;
using testing::TestServer;
using testing::WaitFor;

// A small mono 16-bit PCM WAV file.
std::string MakeWav(int frames, int rate = 8000) {
    // WAV numbers are little-endian, so the lowest byte goes first: 8000 is 0x1F40 and is written
    // as 40 1F 00 00.
    auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i))); };
    auto u16 = [](std::string& s, uint16_t v) { s.push_back(char(v)); s.push_back(char(v >> 8)); };
    std::string w = "RIFF";
    // The RIFF size counts what follows this field: 36 bytes of headers plus two per frame, so 836
    // for 400 frames.
    u32(w, 36 + frames * 2);
    w += "WAVEfmt ";
    u32(w, 16);
    // Format 1 is plain PCM; the next 1 is the channel count.
    u16(w, 1);
    u16(w, 1);
    u32(w, rate);
    // Bytes per second, then bytes per frame, then bits per sample. They must agree with each
    // other: one channel of 16 bits makes 2 bytes a frame.
    u32(w, rate * 2);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, frames * 2);
    // A rising ramp. From frame 328 on the value passes 32767 and reads as a negative sample,
    // which does not matter to tests that look at the length.
    for (int i = 0; i < frames; ++i) u16(w, uint16_t(i * 100));
    return w;
}

std::string MakePng(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // Four bytes a pixel, alpha included. The cast comes first so that the product is computed as
    // size_t.
    img.rgba.assign(size_t(w) * h * 4, 200);
    auto bytes = EncodePng(img);
    return std::string(bytes.begin(), bytes.end());
}

// Waits by polling, for at most the 30 s of WaitFor. A load that never ends is reported here, and
// the request is still returned, so the caller's own checks run too.
UrlRequestPtr LoadAndWait(const std::string& url, UrlResult kind) {
    auto r = UrlLoader::Start(url, kind);
    EXPECT_TRUE(WaitFor([&] { return r->IsDone(); })) << url;
    return r;
}

// Gives each test its own server and port, with routes for normal answers, errors, delays and
// bodies that cannot be decoded. The loader's options are static, so tests may change them freely
// only because TearDown puts them back.
class UrlLoaderHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        auto& s = server_.http();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // The body is a three-byte UTF-8 mark followed by seven characters of JSON.
        s.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xEF\xBB\xBF{\"a\":1}", "application/json");
        });
        s.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("body of the error", "text/plain");
        });
        // Sends nothing, not even headers, until the gate opens, so a test can wait for a time-out
        // without racing the answer.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slow_gate_.Wait();
            res.set_content("late", "text/plain");
        });
        // Sends the first half of a 100000-byte body, then waits at the
        // gate before sending the rest, so the test can see progress.
        s.Get("/halves", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                kBig, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    // The provider is called again for each offset: 0 sends at once, 50000 waits
                    // for the gate.
                    if (offset == kBig / 2) half_gate_.Wait();
                    // Offset 0 gives a half of 'a' and offset 50000 a half of 'b', so the first
                    // and last byte show that both arrived in order.
                    std::string chunk(kBig / 2, char('a' + offset / (kBig / 2)));
                    sink.write(chunk.data(), chunk.size());
                    return true;
                });
        });
        // Sends N bytes every tenth of a second for T tenths.
        s.Get("/trickle/(\\d+)/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            const size_t each = std::stoul(req.matches[1]);
            const size_t tenths = std::stoul(req.matches[2]);
            // The whole length is announced up front, and the server calls the provider again
            // until that many bytes are out.
            res.set_content_provider(each * tenths, "application/octet-stream",
                                     [each](size_t, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                         const std::string chunk(each, 't');
                                         // A failed write, as after the client has hung up, ends
                                         // the sending instead of sleeping through the remaining
                                         // tenths.
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(MakePng(3, 2), "image/png");
        });
        // The route holds a plain space because the server decodes the path before matching; the
        // client asks for %20.
        s.Get("/clips/Brother EN.wav", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(MakeWav(400), "audio/wav");
        });
        s.Get("/garbage.bin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("this is neither a picture nor a sound", "application/octet-stream");
        });
        server_.Start();
        // Taken after Start, which puts the test authority into the options. Restoring this copy
        // undoes a test's time limits but keeps that authority.
        saved_ = UrlLoader::Options();
    }

    void TearDown() override {
        // Both gates open before the stop, or joining the server would wait for the handlers they
        // hold.
        slow_gate_.Open();
        half_gate_.Open();
        server_.Stop();
        UrlLoader::SetOptions(saved_);
    }

    static constexpr size_t kBig = 100000;
    // Declared before the gates and so destroyed after them. This is fine only because TearDown
    // has already stopped the server and no handler uses a gate any longer.
    TestServer server_;
    Gate slow_gate_;
    Gate half_gate_;
    TransferOptions saved_;
};

TEST_F(UrlLoaderHttpTest, LoadsTextAndBytes) {
    auto r = LoadAndWait(server_.Url("/hello"), UrlResult::Text);
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->Status(), 200);
    EXPECT_EQ(r->Text(), "hello world");
    // The raw bytes are there even when text was asked for.
    EXPECT_EQ(r->Bytes().size(), 11u);
    EXPECT_FLOAT_EQ(r->Progress(), 1.f);
}

TEST_F(UrlLoaderHttpTest, FollowsRedirects) {
    auto r = LoadAndWait(server_.Url("/old"), UrlResult::Text);
    EXPECT_EQ(r->Error(), "");
    // The status is that of the final answer, not of the redirect.
    EXPECT_EQ(r->Status(), 200);
    EXPECT_EQ(r->Text(), "hello world");
}

TEST_F(UrlLoaderHttpTest, TextDropsByteOrderMarkButBytesKeepIt) {
    auto r = LoadAndWait(server_.Url("/bom"), UrlResult::Text);
    EXPECT_EQ(r->Text(), "{\"a\":1}");
    // Three bytes of mark and seven of JSON; only the text view leaves the mark out.
    EXPECT_EQ(r->Bytes().size(), 10u);
}

TEST_F(UrlLoaderHttpTest, HttpErrorStatusesFailAndNameTheStatus) {
    struct Case {
        int status;
        UrlErrorKind kind;
        const char* text;
    };
    // 404 and 410 both count as not found, so a caller can tell a missing thing from other
    // failures by the kind alone.
    for (const Case& c : {Case{404, UrlErrorKind::NotFound, "HTTP error 404 Not Found"},
                          Case{410, UrlErrorKind::NotFound, "HTTP error 410"},
                          Case{403, UrlErrorKind::Failed, "HTTP error 403 Forbidden"},
                          Case{500, UrlErrorKind::Failed, "HTTP error 500 Internal Server Error"}}) {
        auto r = LoadAndWait(server_.Url("/status/" + std::to_string(c.status)), UrlResult::Bytes);
        EXPECT_EQ(r->Status(), c.status);
        EXPECT_EQ(r->ErrorKind(), c.kind) << c.status;
        EXPECT_NE(r->Error().find(c.text), std::string::npos) << r->Error();
        // The body of an error answer stays readable, so a server's explanation is not lost.
        EXPECT_EQ(r->Text(), "body of the error");
    }
}

TEST_F(UrlLoaderHttpTest, StatusBelow400IsSuccess) {
    auto r = LoadAndWait(server_.Url("/status/299"), UrlResult::Text);
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->Status(), 299);
}

TEST_F(UrlLoaderHttpTest, SlowServerTimesOut) {
    TransferOptions o = UrlLoader::Options();  // keeps the test authority
    o.connect_timeout_s = 2;
    // Far below the default low-speed time, so it is the limit on the whole load that ends this
    // one.
    o.total_timeout_s = 0.3;
    UrlLoader::SetOptions(o);
    auto r = LoadAndWait(server_.Url("/slow"), UrlResult::Text);
    EXPECT_EQ(r->ErrorKind(), UrlErrorKind::TimedOut);
    EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
    EXPECT_EQ(r->Text(), "");
}

// A server that stops sending ends the load at the low-speed limit
// long before the whole-load time-out.
TEST_F(UrlLoaderHttpTest, StalledServerEndsAtTheLowSpeedLimit) {
    TransferOptions o = UrlLoader::Options();  // keeps the test authority
    // Longer than LoadAndWait waits, so if the low-speed limit did not work the test would fail
    // and not pass by the other time-out.
    o.total_timeout_s = 120;
    o.low_speed_time_s = 1;
    UrlLoader::SetOptions(o);
    auto r = LoadAndWait(server_.Url("/slow"), UrlResult::Bytes);
    EXPECT_EQ(r->ErrorKind(), UrlErrorKind::TimedOut);
    EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
    EXPECT_TRUE(r->Bytes().empty());
}

// The low-speed rule (1 KB/s, by default for 15 s; here its time is cut
// to two seconds) ends a trickle under that rate and lets a steady transfer
// above it finish. Each side has a wide margin: the trickle would run for ten
// seconds, and the steady one passes unless it stalls for nearly the whole
// window, so a loaded machine does not turn one into the other.
TEST_F(UrlLoaderHttpTest, OnlyATransferUnderTheLowSpeedRateIsCut) {
    TransferOptions o = UrlLoader::Options();  // keeps the test authority
    o.total_timeout_s = 120;
    o.low_speed_time_s = 2;
    UrlLoader::SetOptions(o);
    struct Case {
        int bytesPerSecond;
        int tenths;
        bool cut;
    };
    // The first case sends 10 bytes a tenth, 1000 in ten seconds, and is cut. The second sends
    // 6400 a tenth, 160000 in 2.5 s, which outlasts the two-second window, so the rule has time to
    // judge it.
    for (Case c : {Case{100, 100, true}, Case{64000, 25, false}}) {
        SCOPED_TRACE(c.bytesPerSecond);
        const std::string each = std::to_string(c.bytesPerSecond / 10);
        auto r = LoadAndWait(server_.Url("/trickle/" + each + "/" + std::to_string(c.tenths)), UrlResult::Bytes);
        EXPECT_EQ(r->ErrorKind() == UrlErrorKind::TimedOut, c.cut) << r->Error();
        // A cut load shows no bytes at all, though some had arrived.
        EXPECT_EQ(r->Bytes().size(), c.cut ? 0u : size_t(c.bytesPerSecond / 10) * size_t(c.tenths));
    }
}

TEST_F(UrlLoaderHttpTest, ProgressRisesWhileTheBodyArrives) {
    auto r = UrlLoader::Start(server_.Url("/halves"), UrlResult::Bytes);
    // The gate holds the server at exactly 50000 of 100000 bytes, so progress stops at one half
    // and the checks below cannot race the rest of the body.
    ASSERT_TRUE(WaitFor([&] { return r->Progress() >= 0.5f; }));
    EXPECT_FALSE(r->IsDone());
    EXPECT_LT(r->Progress(), 1.f);
    EXPECT_TRUE(r->Bytes().empty()) << "results stay hidden until done";
    half_gate_.Open();
    ASSERT_TRUE(WaitFor([&] { return r->IsDone(); }));
    EXPECT_EQ(r->Error(), "");
    ASSERT_EQ(r->Bytes().size(), kBig);
    EXPECT_EQ(r->Bytes().front(), 'a');
    EXPECT_EQ(r->Bytes().back(), 'b');
    EXPECT_FLOAT_EQ(r->Progress(), 1.f);
}

TEST_F(UrlLoaderHttpTest, CancelEndsARunningLoad) {
    auto r = UrlLoader::Start(server_.Url("/halves"), UrlResult::Bytes);
    ASSERT_TRUE(WaitFor([&] { return r->Progress() >= 0.5f; }));
    // The server is waiting at the gate and sends nothing more, so the load has to end by the
    // cancel itself and not on the next piece of data.
    r->Cancel();
    ASSERT_TRUE(WaitFor([&] { return r->IsDone(); }));
    EXPECT_EQ(r->ErrorKind(), UrlErrorKind::Canceled);
    EXPECT_EQ(r->Error(), "Request canceled");
}

TEST_F(UrlLoaderHttpTest, RefusedConnectionFailsWithoutStatus) {
    std::string url = server_.Url("/hello");
    server_.Stop();
    auto r = LoadAndWait(url, UrlResult::Text);
    EXPECT_EQ(r->ErrorKind(), UrlErrorKind::Failed);
    EXPECT_NE(r->Error(), "");
    // 0 means that no HTTP answer came.
    EXPECT_EQ(r->Status(), 0);
}

TEST_F(UrlLoaderHttpTest, PicturesAreDecodedOnTheWorker) {
    auto r = LoadAndWait(server_.Url("/picture.png"), UrlResult::Picture);
    EXPECT_EQ(r->Error(), "");
    // Fatal, because the lines below read through the optional.
    ASSERT_TRUE(r->Picture().has_value());
    EXPECT_EQ(r->Picture()->width, 3);
    EXPECT_EQ(r->Picture()->height, 2);
}

TEST_F(UrlLoaderHttpTest, SoundsAreDecodedAndNamedAfterTheFile) {
    auto r = LoadAndWait(server_.Url("/clips/Brother%20EN.wav"), UrlResult::Sound);
    EXPECT_EQ(r->Error(), "");
    ASSERT_TRUE(r->Sound());
    // The name comes from the address: the escape is decoded and the extension dropped.
    EXPECT_EQ(r->Sound()->name(), "Brother EN");
    EXPECT_EQ(r->Sound()->frequency(), 8000);
    EXPECT_EQ(r->Sound()->samples(), 400u);
}

TEST_F(UrlLoaderHttpTest, UndecodableBodiesAreErrors) {
    // The same bytes are tried as both kinds. The transfer succeeds, so the error comes from
    // decoding, and the result stays empty.
    auto pic = LoadAndWait(server_.Url("/garbage.bin"), UrlResult::Picture);
    EXPECT_NE(pic->Error().find("Cannot decode picture"), std::string::npos) << pic->Error();
    EXPECT_FALSE(pic->Picture().has_value());
    auto snd = LoadAndWait(server_.Url("/garbage.bin"), UrlResult::Sound);
    EXPECT_NE(snd->Error().find("Cannot decode sound"), std::string::npos) << snd->Error();
    EXPECT_EQ(snd->Sound(), nullptr);
}

TEST_F(UrlLoaderHttpTest, HttpErrorIsNotDecoded) {
    auto r = LoadAndWait(server_.Url("/status/404"), UrlResult::Picture);
    // The error body is no picture either, so decoding it would have replaced the status with a
    // decode message.
    EXPECT_NE(r->Error().find("404"), std::string::npos);
    EXPECT_FALSE(r->Picture().has_value());
}

TEST(UrlLoaderTest, UnsupportedSchemeFails) {
    // Even a refused address gives a request that finishes; the failure is read from it like any
    // other.
    auto r = LoadAndWait("ftp://127.0.0.1/x", UrlResult::Bytes);
    EXPECT_NE(r->Error().find("Unsupported address"), std::string::npos);
}

TEST(UrlLoaderTest, ManyLoadsAllFinish) {
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first load starts.
    std::ofstream(dir / "a.txt") << "A";
    std::vector<UrlRequestPtr> loads;
    // All twenty start before the first wait, so they are pending together.
    for (int i = 0; i < 20; ++i) loads.push_back(UrlLoader::Start(FileUrlFromPath(dir / "a.txt"), UrlResult::Text));
    for (auto& r : loads) {
        ASSERT_TRUE(WaitFor([&] { return r->IsDone(); }));
        EXPECT_EQ(r->Text(), "A");
    }
}

// Needs no server and changes no options; the directory and its files go away with the fixture.
class UrlLoaderFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    TempDir dir_;
};

TEST_F(UrlLoaderFileTest, LoadsFileWithEscapedName) {
    std::ofstream(dir_ / "my photo #1.txt") << "contents";
    std::string url = FileUrlFromPath(dir_ / "my photo #1.txt");
    // A raw # would look like the start of a fragment to other readers of the address, so it is
    // escaped like the spaces.
    EXPECT_NE(url.find("my%20photo%20%231.txt"), std::string::npos);
    auto r = LoadAndWait(url, UrlResult::Text);
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->Text(), "contents");
    // Files have no HTTP status, so 0 alone does not mean failure; the error text decides.
    EXPECT_EQ(r->Status(), 0);
}

TEST_F(UrlLoaderFileTest, UnescapedPathWorksToo) {
    std::ofstream(dir_ / "plain name.txt") << "x";
    // The path is absolute, so two slashes and its own first one make the usual three.
    auto r = LoadAndWait("file://" + (dir_ / "plain name.txt"), UrlResult::Text);
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->Text(), "x");
}

TEST_F(UrlLoaderFileTest, RejectsWhatIsNotARegularFile) {
    // Opening a pipe that has no writer would normally block, so the loader must find out the type
    // before it reads.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "folder");
    struct Case {
        std::string url;
        UrlErrorKind kind;
        const char* text;
    };
    const Case cases[] = {
        {FileUrlFromPath(dir_ / "missing.jpg"), UrlErrorKind::NotFound, "File not found: "},
        {FileUrlFromPath(dir_ / "missing/deeper.jpg"), UrlErrorKind::NotFound, "File not found: "},
        {FileUrlFromPath(dir_ / "folder"), UrlErrorKind::Failed, "Not a regular file: "},
        {FileUrlFromPath(dir_ / "pipe"), UrlErrorKind::Failed, "Not a regular file: "},
        {"file://otherhost" + (dir_ / "x"), UrlErrorKind::Failed, "not absolute"},
    };
    for (const auto& c : cases) {
        auto r = LoadAndWait(c.url, UrlResult::Bytes);
        EXPECT_EQ(r->ErrorKind(), c.kind) << c.url;
        EXPECT_NE(r->Error().find(c.text), std::string::npos) << c.url << " -> " << r->Error();
    }
}

TEST_F(UrlLoaderFileTest, MissingFileErrorNamesThePath) {
    auto r = LoadAndWait(FileUrlFromPath(dir_ / "Photos/PI1.jpg"), UrlResult::Picture);
    // The message holds the decoded local path, not the address that was asked for.
    EXPECT_NE(r->Error().find(dir_ / "Photos/PI1.jpg"), std::string::npos) << r->Error();
}

TEST_F(UrlLoaderFileTest, DecodesPictureAndSoundFiles) {
    std::ofstream(dir_ / "p.png", std::ios::binary) << MakePng(4, 5);
    std::ofstream(dir_ / "AU123.wav", std::ios::binary) << MakeWav(80);
    // The first 20 bytes end just after the size of the format chunk, so neither format nor
    // samples are left.
    std::ofstream(dir_ / "broken.wav", std::ios::binary) << MakeWav(80).substr(0, 20);
    auto pic = LoadAndWait(FileUrlFromPath(dir_ / "p.png"), UrlResult::Picture);
    ASSERT_TRUE(pic->Picture());
    EXPECT_EQ(pic->Picture()->width, 4);
    auto snd = LoadAndWait(FileUrlFromPath(dir_ / "AU123.wav"), UrlResult::Sound);
    ASSERT_TRUE(snd->Sound());
    EXPECT_EQ(snd->Sound()->name(), "AU123");
    auto bad = LoadAndWait(FileUrlFromPath(dir_ / "broken.wav"), UrlResult::Sound);
    // A damaged file fails like a damaged download: a reason is set and no clip is given.
    EXPECT_NE(bad->Error(), "");
    EXPECT_EQ(bad->Sound(), nullptr);
}

}  // namespace
}  // namespace vp
