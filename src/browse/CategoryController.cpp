// Places the leading tile of the category screen.
#include "browse/CategoryController.h"
#include "platform/engine/Wiring.h"
#include "browse/CategoryNames.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "kit/ParentialControl.h"

using namespace vp;

// The result points into this component's own fields, so it is valid only while the component
// lives. User, None and Error give null.
const Prefab* CategoryController::MascotFor(PhotoCategory category) const {
    switch (category) {
        case PhotoCategory::Animals: return &Animal;
        case PhotoCategory::Toys: return &Toys;
        case PhotoCategory::Clothes: return &Clothes;
        case PhotoCategory::Food: return &Food;
        case PhotoCategory::Colors: return &Color;
        case PhotoCategory::Body: return &Body;
        case PhotoCategory::Transport: return &Transport;
        case PhotoCategory::Nature: return &Nature;
        case PhotoCategory::Hygiene: return &Hygiene;
        default: return nullptr;
    }
}

// Lists each template Start may place, whichever category is selected, plus the parent they go
// under. A new template field needs its entry here as well as in MascotFor.
bool CategoryController::CheckWiring() {
    return vp::CheckWires(*this, "CategoryController",
                   {{"Animal", Animal}, {"Color", Color}, {"Food", Food}, {"Nature", Nature},
                    {"Body", Body}, {"Clothes", Clothes}, {"Hygiene", Hygiene},
                    {"Transport", Transport}, {"Toys", Toys}, {"Content", Content},
                    {"Boy_Category_Template", Boy_Category_Template},
                    {"Girl_Category_Template", Girl_Category_Template}});
}

void CategoryController::Start() {
    // Forgets the photo opened last. Player() in SceneAssets.cpp treats an index below 0 as the
    // first photo.
    Static_Val::LastImage = -1;
    PhotoCategory category = Static_Val::SelectedCategory;
    // Handled before the mascot lookup, since MascotFor has nothing for User and Start would leave
    // the column empty.
    if (category == PhotoCategory::User) {
        ShowNupi();
        return;
    }
    const Prefab* mascot = MascotFor(category);
    if (!mascot) return;  // a category without a mascot
    GameObject* tile = Instantiate(*mascot, Content);
    if (!tile) return;
    leading_ = tile->ref();
    auto* animator = tile->GetComponent<Animator>();
    if (auto* b = tile->GetComponentInChildren<Button>(true))
        b->onClick.Connect(this, [this, animator] { NupiClick(animator); });
}

void CategoryController::ShowNupi() {
    Static_Val::EnableRecodBackButton = true;
    // Only the exact text "Boy" picks the boy's tile; any other value gets the girl's.
    const Prefab& tpl =
        Prefs::GetString(PrefKeys::Gender) == "Boy" ? Boy_Category_Template : Girl_Category_Template;
    GameObject* tile = Instantiate(tpl, Content);
    if (!tile) return;
    leading_ = tile->ref();
    // OwnTemplate builds the plus sign inactive, so without this call the way to the recorder
    // would stay hidden.
    if (GameObject* plus = tile->FindChild(browse::names::kPlus)) plus->SetActive(true);
    if (auto* b = tile->GetComponentInChildren<Button>(true)) {
        b->onClick.Connect(b, [] {
            // Looked up at each tap, as this component holds no pointer to the gate, which the
            // scene builder adds after it.
            GameObject* gateObj = GameObject::Find(ui::kGateName);
            auto* gate = gateObj ? gateObj->GetComponent<ParentialControl>() : nullptr;
            if (!gate) {
                Log::Warning("The parental gate is missing; the recorder stays closed");
                return;
            }
            gate->AskQuestion("Record");
        });
        // A handler of its own, so the early return for a missing gate does not skip the event.
        b->onClick.Connect(b, [] { Static_Val::LogEvent("add_photo_on_nupi"); });
    }
    // OwnTemplate creates the Name label before the Caption; keep that order, as this search takes
    // a single Text and the username belongs on the name plate.
    if (auto* t = tile->GetComponentInChildren<Text>(true)) t->text = Prefs::GetString(PrefKeys::Username);
}

// The animator comes from the tile's root and may be null, in which case a tap does nothing here.
void CategoryController::NupiClick(Animator* animator) {
    if (animator) animator->SetTrigger("Click");
}
