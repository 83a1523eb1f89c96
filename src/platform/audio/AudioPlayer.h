#pragma once
// A playback source: one held clip (played once or looping, pausable) plus
// any number of overlapping one-shots. Main thread only; the voices it
// starts live in the mixer, and destroying the player stops them.
//
// IsPlaying() is true while the held clip OR any one-shot is sounding, and
// false while they are paused: a source that is only sounding a one-shot
// effect is playing, a paused tune is not.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace vp {

class AudioPlayer {
public:
    explicit AudioPlayer(AudioMixer& mixer = AudioMixer::Instance());
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // A different clip stops the held one if it is sounding; one-shots go on.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& clip() const { return clip_; }
    // Also applies to the held clip while it plays.
    void SetLoop(bool loop);
    bool loop() const { return loop_; }
    // 0..1, applied to every voice of this source, sounding or later.
    void SetVolume(float volume);
    float volume() const { return volume_; }

    // Restarts the held clip from its beginning (nothing without a clip) and
    // lets paused one-shots go on.
    void Play();
    // Plays `clip` once beside whatever this source already sounds.
    void PlayOneShot(AudioClipPtr clip);
    // Holds every voice of this source where it is.
    void Pause();
    // Continues from where Pause held; nothing after Stop, after the clip
    // ended, or before any Play.
    void UnPause();
    // Ends the held clip and every one-shot.
    void Stop();

    bool IsPlaying() const;
    bool IsPaused() const;  // the held clip is paused
    // Seconds into the held clip; 0 when it is not playing or paused.
    float time() const;
    uint64_t sourceId() const { return source_; }

private:
    void Prune();

    AudioMixer& mixer_;
    uint64_t source_;
    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1.f;
    uint64_t main_ = 0;
    std::vector<uint64_t> oneShots_;
};

}  // namespace vp
