#pragma once
// Builders of the browsing scenes: the category hub "Nupis" and the category
// screen "Category".
namespace browse {
void BuildNupisScene();
void BuildCategoryScene();
}  // namespace browse
