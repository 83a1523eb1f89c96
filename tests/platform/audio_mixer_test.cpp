// Mixer and playback sources, driven through the headless device so that
// playback advances exactly with the time each test steps.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/null/NullAudioDevice.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

// Players start, pause and stop voices in the shared mixer, and each Advance makes the null device
// pull the frames due for that time and keep them as captured stereo output. The tests then read
// single frames, peaks or RMS values from the capture and compare them with levels worked out
// beforehand. Most clips hold one constant value, so a level tells which voices sound at a given
// moment. Frame numbers count from the last ClearCapture, so a test that measures a second phase
// clears the capture or remembers where that phase began. At this rate 0.1 s is 4800 frames.
constexpr int kRate = AudioMixer::kFrequency;

// Rounds to the nearest frame, since a float product can land just under a whole number. `value`
// fills all channels alike.
AudioClipPtr Constant(const std::string& name, float seconds, float value, int rate = kRate, int channels = 1) {
    size_t frames = size_t(std::lround(seconds * float(rate)));
    return std::make_shared<AudioClip>(name, rate, channels, std::vector<float>(frames * channels, value));
}

// Every test gets its own mixer and open device. Players are locals of the test body, so they are
// gone before the mixer they refer to.
class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If opening fails, the fatal assertion keeps the test body from running on a closed
        // device.
        ASSERT_TRUE(device.Open(kRate, 2, mixer));
        device.SetCapture(true);
    }
    // Level of the left channel at output frame `frame`.
    float Left(size_t frame) const { return device.captured()[frame * 2]; }
    // The capture is interleaved: frame f has its left sample at 2f and its right at 2f + 1. There
    // is no range check, so enough time must have been stepped first.
    float Right(size_t frame) const { return device.captured()[frame * 2 + 1]; }
    // A frame counts when either side is non-zero. Voices that cancel to exactly 0 would count as
    // silence, so the clips used here keep one sign.
    size_t NonSilentFrames() const {
        size_t n = 0;
        for (size_t f = 0; f < device.capturedFrames(); ++f)
            if (Left(f) != 0.f || Right(f) != 0.f) ++n;
        return n;
    }

    // Declared before the device so that it is destroyed after it; the device pulls from this
    // mixer.
    AudioMixer mixer;
    NullAudioDevice device;
};

TEST_F(AudioMixerTest, ResampledClipsLastTheirLengthAtTheOutputRate) {
    struct Case {
        int rate, channels;
    };
    // At any source rate, 0.5 s must fill 24000 output frames: the 8000 Hz clip stretches 4000
    // frames sixfold, the 96000 Hz one skips every second frame. Two frames of slack allow for the
    // end of the resampling.
    const Case cases[] = {{8000, 1}, {22050, 1}, {44100, 1}, {44100, 2}, {48000, 2}, {96000, 1}};
    for (const Case& c : cases) {
        // Without this the frames of the earlier cases would be counted again.
        device.ClearCapture();
        AudioPlayer p(mixer);
        p.SetClip(Constant("c", 0.5f, 0.5f, c.rate, c.channels));
        p.Play();
        device.Advance(1.0);
        EXPECT_NEAR(double(NonSilentFrames()), 0.5 * kRate, 2) << c.rate << " Hz, " << c.channels << " ch";
        EXPECT_FALSE(p.IsPlaying());
    }
}

TEST_F(AudioMixerTest, ResamplingInterpolatesLinearly) {
    // A 24 kHz ramp 0, 0.1, 0.2, ... : every other output frame falls
    // halfway between two clip frames.
    std::vector<float> ramp;
    for (int i = 0; i < 8; ++i) ramp.push_back(0.1f * float(i));
    AudioPlayer p(mixer);
    p.SetClip(std::make_shared<AudioClip>("ramp", 24000, 1, ramp));
    p.Play();
    // Ten output frames reach clip position 4.5, well inside the eight-frame ramp, so the end of
    // the clip plays no part. Frame 3 is at position 1.5, between 0.1 and 0.2, and must read 0.15.
    device.Advance(10.0 / kRate);
    for (size_t f = 0; f < 10; ++f) EXPECT_NEAR(Left(f), 0.05f * float(f), 1e-5f) << f;
}

