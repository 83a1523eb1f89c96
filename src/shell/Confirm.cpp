/*
 * StartConfirm shows the arrow, BeginDrag lets Update move the knob, and EndDrag undoes both
 * unless the knob has already passed the limit and quit the app.
 */
#include "shell/Confirm.h"
#include "platform/engine/Wiring.h"

#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/log/Log.h"
#include "platform/engine/Graphic.h"

namespace {
// The knob's picture may sit on a child of the dragged object.
void SetTouchable(vp::GameObject* o, bool on) {
    if (!o) return;
    std::vector<vp::Graphic*> graphics;
    o->GetComponentsInChildren(graphics, true);
    for (auto* g : graphics) g->raycastTarget = on;
}
}  // namespace

bool Confirm::CheckWiring() {
    return vp::CheckWires(*this, "Confirm", {{"Button_X", Button_X}, {"Arrow", Arrow}});
}

void Confirm::Start() {
    VerticalMultiplayer = ReferanceScreenWith / float(vp::Screen::width());
    Start_X = Button_X->localPosition.x;
}

void Confirm::StartConfirm() {
    // The knob takes no pointer hits from here until EndDrag makes it touchable again.
    SetTouchable(Button_X, false);
    Arrow->SetActive(true);
}

void Confirm::BeginDrag() {
    if (auto* a = GetComponent<vp::Animator>()) a->SetBool("Over", true);
    DragActive = true;
}

void Confirm::Update() {
    if (!DragActive) return;
    // With no touch the mouse position is used, so a drag works with either.
    float x = vp::Input::touchCount() > 0 ? vp::Input::GetTouch(0).position.x : vp::Input::mousePosition().x;
    // At width 1280 the factor is 1.5: x = 640 lands on 0, and x = 100 on 150 - 960 = -810, which
    // is past -800 and quits.
    Button_X->localPosition = {x * VerticalMultiplayer - 960.f, Button_X->localPosition.y};
    if (Button_X->localPosition.x <= ButtonConfirmValue) {
        vp::Log::Info("Confirmed !");
        DragActive = false;
        vp::GameObject::Destroy(gameObject());
        vp::Application::Quit();
    }
}

void Confirm::EndDrag() {
    if (auto* a = GetComponent<vp::Animator>()) a->SetBool("Over", false);
    Arrow->SetActive(false);
    // Only x returns to its start; y was never changed by the drag.
    Button_X->localPosition = {Start_X, Button_X->localPosition.y};
    SetTouchable(Button_X, true);
    DragActive = false;
}
