// The URL loader's worker pool and the work done for one request.
#include "platform/net/UrlLoader.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/files/Paths.h"
#include "platform/files/Status.h"
#include "platform/net/FileUrl.h"

namespace vp {
namespace {

// Receives the body for a load into a file: a temporary file beside the
// target, renamed over it by Commit().
class TempFileSink {
public:
    // Runs queued loads on worker threads and publishes each outcome through its UrlRequest. Start
    // and StartToFile fill in a request, Enqueue counts it and hands it to the pool, and a worker
    // carries it through Transfer, an optional decode or file commit, and Finish. TempFileSink
    // must be opened before writes and committed once at the end; whatever is not committed gets
    // deleted. The pool is created by the first load and guarded by g_pool_mutex, while
    // g_in_flight has its own mutex so that WaitIdle never holds up the queue.
    explicit TempFileSink(const std::string& target) : target_(target) {}
    ~TempFileSink() { Discard(); }

    Status Open() {
        std::filesystem::path parent = std::filesystem::path(target_).parent_path();
        if (!parent.empty() && !EnsureDir(parent.string()))
            return Status::Fail("Cannot create folder: " + parent.string());
        std::string pattern = target_ + ".part.XXXXXX";
        // mkstemp overwrites the six X's in place, so it needs a writable buffer ending in NUL.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = ::mkstemp(name.data());
        if (fd < 0) return Status::Fail("Cannot create file: " + target_);
        // Recorded before fdopen, so that Discard can remove the file if fdopen fails.
        temp_.assign(name.data());
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            return Status::Fail("Cannot create file: " + target_);
        }
        return Status::Ok();
    }

    bool Write(const char* data, size_t size) { return file_ && std::fwrite(data, 1, size, file_) == size; }

    // Needs a successful Open before it. The rename comes last, so the target path shows either
    // its old content or the complete new one.
    Status Commit() {
        // fflush empties the stdio buffer into the system and fsync pushes that to disk; the other
        // order would miss the buffered tail.
        bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        // fclose stands first so that it runs even after a failed flush.
        ok = (std::fclose(file_) == 0) && ok;
        file_ = nullptr;
        if (!ok) {
            Discard();
            return Status::Fail("Cannot write file (disk full?): " + target_);
        }
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
            Discard();
            return Status::Fail("Cannot replace file: " + target_);
        }
        // The temporary name is gone after the rename; clearing it leaves Discard nothing to
        // remove.
        temp_.clear();
        return Status::Ok();
    }

    // May be called repeatedly: the handle and the name are both reset, so a second call, such as
    // the destructor's, does nothing.
    void Discard() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (!temp_.empty()) std::remove(temp_.c_str());
        temp_.clear();
    }

private:
    std::string target_;
    std::string temp_;
    FILE* file_ = nullptr;
};

}  // namespace

namespace {
// Declared early because the pool calls it, while its counter is defined further down.
void JobDone();
}  // namespace

// The worker threads and their queue. Requests wait in order; each worker
// takes the next one and runs it to the end.
class UrlLoaderPool {
    struct Job {
        UrlRequestPtr request;
        TransferOptions options;
    };

public:
    UrlLoaderPool() {
        // Started in the constructor body, when the mutex, the queue and stop_ are already
        // initialised for the workers.
        for (int i = 0; i < UrlLoader::kWorkers; ++i) threads_.emplace_back([this] { Work(); });
    }

    // Running loads see stop_ in their progress hook and end as canceled. Loads still queued are
    // finished here after the join, so that a caller polling IsDone is not left waiting.
    ~UrlLoaderPool() {
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            left.swap(queue_);
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
        for (auto& job : left) {
            job.request->Finish({UrlErrorKind::Canceled, 0, "Request canceled"});
            // Balances the count that Enqueue added, or WaitIdle would wait for loads that no
            // longer exist.
            JobDone();
        }
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // Tested before the queue is used, so a stopping worker takes no further job.
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs without the lock, so the other worker can fetch its job meanwhile. The job's
            // shared pointer keeps the request alive even if the caller has dropped it.
            Run(*job.request, job.options);
            // Comes after Run has finished the request, so once WaitIdle returns true the counted
            // requests are done.
            JobDone();
        }
    }

    void Run(UrlRequest& r, const TransferOptions& options);
    static void Decode(UrlRequest& r, TransferResult& result);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};

