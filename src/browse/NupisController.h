#pragma once
// The category hub: one tile per sample category and the child's own tile,
// laid out for the age band, sliding in from the right. A tap stores the
// chosen category and opens the category screen a second later, or, for a
// sample category whose content pack is not on the device yet, opens the
// content-pack panel instead.
#include "core/PhotoCategory.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/ui/ScrollRect.h"

class NupisController : public vp::Component {
public:
    vp::GameObject* Animal = nullptr;
    vp::GameObject* Color = nullptr;
    vp::GameObject* Food = nullptr;
    vp::GameObject* Nature = nullptr;
    vp::GameObject* Body = nullptr;
    vp::GameObject* Clothes = nullptr;
    vp::GameObject* Hygiene = nullptr;
    vp::GameObject* Transport = nullptr;
    vp::GameObject* Toys = nullptr;
    vp::GameObject* NupiTemplate = nullptr;  // the own tile (category User)
    vp::GameObject* Content = nullptr;
    vp::GameObject* FirebasePatcher = nullptr;  // inactive until a pack is missing
    vp::ScrollRect* NupiScroll = nullptr;
    float SlideAfter = 0.25f;
    bool Loading = false;

    bool CheckWiring() override;
    void Start() override;
    void Update() override;

    void HighlightNupi();
    void ShowNupi();
    void SelectCategory(vp::Animator* animator, PhotoCategory category);
    void LoadSceneAfter();

private:
    // Wires the tap of a sample tile.
    void AddTileHandler(vp::GameObject* tile, PhotoCategory category);
    void OpenPatcher();
};
