/*
 * Places children one after another along an axis. Constructing a group registers RebuildAll as
 * the layout pass, which walks down from the world's roots. Children are handled before their
 * parent, so an inner group's fitted size is known when the outer one adds it up.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/LayoutPass.h"
#include "platform/engine/World.h"

namespace vp {

LayoutGroup::LayoutGroup() { LayoutPass::Set(&LayoutGroup::RebuildAll); }

void LayoutGroup::Rebuild() {
    GameObject* o = gameObject();
    float total = paddingStart + paddingEnd;
    int n = 0;
    for (auto& ch : o->children()) {
        if (!ch->activeSelf() || ch->destroyed()) continue;
        total += axis == LayoutAxis::Horizontal ? ch->size.x
                                                : ch->size.y;
        ++n;
    }
    if (n > 1) total += spacing * float(n - 1);
    if (fitSize) {
        if (axis == LayoutAxis::Horizontal)
            o->size.x = total;
        else
            o->size.y = total;
    }
    // Positions are centres measured from the object's middle. Widths 100 and 50, spacing 10 and
    // paddings of 5 fit to 170: the cursor starts at -80 and the centres land at -30 and 55.
    float cursor = axis == LayoutAxis::Horizontal ? -o->size.x / 2 + paddingStart
                                                  : o->size.y / 2 - paddingStart;
    for (auto& ch : o->children()) {
        if (!ch->activeSelf() || ch->destroyed()) continue;
        if (axis == LayoutAxis::Horizontal) {
            float w = ch->size.x;
            ch->localPosition.x = cursor + w / 2;
            cursor += w + spacing;
        } else {
            float h = ch->size.y;
            ch->localPosition.y = cursor - h / 2;
            cursor -= h + spacing;
        }
    }
}

namespace {
void Walk(GameObject* o) {
    if (!o->activeSelf() || o->destroyed()) return;
    for (auto& ch : o->children()) Walk(ch.get());
    // A disabled group is skipped, but groups below it are still laid out.
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled) g->Rebuild();
}
}  // namespace

void LayoutGroup::RebuildAll() {
    auto roots = World::Get().roots();
    for (auto& r : roots) Walk(r.get());
}

}  // namespace vp
