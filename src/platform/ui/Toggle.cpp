/*
 * Keeps an on/off state and shows one of two objects to match; a click goes through SetIsOn, which
 * notifies listeners last, once state and graphics agree.
 */
#include "platform/ui/Toggle.h"

#include <nlohmann/json.hpp>

namespace vp {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    Refresh();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Refresh();
}

void Toggle::OnPointerClick(const PointerData&) {
    if (interactable) SetIsOn(!isOn_);
}

void Toggle::Refresh() {
    if (graphicOn) graphicOn->SetActive(isOn_);
    if (graphicOff) graphicOff->SetActive(!isOn_);
}

void Toggle::DescribeState(nlohmann::json& out) const { out["isOn"] = isOn(); }

}  // namespace vp
