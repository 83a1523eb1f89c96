// NullAudioDevice: pulls the mixer in fixed chunks when app time advances.
#include "platform/null/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
// Frames per Mix call at most; buffer_ is sized for exactly this many.
constexpr int kChunk = 1024;
}

// Only the mixer's own format is accepted, as nothing here converts samples. The mixer is not
// owned and must live until Close.
bool NullAudioDevice::Open(int frequency, int channels, AudioMixer& mixer) {
    if (frequency != AudioMixer::kFrequency || channels != AudioMixer::kChannels) {
        Log::Error("Null audio device: unsupported format " + std::to_string(frequency) + " Hz, " +
                   std::to_string(channels) + " channels");
        return false;
    }
    mixer_ = &mixer;
    frequency_ = frequency;
    owed_ = 0;
    buffer_.assign(size_t(kChunk) * AudioMixer::kChannels, 0.f);
    return true;
}

void NullAudioDevice::Close() { mixer_ = nullptr; }

void NullAudioDevice::Advance(double seconds) {
    // Written as a negation so that NaN is turned away too, along with zero and negative steps.
    if (!mixer_ || !(seconds > 0)) return;
    owed_ += seconds * frequency_;
    // The tiny slack keeps 60 steps of 1/60 s at exactly 48000 frames
    // despite rounding in the sum.
    auto frames = int64_t(std::floor(owed_ + 1e-6));
    // With the slack, 799.9999999 frames owed counts as 800 and leaves a tiny negative rest, which
    // is cut to 0.
    owed_ = std::max(0.0, owed_ - double(frames));
    while (frames > 0) {
        // 2500 frames go out as 1024, 1024 and 452.
        int n = int(std::min<int64_t>(frames, kChunk));
        mixer_->Mix(buffer_.data(), n);
        if (capture_) captured_.insert(captured_.end(), buffer_.begin(), buffer_.begin() + n * AudioMixer::kChannels);
        pulled_ += uint64_t(n);
        frames -= n;
    }
}

float NullAudioDevice::Peak(size_t first, size_t count) const {
    size_t total = capturedFrames();
    if (first >= total) return 0.f;
    // Subtracting first keeps the default count of SIZE_MAX from overflowing the sum.
    size_t last = first + std::min(count, total - first);
    float peak = 0.f;
    for (size_t i = first * 2; i < last * 2; ++i) peak = std::max(peak, std::fabs(captured_[i]));
    return peak;
}

float NullAudioDevice::Rms(size_t first, size_t count) const {
    size_t total = capturedFrames();
    if (first >= total) return 0.f;
    size_t last = first + std::min(count, total - first);
    double sum = 0;
    // Two samples per frame, and summed in double so that long captures keep their precision.
    for (size_t i = first * 2; i < last * 2; ++i) sum += double(captured_[i]) * captured_[i];
    return float(std::sqrt(sum / double((last - first) * 2)));
}

}  // namespace vp
