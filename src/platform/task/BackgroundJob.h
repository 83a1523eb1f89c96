#pragma once
// Work that must not hold up a frame (a connectivity probe, unpacking an
// archive, checking files) runs on its own thread; the main thread polls
// IsDone() once per frame (a routine can `co_await job`) and reads Result()
// once done. The job touches no engine object. Dropping the last handle asks
// the work to stop through its cancel flag and lets the thread finish on its
// own, so no frame waits for it. Every job's thread is registered until it
// ends, so that the app can stop and join them all before the process exits.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace vp {

// Whether fixed-step frames wait for a job. A job whose waiting is the
// behaviour under test (a probe that times out while frames go on) is
// left out.
enum class FixedStepWait { Wait, DoNotWait };

// Every background thread of the app, counted and joinable. Fixed-step
// (headless) frames wait for the counted jobs, as for worker loads, so that a
// scripted run sees the same frames every time.
class BackgroundJobs {
public:
    using Work = std::function<void(const std::atomic<bool>& cancel)>;

    // Runs `work` on a new registered thread. `cancel` is the flag the work
    // sees (a fresh one when null); StopAll sets it.
    static void Spawn(Work work, FixedStepWait wait = FixedStepWait::Wait,
                      std::shared_ptr<std::atomic<bool>> cancel = nullptr);

    // True when no counted job runs (at once or within `seconds`).
    static bool WaitIdle(double seconds);
    // Before exit: sets every job's cancel flag, waits at most `seconds` for
    // all of them (counted or not) and joins their threads. False when some
    // job was still running at the end; its thread is left alone.
    static bool StopAll(double seconds);
    // Jobs whose threads have not ended, counted or not.
    static size_t Running();

    // For tests of frames that run while work is under way: from
    // HoldNewJobs() until ReleaseHeld(), each new job waits before its work
    // starts, and fixed-step frames wait neither for it then nor once it is
    // released, so frames and the work really run side by side.
    static void HoldNewJobs();
    static void ReleaseHeld();
    // Jobs waiting for ReleaseHeld() now.
    static size_t Held();
};

template <class T>
class BackgroundJob {
public:
    using Work = std::function<T(const std::atomic<bool>& cancel)>;

    static std::shared_ptr<BackgroundJob> Start(Work work, FixedStepWait wait = FixedStepWait::Wait) {
        auto job = std::shared_ptr<BackgroundJob>(new BackgroundJob);
        std::shared_ptr<State> state = job->state_;
        std::shared_ptr<std::atomic<bool>> cancel(state, &state->cancel);
        BackgroundJobs::Spawn(
            [state, work = std::move(work)](const std::atomic<bool>& flag) mutable {
                T value = work(flag);
                // The work and what it holds go before the job counts as
                // ended: nothing of it may outlive the exit's wait.
                work = nullptr;
                state->result = std::move(value);
                state->done.store(true, std::memory_order_release);
                state->done.notify_all();
                state.reset();
            },
            wait, std::move(cancel));
        return job;
    }

    ~BackgroundJob() { Cancel(); }

    bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
    // Main thread: blocks until the work is done (for work already under
    // way whose result is needed now, which beats doing it again).
    void Wait() const { state_->done.wait(false, std::memory_order_acquire); }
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
