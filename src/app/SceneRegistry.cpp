#include "app/SceneRegistry.h"

#include "app/SceneAssets.h"

#include "browse/BrowseScenes.h"
#include "kit/ButtonCode.h"
#include "platform/engine/World.h"
#include "player/PlayerScenes.h"
#include "recorder/RecorderScenes.h"
#include "shell/Scenes.h"
#include "sources/MediaPicker.h"

namespace app {

void RegisterScenes() {
    auto& w = vp::World::Get();
    w.RegisterScene("Intro", shell::BuildIntroScene);
    w.RegisterScene("MainMenu", shell::BuildMainMenuScene);
    w.RegisterScene("GameScene", player::BuildGameScene);
    w.RegisterScene("Nupis", browse::BuildNupisScene);
    w.RegisterScene("Category", browse::BuildCategoryScene);
    w.RegisterScene("Record", recorder::BuildRecordScene);
    DeclareSceneAssets();
    // The kit's shared handlers sit below the screens; what they need of the
    // photo sources is handed down here.
    ButtonCode::PictureFromCamera = [] { return MediaPicker::isFromCamera; };
}

}  // namespace app
