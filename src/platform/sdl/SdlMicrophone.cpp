// The microphone through SDL2's audio capture. SDL converts to the format
// asked for (mono float at the frequency asked, no allowed changes), so the
// capture clip always has the frequency it reports; SDL resamples for any
// rate, hence the range 0-0. Samples arrive on SDL's audio thread and wait in
// a buffer until the main thread reads them. SDL's audio is asked for the
// capture devices at the first use, not when the driver is made: that start
// can take a tenth of a second, and the app's first frames need none of it.
// Not supported: choosing the capture format, several captures at once.
#include "platform/sdl/SdlMicrophone.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace vp {
namespace {

class SdlMic : public MicDriver {
public:
    SdlMic() = default;
    ~SdlMic() override {
        Close();
        std::lock_guard lock(SdlAudioLock());
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }

    std::vector<std::string> Devices() override {
        std::lock_guard lock(SdlAudioLock());
        Start();
        // Asking the sound server is not free; a second-old list is fine.
        uint64_t now = SDL_GetTicks64();
        if (listed_ && now - listedAt_ < 1000) return list_;
        list_ = List();
        listed_ = true;
        listedAt_ = now;
        return list_;
    }

    std::vector<std::string> List() {
        std::vector<std::string> out;
        if (!subsystem_) return out;
        int n = SDL_GetNumAudioDevices(1);
        for (int i = 0; i < n; ++i) {
            const char* nm = SDL_GetAudioDeviceName(i, 1);
            out.push_back(nm ? nm : "Microphone " + std::to_string(i + 1));
        }
        // The system's default first, when the driver can say which it is.
        char* def = nullptr;
        SDL_AudioSpec spec{};
        if (!out.empty() && SDL_GetDefaultAudioInfo(&def, &spec, 1) == 0 && def) {
            auto it = std::find(out.begin(), out.end(), std::string(def));
            if (it != out.end()) std::rotate(out.begin(), it, it + 1);
            SDL_free(def);
        }
        return out;
    }

    void Caps(const std::string&, int& minFreq, int& maxFreq) override { minFreq = maxFreq = 0; }

    bool Open(const std::string& device, int frequency, int& actual) override {
        Close();
        std::lock_guard lock(SdlAudioLock());
        Start();
        if (!subsystem_) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SdlMic::Callback;
        want.userdata = this;
        auto list = Devices();
        // The first listed is the default: let SDL pick it by itself.
        const char* name = !list.empty() && device == list.front() ? nullptr : device.c_str();
        dev_ = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
        if (dev_ == 0) {
            Log::Warning("Microphone: cannot open " + device + ": " + SDL_GetError());
            return false;
        }
        actual = have.freq;
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }

    void Close() override {
        if (dev_) SDL_CloseAudioDevice(dev_);  // waits for the callback to end
        dev_ = 0;
        std::lock_guard lock(mutex_);
        pending_.clear();
        head_ = 0;
    }

    size_t Read(float* out, size_t maxFrames) override {
        std::lock_guard lock(mutex_);
        size_t n = std::min(maxFrames, pending_.size() - head_);
        std::copy(pending_.begin() + std::ptrdiff_t(head_), pending_.begin() + std::ptrdiff_t(head_ + n), out);
        head_ += n;
        if (head_ == pending_.size()) {
            pending_.clear();
            head_ = 0;
        }
        return n;
    }

private:
    // Once: SDL's audio, and a line saying what capture there is.
    void Start() {
        if (started_) return;
        started_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Microphone: no audio capture (") + SDL_GetError() + ")");
            return;
        }
        subsystem_ = true;
        auto list = Devices();
        if (list.empty()) Log::Warning(std::string("Microphone: no capture device (audio driver ") +
                                       (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none") + ")");
        else Log::Info("Microphone: " + list.front() + " (" + std::to_string(list.size()) + " capture devices)");
    }

    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlMic*>(user);
        auto* f = reinterpret_cast<const float*>(stream);
        std::lock_guard lock(self->mutex_);
        self->pending_.insert(self->pending_.end(), f, f + len / int(sizeof(float)));
    }

    bool started_ = false;
    bool subsystem_ = false;
    bool listed_ = false;
    uint64_t listedAt_ = 0;
    std::vector<std::string> list_;
    SDL_AudioDeviceID dev_ = 0;
    std::mutex mutex_;
    std::vector<float> pending_;
    size_t head_ = 0;
};

}  // namespace

std::unique_ptr<MicDriver> MakeSdlMic() { return std::make_unique<SdlMic>(); }

}  // namespace vp