TEST_F(AudioMixerTest, MonoGoesToBothSidesAndStereoKeepsThem) {
    AudioPlayer mono(mixer);
    mono.SetClip(Constant("m", 0.1f, 0.3f));
    mono.Play();
    device.Advance(0.05);
    EXPECT_FLOAT_EQ(Left(10), 0.3f);
    EXPECT_FLOAT_EQ(Right(10), 0.3f);
    // Half of the mono clip is still left and would be mixed into the stereo check.
    mono.Stop();

    device.ClearCapture();
    std::vector<float> lr;
    for (int i = 0; i < 480; ++i) lr.insert(lr.end(), {0.5f, -0.25f});
    AudioPlayer stereo(mixer);
    stereo.SetClip(std::make_shared<AudioClip>("s", kRate, 2, lr));
    stereo.Play();
    device.Advance(0.005);
    EXPECT_FLOAT_EQ(Left(100), 0.5f);
    EXPECT_FLOAT_EQ(Right(100), -0.25f);
}

TEST_F(AudioMixerTest, PlayOnceEndsAfterItsLength) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("once", 0.5f, 0.5f, 22050));
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    // Frame-sized steps as in a running app. 29/60 s is just short of the 0.5 s clip; the two
    // steps below reach 31/60 s and pass its end, where the time returns to 0 and the voice is
    // released.
    for (int i = 0; i < 29; ++i) device.Advance(1.0 / 60);  // 0.483 s
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_NEAR(p.time(), 29.0 / 60, 1e-3);
    device.Advance(2.0 / 60);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.time(), 0.f);
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST_F(AudioMixerTest, LoopKeepsPlayingAndWraps) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("loop", 0.25f, 0.5f));
    p.SetLoop(true);
    p.Play();
    device.Advance(1.1);
    EXPECT_TRUE(p.IsPlaying());
    // Four full passes take 1.0 s, so 1.1 s is 0.1 s into the fifth.
    EXPECT_NEAR(p.time(), 0.1, 1e-3);
    EXPECT_EQ(NonSilentFrames(), device.capturedFrames()) << "no gap at the wrap";

    // Turning looping off lets the current pass finish.
    p.SetLoop(false);
    // 0.15 s of the pass is left, which this step covers.
    device.Advance(0.2);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(AudioMixerTest, PauseHoldsThePositionAndUnPauseContinues) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("tune", 1.0f, 0.5f));
    p.Play();
    device.Advance(0.3);
    p.Pause();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.IsPaused());
    EXPECT_NEAR(p.time(), 0.3, 1e-4);

    // Marks where the pause begins, so the peak below leaves out the sound before it.
    size_t pausedFrom = device.capturedFrames();
    device.Advance(0.5);
    EXPECT_NEAR(p.time(), 0.3, 1e-4);
    EXPECT_EQ(device.Peak(pausedFrom), 0.f) << "silent while paused";

    p.UnPause();
    EXPECT_TRUE(p.IsPlaying());
    device.Advance(0.2);
    EXPECT_NEAR(p.time(), 0.5, 1e-4);
    // 0.3 + 0.2 + 0.49 = 0.99 s of the 1 s clip has been played; the next 0.02 s passes the end.
    // Had the pause counted, the clip would be over by now.
    device.Advance(0.49);
    EXPECT_TRUE(p.IsPlaying());
    device.Advance(0.02);
    EXPECT_FALSE(p.IsPlaying()) << "the paused time did not count";
}

