// RIFF/WAVE reader and 16-bit PCM writer. The reader walks the chunk list
// with bounds checks on every step, so a damaged file ends in an error text,
// never in a read past the buffer.
#include "platform/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/Log.h"

namespace vp {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxRate = 768000;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would overflow
// when shifted by 24.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void Set16(uint8_t* p, uint16_t x) {
    p[0] = uint8_t(x);
    p[1] = uint8_t(x >> 8);
}
void Set32(uint8_t* p, uint32_t x) {
    Set16(p, uint16_t(x));
    Set16(p + 2, uint16_t(x >> 16));
}

// The reason goes to the caller's string if there is one, otherwise to the log, and the null
// result lets callers return this call directly.
AudioClipPtr Fail(std::string* error, const std::string& name, std::string reason) {
    if (error) *error = std::move(reason);
    else Log::Warning("WAV decode failed (" + name + "): " + reason);
    return nullptr;
}

// Expects a format and bit depth that DecodeWav has already accepted: a float that is not 32-bit
// is read as 64-bit, and the PCM default is 32-bit. The caller must have bits / 8 bytes available
// at p.
float Sample(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return float(d);
    }
    switch (bits) {
        case 8: return (float(p[0]) - 128.f) / 128.f;  // 8-bit WAV is unsigned
        // Dividing by 32768 maps -32768 to exactly -1, while 32767 ends just below 1.
        case 16: return float(int16_t(U16(p))) / 32768.f;
        case 24: {
            // The three bytes are placed in the top of the word and shifted back down, which
            // spreads the sign: FF FF FF becomes FFFFFF00 and then -1.
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return float(v) / 8388608.f;
        }
        default: return float(double(int32_t(U32(p))) / 2147483648.0);
    }
}

}  // namespace

