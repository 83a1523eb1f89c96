#pragma once
// The software mixer. Voices (a clip playing from some position, once or
// looping) are summed into 48 kHz interleaved stereo float, resampled
// linearly and spread from mono to both sides.
//
// One mixer serves the whole process: AudioMixer::Instance(), which the
// app's device opens on and AudioPlayer uses by default. Tests build their
// own mixer and pass it to their players and device, so they never share
// state. Every method is thread-safe: Mix runs on the device's thread while
// the main thread starts and stops voices.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vp {

// One started clip, for tests and the debug dump.
struct AudioPlayRecord {
    std::string clip;
    uint64_t source = 0;
    bool loop = false;
};

struct VoiceStatus {
    bool active = false;   // false once it ended or was stopped
    bool paused = false;
    double position = 0;   // seconds into the clip
};

class AudioMixer {
public:
    static constexpr int kFrequency = 48000;
    static constexpr int kChannels = 2;
    // Oldest entries are dropped beyond this, so a long run stays bounded.
    static constexpr size_t kHistoryLimit = 4096;

    static AudioMixer& Instance();

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Writes frames * kChannels samples, every voice summed, times the
    // master volume, clamped to [-1, 1]. Advances every unpaused voice.
    void Mix(float* out, int frames);

    // A fresh id for a playback source; voices are grouped by it.
    uint64_t NewSourceId();
    // Starts `clip` from its beginning; returns the voice id (0 for a null
    // clip, which plays nothing and is not recorded).
    uint64_t Start(uint64_t source, const AudioClipPtr& clip, bool loop, float volume);
    void Stop(uint64_t voice);
    void StopSource(uint64_t source);
    void SetPaused(uint64_t voice, bool paused);
    void SetLoop(uint64_t voice, bool loop);
    void SetVolume(uint64_t voice, float volume);
    VoiceStatus Status(uint64_t voice) const;
    size_t ActiveVoices() const;

    void SetMasterVolume(float volume);  // clamped to [0, 1]
    float masterVolume() const;

    std::vector<AudioPlayRecord> History() const;
    void ClearHistory();

private:
    struct Voice {
        uint64_t id;
        uint64_t source;
        AudioClipPtr clip;
        double pos;  // in clip frames
        double step;  // clip frames per output frame
        float volume;
        bool loop;
        bool paused;
        bool done;
    };

    static void MixVoice(Voice& v, float* out, int frames);
    Voice* Find(uint64_t voice);
    const Voice* Find(uint64_t voice) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::deque<AudioPlayRecord> history_;
    uint64_t nextVoice_ = 1;
    uint64_t nextSource_ = 1;
    float master_ = 1.f;
};

}  // namespace vp
