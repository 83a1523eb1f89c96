#pragma once
// The object tree. An object has a name, an active flag, a parent, ordered
// children, a local position/size/scale relative to its parent's centre, and
// components. Objects are created under a parent (or as a scene root) and
// destroyed at the end of the frame in which Destroy is called (between
// frames: the next frame's end); only World::Clear frees at once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/engine/Ref.h"

namespace vp {

class Component;
class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // A new object under `parent`, or a root of the current scene when null.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Schedules the object (and its subtree) for removal at the end of the frame.
    static void Destroy(GameObject* obj);
    static void Destroy(Component* comp);
    // First active object with that name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    Vec2 localPosition;
    Vec2 size{100, 100};
    Vec2 localScale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise; applies to this object's own graphic
    float alpha = 1;     // multiplies down the subtree

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, int index = -1);
    int childCount() const { return int(children_.size()); }
    GameObject* GetChild(int i) const;
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Descendant by name (depth first, inactive ones included); "A/B" walks a path.
    GameObject* FindChild(std::string_view nameOrPath) const;
    std::string Path() const;

    // Canvas-space placement, including the parents' scales.
    Vec2 WorldPosition() const;
    Vec2 WorldScale() const;
    Rect WorldRect() const;
    void SetWorldPosition(Vec2 p);
    float WorldAlpha() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->active_) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            if (includeInactive || ch->active_) ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Ref<GameObject> ref() { return Ref<GameObject>(weak_from_this(), this); }

private:
    friend class World;
    friend class Component;
    explicit GameObject(std::string n) : name(std::move(n)) {}
    void Attach(std::shared_ptr<Component> c);
    void MarkDestroyed();
    void OnActivated();
    void OnDeactivated();

    bool active_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;  // survives scene changes (roots only)
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
Ref<T> MakeRef(T* comp);

// A template: a function that builds a copy of an object under a parent.
// Awake runs for the whole copy once it has been built, as for a scene.
using Prefab = std::function<GameObject*(GameObject* parent)>;
GameObject* Instantiate(const Prefab& prefab, GameObject* parent);

}  // namespace vp
