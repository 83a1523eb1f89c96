#pragma once
// Builder of the scene "Record": the source choice, the recording view with
// its photo box (the player's size and centre), the saving and done panels,
// the gallery's loading panel and the camera panel.
namespace recorder {
void BuildRecordScene();
}  // namespace recorder
