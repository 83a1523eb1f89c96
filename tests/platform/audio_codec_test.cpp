// WAV reading and writing, OGG decoding, and format dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggCodec.h"
#include "platform/audio/WavCodec.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

using Bytes = std::vector<uint8_t>;

// Assembles a little-endian value from single bytes, so the result doesn't depend on the host's
// byte order: 44 AC 00 00 gives 0xAC44, that is 44100. Nothing checks the range, so b must hold
// four bytes from `at`; tests assert the size first.
uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Get16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// Counts from byte 44, where the samples begin when a 16-byte fmt chunk is followed directly by
// data. It doesn't fit files with other chunks. The cast brings back the sign: 0x8001 becomes
// -32767.
int16_t SampleAt(const Bytes& b, size_t i) { return int16_t(Get16(b, 44 + 2 * i)); }

// Low byte first, as RIFF wants; 0xFFFE is appended as FE FF.
void Put16(Bytes& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& b, uint32_t v) {
    Put16(b, uint16_t(v));
    Put16(b, uint16_t(v >> 16));
}
// Appends one chunk. The size field counts the body alone, while an odd body gets a zero byte
// after it to keep the next chunk on an even offset: a 5-byte body is stored with size 5 and takes
// 6 bytes. `id` must have at least four characters.
void Chunk(Bytes& b, const char* id, const Bytes& body, bool pad = true) {
    b.insert(b.end(), id, id + 4);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2) b.push_back(0);
}

// The defaults describe valid 16-bit mono PCM at 8000 Hz. Tests fill this by position, as in {1,
// 2, 8000, 16, 2}, so the order of the fields matters.
struct Fmt {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: the consistent value
};

// Builds the 16-byte fmt body. The derived block align uses integer division: stereo 16-bit gives
// 2 * 16 / 8 = 4, but mono 12-bit gives 12 / 8 = 1, so a case that needs another value has to pass
// it. The byte rate follows from the align, also when that was forced.
Bytes FmtBody(const Fmt& f) {
    Bytes b;
    uint16_t align = f.blockAlign >= 0 ? uint16_t(f.blockAlign) : uint16_t(f.channels * f.bits / 8);
    Put16(b, f.format);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * align);
    Put16(b, align);
    Put16(b, f.bits);
    return b;
}

