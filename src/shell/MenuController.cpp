#include "shell/MenuController.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "shell/UserInfo.h"

void MenuController::Place() {
    Static_Val::EnableRecodBackButton = false;
    int a = vp::Prefs::GetInt(PrefKeys::Age);
    vp::GameObject* stop = nullptr;
    switch (a) {
        case 1:
        case 2: stop = Age2; break;
        case 3: stop = Age3; break;
        case 4: stop = Age4; break;
        case 5: stop = Age5; break;
        default: break;
    }
    if (Nupi && stop) {
        Nupi->localPosition = stop->localPosition + vp::Vec2{0, NupiLift};
        if (auto* t = Nupi->GetComponentInChildren<vp::Text>(true)) t->text = UserInfo::AgeLabel(a);
    }
    if (Nupi) Nupi->SetActive(true);
}