// Each case brings the player into a state that isn't paused by a different route. Stop must also
// cancel an earlier pause, or the third case would start sounding again.
TEST_F(AudioMixerTest, UnPausePlaysNothingUnlessPaused) {
    struct Case {
        const char* name;
        void (*before)(AudioPlayer&, NullAudioDevice&);
    };
    const Case cases[] = {
        {"never played", [](AudioPlayer&, NullAudioDevice&) {}},
        {"stopped", [](AudioPlayer& p, NullAudioDevice& d) { p.Play(); d.Advance(0.1); p.Stop(); }},
        {"paused then stopped", [](AudioPlayer& p, NullAudioDevice& d) { p.Play(); p.Pause(); p.Stop(); }},
        {"ended", [](AudioPlayer& p, NullAudioDevice& d) { p.Play(); d.Advance(1.0); }},
    };
    for (const Case& c : cases) {
        AudioPlayer p(mixer);
        p.SetClip(Constant("tune", 0.5f, 0.5f));
        c.before(p, device);
        // Drops what the preparation itself played, so the peak shows only what UnPause caused.
        device.ClearCapture();
        p.UnPause();
        EXPECT_FALSE(p.IsPlaying()) << c.name;
        device.Advance(0.1);
        EXPECT_EQ(device.Peak(), 0.f) << c.name;
    }
}

TEST_F(AudioMixerTest, PlayRestartsFromTheBeginning) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("tune", 1.0f, 0.5f));
    p.Play();
    device.Advance(0.4);
    p.Pause();
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.time(), 0.f);
    // The paused voice is replaced, not left behind beside the new one.
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
}

// The first clip covers 0 to 0.3 s and the second 0.1 to 0.2 s. The probes at 0.05, 0.15, 0.25 and
// 0.35 s sit in the middle of each stretch: one voice, both (0.25 + 0.125), one again, then
// silence.
TEST_F(AudioMixerTest, OneShotsOverlapInsteadOfCuttingEachOther) {
    AudioPlayer fx(mixer);
    fx.PlayOneShot(Constant("a", 0.3f, 0.25f));
    device.Advance(0.1);
    fx.PlayOneShot(Constant("b", 0.1f, 0.125f));
    device.Advance(0.3);
    EXPECT_FLOAT_EQ(Left(size_t(0.05 * kRate)), 0.25f) << "first alone";
    EXPECT_FLOAT_EQ(Left(size_t(0.15 * kRate)), 0.375f) << "both sound together";
    EXPECT_FLOAT_EQ(Left(size_t(0.25 * kRate)), 0.25f) << "first outlives the second";
    EXPECT_EQ(Left(size_t(0.35 * kRate)), 0.f);

    // The same clip twice overlaps too.
    device.ClearCapture();
    auto blop = Constant("blop", 0.2f, 0.2f);
    fx.PlayOneShot(blop);
    device.Advance(0.05);
    fx.PlayOneShot(blop);
    device.Advance(0.05);
    // The second start came at 0.05 s, so at 0.075 s both copies sound: 0.2 + 0.2.
    EXPECT_FLOAT_EQ(Left(size_t(0.075 * kRate)), 0.4f);
}

TEST_F(AudioMixerTest, OneShotsLeaveTheHeldClipAloneAndCountAsPlaying) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("music", 1.0f, 0.1f));
    p.SetLoop(true);
    p.Play();
    device.Advance(0.2);
    p.PlayOneShot(Constant("click", 0.05f, 0.2f));
    device.Advance(0.1);
    EXPECT_NEAR(p.time(), 0.3, 1e-4) << "the one-shot did not restart the music";

    AudioPlayer fx(mixer);
    fx.PlayOneShot(Constant("click", 0.05f, 0.2f));
    EXPECT_TRUE(fx.IsPlaying());
    // time() follows the held clip, and this player has none, while IsPlaying() also counts
    // one-shots.
    EXPECT_EQ(fx.time(), 0.f);
    device.Advance(0.1);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(AudioMixerTest, StopEndsTheHeldClipAndOneShots) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("music", 1.0f, 0.1f));
    p.Play();
    p.PlayOneShot(Constant("fx", 1.0f, 0.1f));
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    device.Advance(0.1);
    EXPECT_EQ(device.Peak(), 0.f);
    // No time has to pass for a stopped voice to go away completely, for the held clip and the
    // one-shot alike.
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST_F(AudioMixerTest, SetClipStopsADifferentHeldClipOnly) {
    auto a = Constant("a", 1.0f, 0.1f);
    AudioPlayer p(mixer);
    p.SetClip(a);
    p.Play();
    p.PlayOneShot(Constant("fx", 1.0f, 0.1f));
    device.Advance(0.1);
    // Setting the very same clip object again is no change and must not interrupt it.
    p.SetClip(a);
    EXPECT_NEAR(p.time(), 0.1, 1e-4) << "same clip keeps playing";
    p.SetClip(Constant("b", 1.0f, 0.1f));
    EXPECT_EQ(p.time(), 0.f);
    EXPECT_EQ(mixer.ActiveVoices(), 1u) << "the one-shot goes on";
}

