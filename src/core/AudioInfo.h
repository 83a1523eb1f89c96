#pragma once
// One voice clip of a photo: its id (the base name of its sound file), how
// long it plays and where on the canvas it is pinned. The decoded sound rides
// along while a screen has it loaded but is never written anywhere.
#include <memory>
#include <string>

#include "core/Vector2.h"
#include "platform/audio/AudioClip.h"

class AudioInfo {
public:
    std::string AudioID;
    float AudioLenght = 0.f;  // seconds
    Vector2 AudioPosition;    // canvas units from the canvas centre, y up
    std::shared_ptr<const vp::AudioClip> audioClip;

    AudioInfo() = default;
    // A built-in clip: plays 1.5 s.
    AudioInfo(std::string audioID, Vector2 audioPosition);
    // A record holding only a freshly recorded or loaded sound.
    explicit AudioInfo(std::shared_ptr<const vp::AudioClip> clip);

    void SetAudio(std::shared_ptr<const vp::AudioClip> clip) { audioClip = std::move(clip); }
    const std::shared_ptr<const vp::AudioClip>& GetAudio() const { return audioClip; }

    // The clip object of the library text; the sound is left out.
    std::string ToJson() const;
    void AppendJson(std::string& out) const;
};

using AudioInfoPtr = std::shared_ptr<AudioInfo>;
