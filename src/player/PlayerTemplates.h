#pragma once
// The player's templates and their animations: the glowing spot, the hint
// hand, the category mascot, and the state machines of the slide and the
// first-play guide. The logic relies only on the parameter and state names.
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace player {

// Distance between neighbouring picture slots, in canvas units.
inline constexpr float kSlotStep = 1720.f;
// The photo box, the same size and centre as the recorder's.
inline constexpr float kBoxWidth = 1600.f;
inline constexpr float kBoxHeight = 900.f;
// The tint of the photo box's "Canvas" panel, in the player and the recorder.
inline constexpr vp::Color kBoxShade = vp::Color::Hex(0x3B2F5C, 0.25f);

// A spot (~150 units): glow, progress ring and star core. "Idle" pulses,
// "Play" fills the ring by "Time", "Pause" rests, "Explode" bursts and ends
// the object.
vp::GameObject* MakeHighlight(vp::GameObject* parent);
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
