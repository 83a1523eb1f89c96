#pragma once
namespace app {
// Tells the scene preparer the pictures of each scene and which scenes may
// follow which, so that a screen's art is decoded before it is shown.
void DeclareSceneAssets();
}