void UrlLoaderPool::Run(UrlRequest& r, const TransferOptions& options) {
    // A load canceled while queued ends here, before a temporary file is made.
    if (r.CancelRequested()) {
        r.Finish({UrlErrorKind::Canceled, 0, "Request canceled"});
        return;
    }
    std::unique_ptr<TempFileSink> file;
    if (!r.target_path_.empty()) {
        file = std::make_unique<TempFileSink>(r.target_path_);
        if (Status opened = file->Open(); !opened) {
            r.Finish({UrlErrorKind::Failed, 0, opened.error()});
            return;
        }
    }
    // A value no real count has, so the first report, with 0 bytes, also reaches the callback.
    // After that, repeated calls with the same count are dropped.
    uint64_t reported = ~uint64_t(0);
    TransferHooks hooks;
    hooks.write = [&](const char* data, size_t size) {
        if (file) return file->Write(data, size);
        r.bytes_.insert(r.bytes_.end(), data, data + size);
        return true;
    };
    hooks.progress = [&](uint64_t now, uint64_t total) {
        // 512 of 2048 bytes gives 0.25. A total of 0 means unknown and would divide by zero.
        if (total > 0) r.progress_.store(float(double(now) / double(total)), std::memory_order_relaxed);
        if (r.on_progress_ && now != reported) {
            reported = now;
            r.on_progress_(now, total);
        }
        return !r.CancelRequested() && !stop_.load(std::memory_order_relaxed);
    };
    TransferResult result = Transfer(r.Url(), options, hooks);
    if (file) {
        if (result.ok())
            if (Status committed = file->Commit(); !committed) {
                // The transfer succeeded but its file did not, so the load as a whole becomes a
                // failure; the status keeps the server's answer.
                result.error = committed.error();
                result.kind = UrlErrorKind::Failed;
            }
        // Removes the temporary file before Finish, so it is gone by the time the caller sees the
        // load as done.
        file->Discard();
    }
    // A cut-off body must not pass for a whole one; an HTTP error's body is
    // whole and kept.
    if (!result.ok() && result.status < 400) r.bytes_.clear();
    if (result.ok()) Decode(r, result);
    r.Finish(std::move(result));
}

// Runs before Finish, so the decoded object is in place when the done flag is set. A failed decode
// turns `result` into a failure but leaves the raw bytes readable. Bytes and Text loads pass
// through untouched.
void UrlLoaderPool::Decode(UrlRequest& r, TransferResult& result) {
    std::string why;
    if (r.Kind() == UrlResult::Picture) {
        r.picture_ = DecodeImage(r.bytes_.data(), r.bytes_.size(), &why, r.hint_);
        if (!r.picture_) {
            result.kind = UrlErrorKind::Failed;
            result.error = "Cannot decode picture: " + (why.empty() ? r.Url() : why);
        }
    } else if (r.Kind() == UrlResult::Sound) {
        r.sound_ = DecodeSound(r.bytes_.data(), r.bytes_.size(), UrlBaseName(r.Url()), &why);
        if (!r.sound_) {
            result.kind = UrlErrorKind::Failed;
            result.error = "Cannot decode sound: " + (why.empty() ? r.Url() : why);
        }
    }
}

namespace {
// Requests queued or running; lets a fixed-step frame loop wait for loads.
std::mutex g_idle_mutex;
std::condition_variable g_idle_cv;
// Guarded by g_idle_mutex. It rises in Enqueue and falls once per request in JobDone.
int g_in_flight = 0;

void JobDone() {
    std::lock_guard lock(g_idle_mutex);
    if (--g_in_flight == 0) g_idle_cv.notify_all();
}
}  // namespace

namespace {
std::mutex g_pool_mutex;
// Declared after the idle counter's lock and condition variable, so at exit it is destroyed before
// them, while its destructor can still call JobDone.
std::unique_ptr<UrlLoaderPool> g_pool;
TransferOptions g_options;

void Enqueue(UrlRequestPtr request, std::optional<TransferOptions> options = std::nullopt) {
    {
        std::lock_guard idle(g_idle_mutex);
        // Counted before the push: a fast worker could otherwise finish first and take the count
        // below zero.
        ++g_in_flight;
    }
    std::lock_guard lock(g_pool_mutex);
    if (!g_pool) g_pool = std::make_unique<UrlLoaderPool>();
    // The options are copied at this moment, so a later SetOptions leaves queued loads unchanged.
    g_pool->Push({std::move(request), options.value_or(g_options)});
}
}  // namespace

UrlRequestPtr UrlLoader::Start(const std::string& url, UrlResult kind, DecodeHint hint) {
    auto request = std::make_shared<UrlRequest>(url, kind);
    // Set before Enqueue, because the worker reads it without a lock once the request is queued.
    request->hint_ = hint;
    Enqueue(request);
    return request;
}

UrlRequestPtr UrlLoader::StartToFile(const std::string& url, const std::string& path,
                                     std::function<void(uint64_t, uint64_t)> onProgress,
                                     std::shared_ptr<std::atomic<bool>> cancel,
                                     std::optional<TransferOptions> options) {
    auto request = std::make_shared<UrlRequest>(url, UrlResult::Bytes);
    // An empty path would keep the body in memory, since Run uses it to choose between file and
    // bytes.
    request->target_path_ = path;
    request->on_progress_ = std::move(onProgress);
    request->external_cancel_ = std::move(cancel);
    Enqueue(request, options);
    return request;
}

void UrlLoader::SetOptions(const TransferOptions& options) {
    std::lock_guard lock(g_pool_mutex);
    g_options = options;
}

TransferOptions UrlLoader::Options() {
    std::lock_guard lock(g_pool_mutex);
    return g_options;
}

bool UrlLoader::WaitIdle(double seconds) {
    std::unique_lock lock(g_idle_mutex);
    // The condition is tested before waiting, so 0 seconds simply asks whether the loader is idle
    // now.
    return g_idle_cv.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_in_flight == 0; });
}

void UrlLoader::Shutdown() {
    std::unique_ptr<UrlLoaderPool> pool;
    {
        std::lock_guard lock(g_pool_mutex);
        // Only the pointer is moved under the lock. Joining the workers happens outside it, so a
        // Start meanwhile gets a new pool instead of blocking.
        pool = std::move(g_pool);
    }
    pool.reset();
}

}  // namespace vp
