/*
 * Encodes generated tones to Ogg Vorbis, decodes them again and compares format, length and
 * loudness, as a lossy codec does not return equal samples. A clip without a sample rate must give
 * an empty result and a reason.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/VorbisEncode.h"

namespace {

TEST(VorbisEncode, DecodesBackToTheSameSoundAndIsRepeatable) {
    struct Case {
        int rate, channels;
    };
    for (Case c : {Case{44100, 1}, Case{22050, 2}, Case{48000, 1}}) {
        SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.channels));
        std::vector<float> s(size_t(c.rate) * size_t(c.channels));  // one second
        // Samples are interleaved, so i divided by the channel count is the frame number: in
        // stereo, samples 0 and 1 are both frame 0 and get the same value.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = 0.4f * std::sin(6.2831853f * 440.f * float(i / size_t(c.channels)) / float(c.rate));
        vp::AudioClip clip("tone", c.rate, c.channels, s);
        auto ogg = vp::EncodeOggVorbis(clip, 0.3f, 42);
        ASSERT_FALSE(ogg.empty());
        // The same clip, quality and last argument must give identical bytes.
        EXPECT_EQ(ogg, vp::EncodeOggVorbis(clip, 0.3f, 42));
        auto back = vp::DecodeSound(ogg.data(), ogg.size(), "back");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->frequency(), c.rate);
        EXPECT_EQ(back->channels(), c.channels);
        EXPECT_NEAR(back->length(), 1.0f, 0.01f);
        double energy = 0;
        for (float v : back->data()) energy += double(v) * v;
        // A sine of amplitude 0.4 has a root mean square of 0.4 / sqrt(2), about 0.283.
        EXPECT_NEAR(std::sqrt(energy / double(back->data().size())), 0.4 / std::sqrt(2.0), 0.03);
    }
}

TEST(VorbisEncode, RefusesAClipWithoutAFormat) {
    std::string why;
    EXPECT_TRUE(vp::EncodeOggVorbis(vp::AudioClip("x", 0, 1, {}), 0.3f, 1, &why).empty());
    EXPECT_FALSE(why.empty());
}

}  // namespace
