#pragma once
// A tappable control: click listeners run on release over the button, and
// pointer down/up/enter/exit events serve press-and-hold and hover sounds.
// While held, its graphic darkens a little and its object shrinks slightly.
#include "platform/signal/Signal.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Pointer.h"

namespace vp {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    bool pressFeedback = true;
    Signal<> onClick;
    Signal<const PointerData&> onPointerDown, onPointerUp, onPointerEnter, onPointerExit;

    bool pressed() const { return pressed_; }
    // What a tap does, for code and tests that press it without a pointer.
    void Click();

    bool AcceptsPress() const override { return interactable; }
    void OnPointerDown(const PointerData& p) override;
    void OnPointerUp(const PointerData& p) override;
    void OnPointerClick(const PointerData& p) override;
    void OnPointerEnter(const PointerData& p) override;
    void OnPointerExit(const PointerData& p) override;
    void OnDisable() override;
    void LateUpdate() override;
    void DescribeState(nlohmann::json& out) const override;

private:
    bool pressed_ = false;
    float pressAmount_ = 0;  // 0 = rest, 1 = fully pressed
    float appliedScale_ = 1;
};

}  // namespace vp
