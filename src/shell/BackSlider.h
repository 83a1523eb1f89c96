#pragma once
// Slide-to-leave: a scene is left when the finger slides into the left
// tenth of the screen. Follows touches only; without a touch the slide ends.
#include <string>

#include "platform/engine/Component.h"

class BackSlider : public vp::Component {
public:
    vp::GameObject* X_Button = nullptr;     // starts the slide
    vp::GameObject* SlideButton = nullptr;  // the knob that follows the finger
    vp::GameObject* SlidePanel = nullptr;   // shown while sliding
    bool Active = false;
    std::string SceneName;
    vp::Vec2 StartPos;  // X_Button's resting world position
    vp::Vec2 TouchPos;  // screen pixels
    float Y = 0;
    float ReferanceWidth = 1920;
    float WidthMultiplayer = 1;

    bool CheckWiring() override;
    void Start() override;
    void Update() override;
    void StartDrag(const std::string& _SceneName);
    void EndDrag();
};
