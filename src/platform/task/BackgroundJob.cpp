// The registry of background threads: counts for fixed-step frames, cancel
// flags and threads for the stop before exit, and the test hold.
#include "platform/task/BackgroundJob.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace vp {
namespace {

struct Entry {
    uint64_t id = 0;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancel;
    bool counted = false;
    bool finished = false;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable cv;
    std::list<Entry> jobs;
    uint64_t next_id = 1;
    size_t counted = 0;  // running jobs that fixed-step frames wait for
    size_t live = 0;     // every running job
    size_t held = 0;
    bool hold = false;
};

// Never destroyed: a job that ends while the process exits (after a bounded
// wait gave up on it) must still find its lock and condition variable.
Registry& R() {
    static Registry* registry = new Registry;
    return *registry;
}

// Joins the threads of jobs that have ended; they have nothing left to do
// but leave, so this is quick.
void ReapFinished(std::unique_lock<std::mutex>& lock) {
    auto& r = R();
    std::vector<std::thread> done;
    for (auto it = r.jobs.begin(); it != r.jobs.end();) {
        if (it->finished) {
            done.push_back(std::move(it->thread));
            it = r.jobs.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    for (auto& t : done)
        if (t.joinable()) t.join();
    lock.lock();
}

void Finish(uint64_t id) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    for (auto& e : r.jobs) {
        if (e.id != id) continue;
        e.finished = true;
        if (e.counted) --r.counted;
        --r.live;
        break;
    }
    // Notified under the lock: a waiter cannot return (and the process go on
    // to its exit) while this thread still uses the condition variable.
    r.cv.notify_all();
}

}  // namespace

void BackgroundJobs::Spawn(Work work, FixedStepWait wait, std::shared_ptr<std::atomic<bool>> cancel) {
    auto& r = R();
    if (!cancel) cancel = std::make_shared<std::atomic<bool>>(false);
    std::unique_lock lock(r.mutex);
    // A job still running when the process exits would touch statics already
    // destroyed (the log, the preference store): the exit handlers first stop
    // the jobs, a bounded while. The app itself does so before it returns.
    static const bool atExit = (std::atexit([] { StopAll(10.0); }), true);
    (void)atExit;
    ReapFinished(lock);
    const bool held = r.hold;
    Entry& e = r.jobs.emplace_back();
    e.id = r.next_id++;
    e.cancel = cancel;
    e.counted = wait == FixedStepWait::Wait && !held;
    if (e.counted) ++r.counted;
    ++r.live;
    if (held) ++r.held;
    const uint64_t id = e.id;
    // The thread takes the lock only after this function lets it go, so the
    // entry is in place before it can finish.
    e.thread = std::thread([id, held, work = std::move(work), cancel = std::move(cancel)]() mutable {
        if (held) {
            auto& reg = R();
            std::unique_lock hold(reg.mutex);
            reg.cv.wait(hold, [&] { return !reg.hold; });
            --reg.held;
        }
        work(*cancel);
        work = nullptr;
        cancel.reset();
        Finish(id);
    });
}

bool BackgroundJobs::WaitIdle(double seconds) {
    auto& r = R();
    std::unique_lock lock(r.mutex);
    return r.cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return r.counted == 0; });
}

bool BackgroundJobs::StopAll(double seconds) {
    auto& r = R();
    std::unique_lock lock(r.mutex);
    r.hold = false;
    for (auto& e : r.jobs)
        if (e.cancel) e.cancel->store(true);
    r.cv.notify_all();
    bool idle = r.cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return r.live == 0; });
    ReapFinished(lock);
    return idle;
}

size_t BackgroundJobs::Running() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    return r.live;
}

void BackgroundJobs::HoldNewJobs() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.hold = true;
}

void BackgroundJobs::ReleaseHeld() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.hold = false;
    r.cv.notify_all();
}

size_t BackgroundJobs::Held() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    return r.held;
}

}  // namespace vp
