#pragma once
// Registers the shared canvas: the first canvas created keeps the static
// Instance for as long as it lives; later copies leave it unchanged.
#include "platform/engine/Component.h"

class CanvasCode : public vp::Component {
public:
    static vp::GameObject* Instance() { return instance_.get(); }
    void Awake() override;

private:
    static inline vp::Ref<vp::GameObject> instance_;
};
