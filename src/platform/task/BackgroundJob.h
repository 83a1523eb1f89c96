#pragma once
// Work that must not hold up a frame (a connectivity probe, unpacking an
// archive, checking files) runs on its own thread; the main thread polls
// IsDone() once per frame (a routine can `co_await job`) and reads Result()
// once done. The job touches no engine object. Dropping the last handle asks
// the work to stop through its cancel flag and lets the thread finish on its
// own, so no frame waits for it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>
#include <utility>

namespace vp {

// How many jobs run now. Fixed-step (headless) frames wait for them, as for
// worker loads, so that a scripted run sees the same frames every time.
class BackgroundJobs {
public:
    // True when none runs (at once or within `seconds`).
    static bool WaitIdle(double seconds) {
        std::unique_lock lock(mutex());
        return cv().wait_for(lock, std::chrono::duration<double>(seconds), [] { return running() == 0; });
    }
    static void Begin() {
        cv();
        std::lock_guard lock(mutex());
        // A detached job still running when the process exits would touch
        // statics already destroyed (the log, the preference store): exit
        // waits for running jobs a bounded while first. Registered after
        // this class's own statics exist, so it runs before they go.
        static const bool atExit = (std::atexit([] { WaitIdle(10.0); }), true);
        (void)atExit;
        ++running();
    }
    static void End() {
        {
            std::lock_guard lock(mutex());
            --running();
        }
        cv().notify_all();
    }

private:
    static int& running() {
        static int n = 0;
        return n;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& cv() {
        static std::condition_variable c;
        return c;
    }
};

// Whether fixed-step frames wait for a job. A job whose waiting is the
// behaviour under test (a probe that times out while frames go on) is
// left out.
enum class FixedStepWait { Wait, DoNotWait };

template <class T>
class BackgroundJob {
public:
    using Work = std::function<T(const std::atomic<bool>& cancel)>;

    static std::shared_ptr<BackgroundJob> Start(Work work, FixedStepWait wait = FixedStepWait::Wait) {
        auto job = std::shared_ptr<BackgroundJob>(new BackgroundJob);
        auto state = job->state_;
        const bool counted = wait == FixedStepWait::Wait;
        if (counted) BackgroundJobs::Begin();
        std::thread([state, counted, work = std::move(work)] {
            T value = work(state->cancel);
            state->result = std::move(value);
            state->done.store(true, std::memory_order_release);
            if (counted) BackgroundJobs::End();
        }).detach();
        return job;
    }

    ~BackgroundJob() { Cancel(); }

    bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
    // Valid once IsDone().
    const T& Result() const { return state_->result; }
    void Cancel() { state_->cancel.store(true, std::memory_order_relaxed); }

private:
    BackgroundJob() : state_(std::make_shared<State>()) {}
    struct State {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        T result{};
    };
    std::shared_ptr<State> state_;
};

template <class T>
using BackgroundJobPtr = std::shared_ptr<BackgroundJob<T>>;

}  // namespace vp
