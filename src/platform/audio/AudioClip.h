#pragma once
// A decoded sound: interleaved float samples in [-1, 1]. Clips are shared,
// immutable once decoded, and safe to hand to the mixer thread. The one
// exception is a microphone capture clip, which the main thread fills with
// SetData while the capture runs (do not play it before the capture ends).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vp {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Frames, i.e. samples per channel.
    size_t samples() const { return channels_ > 0 ? data_.size() / size_t(channels_) : 0; }
    float length() const { return frequency_ > 0 ? float(samples()) / float(frequency_) : 0.f; }
    const std::vector<float>& data() const { return data_; }
    // Writes interleaved samples starting at frame `offsetFrames`; whatever
    // would fall past the end of the clip is dropped. Returns the frames written.
    size_t SetData(const float* samples, size_t frames, size_t offsetFrames);

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// WAV (PCM 8/16/24/32-bit, float) or OGG Vorbis, chosen by the signature.
// nullptr and a reason in `error` for anything not decodable.
AudioClipPtr DecodeSound(const uint8_t* data, size_t size, const std::string& name,
                         std::string* error = nullptr);
AudioClipPtr LoadSoundFile(const std::string& path, std::string* error = nullptr);

}  // namespace vp
