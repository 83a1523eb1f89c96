/*
 * Stands the mascot at the age path's stop for the saved age band and writes the band's label on
 * it.
 */
#include "shell/MenuController.h"
#include "platform/engine/Wiring.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "shell/UserInfo.h"

bool MenuController::CheckWiring() {
    return vp::CheckWires(*this, "MenuController",
                          {{"Nupi", Nupi}, {"Age2", Age2}, {"Age3", Age3}, {"Age4", Age4}, {"Age5", Age5}});
}

// Safe to repeat, as it reads the saved age afresh.
void MenuController::Place() {
    Static_Val::EnableRecodBackButton = false;
    int a = vp::Prefs::GetInt(PrefKeys::Age);
    vp::GameObject* stop = nullptr;
    switch (a) {
        case 1:
        // Bands 1 and 2 share the first stop, but the label still comes from the band itself.
        case 2: stop = Age2; break;
        case 3: stop = Age3; break;
        case 4: stop = Age4; break;
        case 5: stop = Age5; break;
        default: break;
    }
    if (stop) {  // no band yet: the mascot keeps its place
        // Local positions are copied, so mascot and stops need a common parent; a stop at y 100
        // puts the mascot at 150.
        Nupi->localPosition = stop->localPosition + vp::Vec2{0, NupiLift};
        if (auto* t = Nupi->GetComponentInChildren<vp::Text>(true)) t->text = UserInfo::AgeLabel(a);
    }
    Nupi->SetActive(true);
}
