// Tidy recordings: silence, a tone, silence in; the voice out, evened.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/TidyRecording.h"
#include "platform/audio/Loudness.h"

namespace {

vp::AudioClip Capture(float lead, float tone, float amplitude, float total, int rate = 44100) {
    std::vector<float> s(size_t(float(rate) * total), 0.f);
    for (size_t i = size_t(lead * float(rate)); i < size_t((lead + tone) * float(rate)); ++i)
        s[i] = amplitude * std::sin(6.2831853f * 330.f * float(i) / float(rate));
    return vp::AudioClip("capture", rate, 1, std::move(s));
}

TEST(TidyRecording, KeepsTheVoiceAndEvensItsLoudness) {
    struct Case {
        float amplitude;  // a quiet and a loud parent
    };
    for (Case c : {Case{0.02f}, Case{0.5f}}) {
        SCOPED_TRACE(c.amplitude);
        // A 29.7 s capture: 1 s of silence, 1.5 s of voice, the hold ends at 2.6 s.
        vp::AudioClip in = Capture(1.0f, 1.5f, c.amplitude, 29.7f);
        auto out = vp::TidyClip(in, 2.6f);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->frequency(), 44100);
        // From just before the voice to a little after the hold.
        EXPECT_NEAR(out->length(), 2.6f + 0.35f - (1.0f - 0.08f), 0.02f);
        auto lufs = vp::IntegratedLoudness(*out);
        ASSERT_TRUE(lufs);
        EXPECT_NEAR(*lufs, -16.0, 1.0);
        EXPECT_LE(vp::SamplePeak(*out), 0.90f);
        // Fades: the ends are quiet.
        EXPECT_NEAR(out->data().front(), 0.f, 1e-4f);
        EXPECT_NEAR(out->data().back(), 0.f, 1e-4f);
    }
}

TEST(TidyRecording, TheGainCapAndThePeakCeilingWinOverTheTarget) {
    // Almost nothing: not blown up beyond the cap (24 dB).
    vp::AudioClip faint = Capture(0.2f, 1.0f, 0.0005f, 3.f);
    auto out = vp::TidyClip(faint, 1.2f);
    EXPECT_LE(vp::SamplePeak(*out), 0.0005f * std::pow(10.f, 24.f / 20.f) * 1.01f);
}

TEST(TidyRecording, SilenceIsOnlyCutAtTheHold) {
    vp::AudioClip quiet("capture", 16000, 1, std::vector<float>(16000 * 30, 0.f));
    auto out = vp::TidyClip(quiet, 1.0f);
    EXPECT_NEAR(out->length(), 1.35f, 0.01f);
}

}  // namespace
