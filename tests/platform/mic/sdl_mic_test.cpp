// The SDL capture driver where this machine allows: no driver at all, and
// SDL's dummy driver (no capture device, or a silent one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/sdl/SdlMicrophone.h"

namespace vp {
namespace {

class DriverOverride {
public:
    explicit DriverOverride(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverOverride() {
        if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

TEST(SdlMicTest, WithoutAnAudioDriverThereIsNoMicrophoneAndALogLine) {
    DriverOverride d("no_such_audio_driver");
    Log::SetEcho(false);
    Log::Clear();
    Microphone::SetDriver(MakeSdlMic());
    // SDL's audio is asked at the first use, not when the driver is made.
    EXPECT_FALSE(Log::Contains("Microphone: no audio capture"));
    EXPECT_TRUE(Microphone::devices().empty());
    EXPECT_TRUE(Log::Contains("Microphone: no audio capture"));
    EXPECT_EQ(Microphone::Start("", false, 30, 44100), nullptr);
    EXPECT_FALSE(Microphone::IsRecording(""));
    Microphone::SetDriver(nullptr);
}

TEST(SdlMicTest, TheDummyDriverCapturesAtTheFrequencyAskedOrListsNothing) {
    DriverOverride d("dummy");
    Log::SetEcho(false);
    Log::Clear();
    Microphone::SetDriver(MakeSdlMic());
    auto devices = Microphone::devices();
    if (devices.empty()) {
        EXPECT_TRUE(Log::Contains("Microphone: no capture device"));
        EXPECT_EQ(Microphone::Start("", false, 30, 44100), nullptr);
        Microphone::SetDriver(nullptr);
        GTEST_SKIP() << "this SDL's dummy driver has no capture device";
    }
    int minF = -1, maxF = -1;
    Microphone::GetDeviceCaps("", minF, maxF);
    EXPECT_EQ(minF, 0);
    EXPECT_EQ(maxF, 0);
    auto clip = Microphone::Start("", false, 30, 22050);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 22050);
    // Real devices run on their own clock: wait a little wall time.
    for (int i = 0; i < 40 && Microphone::GetPosition("") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        Microphone::Step(0.025);
    }
    EXPECT_GT(Microphone::GetPosition(""), 0);
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    Microphone::SetDriver(nullptr);
}

}  // namespace
}  // namespace vp
