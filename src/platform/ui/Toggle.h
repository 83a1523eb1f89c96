#pragma once
// An on/off switch. onValueChanged fires only when the state changes.
#include "platform/signal/Signal.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Pointer.h"

namespace vp {

class Toggle : public Component, public PointerHandler {
public:
    bool interactable = true;
    Signal<bool> onValueChanged;
    // Shown while on (a check mark or knob); hidden while off.
    GameObject* graphicOn = nullptr;
    GameObject* graphicOff = nullptr;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    bool AcceptsPress() const override { return interactable; }
    void OnPointerClick(const PointerData&) override;
    void Awake() override { Refresh(); }
    void DescribeState(nlohmann::json& out) const override;

private:
    void Refresh();
    bool isOn_ = false;
};

}  // namespace vp