TEST_F(AudioMixerTest, VolumesScaleTheOutput) {
    struct Case {
        float player, master, expect;
    };
    // `expect` is the level of one voice: 0.4 * player * master, so 0.4 * 0.5 * 0.5 = 0.1. The
    // last case shows that a player volume of 2 acts as 1.
    const Case cases[] = {{1.f, 1.f, 0.4f}, {0.5f, 1.f, 0.2f}, {1.f, 0.25f, 0.1f}, {0.5f, 0.5f, 0.1f},
                          {0.f, 1.f, 0.f},  {2.f, 1.f, 0.4f}};
    for (const Case& c : cases) {
        device.ClearCapture();
        mixer.SetMasterVolume(c.master);
        AudioPlayer p(mixer);
        p.SetVolume(c.player);
        p.SetClip(Constant("v", 0.1f, 0.4f));
        p.Play();
        // The held clip and the one-shot sound together, so the peak is twice the level of one
        // voice and shows that both follow the volumes.
        p.PlayOneShot(Constant("v", 0.1f, 0.4f));
        device.Advance(0.01);
        EXPECT_FLOAT_EQ(device.Peak(), std::min(2 * c.expect, 1.f)) << c.player << " x " << c.master;
    }
    mixer.SetMasterVolume(1.f);
}

TEST_F(AudioMixerTest, VolumeChangeReachesSoundingVoicesAndOutputClamps) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("loud", 1.0f, 0.8f));
    p.Play();
    p.PlayOneShot(Constant("loud", 1.0f, 0.8f));
    device.Advance(0.01);
    EXPECT_FLOAT_EQ(device.Peak(), 1.f) << "0.8 + 0.8 clamps";
    p.SetVolume(0.25f);
    // Clears the clamped peak of 1 first. After the volume change each voice gives 0.8 * 0.25 =
    // 0.2, so the sum is 0.4.
    device.ClearCapture();
    device.Advance(0.01);
    EXPECT_FLOAT_EQ(device.Peak(), 0.4f);
}

// No time is stepped here: an entry is made when a voice is started, not when it is first mixed. A
// null one-shot and Play without a clip start nothing and leave no entry.
TEST_F(AudioMixerTest, HistoryRecordsEveryStartInOrder) {
    AudioPlayer music(mixer), sound(mixer);
    music.SetClip(Constant("Tune", 0.1f, 0.1f));
    music.SetLoop(true);
    music.Play();
    sound.PlayOneShot(Constant("Blop", 0.1f, 0.1f));
    sound.PlayOneShot(nullptr);
    sound.Play();  // no held clip: nothing starts

    auto h = mixer.History();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].clip, "Tune");
    EXPECT_EQ(h[0].source, music.sourceId());
    EXPECT_TRUE(h[0].loop);
    EXPECT_EQ(h[1].clip, "Blop");
    EXPECT_EQ(h[1].source, sound.sourceId());
    EXPECT_FALSE(h[1].loop);
    EXPECT_NE(music.sourceId(), sound.sourceId());

    mixer.ClearHistory();
    EXPECT_TRUE(mixer.History().empty());
}

// The inner scope ends the player while a looping clip and a one-shot still sound. A loop has no
// end of its own, so the destructor has to stop it.
TEST_F(AudioMixerTest, DestroyingAPlayerStopsItsVoices) {
    {
        AudioPlayer p(mixer);
        p.SetClip(Constant("music", 1.0f, 0.1f));
        p.SetLoop(true);
        p.Play();
        p.PlayOneShot(Constant("fx", 1.0f, 0.1f));
        EXPECT_EQ(mixer.ActiveVoices(), 2u);
    }
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    device.Advance(0.05);
    EXPECT_EQ(device.Peak(), 0.f);
}

