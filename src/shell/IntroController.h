#pragma once
// The opening scene: turns sound and music on at the very first start, logs
// the app-open event and moves on to the main menu 4.5 s later.
#include "platform/engine/Component.h"

class IntroController : public vp::Component {
public:
    float MenuDelay = 4.5f;
    void Awake() override;
    void Start() override;
};