// RIFF/WAVE around the given chunks; the RIFF size is kept right.
Bytes Riff(const Bytes& chunks) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The 4 is for the WAVE tag; the eight bytes of the RIFF id and this size field aren't
    // counted.
    Put32(b, uint32_t(4 + chunks.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// Puts fmt straight before data, so the samples start at byte 44.
Bytes SimpleWav(const Fmt& f, const Bytes& pcm) {
    Bytes c;
    Chunk(c, "fmt ", FmtBody(f));
    Chunk(c, "data", pcm);
    return Riff(c);
}

// Calls the WAV decoder directly, without the format choice that DecodeSound makes.
AudioClipPtr Wav(const Bytes& b, std::string* error = nullptr) { return DecodeWav(b.data(), b.size(), "t", error); }

// A file that can't be read comes back as an empty vector, so callers assert that it isn't empty
// before they decode or slice it.
Bytes ReadFixture(const char* name) {
    auto s = ReadWholeFile(std::string(VP_TEST_DIR) + "/platform/data/" + name);
    return s ? Bytes(s->begin(), s->end()) : Bytes{};
}

// Each test starts with an empty log, so a search in it can't match a message from an earlier
// test. Echo is switched back on afterwards because the setting outlives the fixture.
class AudioCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(AudioCodecTest, WavHeaderFields) {
    struct Case {
        int rate, channels;
        size_t frames;
    };
    // The case with no frames must still give a full 44-byte header with a data size of 0. For
    // 48000 Hz stereo with 5 frames there are 20 data bytes, a RIFF size of 56 and a byte rate of
    // 192000.
    const Case cases[] = {{44100, 1, 0}, {44100, 1, 1309770}, {16000, 1, 3}, {48000, 2, 5}};
    for (const Case& c : cases) {
        AudioClip clip("c", c.rate, c.channels, std::vector<float>(c.frames * c.channels, 0.25f));
        Bytes w = EncodeWav16(clip);
        const uint32_t dataBytes = uint32_t(c.frames * c.channels * 2);
        // Fatal on purpose: the checks below read fixed offsets and would run past a shorter
        // buffer.
        ASSERT_EQ(w.size(), 44 + dataBytes);
        EXPECT_EQ(std::memcmp(w.data(), "RIFF", 4), 0);
        EXPECT_EQ(Get32(w, 4), 36 + dataBytes);
        EXPECT_EQ(std::memcmp(w.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Get32(w, 16), 16u);
        EXPECT_EQ(Get16(w, 20), 1);
        EXPECT_EQ(Get16(w, 22), c.channels);
        EXPECT_EQ(Get32(w, 24), uint32_t(c.rate));
        EXPECT_EQ(Get32(w, 28), uint32_t(c.rate * c.channels * 2));
        EXPECT_EQ(Get16(w, 32), c.channels * 2);
        EXPECT_EQ(Get16(w, 34), 16);
        EXPECT_EQ(std::memcmp(w.data() + 36, "data", 4), 0);
        EXPECT_EQ(Get32(w, 40), dataBytes);
    }
}

// Checks against written-out numbers instead of a formula: 1309770 samples * 2 = 2619540 data
// bytes, plus 36 for the RIFF size, plus 44 for the whole file.
TEST_F(AudioCodecTest, WavUsualRecordingHasTheExpectedSize) {
    AudioClip clip("AU1", 44100, 1, std::vector<float>(1309770, 0.f));
    Bytes w = EncodeWav16(clip);
    EXPECT_EQ(w.size(), 2619584u);
    EXPECT_EQ(Get32(w, 4), 2619576u);
    EXPECT_EQ(Get32(w, 28), 88200u);
    EXPECT_EQ(Get32(w, 40), 2619540u);
}

// The scale is 32767 with the fraction cut toward zero: 0.5 * 32767 = 16383.5 becomes 16383, where
// rounding would give 16384. Full negative scale is therefore -32767, not -32768. Out-of-range
// input is clamped and NaN turns into silence.
TEST_F(AudioCodecTest, WavSampleConversionTruncatesAndClamps) {
    const std::pair<float, int16_t> cases[] = {
        {1.f, 32767}, {-1.f, -32767}, {0.5f, 16383}, {-0.5f, -16383}, {0.f, 0},
        {1.f / 40000.f, 0}, {-1.f / 40000.f, 0}, {2.f, 32767}, {-3.f, -32767}, {NAN, 0},
    };
    std::vector<float> in;
    for (auto& c : cases) in.push_back(c.first);
    Bytes w = EncodeWav16(AudioClip("c", 8000, 1, in));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(SampleAt(w, i), cases[i].second) << "input " << cases[i].first;
}

TEST_F(AudioCodecTest, WavRoundTripKeepsFormatAndSamples) {
    std::vector<float> in;
    for (int i = 0; i < 200; ++i) in.push_back(std::sin(float(i) * 0.1f) * 0.8f);
    AudioClip clip("round", 22050, 2, in);
    Bytes w = EncodeWav16(clip);
    std::string error;
    auto out = Wav(w, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->frequency(), 22050);
    EXPECT_EQ(out->channels(), 2);
    EXPECT_EQ(out->samples(), 100u);
    ASSERT_EQ(out->data().size(), in.size());
    // Writing scales by 32767 and truncates, reading divides by 32768. The error is at most (|x| +
    // 1) / 32768, which for a peak of 0.8 is 1.8 / 32768, just inside the tolerance.
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out->data()[i], in[i], 2.0 / 32768) << i;
}

TEST_F(AudioCodecTest, WavSampleFormats) {
    // Copies the float's bytes as they lie in memory, which is the WAV order on a little-endian
    // host.
    auto f32 = [](std::initializer_list<float> v) {
        Bytes b;
        for (float f : v) {
            uint8_t raw[4];
            std::memcpy(raw, &f, 4);
            b.insert(b.end(), raw, raw + 4);
        }
        return b;
    };
    auto f64 = [](std::initializer_list<double> v) {
        Bytes b;
        for (double d : v) {
            uint8_t raw[8];
            std::memcpy(raw, &d, 8);
            b.insert(b.end(), raw, raw + 8);
        }
        return b;
    };
    // Extensible header for 16-bit PCM: the sub-format GUID starts 01 00.
    Bytes ext = FmtBody({0xFFFE, 1, 8000, 16});
    // 22 is the length of the extension after this field: 2 bytes of valid bits, 4 of channel mask
    // and 16 of GUID. The whole body becomes 40 bytes.
    Put16(ext, 22);
    Put16(ext, 16);
    Put32(ext, 0x4);
    const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    ext.insert(ext.end(), guid, guid + 16);
    Bytes extChunks;
    Chunk(extChunks, "fmt ", ext);
    Chunk(extChunks, "data", {0x00, 0x40, 0x00, 0xC0});

    struct Case {
        const char* name;
        Bytes wav;
        std::vector<float> expect;
    };
    // Expected values are the stored integer over its full negative range. 8-bit samples are
    // unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5; the signed widths start with 00
    // 40, 00 00 40 or 00 00 00 40 for 0.5. Float input above full scale, here 1.5, comes back as
    // 1.
    const Case cases[] = {
        {"u8", SimpleWav({1, 1, 8000, 8}, {0x80, 0xFF, 0x00, 0xC0}), {0.f, 127.f / 128, -1.f, 0.5f}},
        {"s16", SimpleWav({1, 1, 8000, 16}, {0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F}), {0.5f, -1.f, 32767.f / 32768}},
        {"s24", SimpleWav({1, 1, 8000, 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF}),
         {0.5f, -1.f, -1.f / 8388608}},
        {"s32", SimpleWav({1, 1, 8000, 32}, {0, 0, 0, 0x40, 0, 0, 0, 0x80}), {0.5f, -1.f}},
        {"f32", SimpleWav({3, 1, 8000, 32}, f32({0.25f, -0.75f, 1.5f})), {0.25f, -0.75f, 1.f}},
        {"f64", SimpleWav({3, 1, 8000, 64}, f64({0.125, -0.5})), {0.125f, -0.5f}},
        {"stereo s16", SimpleWav({1, 2, 8000, 16}, {0x00, 0x40, 0x00, 0xC0}), {0.5f, -0.5f}},
        {"extensible s16", Riff(extChunks), {0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = Wav(c.wav, &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        ASSERT_EQ(clip->data().size(), c.expect.size()) << c.name;
        for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_FLOAT_EQ(clip->data()[i], c.expect[i]) << c.name << " #" << i;
    }
}

TEST_F(AudioCodecTest, WavReaderSkipsUnknownChunksInAnyPosition) {
    // As 16-bit samples these are 16384, -16384 and 8192, so 0.5, -0.5 and 0.25: three mono
    // frames.
    const Bytes pcm = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20};
    Bytes oddList = {'I', 'N', 'F', 'O', 'x'};  // odd length: padded with one byte
    struct Case {
        const char* name;
        Bytes chunks;
    };
    std::vector<Case> cases;
    {
        Bytes c;
        Chunk(c, "LIST", oddList);
        Chunk(c, "fmt ", FmtBody({}));
        Chunk(c, "fact", {1, 0, 0, 0});
        Chunk(c, "data", pcm);
        Chunk(c, "cue ", {0, 0, 0, 0});
        cases.push_back({"before, between and after", c});
    }
    {
        Bytes c;
        Chunk(c, "data", pcm);
        // Seven bytes, so a pad byte follows. A reader that ignored it would look for the fmt id
        // one byte too early.
        Chunk(c, "JUNK", Bytes(7, 0xEE));
        Chunk(c, "fmt ", FmtBody({}));
        cases.push_back({"data before fmt", c});
    }
    {
        Bytes c;
        Chunk(c, "fmt ", FmtBody({}));
        Chunk(c, "data", pcm);
        // The chunk claims 0xFFFF bytes and has two. Since fmt and data were already found, this
        // must not cost the clip.
        c.insert(c.end(), {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0, 0, 1, 2});  // damaged tail chunk
        cases.push_back({"damaged chunk after the audio", c});
    }
    for (const Case& c : cases) {
        std::string error;
        auto clip = Wav(Riff(c.chunks), &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        ASSERT_EQ(clip->samples(), 3u) << c.name;
        EXPECT_FLOAT_EQ(clip->data()[0], 0.5f) << c.name;
        EXPECT_FLOAT_EQ(clip->data()[2], 0.25f) << c.name;
    }
}

TEST_F(AudioCodecTest, WavDropsARaggedLastFrame) {
    // Six bytes at 4 bytes per stereo frame make one whole frame; the two left over are dropped
    // without an error.
    auto clip = Wav(SimpleWav({1, 2, 8000, 16}, {0, 0x40, 0, 0x40, 0, 0x20}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 1u);
}

// Runs through DecodeSound, so the refusal may come from the format choice or from the WAV reader.
// Either way there must be no clip and a non-empty reason.
TEST_F(AudioCodecTest, DamagedWavFilesFailWithAReason) {
    const Bytes pcm = {0, 0, 0, 0};
    // Takes its own copy, so the chunk sizes inside still describe the uncut file. n must not
    // exceed the length.
    auto withoutTail = [](Bytes b, size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    Bytes onlyFmt, onlyData, shortFmt, truncatedFmt;
    Chunk(onlyFmt, "fmt ", FmtBody({}));
    Chunk(onlyData, "data", pcm);
    // Complete as a chunk, but two bytes short of the 16 that the basic fields take.
    Chunk(shortFmt, "fmt ", Bytes(14, 1));
    Chunk(shortFmt, "data", pcm);
    // Declares 16 bytes and ends after four.
    truncatedFmt = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
    Bytes rifx = SimpleWav({}, pcm);
    rifx[3] = 'X';
    Bytes notWave = SimpleWav({}, pcm);
    std::memcpy(&notWave[8], "AVI ", 4);

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The fifth value forces a block align of 2. For zero channels and 12-bit this avoids the
    // derived 0 and 1, and for stereo 16-bit it contradicts the expected 4.
    const Case cases[] = {
        {"empty", {}},
        {"riff header only", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"big-endian RIFX", rifx},
        {"not WAVE", notWave},
        {"no data chunk", Riff(onlyFmt)},
        {"no fmt chunk", Riff(onlyData)},
        {"fmt too short", Riff(shortFmt)},
        {"fmt cut off", Riff(truncatedFmt)},
        {"data cut off", withoutTail(SimpleWav({}, Bytes(100, 0)), 10)},
        {"ADPCM", SimpleWav({2, 1, 8000, 4}, pcm)},
        {"zero channels", SimpleWav({1, 0, 8000, 16, 2}, pcm)},
        {"zero rate", SimpleWav({1, 1, 0, 16}, pcm)},
        {"12-bit", SimpleWav({1, 1, 8000, 12, 2}, pcm)},
        {"16-bit float", SimpleWav({3, 1, 8000, 16}, pcm)},
        {"block align mismatch", SimpleWav({1, 2, 8000, 16, 2}, pcm)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeSound(c.bytes.data(), c.bytes.size(), "bad", &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(AudioCodecTest, OggFixturesDecode) {
    struct Case {
        const char* file;
        int rate, channels;
        size_t frames;
    };
    // 11025 frames are half a second at 22050 Hz and a quarter at 44100 Hz.
    const Case cases[] = {{"tone_22050_mono.ogg", 22050, 1, 11025}, {"tone_44100_stereo.ogg", 44100, 2, 11025}};
    for (const Case& c : cases) {
        Bytes b = ReadFixture(c.file);
        ASSERT_FALSE(b.empty()) << c.file;
        std::string error;
        auto clip = DecodeSound(b.data(), b.size(), "tone", &error);
        ASSERT_TRUE(clip) << c.file << ": " << error;
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_NEAR(double(clip->samples()), double(c.frames), 64) << c.file;
        float peak = 0;
        // The samples are interleaved, so this peak covers all channels. Vorbis is lossy, hence
        // the tolerance on it.
        for (float s : clip->data()) peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, 0.5f, 0.06f) << "the tone was made at half scale";
    }
}

TEST_F(AudioCodecTest, DamagedOggFailsOrKeepsWhatDecodes) {
    const Bytes good = ReadFixture("tone_22050_mono.ogg");
    ASSERT_FALSE(good.empty());
    Bytes junk = {'O', 'g', 'g', 'S'};
    // Resizing fills only the new bytes and keeps the OggS mark, so the data is still recognised
    // as Ogg and fails while decoding.
    junk.resize(300, 0x37);
    const Bytes headersCut(good.begin(), good.begin() + 60);
    for (const Bytes& b : {junk, headersCut}) {
        std::string error;
        EXPECT_FALSE(DecodeSound(b.data(), b.size(), "bad", &error));
        EXPECT_FALSE(error.empty());
    }
    // Losing the tail loses audio, not the clip.
    const Bytes tailCut(good.begin(), good.begin() + good.size() * 3 / 4);
    auto clip = DecodeSound(tailCut.data(), tailCut.size(), "cut");
    // Both outcomes are accepted: no clip at all, or one shorter than the full 11025 frames.
    if (clip) {
        EXPECT_LT(clip->samples(), 11025u);
    }
}

TEST_F(AudioCodecTest, UnknownFormatIsRefusedAndLoggedWithoutErrorString) {
    const uint8_t mp3[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    // With no error string to fill, the reason goes to the log together with the clip's name.
    EXPECT_FALSE(DecodeSound(mp3, sizeof mp3, "song"));
    EXPECT_TRUE(Log::Contains("song"));
}

TEST_F(AudioCodecTest, LoadSoundFileNamesTheClipByItsStem) {
    // The process id keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("vp_audio_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Bytes w = EncodeWav16(AudioClip("x", 8000, 1, {0.1f, 0.2f}));
    std::string path = (dir / "AU123.wav").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size()));

    auto clip = LoadSoundFile(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "AU123");
    EXPECT_EQ(clip->samples(), 2u);

    std::string error;
    EXPECT_FALSE(LoadSoundFile((dir / "nothing.wav").string(), &error));
    EXPECT_NE(error.find("nothing.wav"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vp
