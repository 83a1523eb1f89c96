// OGG Vorbis decoding through vorbisfile, reading from a memory buffer via
// ov_open_callbacks. Only the first logical stream's format is used; chained
// streams with a different format are cut at the change.
#include "platform/audio/OggCodec.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/log/Log.h"

namespace vp {
namespace {

constexpr int kMaxChannels = 8;
// One hour of 48 kHz stereo; a stream that claims more is refused before
// anything is allocated.
constexpr int64_t kMaxSamples = int64_t(48000) * 2 * 3600;

// The cursor shared by the three callbacks. It borrows the caller's bytes, and pos never passes
// size, which keeps the subtraction in ReadCb from wrapping.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t ReadCb(void* dst, size_t size, size_t count, void* src) {
    auto* r = static_cast<MemoryReader*>(src);
    if (size == 0 || count == 0) return 0;
    // Counts whole items, as fread does: with 10 bytes left and items of 4, a request for 5 copies
    // 2 items and moves pos by 8. A return of 0 tells vorbisfile the data has ended.
    size_t want = std::min(count, (r->size - r->pos) / size);
    std::memcpy(dst, r->data + r->pos, want * size);
    r->pos += want * size;
    return want;
}

int SeekCb(void* src, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r->pos) : ogg_int64_t(r->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    ogg_int64_t to = base + offset;
    // A position equal to size is allowed, because vorbisfile seeks to the end to learn the
    // length. A refused seek leaves pos where it was.
    if (to < 0 || to > ogg_int64_t(r->size)) return -1;
    r->pos = size_t(to);
    return 0;
}

long TellCb(void* src) { return long(static_cast<MemoryReader*>(src)->pos); }

const char* OvError(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not Vorbis data";
        case OV_EVERSION: return "Vorbis version mismatch";
        case OV_EBADHEADER: return "bad Vorbis header";
        case OV_EFAULT: return "internal decoder fault";
        case OV_EBADLINK: return "damaged stream link";
        case OV_EINVAL: return "invalid stream";
        case OV_HOLE: return "gap in the data";
        default: return "unknown Vorbis error";
    }
}

// The reason goes either to the caller's string or to the log, not both. The result is null, so a
// caller can fail with a single return statement.
AudioClipPtr Fail(std::string* error, const std::string& name, std::string reason) {
    if (error) *error = std::move(reason);
    else Log::Warning("OGG decode failed (" + name + "): " + reason);
    return nullptr;
}

}  // namespace

// Tests only the container's capture pattern; an OGG stream with another codec passes here and is
// refused when vorbisfile opens it.
bool LooksLikeOgg(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

AudioClipPtr DecodeOgg(const uint8_t* data, size_t size, const std::string& name, std::string* error) {
    if (!data || !LooksLikeOgg(data, size)) return Fail(error, name, "not an OGG stream");
    MemoryReader reader{data, size, 0};
    // There is no close callback, since the buffer belongs to the caller.
    ov_callbacks cb{ReadCb, SeekCb, nullptr, TellCb};
    OggVorbis_File vf;
    int rc = ov_open_callbacks(&reader, &vf, nullptr, 0, cb);
    // A failed open leaves nothing to release; the exits after this point must call ov_clear.
    if (rc < 0) return Fail(error, name, std::string("cannot open OGG: ") + OvError(rc));

    vorbis_info* info = ov_info(&vf, 0);
    if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate < 1) {
        ov_clear(&vf);
        return Fail(error, name, "unsupported OGG format");
    }
    // Copied out because info points into vf, and kept as the format that later sections are
    // compared with.
    const int channels = info->channels;
    const int rate = int(info->rate);

    std::vector<float> samples;
    // The total counts frames per channel, so it is multiplied by the channels before the check: 8
    // channels at 48 kHz reach the limit after 15 minutes. A negative total means the length is
    // unknown, and then nothing is reserved.
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) {
        if (total * channels > kMaxSamples) {
            ov_clear(&vf);
            return Fail(error, name, "OGG stream too long");
        }
        samples.reserve(size_t(total) * size_t(channels));
    }
    std::string problem;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a damaged page; decoding resumes after it
        if (n < 0) {
            problem = OvError(int(n));
            break;
        }
        vorbis_info* cur = ov_info(&vf, section);
        if (!cur || cur->channels != channels || cur->rate != rate) break;
        // The limit is checked again on what was really decoded, since the total above may have
        // been unknown.
        if (int64_t(samples.size()) + n * channels > kMaxSamples) {
            problem = "OGG stream too long";
            break;
        }
        // vorbisfile hands out one array per channel, and the clip wants them interleaved. Decoded
        // floats can overshoot full scale, hence the clamp.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) {
                float v = pcm[c][i];
                samples.push_back(std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f);
            }
    }
    ov_clear(&vf);
    if (!problem.empty()) {
        // Audio decoded before a broken page is still worth playing.
        if (samples.empty()) return Fail(error, name, "OGG decode error: " + problem);
        Log::Warning("OGG decode stopped early (" + name + "): " + problem);
    }
    if (samples.empty()) return Fail(error, name, "OGG stream holds no audio");
    return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
}

}  // namespace vp
