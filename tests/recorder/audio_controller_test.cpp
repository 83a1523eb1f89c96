// The recorder's microphone component over the fake microphone.
#include <gtest/gtest.h>

#include "flows/FlowFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "recorder/AudioController.h"

namespace {

// Takes the recording component through start, stop and cancel, then checks the returned info, the
// component's own fields and the logged warnings. Each test gets its component from Make, which
// runs one frame before any capture call. The test without a device installs its driver ahead of
// Make, since the warning is expected as soon as Make returns.
class AudioControllerTest : public FlowFixture {
protected:
    AudioController* Make() {
        auto* mic = vp::GameObject::Create("AudioController")->AddComponent<AudioController>();
        Frames(1);
        return mic;
    }
};

TEST_F(AudioControllerTest, AStopWithoutAFrameGivesLengthZeroAndTheWholeBuffer) {
    auto* mic = Make();
    mic->StartRec();
    ASSERT_TRUE(mic->recording);
    AudioInfoPtr info = mic->StopRec({12, 34});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->AudioLenght, 0.f);
    ASSERT_TRUE(info->audioClip);
    // A stop does not trim the clip: all 30 seconds, 1323000 samples, come back even though no
    // frame passed.
    EXPECT_EQ(info->audioClip->samples(), size_t(44100 * 30));
    EXPECT_EQ(info->audioClip->frequency(), 44100);
    EXPECT_EQ(info->AudioPosition, (Vector2{12, 34}));
    EXPECT_EQ(info->AudioID, mic->fileID);
    EXPECT_EQ(info->AudioID.rfind("AU", 0), 0u);
    EXPECT_FALSE(mic->recording);
}

TEST_F(AudioControllerTest, TheRunningLengthCountsFrameTimes) {
    auto* mic = Make();
    mic->StartRec();
    Frames(60);
    mic->StartRec();  // a second start during the capture
    EXPECT_TRUE(vp::Log::Contains("Microphone is Already Recording !"));
    Frames(60);
    AudioInfoPtr info = mic->StopRec({0, 0});
    ASSERT_TRUE(info);
    // 60 frames before the second start and 60 after it make 2 seconds; a restart that reset the
    // length would give about 1.
    EXPECT_NEAR(info->AudioLenght, 2.f, 1e-3) << "the first capture and its length went on";
    // Voice at the start, silence after the stop.
    const auto& d = info->audioClip->data();
    float early = 0, late = 0;
    for (size_t i = 0; i < 44100; ++i) early = std::max(early, std::abs(d[i]));
    // Seconds 3 to 4 lie a full second past the stop, so nothing may have been written there.
    for (size_t i = 44100 * 3; i < 44100 * 4; ++i) late = std::max(late, std::abs(d[i]));
    EXPECT_GT(early, 0.3f);
    EXPECT_EQ(late, 0.f);
}

TEST_F(AudioControllerTest, StopsAndCancelsWithoutACaptureWarn) {
    auto* mic = Make();
    vp::Log::Clear();
    EXPECT_FALSE(mic->StopRec({0, 0}));
    EXPECT_TRUE(vp::Log::Contains("Microphone isn't Recording !"));
    // Cleared so that the cancel has to log the same line itself.
    vp::Log::Clear();
    mic->CancelRec();
    EXPECT_TRUE(vp::Log::Contains("Microphone isn't Recording !"));
    mic->StartRec();
    Frames(3);
    mic->CancelRec();
    EXPECT_FALSE(vp::Microphone::IsRecording(""));
    EXPECT_FALSE(mic->recording);
    EXPECT_EQ(mic->audioLenght, 0.f);
}

TEST_F(AudioControllerTest, TwoStopsGiveTwoIds) {
    auto* mic = Make();
    mic->StartRec();
    auto a = mic->StopRec({0, 0});
    mic->StartRec();
    auto b = mic->StopRec({0, 0});
    ASSERT_TRUE(a && b);
    // No frame runs between the two stops, so an id taken from the frame clock alone would repeat.
    EXPECT_NE(a->AudioID, b->AudioID);
}

TEST_F(AudioControllerTest, NoMicrophoneWarnsAndRecordsNothing) {
    vp::Microphone::SetDriver(vp::MakeFakeMic("none"));
    auto* mic = Make();
    EXPECT_TRUE(vp::Log::Contains("Microphone not connected!"));
    mic->StartRec();
    EXPECT_FALSE(mic->recording);
    EXPECT_FALSE(mic->StopRec({0, 0}));
    EXPECT_TRUE(vp::Log::Contains("No Device Found !!!"));
}

}  // namespace
