// Voice bookkeeping and the mixing loop. The lock is held for the whole mix
// of one buffer; main-thread calls only flip fields, so they never wait long.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace vp {

AudioMixer& AudioMixer::Instance() {
    static AudioMixer mixer;
    return mixer;
}

// Adds one voice to `out`, resampling by linear interpolation between neighbouring frames. `pos`
// is a fractional frame index that carries over to the next buffer. Mix calls this with the lock
// held.
void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const float* s = clip.data().data();
    const size_t n = clip.samples();
    const size_t ch = size_t(clip.channels());
    // An empty clip can't advance, so it is finished at once, even when looping; this also keeps
    // fmod from dividing by zero.
    if (n == 0 || ch == 0) {
        v.done = true;
        return;
    }
    const double end = double(n);
    for (int f = 0; f < frames; ++f) {
        if (v.pos >= end) {
            if (!v.loop) {
                v.done = true;
                return;
            }
            // Keeps the fraction so that the loop stays in step: position 100.5 in a 100-frame
            // clip becomes 0.5, not 0.
            v.pos = std::fmod(v.pos, end);
        }
        size_t i = size_t(v.pos);
        float t = float(v.pos - double(i));
        // Past the last frame a loop interpolates towards its first frame, a
        // single play holds its last one.
        size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
        const float* a = s + i * ch;
        const float* b = s + j * ch;
        float l = a[0] + (b[0] - a[0]) * t;
        // Mono goes to both sides; channels past the second are not read.
        float r = ch > 1 ? a[1] + (b[1] - a[1]) * t : l;
        out[2 * f] += l * v.volume;
        out[2 * f + 1] += r * v.volume;
        v.pos += v.step;
    }
    // Ending exactly at a buffer boundary counts as ended now, not one
    // buffer later.
    if (!v.loop && v.pos >= end) v.done = true;
}

void AudioMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    // Voices add to the buffer, so it has to start silent.
    std::fill(out, out + size_t(frames) * kChannels, 0.f);
    float master;
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_)
            if (!v.paused && !v.done) MixVoice(v, out, frames);
        // Finished voices are removed only after the loop, so the list doesn't change while it is
        // being walked.
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }),
                      voices_.end());
        master = master_;
    }
    // Runs on the caller's buffer with a copy of the master volume, so it needs no lock. Clamping
    // follows the sum: two voices at 0.8 with a master of 0.5 give 0.8 unclipped, while a master
    // of 1 cuts 1.6 to 1.
    for (size_t i = 0, e = size_t(frames) * kChannels; i < e; ++i)
        out[i] = std::clamp(out[i] * master, -1.f, 1.f);
}

uint64_t AudioMixer::NewSourceId() {
    std::lock_guard lock(mutex_);
    return nextSource_++;
}

// Adds a voice without touching others of the same source, so sounds may overlap. A null clip
// gives 0 and leaves no history entry.
uint64_t AudioMixer::Start(uint64_t source, const AudioClipPtr& clip, bool loop, float volume) {
    if (!clip) return 0;
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = nextVoice_++;
    v.source = source;
    v.clip = clip;
    v.pos = 0;
    // Clip frames per output frame: a 44100 Hz clip moves 0.91875 at a time at 48000 Hz. An
    // unknown rate plays frame for frame.
    v.step = clip->frequency() > 0 ? double(clip->frequency()) / kFrequency : 1.0;
    v.volume = std::max(volume, 0.f);
    v.loop = loop;
    v.paused = false;
    v.done = false;
    voices_.push_back(std::move(v));
    history_.push_back({clip->name(), source, loop});
    while (history_.size() > kHistoryLimit) history_.pop_front();
    return voices_.back().id;
}

// The caller must hold the lock, and may use the pointer only while holding it, since mixing or
// stopping can remove the voice. Finished voices count as not found, so the setters below quietly
// ignore them.
AudioMixer::Voice* AudioMixer::Find(uint64_t voice) {
    for (Voice& v : voices_)
        if (v.id == voice && !v.done) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(uint64_t voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice && !v.done) return &v;
    return nullptr;
}

void AudioMixer::Stop(uint64_t voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void AudioMixer::StopSource(uint64_t source) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }),
                  voices_.end());
}

// A paused voice is skipped by Mix and keeps its position, so it resumes where it stopped.
void AudioMixer::SetPaused(uint64_t voice, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->paused = paused;
}

void AudioMixer::SetLoop(uint64_t voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->loop = loop;
}

// Negative volumes become 0; there is no upper limit here, only the clamp at the end of Mix.
void AudioMixer::SetVolume(uint64_t voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->volume = std::max(volume, 0.f);
}

VoiceStatus AudioMixer::Status(uint64_t voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    if (!v) return {};
    // The position counts clip frames, so it is divided by the clip's own rate: frame 22050 at
    // 44100 Hz is 0.5 s. The fallback matches the step of 1 chosen in Start.
    double rate = v->clip->frequency() > 0 ? double(v->clip->frequency()) : double(kFrequency);
    return {true, v->paused, v->pos / rate};
}

// Paused voices are counted too.
size_t AudioMixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.f, 1.f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

// Returns a copy, oldest first, so the caller can read it without the lock.
std::vector<AudioPlayRecord> AudioMixer::History() const {
    std::lock_guard lock(mutex_);
    return {history_.begin(), history_.end()};
}

void AudioMixer::ClearHistory() {
    std::lock_guard lock(mutex_);
    history_.clear();
}

}  // namespace vp
