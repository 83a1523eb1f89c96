#pragma once
// Escape on a keyboard and the back key of a phone (SDL reports both the same
// way) press the screen's back or close control. Controls mark themselves
// with BackControl; the topmost one that is shown and can be pressed wins,
// so an open panel closes before its screen is left. A screen without one
// (the main menu) ignores the key, so a child cannot leave the app by it.
#include <functional>

#include "platform/engine/Component.h"

class BackControl : public vp::Component {};

class BackKey : public vp::Component {
public:
    // Takes the key before any control when set and it answers true (the
    // kiosk setting: the key asks the gate instead).
    static inline std::function<bool()> Intercept;

    void Update() override;
    // The control the key would press now, or null.
    static vp::GameObject* Target();
};