// Twelve bytes hold the RIFF tag, the length and the WAVE tag. The length in the middle is not
// looked at.
bool LooksLikeWav(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

AudioClipPtr DecodeWav(const uint8_t* data, size_t size, const std::string& name, std::string* error) {
    if (!data || !LooksLikeWav(data, size)) return Fail(error, name, "not a RIFF/WAVE file");

    // These point into the caller's buffer. Nothing is interpreted until the walk has finished, so
    // the fmt and data chunks may come in either order.
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* pcm = nullptr;
    uint32_t pcmSize = 0;
    // The RIFF length field is often wrong in the wild (streams write 0 or
    // leave it stale), so the chunk walk is bounded by the real buffer.
    size_t pos = 12;
    // A chunk header takes 8 bytes; fewer left over at the end are ignored. The condition also
    // keeps body within size, so the subtraction below cannot wrap.
    while (pos + 8 <= size) {
        const uint8_t* id = data + pos;
        uint32_t len = U32(data + pos + 4);
        size_t body = pos + 8;
        // Comparing with the remaining bytes avoids adding an untested length to an offset.
        if (len > size - body) {
            if (std::memcmp(id, "data", 4) == 0)
                return Fail(error, name, "truncated: data chunk says " + std::to_string(len) +
                                             " bytes, " + std::to_string(size - body) + " present");
            if (std::memcmp(id, "fmt ", 4) == 0) return Fail(error, name, "truncated fmt chunk");
            break;  // a damaged trailing chunk after the audio is harmless
        }
        // The first chunk of each kind wins; later ones are skipped like unknown chunks.
        if (std::memcmp(id, "fmt ", 4) == 0 && !fmt) {
            fmt = data + body;
            fmtSize = len;
        } else if (std::memcmp(id, "data", 4) == 0 && !pcm) {
            pcm = data + body;
            pcmSize = len;
        }
        // A chunk of 5 bytes whose body starts at 20 puts the next header at 26. A missing pad
        // byte at the end of the file may carry pos one past size, which simply ends the loop.
        pos = body + len + (len & 1);  // chunks are padded to even lengths
    }
    if (!fmt) return Fail(error, name, "no fmt chunk");
    if (!pcm) return Fail(error, name, "no data chunk");
    if (fmtSize < 16) return Fail(error, name, "fmt chunk too short (" + std::to_string(fmtSize) + " bytes)");

    uint16_t format = U16(fmt);
    int channels = U16(fmt + 2);
    uint32_t rate = U32(fmt + 4);
    uint16_t blockAlign = U16(fmt + 12);
    int bits = U16(fmt + 14);
    // The extension size at offset 16 must cover 22 bytes, which with the 18 before them makes the
    // 40 required here.
    if (format == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (fmtSize < 40 || U16(fmt + 16) < 22) return Fail(error, name, "extensible fmt chunk too short");
        format = U16(fmt + 24);
        int validBits = U16(fmt + 18);
        // The valid bits are only checked, not used for scaling: 20 valid bits in a 24-bit
        // container are decoded as 24-bit samples.
        if (validBits > bits) return Fail(error, name, "valid bits exceed container bits");
    }
    if (format != kFormatPcm && format != kFormatFloat)
        return Fail(error, name, "unsupported WAV encoding " + std::to_string(format) + " (only PCM and float)");
    if (channels < 1 || channels > kMaxChannels)
        return Fail(error, name, "unsupported channel count " + std::to_string(channels));
    if (rate < 1 || rate > kMaxRate) return Fail(error, name, "unsupported sample rate " + std::to_string(rate));
    bool bitsOk = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                       : (bits == 32 || bits == 64);
    if (!bitsOk) return Fail(error, name, "unsupported bits per sample " + std::to_string(bits));
    const int bytes = bits / 8;
    // With the channels and bits already checked, a match here also means blockAlign is not zero,
    // which the division below relies on.
    if (blockAlign != channels * bytes)
        return Fail(error, name, "block align " + std::to_string(blockAlign) + " does not match " +
                                     std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");

    // A ragged last frame (a writer that stopped mid-frame) is dropped.
    size_t frames = pcmSize / blockAlign;
    // For 16-bit stereo, 10 bytes of data give 2 frames and 4 samples; the last 2 bytes are never
    // read.
    std::vector<float> samples(frames * size_t(channels));
    const uint8_t* p = pcm;
    for (float& s : samples) {
        float v = Sample(p, format, bits);
        // Float files may hold values beyond full scale, infinities or NaN; PCM samples are
        // already in range.
        s = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        p += bytes;
    }
    return std::make_shared<AudioClip>(name, int(rate), channels, std::move(samples));
}

std::vector<uint8_t> EncodeWav16(const AudioClip& clip) {
    // A clip without channels is described as mono, which keeps the block align above zero.
    const uint32_t channels = uint32_t(std::max(clip.channels(), 1));
    const uint32_t rate = uint32_t(std::max(clip.frequency(), 0));
    const std::vector<float>& data = clip.data();
    const uint32_t dataBytes = uint32_t(data.size() * 2);

    std::vector<uint8_t> out(44 + size_t(dataBytes));
    uint8_t* h = out.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF length leaves out its own tag and length field: 44 - 8 = 36 header bytes, plus the
    // data.
    Set32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Set32(h + 16, 16);
    Set16(h + 20, kFormatPcm);
    Set16(h + 22, uint16_t(channels));
    Set32(h + 24, rate);
    // Bytes per second: 48 kHz stereo gives 192000.
    Set32(h + 28, rate * channels * 2);
    Set16(h + 32, uint16_t(channels * 2));
    Set16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Set32(h + 40, dataBytes);
    uint8_t* p = h + 44;
    for (float v : data) {
        float c = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        // Going through a signed 16-bit value keeps the two's complement bits: -1.0 becomes
        // -32767, stored as the bytes 01 80.
        Set16(p, uint16_t(int16_t(c * 32767.0f)));
        p += 2;
    }
    return out;
}

}  // namespace vp
