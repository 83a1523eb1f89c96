/*
 * Keeps the object tree: a parent owns its children through shared pointers, a child points back
 * with a plain parent_, and World holds the objects without a parent as roots. Changes start here,
 * and World is told of new roots, added components, activations and queued removals. A destroyed
 * object is only flagged and stays in the tree until World removes it, which is why Find checks
 * the flag. World position, scale and alpha are worked out on each call by walking up the parents.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"

namespace vp {

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // Plain new, because make_shared cannot reach the private constructor.
    std::shared_ptr<GameObject> obj(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        World::Get().AddRoot(std::move(obj));
    }
    return raw;
}

GameObject::~GameObject() = default;

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    // Flags the whole subtree before queueing, so a later Destroy on this object or one of its
    // descendants returns early and queues nothing.
    obj->MarkDestroyed();
    World::Get().QueueDestroy(obj);
}

void GameObject::Destroy(Component* comp) {
    if (!comp || comp->destroyed_) return;
    comp->destroyed_ = true;
    World::Get().QueueDestroy(comp);
}

void GameObject::MarkDestroyed() {
    destroyed_ = true;
    for (auto& c : components_) c->destroyed_ = true;
    for (auto& ch : children_) ch->MarkDestroyed();
}

namespace {
GameObject* FindActive(const GameObject* o, std::string_view name) {
    for (auto& ch : o->children()) {
        if (!ch->activeSelf() || ch->destroyed()) continue;
        if (ch->name == name) return ch.get();
        if (auto* f = FindActive(ch.get(), name)) return f;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    for (auto& r : World::Get().roots()) {
        if (!r->activeSelf() || r->destroyed()) continue;
        if (r->name == name) return r.get();
        if (auto* f = FindActive(r.get(), name)) return f;
    }
    return nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    bool wasActive = activeInHierarchy();
    active_ = on;
    // Compared through the whole parent chain: under an inactive parent only the flag changes, and
    // no callbacks run.
    bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive) OnActivated();
    if (wasActive && !nowActive) OnDeactivated();
}

void GameObject::OnActivated() {
    World::Get().ObjectActivated(this);
}

void GameObject::OnDeactivated() {
    for (auto& c : components_) {
        if (c->awoken_ && c->enabledSeen_) {
            // Cleared before the call, so a walk re-entered from OnDisable does not call it twice.
            c->enabledSeen_ = false;
            c->OnDisable();
        }
    }
    for (auto& ch : children_)
        if (ch->active_) ch->OnDeactivated();
}

void GameObject::SetParent(GameObject* newParent, int index) {
    if (newParent == parent_ && index < 0) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Holds the object alive while it is in no list; erasing the parent's pointer could otherwise
    // free it here.
    std::shared_ptr<GameObject> self = shared_from_this();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), self), v.end());
    } else {
        World::Get().RemoveRoot(this);
    }
    parent_ = newParent;
    if (newParent) {
        auto& v = newParent->children_;
        // Counted after the removal above. A negative or too large index appends.
        if (index < 0 || index > int(v.size())) index = int(v.size());
        v.insert(v.begin() + index, self);
    } else {
        World::Get().AddRoot(self);
    }
}

GameObject* GameObject::GetChild(int i) const {
    if (i < 0 || i >= int(children_.size())) return nullptr;
    return children_[size_t(i)].get();
}

int GameObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& v = parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return int(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::shared_ptr<GameObject> self = shared_from_this();
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    if (index < 0) index = 0;
    // The list is one shorter by now: with three siblings the last place is 2, which is where
    // SetAsLastSibling's huge index ends up.
    if (index > int(v.size())) index = int(v.size());
    v.insert(v.begin() + index, self);
}

// With "A/B", A must be a direct child but B may lie at any depth below it; if the first A has no
// B, the next child named A is tried. A single name is looked for among all direct children before
// going deeper.
GameObject* GameObject::FindChild(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name == head) {
            if (slash == std::string_view::npos) return ch.get();
            if (auto* f = ch->FindChild(path.substr(slash + 1))) return f;
        }
    }
    if (slash != std::string_view::npos) return nullptr;
    for (auto& ch : children_)
        if (auto* f = ch->FindChild(path)) return f;
    return nullptr;
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

Vec2 GameObject::WorldScale() const {
    Vec2 s = localScale;
    for (GameObject* p = parent_; p; p = p->parent_) s = s * p->localScale;
    return s;
}

Vec2 GameObject::WorldPosition() const {
    if (!parent_) return localPosition;
    // A parent at 10 with scale 2 puts a child at local 5 on 10 + 5 * 2 = 20.
    return parent_->WorldPosition() + localPosition * parent_->WorldScale();
}

void GameObject::SetWorldPosition(Vec2 p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    Vec2 ps = parent_->WorldScale();
    Vec2 d = p - parent_->WorldPosition();
    // The inverse of WorldPosition: 20 gives (20 - 10) / 2 = 5. An axis scaled to zero cannot be
    // inverted and gets 0.
    localPosition = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0};
}

Rect GameObject::WorldRect() const {
    Vec2 s = WorldScale();
    // A negative scale mirrors, but the size stays positive.
    return {WorldPosition(), {size.x * std::abs(s.x), size.y * std::abs(s.y)}};
}

float GameObject::WorldAlpha() const {
    float a = 1;
    for (const GameObject* o = this; o; o = o->parent_) a *= o->alpha;
    return a;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    World::Get().ComponentAdded(raw);
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    World& w = World::Get();
    // Must stay paired with EndBuild, also when the prefab is empty and the result is null.
    w.BeginBuild();
    GameObject* obj = prefab ? prefab(parent) : nullptr;
    w.EndBuild();
    return obj;
}

}  // namespace vp