TEST_F(AudioMixerTest, NullDevicePullsExactlyTheSteppedTime) {
    for (int i = 0; i < 60; ++i) device.Advance(1.0 / 60);
    EXPECT_EQ(device.framesPulled(), 48000u);
    for (int i = 0; i < 3; ++i) device.Advance(0.1);
    EXPECT_EQ(device.framesPulled(), 48000u + 14400u);
    // Each step is 48000 / 7000 = 6.857 frames. Cutting each to 6 would give 42, while carrying
    // the remainder gives the full 48.
    for (int i = 0; i < 7; ++i) device.Advance(1.0 / 7000);  // fractions of a frame carry over
    EXPECT_EQ(device.framesPulled(), 48000u + 14400u + 48u);
    // Negative and zero steps pull nothing, and neither does a closed device.
    device.Advance(-1);
    device.Advance(0);
    EXPECT_EQ(device.framesPulled(), 48000u + 14400u + 48u);
    device.Close();
    device.Advance(1);
    EXPECT_EQ(device.framesPulled(), 48000u + 14400u + 48u);
}

TEST_F(AudioMixerTest, DevicesRefuseAnotherFormat) {
    Log::SetEcho(false);
    NullAudioDevice other;
    // One call differs in rate only and the other in channel count only, so each must be checked
    // on its own.
    EXPECT_FALSE(other.Open(44100, 2, mixer));
    EXPECT_FALSE(other.Open(48000, 1, mixer));
    EXPECT_FALSE(other.IsOpen());
    Log::SetEcho(true);
}

TEST_F(AudioMixerTest, CaptureMeasuresPeakAndRms) {
    AudioPlayer p(mixer);
    p.SetClip(Constant("half", 0.1f, 0.5f));
    p.Play();
    device.Advance(0.2);
    EXPECT_FLOAT_EQ(device.Peak(), 0.5f);
    EXPECT_NEAR(device.Rms(0, size_t(0.1 * kRate)), 0.5f, 1e-6f);
    // Half of the capture is at 0.5 and half is silent: sqrt(0.25 / 2) = 0.354, which is 0.5 /
    // sqrt(2).
    EXPECT_NEAR(device.Rms(), 0.5f / std::sqrt(2.f), 1e-3f);
    EXPECT_EQ(device.Peak(size_t(0.1 * kRate) + 1), 0.f);
    // A start beyond the end of the capture leaves no frames to average and gives 0.
    EXPECT_EQ(device.Rms(device.capturedFrames() + 5), 0.f);
}

// The device thread mixes while this thread starts, pauses and stops; run
// under a thread sanitizer this catches unguarded state.
TEST_F(AudioMixerTest, MixingOnAnotherThreadWhilePlayersChange) {
    std::atomic<bool> stop{false};
    std::thread pull([&] {
        // Room for 256 stereo frames, the amount asked of Mix below.
        std::vector<float> buf(256 * 2);
        while (!stop) mixer.Mix(buf.data(), 256);
    });
    // The clip is only 480 frames long, so two Mix calls of 256 can finish a voice while this
    // thread is still changing it.
    auto clip = Constant("c", 0.01f, 0.1f);
    for (int i = 0; i < 2000; ++i) {
        AudioPlayer p(mixer);
        p.SetClip(clip);
        p.Play();
        p.PlayOneShot(clip);
        // Together with the Stop below this gives all four mixes of paused and stopped over six
        // rounds; whatever is left is ended by the player's destructor.
        if (i % 3 == 0) p.Pause();
        (void)p.IsPlaying();
        (void)p.time();
        if (i % 2 == 0) p.Stop();
    }
    // Must be set before the join, since the pulling loop ends only on this flag.
    stop = true;
    pull.join();
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

}  // namespace
}  // namespace vp
