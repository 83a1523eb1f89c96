/*
 * Hands a component's delayed calls and routines to the World, passing the component itself as
 * their owner.
 */
#include "platform/engine/Component.h"

#include "platform/engine/World.h"

namespace vp {

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    World::Get().AddInvoke(this, name, delay, std::move(fn));
}
// The name goes by pointer: an address picks that name, null means all of this component's calls.
void Component::CancelInvoke(const std::string& name) { World::Get().CancelInvokes(this, &name); }
void Component::CancelInvoke() { World::Get().CancelInvokes(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const {
    return World::Get().IsInvoking(this, name);
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string name) {
    // An invalid routine starts nothing and gives an empty handle.
    if (!routine.valid()) return {};
    return World::Get().AddRoutine(this, std::move(name), routine.Release());
}
void Component::StopCoroutine(const std::string& name) { World::Get().StopRoutines(this, &name); }
void Component::StopAllCoroutines() { World::Get().StopRoutines(this, nullptr); }

}  // namespace vp
