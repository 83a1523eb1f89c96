#include "platform/ui/Toggle.h"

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

}  // namespace vp
