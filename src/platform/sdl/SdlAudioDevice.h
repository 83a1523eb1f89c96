#pragma once
// Sound output through SDL2: an SDL audio device at 48 kHz stereo float
// whose callback thread pulls the mixer. When no device opens (no sound
// card, no audio server, SDL_AUDIODRIVER pointing nowhere) it logs a
// warning and runs on a NullAudioDevice instead, so the app works silently
// and playback still follows app time through Advance. It can also open on
// a thread of its own (SDL's audio start asks a sound server and probes
// devices: up to a tenth of a second), so that a window's first frame does
// not wait for it; sounds started meanwhile wait at their start.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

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
    // Open on a thread; until it is done, IsOpen is false and Advance does
    // nothing (the mixer is not pulled, so nothing is skipped).
    void OpenInBackground(int frequency, int channels, AudioMixer& mixer);
    // Waits for an open begun in the background, if any.
    void FinishOpening();
    void Close() override;
    bool IsOpen() const override;
    void Advance(double seconds) override;
    const char* name() const override { return Opening() || !fallback_ ? "sdl" : "null"; }

    bool usingFallback() const { return fallback_ != nullptr; }

private:
    static void Callback(void* user, uint8_t* stream, int len);
    bool OpenNow(int frequency, int channels, AudioMixer& mixer);
    bool Opening() const { return opener_.joinable() && !opened_.load(std::memory_order_acquire); }

    std::thread opener_;
    std::atomic<bool> opened_{false};

    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool subsystem_ = false;
    AudioMixer* mixer_ = nullptr;
    std::unique_ptr<NullAudioDevice> fallback_;
};

// SDL's audio subsystem is started, stopped and its devices opened under
// this lock: the output may open on its own thread while the microphone
// starts on the main one.
std::recursive_mutex& SdlAudioLock();

}  // namespace vp
