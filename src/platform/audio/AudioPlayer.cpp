// AudioPlayer: keeps the ids of its voices and forwards to the mixer.
#include "platform/audio/AudioPlayer.h"

#include <algorithm>

namespace vp {

// The mixer is held by reference and called again in the destructor, so it must outlive the
// player. The source id taken here tags every voice started below.
AudioPlayer::AudioPlayer(AudioMixer& mixer) : mixer_(mixer), source_(mixer.NewSourceId()) {}

AudioPlayer::~AudioPlayer() { mixer_.StopSource(source_); }

// Forgets one-shots that have ended, so the list stays as short as the
// number of effects actually sounding.
void AudioPlayer::Prune() {
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](uint64_t v) { return !mixer_.Status(v).active; }),
                    oneShots_.end());
}

void AudioPlayer::SetClip(AudioClipPtr clip) {
    // Pointers are compared, so setting the held clip again lets it go on sounding. A new clip
    // stays silent until Play.
    if (clip == clip_) return;
    if (main_) mixer_.Stop(main_);
    main_ = 0;
    clip_ = std::move(clip);
}

void AudioPlayer::SetLoop(bool loop) {
    loop_ = loop;
    if (main_) mixer_.SetLoop(main_, loop);
}

void AudioPlayer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (main_) mixer_.SetVolume(main_, volume_);
    for (uint64_t v : oneShots_) mixer_.SetVolume(v, volume_);
}

void AudioPlayer::Play() {
    if (main_) mixer_.Stop(main_);
    // Start returns 0 when there is no clip, and 0 in main_ means no held voice throughout this
    // class, which is what the guards before the mixer calls test.
    main_ = mixer_.Start(source_, clip_, loop_, volume_);
    Prune();
    for (uint64_t v : oneShots_) mixer_.SetPaused(v, false);
}

void AudioPlayer::PlayOneShot(AudioClipPtr clip) {
    Prune();
    // A null clip gives id 0, which is not kept. Later volume changes and pauses reach a one-shot
    // only through its stored id.
    if (uint64_t v = mixer_.Start(source_, clip, false, volume_)) oneShots_.push_back(v);
}

void AudioPlayer::Pause() {
    if (main_) mixer_.SetPaused(main_, true);
    for (uint64_t v : oneShots_) mixer_.SetPaused(v, true);
}

void AudioPlayer::UnPause() {
    if (main_) mixer_.SetPaused(main_, false);
    for (uint64_t v : oneShots_) mixer_.SetPaused(v, false);
}

void AudioPlayer::Stop() {
    mixer_.StopSource(source_);
    main_ = 0;
    oneShots_.clear();
}

bool AudioPlayer::IsPlaying() const {
    // A paused voice still counts as active in the mixer, so both flags have to be tested.
    auto sounding = [&](uint64_t v) {
        VoiceStatus s = mixer_.Status(v);
        return s.active && !s.paused;
    };
    if (main_ && sounding(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), sounding);
}

bool AudioPlayer::IsPaused() const {
    if (!main_) return false;
    VoiceStatus s = mixer_.Status(main_);
    return s.active && s.paused;
}

float AudioPlayer::time() const {
    if (!main_) return 0.f;
    return float(mixer_.Status(main_).position);
}

}  // namespace vp
