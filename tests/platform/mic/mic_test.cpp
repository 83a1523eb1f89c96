// The capture clip over the fake microphones: length, frequency, position,
// the samples of the sine fake, the end of a full buffer, and no device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

// Records from fake devices, so no audio hardware is needed. A test picks a device with Use,
// starts a capture and then moves time on itself with Frames, which makes positions follow from
// the number of steps and not from the wall clock. Driver, settings and log are shared static
// state, so the fixture clears settings and log before a test and removes the driver afterwards.
// The frequency fitting and the clip's SetData are checked on their own, without a driver.
class MicTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Emptied so that Log::Contains can find only lines this test caused.
        Log::Clear();
        Settings::Clear();
    }
    void TearDown() override {
        Microphone::SetDriver(nullptr);
        Settings::Clear();
    }
    void Use(const std::string& spec) {
        std::string err;
        // A refused spec gives null and a message in err; an accepted one gives a driver whose
        // ownership moves to Microphone.
        auto b = MakeFakeMic(spec, &err);
        ASSERT_TRUE(b) << err;
        Microphone::SetDriver(std::move(b));
    }
    // Frames of 1/60 s, as the headless loop runs them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Microphone::Step(1.0 / 60.0);
    }
};

// A zero bound is open on its side, and two zeros accept the wish as it is. Otherwise the nearest
// end wins: 22050 and 16000 are read as 16000 to 22050, and 44100 lies above that, so 22050 comes
// back.
TEST(FitFrequencyTest, PutsTheWishInsideTheDeviceRange) {
    struct Case {
        int minF, maxF, expected;
    } cases[] = {
        {0, 0, 44100},          // any frequency
        {8000, 48000, 44100},   // inside
        {48000, 96000, 48000},  // the device starts above
        {8000, 22050, 22050},   // the device ends below
        {0, 16000, 16000},      // open at the bottom
        {48000, 0, 48000},      // open at the top
        {48000, 8000, 44100},   // inverted: read in order
        {22050, 16000, 22050},  // inverted and below
        {44100, 44100, 44100},
    };
    for (auto& c : cases)
        EXPECT_EQ(FitFrequency(44100, c.minF, c.maxF), c.expected) << c.minF << "-" << c.maxF;
}

TEST_F(MicTest, SineCaptureFillsAThirtySecondClipAtTheToneAsFramesPass) {
    Use("sine:441");
    ASSERT_EQ(Microphone::devices().size(), 1u);
    // The empty name picks the default device; then come looping, length in seconds and frequency.
    auto clip = Microphone::Start("", false, 30, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    // The clip has its full length from the start, and recording fills it in place.
    EXPECT_EQ(clip->samples(), 30u * 44100u);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);

    Frames(60);  // one second of app time
    int pos = Microphone::GetPosition("");
    // Sixty steps of 1/60 s are summed in floating point, so the position may be a frame or so
    // off.
    EXPECT_NEAR(pos, 44100, 2);
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(clip->samples(), 30u * 44100u) << "ending keeps the whole buffer";

    // 441 Hz: 882 sign changes a second, amplitude 0.5; silence after the end.
    const auto& d = clip->data();
    int crossings = 0;
    float peak = 0;
    for (int i = 1; i < pos; ++i) {
        // A sine crosses zero twice per cycle, and a sample of exactly zero counts as positive, so
        // no crossing is counted twice.
        if ((d[i - 1] < 0) != (d[i] < 0)) ++crossings;
        peak = std::max(peak, std::fabs(d[i]));
    }
    EXPECT_NEAR(crossings, 882, 2);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    // About 1.28 million samples remain, so only every 997th is looked at.
    for (size_t i = size_t(pos); i < d.size(); i += 997) ASSERT_EQ(d[i], 0.f);
}

TEST_F(MicTest, ClipReportsTheFrequencyTheDeviceRangeAllows) {
    Settings::Set("fake_mic_range", "8000-22050");
    Use("silence");
    int minF = -1, maxF = -1;
    Microphone::GetDeviceCaps("", minF, maxF);
    EXPECT_EQ(minF, 8000);
    EXPECT_EQ(maxF, 22050);
    // Asked for more than it can, the device delivers what fits, and says so.
    auto clip = Microphone::Start("", false, 30, 44100);
    ASSERT_TRUE(clip);
    // 44100 lies above the range, so its upper end is used, and the clip's length follows that
    // frequency too.
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 30u * 22050u);
    Frames(30);
    EXPECT_NEAR(Microphone::GetPosition(""), 11025, 2);
    for (float s : clip->data()) ASSERT_EQ(s, 0.f);
}

