// The SDL output's fallback: a machine without sound still runs, silently,
// with playback following app time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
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

// The window opens its output on a thread of its own; a sound started
// before that is done (the intro's tune) waits and then plays whole.
TEST(SdlAudioDeviceTest, OpensInTheBackgroundAndASoundStartedMeanwhilePlaysWhole) {
    AudioDriverOverride driver("no_such_audio_driver");
    Log::SetEcho(false);
    AudioMixer mixer;
    SdlAudioDevice device;
    AudioPlayer p(mixer);
    p.SetClip(std::make_shared<AudioClip>("c", 48000, 1, std::vector<float>(4800, 0.5f)));
    p.Play();
    device.OpenInBackground(AudioMixer::kFrequency, AudioMixer::kChannels, mixer);
    device.FinishOpening();
    Log::SetEcho(true);
    ASSERT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.usingFallback());
    device.Advance(0.05);
    EXPECT_TRUE(p.IsPlaying()) << "the clip starts from its beginning once the output is there";
    device.Advance(0.06);
    EXPECT_FALSE(p.IsPlaying());
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST(SdlAudioDeviceTest, ARealDriverOpensInTheBackgroundAndClosesWhileOpening) {
    AudioDriverOverride driver("dummy");
    AudioMixer mixer;
    SdlAudioDevice device;
    device.OpenInBackground(AudioMixer::kFrequency, AudioMixer::kChannels, mixer);
    device.FinishOpening();
    if (device.usingFallback()) GTEST_SKIP() << "SDL built without its dummy audio driver";
    EXPECT_TRUE(device.IsOpen());
    EXPECT_STREQ(device.name(), "sdl");
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // Closed before the thread is done: it waits for it, then closes.
    device.OpenInBackground(AudioMixer::kFrequency, AudioMixer::kChannels, mixer);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST(SdlAudioDeviceTest, RefusesAFormatOtherThanTheMixers) {
    Log::SetEcho(false);
    AudioMixer mixer;
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open(22050, 2, mixer));
    EXPECT_FALSE(device.IsOpen());
    Log::SetEcho(true);
}

// Collects what is written to the process's stderr while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        ::dup2(::fileno(file_), 2);
    }
    std::string Stop() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text += char(c);
        std::fclose(file_);
        return text;
    }

private:
    FILE* file_;
    int saved_;
};

TEST(SdlAudioDeviceTest, TheSoundLibrarysOwnErrorsStayOutOfTheConsole) {
    // ALSA at a device that does not exist, as on a machine without a card.
    AudioDriverOverride driver("alsa");
    setenv("AUDIODEV", "vp_no_such_device", 1);
    Log::SetEcho(true);
    AudioMixer mixer;
    SdlAudioDevice device;
    StderrCapture err;
    ASSERT_TRUE(device.Open(AudioMixer::kFrequency, AudioMixer::kChannels, mixer));
    std::string text = err.Stop();
    unsetenv("AUDIODEV");
    device.Close();
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_NE(text.find("Audio output unavailable"), std::string::npos) << "the app's own warning stays";
}

}  // namespace
}  // namespace vp
