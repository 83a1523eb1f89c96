// AudioClip storage and the format dispatch of DecodeSound / LoadSoundFile.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/OggCodec.h"
#include "platform/audio/WavCodec.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {

// With 2 channels, 7 samples are cut to 6, which makes 3 frames. With no channels the data is left
// alone and samples() reports 0.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), data_(std::move(samples)) {
    // Keep data a whole number of frames so every reader may index by frame.
    if (channels_ > 0) data_.resize(data_.size() - data_.size() % size_t(channels_));
}

size_t AudioClip::SetData(const float* samples, size_t frames, size_t offsetFrames) {
    size_t total = this->samples();
    // The offset is checked before the subtraction below, which would wrap round for an offset
    // past the end.
    if (!samples || channels_ <= 0 || offsetFrames >= total) return 0;
    // Writing 30 frames at offset 80 of a 100-frame clip copies 20; the clip never grows.
    size_t n = std::min(frames, total - offsetFrames);
    std::copy(samples, samples + n * size_t(channels_), data_.begin() + std::ptrdiff_t(offsetFrames * size_t(channels_)));
    return n;
}

// A failure is reported once: into `error` if the caller gave one, otherwise to the log.
AudioClipPtr DecodeSound(const uint8_t* data, size_t size, const std::string& name, std::string* error) {
    if (data && LooksLikeWav(data, size)) return DecodeWav(data, size, name, error);
    if (data && LooksLikeOgg(data, size)) return DecodeOgg(data, size, name, error);
    std::string reason = size == 0 ? "no sound data" : "unknown sound format (neither WAV nor OGG)";
    if (error) *error = reason;
    else Log::Warning("Sound decode failed (" + name + "): " + reason);
    return nullptr;
}

AudioClipPtr LoadSoundFile(const std::string& path, std::string* error) {
    // Clips are named by their file stem, as assets and clip ids are.
    std::string name = std::filesystem::path(path).stem().string();
    auto bytes = ReadWholeFile(path);
    // Passing `why` keeps DecodeSound from logging by itself, so its reason comes out once, here,
    // with the path in front.
    std::string why;
    AudioClipPtr clip;
    if (!bytes) why = "cannot read file";
    else clip = DecodeSound(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), name, &why);
    if (clip) return clip;
    if (error) *error = path + ": " + why;
    else Log::Warning("Sound load failed: " + path + ": " + why);
    return nullptr;
}

}  // namespace vp
