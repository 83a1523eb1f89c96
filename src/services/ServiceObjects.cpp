#include "services/ServiceObjects.h"

#include "platform/engine/GameObject.h"
#include "platform/files/Paths.h"
#include "platform/net/FileUrl.h"
#include "platform/net/UrlLoader.h"
#include "services/Analytics.h"
#include "services/SocialController.h"
#include "services/SoundController.h"

namespace services {

void AddServiceObjects() {
    auto* analytics = vp::GameObject::Create("Analytics");
    analytics->AddComponent<Analytics>();

    auto* soundObj = vp::GameObject::Create("SoundController");
    auto* s = soundObj->AddComponent<SoundController>();
    if (!SoundController::Instance()) {
        // Only the copy that will live on loads its clips.
        s->IntroCheer = LoadBuiltinClip("Audio/IntroCheer");
        s->IntroMusic = LoadBuiltinClip("Audio/IntroMusic");
        s->CategoryButton = LoadBuiltinClip("Audio/CategoryButton");
        s->ClassicButton = LoadBuiltinClip("Audio/ClassicButton");
        s->PlayButton = LoadBuiltinClip("Audio/PlayButton");
        s->ShutterButton = LoadBuiltinClip("Audio/ShutterButton");
        s->SlideButton = LoadBuiltinClip("Audio/SlideButton");
        s->Blop = LoadBuiltinClip("Audio/Blop");
        s->Candy_Crush = LoadBuiltinClip("Audio/Candy_Crush");
        s->Tut_Mother = LoadBuiltinClip("Audio/Tut_Mother");
        s->Tut_Brother = LoadBuiltinClip("Audio/Tut_Brother");
        s->Tut_Berry = LoadBuiltinClip("Audio/Tut_Berry");
        s->Tut_Nupi = LoadBuiltinClip("Audio/Tut_Nupi");
        // The long tune decodes on a worker so the first frame is not held up.
        if (auto f = vp::BuiltinResources::Find("Audio/BacgroundMusic", {".ogg", ".wav"}))
            s->BacgroundMusicLoad = vp::UrlLoader::Start(vp::FileUrlFromPath(*f), vp::UrlResult::Sound);
    }

    vp::GameObject::Create("SocialController")->AddComponent<SocialController>();
}

}  // namespace services
