#pragma once
// The leading tile of the category screen: the category's mascot, which
// pops when tapped, or, for the own category, the child's own tile with a
// plus sign that leads through the parental gate to the recorder.
#include "core/PhotoCategory.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class CategoryController : public vp::Component {
public:
    vp::Prefab Animal, Color, Food, Nature, Body, Clothes, Hygiene, Transport, Toys;
    vp::GameObject* Content = nullptr;
    vp::Prefab Boy_Category_Template;
    vp::Prefab Girl_Category_Template;

    bool CheckWiring() override;
    void Start() override;
    void ShowNupi();
    void NupiClick(vp::Animator* animator);

    // The copy placed by the last start; null for a category without one.
    vp::GameObject* leadingTile() const { return leading_.get(); }

private:
    const vp::Prefab* MascotFor(PhotoCategory category) const;
    vp::Ref<vp::GameObject> leading_;
};
