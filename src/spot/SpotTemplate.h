#pragma once
// The spot's template and its animations, and the photo box the spots sit
// in: the pieces both photo screens (the player and the recorder) share.
#include "platform/engine/GameObject.h"

namespace spot {

// The photo box, the same size and centre in the player and the recorder.
inline constexpr float kBoxWidth = 1600.f;
inline constexpr float kBoxHeight = 900.f;
// The tint of the photo box's "Canvas" panel.
inline constexpr vp::Color kBoxShade = vp::Color::Hex(0x3B2F5C, 0.25f);

// A spot (~150 units): glow, progress ring and star core, with its
// HighlightCode wired to its button and badges. "Idle" pulses, "Play" fills
// the ring by "Time", "Pause" rests, "Explode" bursts and ends the object.
vp::GameObject* MakeHighlight(vp::GameObject* parent);

}  // namespace spot
