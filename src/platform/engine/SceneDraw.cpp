/*
 * Walks the object tree from the world's roots, either to draw it or to describe it as JSON. Both
 * walks skip an inactive or destroyed object with its whole subtree and visit a parent before its
 * children, so later siblings paint over earlier ones and the dump lists objects in that same
 * order.
 */
#include "platform/engine/SceneDraw.h"

#include "platform/engine/Animator.h"
#include "platform/engine/World.h"
#include "platform/engine/Graphic.h"

namespace vp {
namespace {

// Alpha multiplies down the tree: 0.5 under 0.5 draws at 0.25. At 0.001 or less the object and its
// children are skipped, though Dump still lists them.
void Draw(Renderer& r, GameObject* o, float parentAlpha) {
    if (!o->activeSelf() || o->destroyed()) return;
    float a = parentAlpha * o->alpha;
    if (a <= 0.001f) return;
    Rect rect = o->WorldRect();
    for (auto& c : o->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled) g->Draw(r, rect, a);
    }
    // The clip starts after the object's own graphics, so a mask limits its children only.
    bool clip = o->GetComponent<RectMask>() != nullptr;
    if (clip) r.PushClip(rect);
    for (auto& ch : o->children()) Draw(r, ch.get(), a);
    if (clip) r.PopClip();
}

float Round2(float v) { return std::round(v * 100.f) / 100.f; }

void Dump(GameObject* o, nlohmann::json& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    nlohmann::json j;
    j["path"] = o->Path();
    j["name"] = o->name;
    j["active"] = true;
    j["pos"] = {Round2(o->localPosition.x), Round2(o->localPosition.y)};
    j["size"] = {Round2(o->size.x), Round2(o->size.y)};
    for (auto& c : o->components()) c->DescribeState(j);
    if (auto* an = o->GetComponent<Animator>()) {
        nlohmann::json params = nlohmann::json::object();
        for (auto& [name, v] : an->Params()) {
            auto& slot = params[name];  // a lambda cannot name a binding in every compiler
            std::visit([&slot](auto x) { slot = x; }, v);
        }
        j["animator"] = {{"state", an->CurrentStateName()}, {"params", params}};
    }
    out.push_back(std::move(j));
    for (auto& ch : o->children()) Dump(ch.get(), out);
}

}  // namespace

void DrawWorld(Renderer& r) {
    r.Begin(Color::Hex(0x000000));
    auto roots = World::Get().roots();
    for (auto& root : roots) Draw(r, root.get(), 1.f);
    r.End();
}

nlohmann::json DumpObjects() {
    nlohmann::json out = nlohmann::json::array();
    auto roots = World::Get().roots();
    for (auto& root : roots) Dump(root.get(), out);
    return out;
}

}  // namespace vp
