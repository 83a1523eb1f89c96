#pragma once
// Animation state machines. A controller (shared by every copy of a template)
// declares named parameters, states with simple keyframed tracks, transitions
// on triggers, conditions or the end of a state, and behaviours told when a
// state is entered or left. The Animator component runs one controller on its
// object and applies the current state's tracks to the object or its children.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"

namespace vp {

class Animator;

enum class AnimProp { PosX, PosY, Scale, ScaleX, ScaleY, Alpha, Fill, Rotation, Active };
enum class Ease { Linear, InOut, Out, In, Back };

struct AnimKey {
    float t;  // seconds into the state, or the parameter value for parameter-driven tracks
    float v;
};

struct AnimTrack {
    std::string path;  // child path from the animator's object; empty = the object itself
    AnimProp prop;
    std::vector<AnimKey> keys;
    Ease ease = Ease::InOut;
    std::string param;  // when set, the track follows this float parameter, not time
};

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator&) {}
    virtual void OnStateExit(Animator&) {}
};
using BehaviourFactory = std::function<std::shared_ptr<StateBehaviour>()>;

struct AnimState {
    std::string name;
    float length = 0;  // seconds; 0 = a still pose
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<BehaviourFactory> behaviours;

    AnimState& Track(AnimProp prop, std::vector<AnimKey> keys, std::string path = {},
                     Ease ease = Ease::InOut);
    AnimState& ParamTrack(AnimProp prop, std::string param, std::vector<AnimKey> keys,
                          std::string path = {});
    template <class B>
    AnimState& Behaviour() {
        behaviours.push_back([] { return std::make_shared<B>(); });
        return *this;
    }
};

enum class CondKind { Trigger, IsTrue, IsFalse, Equals, NotEquals, Greater, Less };

struct AnimCondition {
    CondKind kind;
    std::string param;
    float value = 0;
};

struct AnimTransition {
    std::string from;  // "*" = from any state (never to itself)
    std::string to;
    std::vector<AnimCondition> conditions;
    float exitTime = -1;  // >= 0: only once the state's normalised time reaches it
};

enum class ParamType { Trigger, Bool, Int, Float };

class AnimatorController {
public:
    std::string defaultState;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::map<std::string, ParamType> params;

    AnimState& AddState(std::string name, float length = 0, bool loop = false);
    AnimatorController& Param(std::string name, ParamType type);
    // Fires `trigger` to move from `from` ("*" for any) to `to`.
    AnimatorController& OnTrigger(std::string from, std::string trigger, std::string to);
    // Leaves `from` for `to` when it has played through (normalised time 1).
    AnimatorController& AfterEnd(std::string from, std::string to);
    AnimatorController& When(std::string from, std::string to, std::vector<AnimCondition> conds,
                             float exitTime = -1);
    const AnimState* FindState(const std::string& name) const;
};
using ControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
public:
    explicit Animator(ControllerPtr controller = nullptr) : controller_(std::move(controller)) {}

    void SetController(ControllerPtr c);
    const ControllerPtr& controller() const { return controller_; }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    void SetInteger(const std::string& name, int v);
    void SetFloat(const std::string& name, float v);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;

    const std::string& CurrentStateName() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    float StateTime() const { return stateTime_; }
    float NormalizedTime() const;
    void Play(const std::string& stateName);  // jumps to a state at once

    // Parameter values for the debug dump: name -> bool/int/float.
    std::map<std::string, std::variant<bool, int, float>> Params() const;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Value {
        ParamType type = ParamType::Float;
        float f = 0;
    };
    void Enter(const std::string& name);
    void Advance();  // the state's clock
    bool Holds(const AnimCondition& c) const;
    void Apply();
    GameObject* Target(const std::string& path);

    ControllerPtr controller_;
    std::map<std::string, Value> values_;
    std::string state_;
    float stateTime_ = 0;
    std::vector<std::shared_ptr<StateBehaviour>> live_;
    std::map<std::string, Vec2> restPos_;
    bool entered_ = false;
    bool resting_ = false;  // a loop held on its first pose while idle
};

}  // namespace vp
