#pragma once
// The recorder's microphone: one capture at a time into the platform's
// 30-second, non-looping capture clip, started by a press on the photo and
// ended by its release (a clip record) or by a cancel (nothing). It keeps the
// running length of the capture in progress, counted in frame times.
#include <string>

#include "core/AudioInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/math/Math.h"

class AudioController : public vp::Component {
public:
    static AudioController* Instance() { return instance_.get(); }

    int useFreq = 44100;
    int minFreq = 0, maxFreq = 0;
    vp::AudioClipPtr recordedAudio;
    bool recording = false;
    float audioLenght = 0;
    std::string fileID;

    static constexpr int kCaptureSeconds = 30;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartRec();
    // The finished clip's record, or null (with a warning) when there is no
    // microphone or no capture running.
    AudioInfoPtr StopRec(vp::Vec2 touchPos);
    void CancelRec();

    // True when the platform lists a microphone.
    static bool HasMicrophone();

private:
    void TakeInstance();
    static inline vp::Ref<AudioController> instance_;
};
