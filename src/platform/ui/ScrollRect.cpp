#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace vp {
namespace {
// Critically damped spring towards a target, the same curve as a classic
// SmoothDamp, so an elasticity of 0.25 settles in about a second.
float SmoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    if ((target - current > 0) == (out > target)) {
        out = target;
        vel = (out - target) / dt;
    }
    return out;
}
// Offsets (canvas units) under which a spring's end is taken at once, and
// under which a view counts as at rest.
constexpr float kSnapOffset = 0.5f;
constexpr float kRestOffset = 1e-3f;
}  // namespace

void ScrollRect::Start() {
    if (content) rest_ = content->localPosition;
    if (content) prevPos_ = content->localPosition;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 off;
    if (!content || movementType == MovementType::Unrestricted) return off;
    Vec2 viewSize = gameObject()->size;
    Vec2 pos = content->localPosition + delta;
    Vec2 cs = content->size * content->localScale;
    auto axis = [&](float p, float csz, float vsz, float rest, bool on) -> float {
        if (!on) return 0;
        if (csz <= vsz) return rest - p;
        float lo = p - csz / 2, hi = p + csz / 2;
        if (lo > -vsz / 2) return -vsz / 2 - lo;
        if (hi < vsz / 2) return vsz / 2 - hi;
        return 0;
    };
    off.x = axis(pos.x, cs.x, viewSize.x, rest_.x, horizontal);
    off.y = axis(pos.y, cs.y, viewSize.y, rest_.y, vertical);
    return off;
}

void ScrollRect::OnBeginDrag(const PointerData& p) {
    if (!content) return;
    dragging_ = true;
    dragStartContent_ = content->localPosition;
    dragStartPointer_ = p.position;
    velocity_ = {};
}

void ScrollRect::OnDrag(const PointerData& p) {
    if (!dragging_ || !content) return;
    Vec2 d = p.position - dragStartPointer_;
    Vec2 s = gameObject()->WorldScale();
    d = {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
    Vec2 pos = dragStartContent_;
    if (horizontal) pos.x += d.x;
    if (vertical) pos.y += d.y;
    Vec2 off = CalculateOffset(pos - content->localPosition);
    // Rubber band: beyond the bounds the content follows the finger less and less.
    auto rubber = [](float overStretch, float viewSize) {
        return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
               (overStretch < 0 ? -1.f : 1.f);
    };
    if (movementType == MovementType::Elastic) {
        if (off.x != 0) pos.x = pos.x + off.x - rubber(off.x, gameObject()->size.x);
        if (off.y != 0) pos.y = pos.y + off.y - rubber(off.y, gameObject()->size.y);
    } else if (movementType == MovementType::Clamped) {
        pos = pos + off;
    }
    content->localPosition = pos;
}

void ScrollRect::OnEndDrag(const PointerData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (!content) return;
    if (!dragging_ && velocity_.x == 0 && velocity_.y == 0) {
        // At rest unless a spring or a clamp still has to pull it back; a
        // resting view counts no time, so the screen may fall still.
        Vec2 off = CalculateOffset({});
        if ((std::abs(off.x) < kRestOffset && std::abs(off.y) < kRestOffset) ||
            movementType == MovementType::Unrestricted) {
            prevPos_ = content->localPosition;
            return;
        }
    }
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vec2 pos = content->localPosition;
    if (!dragging_) {
        Vec2 off = CalculateOffset({});
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? pos.x : pos.y;
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float& sv = axis == 0 ? springVelocity_.x : springVelocity_.y;
            float o = axis == 0 ? off.x : off.y;
            if (movementType == MovementType::Elastic && o != 0) {
                sv = v;
                const float target = p + o;
                p = SmoothDamp(p, target, sv, elasticity, dt);
                v = sv;
                if (std::abs(v) < 1) v = 0;
                // The spring only creeps near its end: the last invisible
                // fraction of a unit is taken at once, and the view rests.
                if (v == 0 && std::abs(target - p) < kSnapOffset) {
                    p = target;
                    sv = 0;
                }
            } else if (inertia) {
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - content->localPosition);
        content->localPosition = pos;
    } else {
        Vec2 nv = (pos - prevPos_) / dt;
        velocity_ = velocity_ * 0.8f + nv * 0.2f;  // smoothed for the fling
    }
    prevPos_ = content->localPosition;
}

}  // namespace vp
