#pragma once
// Lays the active children of its object out in a row or a column, in
// sibling order, and (optionally) sizes the object to fit them. Runs every
// frame before LateUpdate, so scroll views see the final content size.
#include "platform/engine/Component.h"

namespace vp {

enum class LayoutAxis { Horizontal, Vertical };

class LayoutGroup : public Component {
public:
    LayoutAxis axis = LayoutAxis::Horizontal;
    float spacing = 0;
    float paddingStart = 0;  // left, or top for a column
    float paddingEnd = 0;
    bool fitSize = true;  // grow the object along the axis to hold the children

    LayoutGroup();
    void Rebuild();
    // The layout pass over the whole tree (inner groups first).
    static void RebuildAll();
};

}  // namespace vp
