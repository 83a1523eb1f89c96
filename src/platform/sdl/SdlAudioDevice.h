#pragma once
// Sound output through SDL2: an SDL audio device at 48 kHz stereo float
// whose callback thread pulls the mixer. When no device opens (no sound
// card, no audio server, SDL_AUDIODRIVER pointing nowhere) it logs a
// warning and runs on a NullAudioDevice instead, so the app works silently
// and playback still follows app time through Advance.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/null/NullAudioDevice.h"

namespace vp {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override { Close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // True with real output or with the silent fallback; false only for a
    // format other than the mixer's.
    bool Open(int frequency, int channels, AudioMixer& mixer) override;
    void Close() override;
    bool IsOpen() const override;
    void Advance(double seconds) override;
    const char* name() const override { return fallback_ ? "null" : "sdl"; }

    bool usingFallback() const { return fallback_ != nullptr; }

private:
    static void Callback(void* user, uint8_t* stream, int len);

    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool subsystem_ = false;
    AudioMixer* mixer_ = nullptr;
    std::unique_ptr<NullAudioDevice> fallback_;
};

}  // namespace vp
