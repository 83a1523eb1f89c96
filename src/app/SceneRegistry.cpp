#include "app/SceneRegistry.h"

#include "app/SceneAssets.h"

#include "browse/BrowseScenes.h"
#include "platform/engine/World.h"
#include "player/PlayerScenes.h"
#include "recorder/RecorderScenes.h"
#include "shell/Scenes.h"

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
}

}  // namespace app
