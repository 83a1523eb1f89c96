/*
 * Runs the default microphone for one capture at a time and turns a finished capture into a clip
 * record. Start first fits the sampling rate to the device's range, and StartRec opens the capture
 * with that rate. Update then adds up the length until StopRec or CancelRec ends it. The recording
 * flag is what a caller reads after StartRec to learn whether the device really started.
 */
#include "recorder/AudioController.h"

#include "core/Ids.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"

namespace {
// "" is the platform's default microphone.
const std::string kDefault;
}  // namespace

// Fills only an empty reference, so the first controller keeps the place. Start calls it again in
// case the reference is empty by then.
void AudioController::TakeInstance() {
    if (!instance_) instance_ = vp::MakeRef(this);
}

void AudioController::Awake() { TakeInstance(); }

bool AudioController::HasMicrophone() { return !vp::Microphone::devices().empty(); }

void AudioController::Start() {
    TakeInstance();
    if (!HasMicrophone()) {
        vp::Log::Warning("Microphone not connected!");
        return;
    }
    vp::Microphone::GetDeviceCaps(kDefault, minFreq, maxFreq);
    // 44100 Hz when the device takes it, else the nearest end of its range
    // (0 and 0 accept anything); the clip reports what the capture runs at.
    int fitted = vp::FitFrequency(useFreq, minFreq, maxFreq);
    if (fitted != useFreq) {
        useFreq = fitted;
        vp::Log::Warning("Microphones Frequency Changed to " + std::to_string(useFreq) + " !");
    }
}

void AudioController::Update() {
    if (recording) audioLenght += vp::Time::deltaTime();
}

void AudioController::StartRec() {
    if (!HasMicrophone()) return;
    if (vp::Microphone::IsRecording(kDefault)) {
        vp::Log::Warning("Microphone is Already Recording !");
        return;
    }
    recordedAudio = vp::Microphone::Start(kDefault, false, kCaptureSeconds, useFreq);
    // A device that would not start leaves nothing running to track.
    recording = recordedAudio != nullptr;
    audioLenght = 0;
}

AudioInfoPtr AudioController::StopRec(vp::Vec2 touchPos) {
    if (!HasMicrophone()) {
        vp::Log::Warning("No Device Found !!!");
        recording = false;
        audioLenght = 0;
        return nullptr;
    }
    // A capture that has already ended gives no record, even though recordedAudio may still hold
    // its clip.
    if (!vp::Microphone::IsRecording(kDefault)) {
        vp::Log::Warning("Microphone isn't Recording !");
        recording = false;
        audioLenght = 0;
        return nullptr;
    }
    vp::Microphone::End(kDefault);
    fileID = NewAudioId();
    auto info = std::make_shared<AudioInfo>(recordedAudio);
    info->AudioID = fileID;
    // Stored as given. PhotoController passes screen pixels here and replaces them with a canvas
    // point when the highlight is placed.
    info->AudioPosition = {touchPos.x, touchPos.y};
    info->AudioLenght = audioLenght;
    recording = false;
    audioLenght = 0;
    return info;
}

void AudioController::CancelRec() {
    if (!HasMicrophone()) return;
    // Cleared before the platform is asked, so a cancel with no capture running still resets the
    // state.
    recording = false;
    audioLenght = 0;
    if (vp::Microphone::IsRecording(kDefault)) {
        vp::Microphone::End(kDefault);
        return;
    }
    vp::Log::Warning("Microphone isn't Recording !");
}
