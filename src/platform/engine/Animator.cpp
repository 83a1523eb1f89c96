/*
 * Builds animation controllers and runs them on objects. Each LateUpdate advances the state's
 * clock, takes at most one transition whose conditions hold, then samples the current state's
 * tracks and writes the results to the object or its children. Parameters of all types are stored
 * as floats and steer both the transitions and the parameter-driven tracks. Entering a state, by
 * transition, Play or the default, swaps the live behaviours and restarts the clock before the new
 * pose is applied.
 */
#include "platform/engine/Animator.h"

#include <cmath>

#include "platform/engine/Graphic.h"
#include "platform/engine/IdleAnimations.h"
#include "platform/engine/Time.h"

namespace vp {

// Keys must be in ascending order of time, since Sample walks them from the front. The empty last
// field marks the track as driven by time.
AnimState& AnimState::Track(AnimProp prop, std::vector<AnimKey> keys, std::string path, Ease ease) {
    tracks.push_back({std::move(path), prop, std::move(keys), ease, {}});
    return *this;
}

AnimState& AnimState::ParamTrack(AnimProp prop, std::string param, std::vector<AnimKey> keys,
                                 std::string path) {
    tracks.push_back({std::move(path), prop, std::move(keys), Ease::Linear, std::move(param)});
    return *this;
}

// The first state added becomes the default. The returned reference points into the vector, so
// finish with it before adding another state, which may move them all.
AnimState& AnimatorController::AddState(std::string name, float length, bool loop) {
    if (defaultState.empty()) defaultState = name;
    states.push_back({std::move(name), length, loop, {}, {}});
    return states.back();
}

AnimatorController& AnimatorController::Param(std::string name, ParamType type) {
    params[std::move(name)] = type;
    return *this;
}

AnimatorController& AnimatorController::OnTrigger(std::string from, std::string trigger,
                                                  std::string to) {
    // emplace keeps the type of a parameter that is already declared.
    params.emplace(trigger, ParamType::Trigger);
    transitions.push_back({std::move(from), std::move(to), {{CondKind::Trigger, std::move(trigger)}}, -1});
    return *this;
}

AnimatorController& AnimatorController::AfterEnd(std::string from, std::string to) {
    // No conditions, only an exit time of 1. It works for loops too, because their clock runs on
    // past the length.
    transitions.push_back({std::move(from), std::move(to), {}, 1.f});
    return *this;
}

AnimatorController& AnimatorController::When(std::string from, std::string to,
                                             std::vector<AnimCondition> conds, float exitTime) {
    transitions.push_back({std::move(from), std::move(to), std::move(conds), exitTime});
    return *this;
}

const AnimState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Values start afresh, and clearing entered_ lets the next LateUpdate enter the new default state.
void Animator::SetController(ControllerPtr c) {
    controller_ = std::move(c);
    entered_ = false;
    values_.clear();
    if (controller_)
        for (auto& [name, type] : controller_->params) values_[name].type = type;
}

void Animator::SetTrigger(const std::string& n) { values_[n] = {ParamType::Trigger, 1}; }
void Animator::ResetTrigger(const std::string& n) {
    auto& v = values_[n];
    v.type = ParamType::Trigger;
    v.f = 0;
}
void Animator::SetBool(const std::string& n, bool b) { values_[n] = {ParamType::Bool, b ? 1.f : 0.f}; }
void Animator::SetInteger(const std::string& n, int i) { values_[n] = {ParamType::Int, float(i)}; }
void Animator::SetFloat(const std::string& n, float f) { values_[n] = {ParamType::Float, f}; }
bool Animator::GetBool(const std::string& n) const {
    auto it = values_.find(n);
    return it != values_.end() && it->second.f != 0;
}
int Animator::GetInteger(const std::string& n) const {
    auto it = values_.find(n);
    return it == values_.end() ? 0 : int(std::lround(it->second.f));
}
float Animator::GetFloat(const std::string& n) const {
    auto it = values_.find(n);
    return it == values_.end() ? 0 : it->second.f;
}
bool Animator::IsTriggerSet(const std::string& n) const { return GetBool(n); }

float Animator::NormalizedTime() const {
    const AnimState* s = controller_ ? controller_->FindState(state_) : nullptr;
    // A still pose counts as finished, so AfterEnd leaves it at the next LateUpdate. Loops go
    // beyond 1: 2.5 s into a 1 s loop gives 2.5.
    if (!s || s->length <= 0) return 1.f;
    return stateTime_ / s->length;
}

std::map<std::string, std::variant<bool, int, float>> Animator::Params() const {
    std::map<std::string, std::variant<bool, int, float>> out;
    for (auto& [name, v] : values_) {
        switch (v.type) {
            case ParamType::Trigger:
            case ParamType::Bool: out[name] = v.f != 0; break;
            case ParamType::Int: out[name] = int(std::lround(v.f)); break;
            case ParamType::Float: out[name] = v.f; break;
        }
    }
    return out;
}

void Animator::Start() {
    // emplace adds the declared parameters but keeps values that were set before the start.
    if (controller_)
        for (auto& [name, type] : controller_->params) values_.emplace(name, Value{type, 0});
    if (!entered_ && controller_ && !controller_->defaultState.empty()) {
        entered_ = true;
        Enter(controller_->defaultState);
        Apply();
    }
}

// Unknown names are ignored, and naming the current state restarts it. Setting entered_ keeps
// Start from replacing this state with the default.
void Animator::Play(const std::string& name) {
    if (controller_ && controller_->FindState(name)) {
        entered_ = true;
        Enter(name);
        Apply();
    }
}

void Animator::Enter(const std::string& name) {
    auto leaving = std::move(live_);
    live_.clear();
    std::string old = state_;
    state_ = name;
    stateTime_ = 0;
    resting_ = false;
    // Exit callbacks may destroy this object or start a new move; they run
    // after the switch so that they see the new state.
    if (!old.empty())
        for (auto& b : leaving) b->OnStateExit(*this);
    if (const AnimState* s = controller_->FindState(name)) {
        for (auto& f : s->behaviours) live_.push_back(f());
        // Iterates a copy, because an enter callback may call Play and so change live_; the copy
        // also keeps the behaviours alive meanwhile.
        auto entering = live_;
        for (auto& b : entering) b->OnStateEnter(*this);
    }
}

bool Animator::Holds(const AnimCondition& c) const {
    float v = 0;
    if (auto it = values_.find(c.param); it != values_.end()) v = it->second.f;
    switch (c.kind) {
        case CondKind::Trigger:
        case CondKind::IsTrue: return v != 0;
        case CondKind::IsFalse: return v == 0;
        // Equality compares rounded values, so 2.4 equals 2; Greater and Less compare the raw
        // floats.
        case CondKind::Equals: return std::lround(v) == std::lround(c.value);
        case CondKind::NotEquals: return std::lround(v) != std::lround(c.value);
        case CondKind::Greater: return v > c.value;
        case CondKind::Less: return v < c.value;
    }
    return false;
}

void Animator::Advance() {
    const AnimState* s = controller_->FindState(state_);
    // A still pose, or a one-shot state that has played through, counts no
    // time: the frame loop may then let the screen fall still.
    if (!s || s->length <= 0) return;
    if (!s->loop) {
        // The last step may overshoot, say 0.98 to 1.03 of a 1 s state. That lets the exit time of
        // 1 be reached, and Sample holds the last key.
        if (stateTime_ < s->length) stateTime_ += Time::deltaTime();
        return;
    }
    if (!IdleAnimations::Resting()) {
        resting_ = false;
    } else if (!resting_) {
        // Finishes the lap and rests on its first pose, where loops start.
        float lapEnd = (std::floor(stateTime_ / s->length) + 1) * s->length;
        // With a length of 1 s and the clock at 2.3, lapEnd is 3; the clock stops exactly there,
        // which Apply wraps to 0.
        float next = stateTime_ + Time::deltaTime();
        if (next >= lapEnd) {
            stateTime_ = lapEnd;
            resting_ = true;
        } else {
            stateTime_ = next;
        }
        return;
    }
    // While resting the clock stands still; once idling ends it goes on from the lap's end.
    if (!resting_) stateTime_ += Time::deltaTime();
}

void Animator::LateUpdate() {
    if (!controller_) return;
    if (!entered_) {
        Start();
        if (!entered_) return;
    }
    Advance();
    // One transition a frame, any-state ones first.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : controller_->transitions) {
            bool any = t.from == "*";
            // Pass 0 takes only the "*" transitions, pass 1 only the named ones; within a pass the
            // order of adding decides.
            if ((pass == 0) != any) continue;
            if (any && t.to == state_) continue;
            if (!any && t.from != state_) continue;
            if (t.exitTime >= 0 && NormalizedTime() < t.exitTime) continue;
            bool ok = true;
            for (auto& c : t.conditions)
                if (!Holds(c)) ok = false;
            if (!ok) continue;
            // Only the transition taken uses up its triggers; others stay set for later frames.
            // Clearing before Enter lets a callback set the same trigger again without losing it.
            for (auto& c : t.conditions)
                if (c.kind == CondKind::Trigger) values_[c.param].f = 0;
            Enter(t.to);
            Apply();
            return;
        }
    }
    Apply();
}

