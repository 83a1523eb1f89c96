// Every cut and a fixed set of random byte changes of valid pictures and
// sounds must end in a clip/picture or an error, never in a crash or a read
// past the buffer (run under AddressSanitizer to see the latter).
#include <gtest/gtest.h>

#include <random>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavCodec.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

using Bytes = std::vector<uint8_t>;

Image Pattern(int w, int h) {
    Image img{w, h, {}};
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i), 200});
    return img;
}

struct Sample {
    const char* name;
    Bytes bytes;
    bool sound;
};

std::vector<Sample> Samples() {
    std::vector<float> pcm;
    for (int i = 0; i < 64; ++i) pcm.push_back(float(i % 16) / 16.f - 0.5f);
    Bytes wav = EncodeWav16(AudioClip("w", 8000, 2, pcm));
    auto ogg = ReadWholeFile(std::string(VP_TEST_DIR) + "/platform/data/tone_22050_mono.ogg");
    return {
        {"jpeg", EncodeJpeg(Pattern(24, 16)), false},
        {"png", EncodePng(Pattern(24, 16)), false},
        {"wav", wav, true},
        {"ogg", ogg ? Bytes(ogg->begin(), ogg->end()) : Bytes{}, true},
    };
}

bool Decodes(const Sample& s, const Bytes& b) {
    std::string error;
    bool ok = s.sound ? DecodeSound(b.data(), b.size(), "d", &error) != nullptr
                      : DecodeImage(b.data(), b.size(), &error).has_value();
    // A failure always carries its reason.
    EXPECT_TRUE(ok || !error.empty()) << s.name;
    return ok;
}

class MediaDamageTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(MediaDamageTest, EveryTruncationIsHandled) {
    for (const Sample& s : Samples()) {
        ASSERT_FALSE(s.bytes.empty()) << s.name;
        EXPECT_TRUE(Decodes(s, s.bytes)) << s.name;
        // A compressed stream's cut points are spread out; PCM is checked at
        // every byte.
        size_t step = s.bytes.size() > 2000 ? 7 : 1;
        for (size_t n = 0; n < s.bytes.size(); n += step) Decodes(s, Bytes(s.bytes.begin(), s.bytes.begin() + n));
    }
}

TEST_F(MediaDamageTest, RandomByteChangesAreHandled) {
    std::mt19937 rng(20240611);  // fixed: the same damage on every run
    for (const Sample& s : Samples()) {
        ASSERT_FALSE(s.bytes.empty()) << s.name;
        for (int round = 0; round < 300; ++round) {
            Bytes b = s.bytes;
            int changes = 1 + int(rng() % 4);
            for (int c = 0; c < changes; ++c) b[rng() % b.size()] = uint8_t(rng());
            Decodes(s, b);
        }
    }
}

}  // namespace
}  // namespace vp
