#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//   co_await Wait(0.2);        // seconds of scaled time
//   co_await NextFrame();
//   co_await WaitUntil([&]{ return ready; });
//   co_await request;          // anything pointer-like with IsDone()
//   co_await OtherRoutine();   // runs it to its end first
// A routine belongs to the component that started it and ends with it.
#include "platform/engine/Coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace vp {

struct Wait {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

template <class P>
concept Pollable = requires(P p) {
    { p->IsDone() } -> std::convertible_to<bool>;
};

class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // resume once this holds; empty = resume next frame
        float resumeAt = -1;          // scaled time, when waiting for seconds
        std::shared_ptr<bool> doneFlag = std::make_shared<bool>(false);
        co::coroutine_handle<> child;  // nested routine started by co_await

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept {
            *doneFlag = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        co::suspend_always await_transform(Wait w);
        co::suspend_always await_transform(NextFrame);
        co::suspend_always await_transform(WaitUntil w);
        co::suspend_always await_transform(Routine&& nested);
        template <Pollable P>
        co::suspend_always await_transform(const P& p) {
            resumeAt = -1;
            ready = [p] { return bool(p->IsDone()); };
            return {};
        }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;

    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

private:
    Handle h_;
};

// What StartCoroutine returns: lets the caller see whether the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> done) : done_(std::move(done)) {}
    bool IsDone() const { return !done_ || *done_; }
    const RoutineHandle* operator->() const { return this; }  // makes it Pollable

private:
    std::shared_ptr<bool> done_;
};

}  // namespace vp
