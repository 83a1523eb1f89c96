#pragma once
// A playback source attached to an object: the component form of the
// mixer's AudioPlayer. Its sounds stop when the object goes away.
#include <memory>

#include "platform/audio/AudioPlayer.h"
#include "platform/engine/Component.h"

namespace vp {

class AudioSource : public Component {
public:
    AudioSource() : player_(std::make_unique<AudioPlayer>()) {}

    AudioClipPtr clip() const { return player_->clip(); }
    void SetClip(AudioClipPtr c) { player_->SetClip(std::move(c)); }
    bool loop() const { return player_->loop(); }
    void SetLoop(bool l) { player_->SetLoop(l); }
    void SetVolume(float v) { player_->SetVolume(v); }
    void Play() { player_->Play(); }
    void PlayOneShot(AudioClipPtr c) { player_->PlayOneShot(std::move(c)); }
    void Pause() { player_->Pause(); }
    void UnPause() { player_->UnPause(); }
    void Stop() { player_->Stop(); }
    bool isPlaying() const { return player_->IsPlaying(); }
    float time() const { return player_->time(); }

    void OnDestroy() override { player_->Stop(); }

private:
    std::unique_ptr<AudioPlayer> player_;
};

}  // namespace vp
