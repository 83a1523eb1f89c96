#pragma once
// The audio output of headless runs (and the fallback when no sound card
// opens): no thread and no hardware. Advance(seconds) pulls exactly that much
// audio from the mixer, fractions of a frame carried over, so playback
// moves with app time and every run is the same. The pulled audio is
// dropped, or kept when capture is on, for tests to measure.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace vp {

class NullAudioDevice final : public AudioDevice {
public:
    bool Open(int frequency, int channels, AudioMixer& mixer) override;
    void Close() override;
    bool IsOpen() const override { return mixer_ != nullptr; }
    void Advance(double seconds) override;
    const char* name() const override { return "null"; }

    void SetCapture(bool on) { capture_ = on; }
    // Interleaved stereo of every frame pulled since capture was turned on
    // or last cleared.
    const std::vector<float>& captured() const { return captured_; }
    size_t capturedFrames() const { return captured_.size() / 2; }
    void ClearCapture() { captured_.clear(); }
    // Largest absolute sample, and RMS over both channels, of captured
    // frames [first, first + count); count is cut at the end of the capture.
    float Peak(size_t first = 0, size_t count = SIZE_MAX) const;
    float Rms(size_t first = 0, size_t count = SIZE_MAX) const;

    uint64_t framesPulled() const { return pulled_; }

private:
    AudioMixer* mixer_ = nullptr;
    int frequency_ = 0;
    double owed_ = 0;  // frames due but not yet pulled (always < 1 after Advance)
    uint64_t pulled_ = 0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::vector<float> buffer_;
};

}  // namespace vp
