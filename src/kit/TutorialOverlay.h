#pragma once
// A first-visits hint overlay: a tapping hand and a bubble of words, driven
// by TutorialCode. The first showing has both; a second one (before the main
// menu opens again) only the hand. A tap on the bubble skips it for good.
// Nothing of it takes a tap except the bubble.
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace ui {

// "Hidden" until "Play"; then "First" (integer "Tutorial" 1) or "Again" (2 and up).
vp::ControllerPtr TutorialOverlayController();

// `follow`: the thing the hand points at, when it can move (a tile of a
// scrolling row); the hand and the bubble move along with it.
vp::GameObject* TutorialOverlay(vp::GameObject* parent, const std::string& name, vp::Vec2 handPos,
                                vp::Vec2 bubblePos, const std::string& text, vp::GameObject* follow = nullptr);

}  // namespace ui
