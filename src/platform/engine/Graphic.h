#pragma once
// Base of everything drawn on the canvas. Graphics are drawn in tree order
// (parents before children, children in sibling order); the topmost graphic
// that is a raycast target receives a press.
#include "platform/engine/Component.h"
#include "platform/render/Renderer.h"

namespace vp {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    virtual void Draw(Renderer& r, const Rect& rect, float alpha) = 0;
};

// A graphic drawn in part (a progress ring or bar): the animator's fill
// track sets how much, from 0 to 1.
class Fillable {
public:
    virtual ~Fillable() = default;
    virtual void SetFill(float amount) = 0;
};

// Clips the drawing and the presses of its object's children to its rect.
class RectMask : public Component {};

}  // namespace vp
