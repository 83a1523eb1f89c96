#pragma once
// Builders of the shell's scenes, registered by name at start.
namespace shell {
void BuildIntroScene();
void BuildMainMenuScene();
}  // namespace shell
