#pragma once
// A scroll view: dragging moves `content` inside this object's rect.
// Unrestricted movement keeps wherever the content is put; elastic movement
// pulls it back into bounds with a spring whose time is `elasticity`.
#include "platform/engine/Graphic.h"
#include "platform/engine/Pointer.h"

namespace vp {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public PointerHandler {
public:
    GameObject* content = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }

    bool AcceptsPress() const override { return false; }
    bool AcceptsDrag() const override { return true; }
    void OnBeginDrag(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void OnEndDrag(const PointerData& p) override;
    void Start() override;
    void LateUpdate() override;

    // How far the content lies outside its bounds (0 when inside).
    Vec2 CalculateOffset(Vec2 delta) const;

private:
    Vec2 rest_;  // where the content rests when it is smaller than the view
    bool dragging_ = false;
    Vec2 dragStartContent_;
    Vec2 dragStartPointer_;
    Vec2 velocity_;
    Vec2 springVelocity_;
    Vec2 prevPos_;
};

}  // namespace vp
