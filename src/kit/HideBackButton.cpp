// Shows or hides the recorder's back-to-my-category button.
#include "kit/HideBackButton.h"
#include "platform/engine/Wiring.h"

#include <utility>

#include "core/Static_Val.h"
#include "platform/engine/World.h"

bool HideBackButton::CheckWiring() { return vp::CheckWires(*this, "HideBackButton", {{"HomeButton", HomeButton}}); }

void HideBackButton::Start() {
    if (!Static_Val::EnableRecodBackButton) {
        gameObject()->SetActive(false);
        return;
    }
    // Both buttons trade places, so the home button moves to where this one stood instead of lying
    // under it.
    std::swap(gameObject()->localPosition, HomeButton->localPosition);
}

void HideBackButton::GoBacktoMyCategory() {
    // Chosen before the load, so the selection is already in place when the category scene starts.
    Static_Val::SelectedCategory = PhotoCategory::User;
    vp::World::Get().LoadScene("Category");
}
