#pragma once
// Components: the behaviour attached to objects. The engine calls Awake when
// the component exists (after its scene or template has been built), Start
// before its first frame, Update every frame, LateUpdate after animation and
// layout, and OnDestroy when it goes away. Delayed calls and routines belong
// to the component that started them and end with it.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace vp {

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    GameObject* gameObject() const { return owner_; }
    bool enabled = true;
    bool isActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }

    // Checks the fields its builder wires (vp::CheckWires). The engine asks
    // once, when the component wakes, and skips Awake when a wire is missing;
    // tests ask sleeping components too.
    virtual bool CheckWiring() { return true; }
    bool awoken() const { return awoken_; }
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // What the object dump (scripts' "dump", tests) shows of this component:
    // a control's text, state or value. The engine names no control kind.
    virtual void DescribeState(nlohmann::json& out) const {}

    // Runs `fn` after `delay` seconds of scaled time, unless cancelled or the
    // component is gone or inactive by then.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }

    template <class Self>
    Ref<Self> SelfRef(Self* self) { return Ref<Self>(weak_from_this(), self); }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledSeen_ = false;  // OnEnable has been sent for the current activation
};

template <class T>
Ref<T> MakeRef(T* comp) {
    if (!comp) return {};
    return Ref<T>(static_cast<Component*>(comp)->weak_from_this(), comp);
}

}  // namespace vp
