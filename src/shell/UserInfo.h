#pragma once
// The main menu's profile component. At creation it switches analytics
// collection on and runs the library load; the onboarding, the profile form
// and the tutorial build on it.
#include "platform/engine/Component.h"

class UserInfo : public vp::Component {
public:
    static UserInfo* Instance() { return instance_.get(); }

    vp::GameObject* Parent = nullptr;
    vp::GameObject* MenuController = nullptr;
    vp::GameObject* FoodNupi = nullptr;

    int SwipeLenght = 500;

    void Awake() override;

private:
    static inline vp::Ref<UserInfo> instance_;
};
