#include "services/ServiceObjects.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "services/Analytics.h"
#include "services/SocialController.h"
#include "services/SoundController.h"

namespace services {

void AddServiceObjects() {
    if (Analytics::Instance() || SoundController::Instance()) return;
    auto& world = vp::World::Get();
    auto* analytics = vp::GameObject::Create("Analytics");
    analytics->AddComponent<Analytics>();
    world.DontDestroyOnLoad(analytics);

    auto* soundObj = vp::GameObject::Create("SoundController");
    world.DontDestroyOnLoad(soundObj);
    auto* s = soundObj->AddComponent<SoundController>();
    // Every clip, the intro's tune too, decodes on a worker from the second
    // frame's behaviour on, so nothing holds up the first; each joins its
    // slot once decoded (the tune then starts).
    std::pair<vp::AudioClipPtr*, const char*> slots[] = {
        {&s->IntroMusic, "Audio/IntroMusic"},
        {&s->IntroCheer, "Audio/IntroCheer"},
        {&s->CategoryButton, "Audio/CategoryButton"}, {&s->ClassicButton, "Audio/ClassicButton"},
        {&s->PlayButton, "Audio/PlayButton"},       {&s->ShutterButton, "Audio/ShutterButton"},
        {&s->SlideButton, "Audio/SlideButton"},     {&s->Blop, "Audio/Blop"},
        {&s->Candy_Crush, "Audio/Candy_Crush"},     {&s->Tut_Mother, "Audio/Tut_Mother"},
        {&s->Tut_Brother, "Audio/Tut_Brother"},     {&s->Tut_Berry, "Audio/Tut_Berry"},
        {&s->Tut_Nupi, "Audio/Tut_Nupi"},
    };
    for (auto& [slot, path] : slots) s->FillWhenDecoded(slot, path);
    // The long tune decodes on a worker when it is first wanted.

    auto* social = vp::GameObject::Create("SocialController");
    social->AddComponent<SocialController>();
    world.DontDestroyOnLoad(social);
}

}  // namespace services
