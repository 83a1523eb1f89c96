#pragma once
// Places the mascot on the main menu's age path at the child's age band,
// with the band's label. Runs when the main menu starts and again after a
// profile save.
#include "platform/engine/Component.h"

class MenuController : public vp::Component {
public:
    vp::GameObject* Nupi = nullptr;  // its first child text shows the label
    vp::GameObject* Age2 = nullptr;  // the stops, youngest band first
    vp::GameObject* Age3 = nullptr;
    vp::GameObject* Age4 = nullptr;
    vp::GameObject* Age5 = nullptr;

    static constexpr float NupiLift = 50;  // above the stop's centre

    bool CheckWiring() override;
    void Start() override { Place(); }
    void Place();
};
