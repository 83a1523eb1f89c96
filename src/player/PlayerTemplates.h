#pragma once
// The player's templates and their animations: the hint hand, the category
// mascot, and the state machines of the slide and the first-play guide (the
// glowing spot is spot/SpotTemplate.h, shared with the recorder). The logic relies only on the parameter and state names.
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace player {

// Distance between neighbouring picture slots, in canvas units.
inline constexpr float kSlotStep = 1720.f;
// A pointing hand; "Region" 1..4 picks the side it comes from so it stays on
// screen; "Exit" plays it out and ends the object.
vp::GameObject* MakeHint(vp::GameObject* parent);
// The mascot of the category being played (the plain one for the own
// photos), with "Click", "IN", "OUT" and the bool "Talk".
vp::GameObject* MakeMascot(vp::GameObject* parent);

// "Idle", "Next", "Prew": each slide moves the slot row by one step and ends
// back in place.
vp::ControllerPtr SlideController();
// The first-play guide: "inGame_1", "inGame_2", "inGame_3" show its steps,
// "Exit" fades it out and hides it.
vp::ControllerPtr GuideController();

}  // namespace player
