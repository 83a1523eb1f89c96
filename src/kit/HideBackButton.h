#pragma once
// The recorder's back-to-my-category button: hidden unless the recorder was
// reached from the own category (or the player's create-new button), and
// then shown in the home button's place.
#include "platform/engine/Component.h"

class HideBackButton : public vp::Component {
public:
    vp::GameObject* HomeButton = nullptr;

    bool CheckWiring() override;
    void Start() override;
    void GoBacktoMyCategory();
};
