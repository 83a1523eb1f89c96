#pragma once
// Slide-to-quit: the app ends when the knob is dragged far enough to the
// left. The screen's width maps onto the knob's local x from -960 to 960.
#include "platform/engine/Component.h"

class Confirm : public vp::Component {
public:
    vp::GameObject* Button_X = nullptr;  // the knob
    vp::GameObject* Arrow = nullptr;     // shown while the knob is held
    bool DragActive = false;
    float Start_X = 0;
    float VerticalMultiplayer = 1;
    static constexpr float ReferanceScreenWith = 1920;
    static constexpr float ButtonConfirmValue = -800;

    bool CheckWiring() override;
    void Start() override;
    void Update() override;
    void StartConfirm();
    void BeginDrag();
    void EndDrag();
};
