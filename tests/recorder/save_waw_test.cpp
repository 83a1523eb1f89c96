// The WAV writer: sizes and header fields, names, replacing, sample values,
// and what a real reader (soxi, when installed) makes of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "recorder/AudioController.h"
#include "recorder/PhotoController.h"
#include "recorder/SaveWaw.h"

namespace fs = std::filesystem;

namespace {

// Saves clips through the WAV writer into a temporary folder and checks the result as raw bytes,
// through the sound loader or with an outside tool. SetUp points the data directory at dir_, so
// the saved files are looked for in its Sounds folder. The process id in the folder name keeps
// test processes running at the same time apart, while tests within one process share the path and
// rely on the removal before and after each.
class SaveWawTest : public ::testing::Test {
protected:
    // Removing the folder first also clears what a killed run with the same process id left
    // behind.
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("vp_wav_" + std::to_string(::getpid()))).string();
        fs::remove_all(dir_);
        vp::Paths::SetDataDir(dir_);
        vp::Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file that cannot be opened gives an empty string, so callers assert the size before they
    // index into the bytes.
    std::string Bytes(const std::string& name) {
        std::ifstream in(dir_ + "/Sounds/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Little-endian read. Each char passes through uint8_t first, because a signed char would
    // extend its sign over the higher bytes: 44100 is stored as 44 AC 00 00, and AC would turn
    // negative.
    static uint32_t U32(const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    }
    static uint16_t U16(const std::string& b, size_t at) {
        return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
    }
    static int16_t S16(const std::string& b, size_t at) { return int16_t(U16(b, at)); }

    std::string dir_;
};

vp::AudioClip Mono(size_t frames, int rate = 44100, float value = 0.f) {
    return vp::AudioClip("mic", rate, 1, std::vector<float>(frames, value));
}

TEST_F(SaveWawTest, HeaderFieldsAndSizes) {
    struct Case {
        size_t frames;
        size_t fileSize;
    };
    // The header takes 44 bytes and each mono frame 2, so 3 frames give a file of 50, a RIFF size
    // of 42 and a data size of 6.
    for (Case c : {Case{0, 44}, Case{1, 46}, Case{3, 50}}) {
        SCOPED_TRACE(c.frames);
        ASSERT_TRUE(SaveWaw().Save("AU1", Mono(c.frames)));
        std::string b = Bytes("AU1.wav");
        ASSERT_EQ(b.size(), c.fileSize);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(U32(b, 4), c.fileSize - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1);
        EXPECT_EQ(U16(b, 22), 1);
        EXPECT_EQ(U32(b, 24), 44100u);
        // Bytes per second: 44100 frames of one channel at 2 bytes each.
        EXPECT_EQ(U32(b, 28), 88200u);
        EXPECT_EQ(U16(b, 32), 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(b.substr(36, 4), "data");
        EXPECT_EQ(U32(b, 40), c.fileSize - 44);
    }
}

// The longest clip the recorder keeps, its whole capture, is written whole:
// every sample reads back at its place and rate.
TEST_F(SaveWawTest, TheRecordersWholeCaptureReadsBackWhole) {
    const size_t frames = size_t(AudioController::kCaptureSeconds) * 44100;
    std::vector<float> ramp(frames);
    // Neighbouring samples differ by 0.001, ten times the tolerance used below, so a shift by one
    // sample fails, while the loss from 16-bit storage, about 0.00003, passes.
    for (size_t i = 0; i < frames; ++i) ramp[i] = float(i % 1000) / 1000.f - 0.5f;
    ASSERT_TRUE(SaveWaw().Save("AU5", vp::AudioClip("mic", 44100, 1, ramp)));
    auto back = vp::LoadSoundFile(dir_ + "/Sounds/AU5.wav");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frequency(), 44100);
    ASSERT_EQ(back->samples(), frames);
    EXPECT_GE(back->length(), PhotoController::MaxRecordLenght);
    for (size_t i : {size_t(0), frames / 2 + 7, frames - 1}) EXPECT_NEAR(back->data()[i], ramp[i], 1e-4f) << i;
}

TEST_F(SaveWawTest, NamesGetTheExtensionOnce) {
    EXPECT_EQ(SaveWaw::WithExtension("AU123"), "AU123.wav");
    EXPECT_EQ(SaveWaw::WithExtension("AU123.wav"), "AU123.wav");
    EXPECT_EQ(SaveWaw::WithExtension("AU123.WAV"), "AU123.WAV");
    EXPECT_EQ(SaveWaw::WithExtension("AU123.Wav"), "AU123.Wav");
    ASSERT_TRUE(SaveWaw().Save("AU123.WAV", Mono(3)));
    EXPECT_TRUE(fs::exists(dir_ + "/Sounds/AU123.WAV"));
    EXPECT_FALSE(fs::exists(dir_ + "/Sounds/AU123.WAV.wav"));
}

TEST_F(SaveWawTest, ReplacesALongerFileAndLeavesNoTemporary) {
    ASSERT_TRUE(SaveWaw().Save("AU9", Mono(1000)));
    ASSERT_TRUE(SaveWaw().Save("AU9", Mono(10)));
    // 44 + 10 * 2 bytes; any tail left from the 1000-frame file would make it longer.
    EXPECT_EQ(Bytes("AU9.wav").size(), 64u);
    for (auto& e : fs::directory_iterator(dir_ + "/Sounds")) EXPECT_EQ(e.path().extension(), ".wav") << e.path();
}

TEST_F(SaveWawTest, SampleValuesTruncateAndOutOfRangeClamps) {
    std::vector<float> in = {1.f, -1.f, 0.5f, -0.5f, 0.00002f, 1.5f, -3.f, 1.00001f};
    // Values are clamped to -1..1, scaled by 32767 and cut toward zero. 0.5 gives 16383.5 and so
    // 16383; 0.00002 gives about 0.66 and so 0, where rounding would give 1. -3 ends at -32767,
    // not -32768.
    std::vector<int16_t> want = {32767, -32767, 16383, -16383, 0, 32767, -32767, 32767};
    ASSERT_TRUE(SaveWaw().Save("AU2", vp::AudioClip("mic", 8000, 1, in)));
    std::string b = Bytes("AU2.wav");
    ASSERT_EQ(b.size(), 44 + in.size() * 2);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(S16(b, 44 + i * 2), want[i]) << "sample " << i;
}

TEST_F(SaveWawTest, UnwritableFolderFailsWithALogLine) {
    fs::create_directories(dir_);
    // A plain file holding the folder's name blocks the save even for root, which permission bits
    // would not.
    std::ofstream(dir_ + "/Sounds") << "a file where the folder should be";
    EXPECT_FALSE(SaveWaw().Save("AU3", Mono(10)));
    EXPECT_TRUE(vp::Log::Contains("Cannot"));
}

TEST_F(SaveWawTest, SoxiReadsTheFile) {
    if (std::system("command -v soxi > /dev/null 2>&1") != 0) GTEST_SKIP() << "soxi is not installed";
    ASSERT_TRUE(SaveWaw().Save("AU4", Mono(44100, 44100, 0.25f)));
    std::string cmd = "soxi -s '" + dir_ + "/Sounds/AU4.wav' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[128] = {};
    // One byte less than the buffer keeps the closing zero, since buf is also printed as a C
    // string if soxi fails.
    size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    EXPECT_EQ(::pclose(p), 0) << buf;
    EXPECT_EQ(std::string(buf, n), "44100\n");
}

}  // namespace
