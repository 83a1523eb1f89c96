// SdlAudioDevice: opens the default output with a pull callback. SDL
// converts to whatever the hardware wants (no allowed changes), so the
// mixer always sees its own format.
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA prints a screenful of its own errors to stderr
// while SDL probes it; SDL's error string already says why, in our warning.
// The handler is set in the library SDL loads itself (same soname, loaded
// once), so the build needs no ALSA headers.
// Only where SDL may load ALSA: elsewhere (the browser) there is no such
// library, and a dlopen there aborts the whole module.
void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::string(SDL_GetPlatform()) != "Linux") return;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return;  // no ALSA: nothing to quieten; kept open for SDL
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
}
}  // namespace

std::recursive_mutex& SdlAudioLock() {
    static std::recursive_mutex lock;
    return lock;
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    int frames = len / int(sizeof(float) * AudioMixer::kChannels);
    self->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudioDevice::Open(int frequency, int channels, AudioMixer& mixer) {
    Close();
    return OpenNow(frequency, channels, mixer);
}

bool SdlAudioDevice::OpenNow(int frequency, int channels, AudioMixer& mixer) {
    if (frequency != AudioMixer::kFrequency || channels != AudioMixer::kChannels) {
        Log::Error("SDL audio device: unsupported format " + std::to_string(frequency) + " Hz, " +
                   std::to_string(channels) + " channels");
        return false;
    }
    mixer_ = &mixer;
    std::string why;
    std::lock_guard lock(SdlAudioLock());
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = 1024;  // about 21 ms: short enough for tap feedback
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) why = SDL_GetError();
    }
    if (device_ == 0) {
        Log::Warning("Audio output unavailable (" + why + "); sound is off");
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        fallback_ = std::make_unique<NullAudioDevice>();
        return fallback_->Open(frequency, channels, mixer);
    }
    Log::Info(std::string("Audio output: ") + SDL_GetCurrentAudioDriver());
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::OpenInBackground(int frequency, int channels, AudioMixer& mixer) {
    Close();
    opened_ = false;
    opener_ = std::thread([this, frequency, channels, &mixer] {
        OpenNow(frequency, channels, mixer);
        opened_.store(true, std::memory_order_release);
        // SDL keeps an error text per thread; a thread it did not start
        // frees it only when told.
        SDL_TLSCleanup();
    });
}

void SdlAudioDevice::FinishOpening() {
    if (opener_.joinable()) opener_.join();
}

void SdlAudioDevice::Close() {
    FinishOpening();
    std::lock_guard lock(SdlAudioLock());
    if (device_) {
        // Returns only after a running callback has finished.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    fallback_.reset();
    mixer_ = nullptr;
}

bool SdlAudioDevice::IsOpen() const {
    return !Opening() && (device_ != 0 || (fallback_ && fallback_->IsOpen()));
}

void SdlAudioDevice::Advance(double seconds) {
    if (Opening()) return;
    FinishOpening();
    if (fallback_) fallback_->Advance(seconds);
}

}  // namespace vp
