#pragma once
// Sits on a modal panel's dimmer. When the panel closes, the engine's rule
// against taps that go through a closing panel applies: the rest of the
// touch that closed it and the taps of the next moments reach nothing under
// it (Input::ShieldAfterChange).
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"

namespace vp {

class PanelShield : public Component {
public:
    void OnDisable() override { Input::ShieldAfterChange(); }
};

}  // namespace vp
