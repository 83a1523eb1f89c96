#pragma once
// Names of the category screen's objects that its builder, its controllers
// and scripts share (scripts tap them as @Name).
namespace browse::names {

// The three slots of a grid row, left to right.
inline constexpr const char* kSlots[3] = {"Recent_1", "Recent_2", "Recent_3"};
// The own tile's parents' plus button.
inline constexpr const char* kPlus = "Plus";

}  // namespace browse::names
