#pragma once
// Names of the player's objects that its builder, the art templates and the
// controller share (scripts tap and dump them by name).
namespace player::names {

// The caption label under the current photo (a child of its picture).
inline constexpr const char* kCaption = "Text";
// The mascot's name tag and the label on it.
inline constexpr const char* kNameTag = "NameTag";
inline constexpr const char* kNameTagText = "Text";

}  // namespace player::names
