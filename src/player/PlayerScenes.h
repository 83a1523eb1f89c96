#pragma once
// Builder of the player scene "GameScene", registered by name at start.
namespace player {
void BuildGameScene();
}  // namespace player
