/*
 * Records what a suspended routine waits for: each await_transform fills ready and resumeAt, then
 * suspends, leaving the check to whatever resumes it. Both fields are written every time, so no
 * condition of an earlier wait survives.
 */
#include "platform/engine/Routine.h"

#include <stdexcept>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace vp {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

co::suspend_always Routine::promise_type::await_transform(Wait w) {
    ready = nullptr;
    resumeAt = Time::time() + w.seconds;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(NextFrame) {
    ready = nullptr;
    resumeAt = -1;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    resumeAt = -1;
    ready = std::move(w.condition);
    return {};
}

co::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    auto h = nested.Release();
    resumeAt = -1;
    if (!h) {
        ready = nullptr;
        return {};
    }
    // The flag is shared, so the parent can still poll it after the nested coroutine has been
    // destroyed.
    auto flag = h.promise().doneFlag;
    ready = [flag] { return *flag; };
    World::Get().StartNested(h);
    return {};
}

}  // namespace vp
