/*
 * Walks the object tree from the world's roots to find the button the back key should press, and
 * clicks it when the key goes down.
 */
#include "kit/BackKey.h"

#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"

namespace {
// Depth first in drawing order, so the last hit is the topmost.
void Walk(vp::GameObject* o, vp::GameObject*& best) {
    // Skips the whole subtree, so a control inside a hidden panel cannot win.
    if (!o->activeSelf() || o->destroyed()) return;
    if (o->GetComponent<BackControl>()) {
        auto* b = o->GetComponent<vp::Button>();
        if (b && b->interactable && b->enabled) best = o;
    }
    for (auto& ch : o->children()) Walk(ch.get(), best);
}
}  // namespace

vp::GameObject* BackKey::Target() {
    vp::GameObject* best = nullptr;
    auto roots = vp::World::Get().roots();
    for (auto& r : roots) Walk(r.get(), best);
    return best;
}

void BackKey::Update() {
    if (!vp::Input::GetKeyDown(vp::Key::Back)) return;
    if (Intercept && Intercept()) return;
    if (auto* o = Target())
        if (auto* b = o->GetComponent<vp::Button>()) b->Click();
}
