/*
 * StartDrag stores the target scene and sets Active; Update then follows the first touch until it
 * reaches the left edge zone, the finger lifts or EndDrag closes the panel.
 */
#include "shell/BackSlider.h"
#include "platform/engine/Wiring.h"

#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "services/SoundController.h"

bool BackSlider::CheckWiring() {
    return vp::CheckWires(*this, "BackSlider",
                          {{"X_Button", X_Button}, {"SlideButton", SlideButton}, {"SlidePanel", SlidePanel}});
}

void BackSlider::Start() {
    StartPos = X_Button->WorldPosition();
    // Canvas units per pixel, measured once: 1920 / 1280 = 1.5 on a screen 1280 wide.
    WidthMultiplayer = ReferanceWidth / float(vp::Screen::width());
    Y = SlideButton->localPosition.y;
}

void BackSlider::StartDrag(const std::string& _SceneName) {
    if (auto* s = SoundController::Instance()) s->ButtonClick();
    SceneName = _SceneName;
    SlidePanel->SetActive(true);
    Active = true;
}

void BackSlider::Update() {
    if (!Active) return;
    if (vp::Input::touchCount() == 0) {
        Active = false;
        SlidePanel->SetActive(false);
        return;
    }
    TouchPos = vp::Input::GetTouch(0).position;
    int w = vp::Screen::width();
    if (TouchPos.x < float(w / 10)) {
        vp::World::Get().LoadScene(SceneName);
        // Stops later updates from requesting the scene again while the finger stays there.
        enabled = false;
    }
    // Measured from the screen's middle: at width 1280, a touch at 960 gives 1.5 * 320 = 480.
    SlideButton->localPosition = {WidthMultiplayer * (TouchPos.x - float(w / 2)), Y};
}

void BackSlider::EndDrag() {
    if (auto* s = SoundController::Instance()) s->ButtonClick();
    Active = false;
    SlidePanel->SetActive(false);
    X_Button->SetWorldPosition(StartPos);
}