namespace {
float Eased(float t, Ease e) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InOut: return t * t * (3 - 2 * t);
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        case Ease::In: return t * t;
        case Ease::Back: {
            float c1 = 1.70158f, c3 = c1 + 1;
            // Runs from 0 to 1 but overshoots on the way: t = 0.5 gives about 1.088.
            return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        }
    }
    return t;
}

// Times outside the keys hold the nearest end's value, and no keys give 0. With keys (0, 0) and
// (1, 10), t = 0.25 under InOut eases to 0.156 and yields about 1.56.
float Sample(const std::vector<AnimKey>& keys, float t, Ease e) {
    if (keys.empty()) return 0;
    if (t <= keys.front().t) return keys.front().v;
    if (t >= keys.back().t) return keys.back().v;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.f;
            return Lerp(a.v, b.v, Eased(u, e));
        }
    }
    return keys.back().v;
}
}  // namespace

GameObject* Animator::Target(const std::string& path) {
    if (path.empty()) return gameObject();
    return gameObject()->FindChild(path);
}

void Animator::Apply() {
    const AnimState* s = controller_->FindState(state_);
    // The state callbacks run before this and may have destroyed the object.
    if (!s || gameObject()->destroyed()) return;
    float t = stateTime_;
    if (s->loop && s->length > 0) t = std::fmod(t, s->length);
    for (auto& tr : s->tracks) {
        GameObject* o = Target(tr.path);
        if (!o) continue;
        // A parameter track uses the parameter's value as the key position, without easing.
        float v = tr.param.empty() ? Sample(tr.keys, t, tr.ease) : Sample(tr.keys, GetFloat(tr.param), Ease::Linear);
        switch (tr.prop) {
            case AnimProp::PosX:
            case AnimProp::PosY: {
                // Position tracks are offsets. The rest position is stored only at the first use
                // of the path, so rest 100 and v = 5 give 105 in each frame instead of adding up.
                auto [it, fresh] = restPos_.emplace(tr.path, o->localPosition);
                (tr.prop == AnimProp::PosX ? o->localPosition.x : o->localPosition.y) =
                    (tr.prop == AnimProp::PosX ? it->second.x : it->second.y) + v;
                break;
            }
            case AnimProp::Scale: o->localScale = {v, v}; break;
            case AnimProp::ScaleX: o->localScale.x = v; break;
            case AnimProp::ScaleY: o->localScale.y = v; break;
            case AnimProp::Alpha: o->alpha = v; break;
            case AnimProp::Rotation: o->rotation = v; break;
            case AnimProp::Fill:
                if (auto* f = o->GetComponent<Fillable>()) f->SetFill(v);
                break;
            case AnimProp::Active: o->SetActive(v > 0.5f); break;
        }
    }
}

// Drops the behaviours without sending OnStateExit.
void Animator::OnDestroy() { live_.clear(); }

}  // namespace vp
