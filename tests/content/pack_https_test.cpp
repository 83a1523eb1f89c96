// The content pack served by a real nginx over HTTPS on loopback: the app
// trusts the server only through the authority that the settings name.
#include <filesystem>

#include "content/FirebaseManager.h"
#include "content/nginx_server.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/World.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/net_test_server.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/zip_test_archives.h"

namespace fs = std::filesystem;

namespace {

// Both tests get the same server, archive and catalogue, and they differ only in whether the
// loader is told of the test's authority. The outcome therefore depends on verification alone.
class PackOverHttps : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        if (!vp::testing::NginxHttps::Available()) GTEST_SKIP() << "nginx or openssl is not installed";
        // Kept so that TearDown can put the loader's options back, and as the base that a test
        // copies to change one field.
        saved_ = vp::UrlLoader::Options();
        fs::create_directories(tmp_ + "/www/data");
        // Real media: the band is marked only when its files decode.
        const auto jpeg = vp::EncodeJpeg(vp::Image{8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)});
        // 400 samples at 8000 Hz make a clip of 0.05 seconds, enough to decode.
        const auto wav = vp::EncodeWav16(vp::AudioClip("c", 8000, 1, std::vector<float>(400, 0.2f)));
        const std::string picture(jpeg.begin(), jpeg.end()), clip(wav.begin(), wav.end());
        // The archive lies in www/data because nginx serves www as its root, which gives the URL
        // path /data/voicedphotos.zip. The entry names match the one catalogue record below: Dog3,
        // its thumbnail and the clip Dog_EN.
        ASSERT_TRUE(vp::testing::WriteZip(tmp_ + "/www/data/voicedphotos.zip",
                                          {{"Photos/Dog3.jpg", picture},
                                           {"Photos/Dog3_thumb.jpg", picture},
                                           {"Sounds/Dog_EN.wav", clip}}));
        ASSERT_TRUE(nginx_.Start(tmp_ + "/nginx", tmp_ + "/www")) << "nginx did not start";
        auto db = std::make_shared<DataBase>();
        db->PhotoIDs = {std::make_shared<PhotoInfo>(
            "Dog3", PhotoCategory::Animals, 3,
            std::vector<AudioInfoPtr>{std::make_shared<AudioInfo>("Dog_EN", Vector2{0, 0})})};
        // The record's age and the Age preference are both 3, so the chosen band is the one that
        // this archive fills.
        Static_Val::DB = db;
        vp::Prefs::SetInt(PrefKeys::Age, 3);
        // Must follow Start, since the port in the URL is not known earlier.
        vp::Settings::Set("content_pack_url", nginx_.Url("/data/voicedphotos.zip"));
    }
    void TearDown() override {
        vp::UrlLoader::SetOptions(saved_);
        FlowFixture::TearDown();
    }

    // Goes through the screens as a user would and returns on either outcome, the category scene
    // or the failure panel, so that both tests can share it. An ASSERT here leaves only this
    // function, and the tests then check the result themselves.
    void Download() {
        Load("Nupis");
        Frames(2);
        Tap("Animal");
        Frames(1);
        ASSERT_TRUE(Active("QuestionPanel"));
        Tap("ContinueButton");
        // The condition runs a frame on each poll, because the app has to advance for the scene or
        // the panel to change.
        ASSERT_TRUE(vp::testing::WaitFor([this] {
            Frames(1);
            return vp::World::Get().ActiveSceneName() == "Category" || Active("FailedPanel");
        }));
    }

    vp::testing::NginxHttps nginx_;
    vp::TransferOptions saved_;
};

TEST_F(PackOverHttps, InstallsWhenTheSettingsNameTheServersAuthority) {
    // Copies the saved options so that only the authority file differs, and sets them before the
    // download starts.
    auto o = saved_;
    o.ca_file = nginx_.CaFile();
    vp::UrlLoader::SetOptions(o);
    Download();
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Category");
    EXPECT_TRUE(vp::Prefs::HasKey(PrefKeys::ResourcesDownloaded(3)));
    EXPECT_TRUE(fs::exists(dataDir_ + "/Photos/Dog3.jpg"));
    EXPECT_TRUE(fs::exists(dataDir_ + "/Sounds/Dog_EN.wav"));
}

TEST_F(PackOverHttps, RefusesAServerItCannotVerify) {
    // The system's authorities do not know the test's one.
    Download();
    // A refusal must leave nothing behind: the band is not marked as downloaded, no photo is
    // installed and no archive remains in the cache.
    EXPECT_TRUE(Active("FailedPanel"));
    EXPECT_FALSE(vp::Prefs::HasKey(PrefKeys::ResourcesDownloaded(3)));
    EXPECT_FALSE(fs::exists(dataDir_ + "/Photos/Dog3.jpg"));
    EXPECT_FALSE(fs::exists(tmp_ + "/cache/Data.zip"));
    // The wording of the error depends on the TLS library, so either of two words is accepted, but
    // only in a line logged as an error.
    bool tlsError = false;
    for (auto& l : vp::Log::Lines())
        if (l.level == vp::LogLevel::Error &&
            (l.text.find("certificate") != std::string::npos || l.text.find("SSL") != std::string::npos))
            tlsError = true;
    EXPECT_TRUE(tlsError) << "the log names the failed verification";
}

}  // namespace
