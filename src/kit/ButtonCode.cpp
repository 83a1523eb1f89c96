/*
 * Handlers for buttons of several screens: some only log an event, others set shared state, load a
 * scene, play a sound or drive an animator. Awake adds the pointer-enter sound. DisableButton,
 * OnEnable and ActiveButton share reEnableDue_, so a button switched off for a moment comes back
 * even if its panel was hidden meanwhile. Where the sound controller or an animator is absent, the
 * handler does nothing.
 */
#include "kit/ButtonCode.h"

#include "core/Static_Val.h"
#include "platform/engine/Animator.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "services/SoundController.h"

namespace {
vp::Animator* TutorialAnim() { return ButtonCode::Menu.Tutorial.get(); }
}  // namespace

vp::Button* ButtonCode::button() const { return GetComponent<vp::Button>(); }

void ButtonCode::Awake() {
    // A second Awake would connect the handler again and play the sound twice.
    if (hooked_) return;
    hooked_ = true;
    if (auto* b = button())
        b->onPointerEnter.Connect(this, [self = SelfRef(this)](const vp::PointerData&) {
            // The handler holds a reference that can run empty, so it checks that the component
            // still exists, and reads ActiveSound at the time of the event.
            auto* me = self.get();
            if (!me || !me->ActiveSound) return;
            if (auto* s = SoundController::Instance()) me->PlayButton ? s->PlayClick() : s->ButtonClick();
        });
}

void ButtonCode::DonePanelAddNewButton() { Static_Val::LogEvent("photo_created_dialogue_create_new"); }

void ButtonCode::DonePanelPlayButton() {
    Static_Val::LogEvent("photo_created_dialogue_play");
    // Set before the scene loads, so that the category is already chosen when the new scene
    // starts.
    Static_Val::SelectedCategory = PhotoCategory::User;
    vp::World::Get().LoadScene("Category");
}

void ButtonCode::CancelRecordButton() {
    // With no PictureFromCamera set, the cancel is logged as one from the gallery.
    const bool camera = PictureFromCamera && PictureFromCamera();
    Static_Val::LogEvent(camera ? "take_photo_cancel" : "choose_from_gallery_cancel");
}

void ButtonCode::HomeRecordButton() { Static_Val::LogEvent("homepage_button_on_categories_page"); }
void ButtonCode::PatcherBackButton() { Static_Val::LogEvent("file_downloading_back_button"); }
void ButtonCode::SettingsOKButton() { Static_Val::LogEvent("settings_ok"); }
void ButtonCode::SettingsCancelButton() { Static_Val::LogEvent("settings_cancel"); }
void ButtonCode::DeleteCancelButton() { Static_Val::LogEvent("delete_dialogue_no"); }
void ButtonCode::ParentsIntroButton() { Static_Val::LogEvent("parents_intro_button"); }

void ButtonCode::BacktoHomeButton() {
    Static_Val::EditMode = false;
    Static_Val::LogEvent("back_to_homepage");
}

void ButtonCode::DisableButton() {
    if (auto* b = button()) b->interactable = false;
    reEnableDue_ = true;
    // A delayed call of a hidden object is dropped; OnEnable makes up for it
    // when the same tap hides the button's panel.
    Invoke("ActiveButton", ReEnableDelay, [this] { ActiveButton(); });
}

void ButtonCode::OnEnable() {
    // Steps in only when the button is still due and no delayed call is waiting; a waiting call is
    // left to finish its delay.
    if (reEnableDue_ && !IsInvoking("ActiveButton")) ActiveButton();
}

void ButtonCode::ActiveButton() {
    reEnableDue_ = false;
    if (auto* b = button()) b->interactable = true;
}

void ButtonCode::CameraEffect() {
    if (auto* s = SoundController::Instance()) s->CameraClick();
}
void ButtonCode::SayMother() {
    if (auto* s = SoundController::Instance()) s->Tutorial_Mother();
}
void ButtonCode::SayBrother() {
    if (auto* s = SoundController::Instance()) s->Tutorial_Brother();
}
void ButtonCode::SayStrawberry() {
    if (auto* s = SoundController::Instance()) s->Tutorial_Berry();
}
void ButtonCode::SayNupi() {
    if (auto* s = SoundController::Instance()) s->Tutorial_Nupi();
}

void ButtonCode::FoodNupiClick() {
    if (auto* food = Menu.FoodNupi.get())
        if (auto* a = food->GetComponent<vp::Animator>()) a->SetTrigger("Click");
}

void ButtonCode::Ended() {
    // Sets the flag once; later calls change nothing while it is true.
    if (auto* a = TutorialAnim(); a && !a->GetBool("Ended")) a->SetBool("Ended", true);
}

void ButtonCode::ActiveLetsButton() {
    if (auto* a = TutorialAnim()) {
        // Clears both triggers first, so a "NotEnd" still waiting cannot compete with "End".
        a->ResetTrigger("NotEnd");
        a->ResetTrigger("End");
        a->SetTrigger("End");
    }
}

// Sets "State" to one less than the number of the running tutorial state, so Tutorial_2 gives 1.
// In any other state the value stays as it was.
void ButtonCode::ReState() {
    auto* a = TutorialAnim();
    if (!a) return;
    if (a->IsInState("Tutorial_1"))
        a->SetInteger("State", 0);
    else if (a->IsInState("Tutorial_2"))
        a->SetInteger("State", 1);
    else if (a->IsInState("Tutorial_3"))
        a->SetInteger("State", 2);
}
