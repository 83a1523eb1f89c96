#pragma once
namespace app {
// Registers every scene builder of the app by its scene name.
void RegisterScenes();
}
