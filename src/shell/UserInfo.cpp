#include "shell/UserInfo.h"

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "platform/backend/AnalyticsClient.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

void UserInfo::Awake() {
    instance_ = vp::MakeRef(this);
    SwipeLenght = vp::Screen::width() / 2;
    vp::AnalyticsClient::Instance().SetCollectionEnabled(true);
    if (FoodNupi)
        if (auto* t = FoodNupi->GetComponentInChildren<vp::Text>(true)) t->text.clear();
    if (vp::World::Get().ActiveSceneName() != "MainMenu") return;
    LibraryLoader::StartupLoad(*this);
    if (vp::Prefs::HasKey(PrefKeys::Tutorial)) vp::Prefs::SetInt(PrefKeys::Tutorial, 1001);
    // The first-start onboarding is not built yet: the menu opens directly.
    if (MenuController) MenuController->SetActive(true);
    if (Parent) Parent->SetActive(true);
}
