#pragma once
// The app's single source of music and interface sounds. It honours the
// "Music" and "Sound" switches (read at the moment of use), plays the opening
// jingle, and lets screens pause and resume the music. The first instance
// survives scene changes; later copies destroy themselves.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/net/UrlRequest.h"

class SoundController : public vp::Component {
public:
    static SoundController* Instance() { return instance_.get(); }

    // Clip slots, filled by the scene.
    vp::AudioClipPtr BacgroundMusic, IntroCheer, IntroMusic, CategoryButton, ClassicButton,
        PlayButton, ShutterButton, SlideButton, Blop, Candy_Crush, Tut_Mother, Tut_Brother,
        Tut_Berry, Tut_Nupi;
    // The background tune is long: the scene may hand it over as a load that
    // finishes on a worker thread instead of a decoded clip.
    vp::UrlRequestPtr BacgroundMusicLoad;

    vp::AudioSource* Music = nullptr;
    vp::AudioSource* Sound = nullptr;

    // Slots whose clips decode in the background, started by the first
    // frame's behaviour; each is filled by the first frame that finds its
    // clip decoded (nothing waits for it).
    void FillWhenDecoded(vp::AudioClipPtr* slot, std::string path);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayCheer();
    void ButtonClick();
    void PlayClick();
    void CandyCrush();
    void PlayBlop();
    void CategoryClick();
    void SlideClick();
    void CameraClick();
    void Tutorial_Mother();
    void Tutorial_Brother();
    void Tutorial_Berry();
    void Tutorial_Nupi();

    void PlayBackround(bool _Play);
    void Pause();
    void Resume();
    void PlayAfter();

private:
    void Effect(const vp::AudioClipPtr& clip);
    void StartBackground();
    // Starts decoding the background tune on a worker, once.
    void BeginMusicLoad();
    bool TakeLoadedMusic();

    static inline vp::Ref<SoundController> instance_;
    std::vector<std::pair<vp::AudioClipPtr*, std::string>> lateClips_;
    bool startMusicWhenLoaded_ = false;
    bool lateDecodesStarted_ = false;
    bool firstUpdateDone_ = false;
    bool introWhenDecoded_ = false;  // the intro's tune plays as soon as it is there
    bool musicLoadTried_ = false;
};

// Built-in sound by resource path ("Audio/Blop"), decoded once and shared.
vp::AudioClipPtr LoadBuiltinClip(const std::string& path);
// Decodes the given built-in sounds on parallel threads into the same cache.
void PreloadBuiltinClips(const std::vector<std::string>& paths);
// The same without waiting: the decodes run on while the app goes on.
void PreloadBuiltinClipsInBackground(const std::vector<std::string>& paths);
// The clip when it is already decoded, else null (never decodes).
vp::AudioClipPtr DecodedBuiltinClip(const std::string& path);