TEST_F(MicTest, AFullBufferEndsANonLoopingCaptureAndALoopingOneWraps) {
    Use("sine:300");
    auto clip = Microphone::Start("", false, 1, 8000);
    // 90 steps are 1.5 s for a buffer of 1 s: the capture stops at 8000 and the position stays
    // there.
    Frames(90);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 8000);
    EXPECT_NE(clip->data().back(), 0.f) << "the last sample is written before the end";

    auto loop = Microphone::Start("", true, 1, 8000);
    Frames(90);
    EXPECT_TRUE(Microphone::IsRecording(""));
    // 12000 frames went into a buffer of 8000, so writing stands at 12000 - 8000 = 4000.
    EXPECT_NEAR(Microphone::GetPosition(""), 4000, 2);
    Microphone::End("");
}

TEST_F(MicTest, StartingAgainGivesANewClipAndEndsTheOldCapture) {
    Use("sine:300");
    auto first = Microphone::Start("", false, 30, 44100);
    Frames(10);
    auto second = Microphone::Start("", false, 30, 44100);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    Frames(10);
    // Ten steps are 44100 / 6 = 7350 frames. An index slightly beyond that would hold sound if the
    // second ten steps still fed the first clip.
    EXPECT_EQ(first->data()[size_t(44100 / 6) + 10], 0.f) << "the old clip no longer fills";
}

TEST_F(MicTest, NoDeviceListsNothingAndStartsNothing) {
    Use("none");
    EXPECT_TRUE(Microphone::devices().empty());
    // Starting at -1 shows that the call really writes the zeros. The same zeros stand for any
    // frequency, so only the device list tells that there is no device.
    int minF = -1, maxF = -1;
    Microphone::GetDeviceCaps("", minF, maxF);
    EXPECT_EQ(minF, 0);
    EXPECT_EQ(maxF, 0);
    EXPECT_EQ(Microphone::Start("", false, 30, 44100), nullptr);
    EXPECT_TRUE(Log::Contains("Microphone: no device"));
    EXPECT_FALSE(Microphone::IsRecording(""));
    Microphone::End("");  // harmless
    EXPECT_EQ(Microphone::GetPosition(""), 0);
}

TEST_F(MicTest, NamedDevicesMustBeListed) {
    Use("sine:300");
    EXPECT_EQ(Microphone::Start("Some other microphone", false, 30, 44100), nullptr);
    auto name = Microphone::devices().front();
    ASSERT_TRUE(Microphone::Start(name, false, 30, 44100));
    EXPECT_TRUE(Microphone::IsRecording(""));  // it is the default too
    EXPECT_FALSE(Microphone::IsRecording("Some other microphone"));
}

TEST_F(MicTest, FakeSpecsAreCheckedAndAnUnreadableRangeMeansAny) {
    for (const char* bad : {"sine", "sine:", "sine:abc", "sine:-5", "sine:440x", "loud", ""}) {
        std::string err;
        EXPECT_EQ(MakeFakeMic(bad, &err), nullptr) << bad;
        EXPECT_NE(err.find("--mic takes"), std::string::npos);
    }
    // An unreadable range does not refuse the device: the limits fall back to 0 and 0, and the log
    // says why.
    Settings::Set("fake_mic_range", "lots");
    Use("silence");
    int minF, maxF;
    Microphone::GetDeviceCaps("", minF, maxF);
    EXPECT_EQ(minF + maxF, 0);
    EXPECT_TRUE(Log::Contains("fake_mic_range takes MIN-MAX"));
}

TEST(AudioClipSetDataTest, WritesFramesAndDropsWhatFallsPastTheEnd) {
    AudioClip clip("c", 100, 2, std::vector<float>(10, 0.f));  // 5 frames
    float in[6] = {1, 2, 3, 4, 5, 6};
    // Count and offset are in frames, not samples. Offset 3 is sample 6, and only frames 3 and 4
    // are left, so 1 to 4 are written and 5 and 6 are dropped.
    EXPECT_EQ(clip.SetData(in, 3, 3), 2u);
    EXPECT_EQ(clip.data()[6], 1.f);
    EXPECT_EQ(clip.data()[9], 4.f);
    EXPECT_EQ(clip.data()[5], 0.f);
    EXPECT_EQ(clip.SetData(in, 1, 5), 0u);
    EXPECT_EQ(clip.SetData(nullptr, 1, 0), 0u);
}

}  // namespace
}  // namespace vp
