#pragma once
// Small handlers that many screens attach to their buttons: analytics-only
// buttons, a short double-tap guard, the click sound when a finger reaches a
// button, and the tutorial's voice and animation buttons. A control carries
// one next to its real action; the handler adds the event, sound or guard.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vp {
class Animator;
class Button;
}

class ButtonCode : public vp::Component {
public:
    bool ActiveSound = true;
    bool PlayButton = false;  // a play button gets its own click sound

    static constexpr float ReEnableDelay = 0.2f;

    // The main menu's tutorial animator and food mascot, registered by the
    // screen that owns them (the kit sits below the screens).
    struct MenuParts {
        vp::Ref<vp::Animator> Tutorial;
        vp::Ref<vp::GameObject> FoodNupi;
    };
    static inline MenuParts Menu;
    // Whether the recorder's picture came from the camera; the photo sources
    // register it.
    static inline std::function<bool()> PictureFromCamera;

    void Awake() override;
    // A re-enable that was due while the button was hidden runs when it shows.
    void OnEnable() override;

    void DonePanelAddNewButton();
    void DonePanelPlayButton();
    // The recorder's cancel: which event depends on the picker's isFromCamera.
    void CancelRecordButton();
    void HomeRecordButton();
    void PatcherBackButton();
    void SettingsOKButton();
    void SettingsCancelButton();
    void DeleteCancelButton();
    void ParentsIntroButton();
    void BacktoHomeButton();
    void DisableButton();
    void ActiveButton();
    void CameraEffect();
    void SayMother();
    void SayBrother();
    void SayStrawberry();
    void SayNupi();
    void FoodNupiClick();
    void Ended();
    void ActiveLetsButton();
    void ReState();

private:
    vp::Button* button() const;
    bool hooked_ = false;
    bool reEnableDue_ = false;
};
