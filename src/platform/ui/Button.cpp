/*
 * Turns pointer events into signals and a press animation. Down and up set a held flag, and
 * LateUpdate eases the object's scale to match it. Clicks, from a pointer or from code, pass one
 * check that the button is interactable and active.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"

namespace vp {

void Button::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerData& p) {
    pressed_ = true;
    onPointerDown.Invoke(p);
}
void Button::OnPointerUp(const PointerData& p) {
    pressed_ = false;
    onPointerUp.Invoke(p);
}
void Button::OnPointerClick(const PointerData&) { Click(); }
void Button::OnPointerEnter(const PointerData& p) { onPointerEnter.Invoke(p); }
void Button::OnPointerExit(const PointerData& p) { onPointerExit.Invoke(p); }
void Button::OnDisable() { pressed_ = false; }

void Button::LateUpdate() {
    if (!pressFeedback) return;
    float target = pressed_ && interactable ? 1.f : 0.f;
    if (pressAmount_ == target) return;  // at rest: counts no time
    // At 1/60 s a step is 0.2, so a full press takes about five frames: the scale goes to 0.988,
    // 0.976 and on to 0.94.
    float step = Time::unscaledDeltaTime() * 12.f;
    pressAmount_ += std::clamp(target - pressAmount_, -step, step);
    // Scale relative to whatever else (an animator) set, so both can work.
    float want = 1.f - 0.06f * pressAmount_;
    auto* o = gameObject();
    if (want != appliedScale_ && appliedScale_ > 0) {
        o->localScale = o->localScale * (want / appliedScale_);
        appliedScale_ = want;
    }
}

void Button::DescribeState(nlohmann::json& out) const { out["interactable"] = interactable; }

}  // namespace vp
