// The SDL output's fallback: a machine without sound still runs, silently,
// with playback following app time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/log/Log.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace vp {
namespace {

// Points SDL at one audio driver for the life of the object.
class AudioDriverOverride {
public:
    explicit AudioDriverOverride(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverOverride() {
        if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

TEST(SdlAudioDeviceTest, FallsBackToTheNullDeviceWhenNoOutputOpens) {
    AudioDriverOverride driver("no_such_audio_driver");
    Log::SetEcho(false);
    Log::Clear();
    AudioMixer mixer;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(AudioMixer::kFrequency, AudioMixer::kChannels, mixer));
    EXPECT_TRUE(device.usingFallback());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_STREQ(device.name(), "null");
    EXPECT_TRUE(Log::Contains("Audio output unavailable"));
    Log::SetEcho(true);

    AudioPlayer p(mixer);
    p.SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(4800, 0.5f)));
    p.Play();
    device.Advance(0.05);
    EXPECT_TRUE(p.IsPlaying());
    device.Advance(0.06);
    EXPECT_FALSE(p.IsPlaying()) << "app time drives playback on the fallback";

    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST(SdlAudioDeviceTest, OpensAndClosesARealDriver) {
    AudioDriverOverride driver("dummy");  // SDL's silent driver with its own thread
    AudioMixer mixer;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(AudioMixer::kFrequency, AudioMixer::kChannels, mixer));
    if (device.usingFallback()) GTEST_SKIP() << "SDL built without its dummy audio driver";
    EXPECT_STREQ(device.name(), "sdl");
    {
        AudioPlayer p(mixer);
        p.SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(480, 0.5f)));
        p.Play();
    }
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    device.Close();  // closing twice is harmless
}

TEST(SdlAudioDeviceTest, RefusesAFormatOtherThanTheMixers) {
    Log::SetEcho(false);
    AudioMixer mixer;
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open(22050, 2, mixer));
    EXPECT_FALSE(device.IsOpen());
    Log::SetEcho(true);
}

}  // namespace
}  // namespace vp
