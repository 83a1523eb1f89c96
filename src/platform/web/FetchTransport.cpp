// http(s) transfers in a page: the browser's fetch, run on the page's thread
// (web/fetch.js) for a worker thread that waits for the pieces here. The
// rules are the desktop's: the size cap, the connect, total and low-speed
// time-outs, statuses of 400 and above as failures, no redirect to plain
// http (but for the page's own origin).
#include <emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/net/HttpTransport.h"

namespace vp {
namespace {

// Outcomes as fetch.js reports them.
enum Outcome { kDone = 0, kCanceled = 2, kTimedOut = 3, kNetwork = 4, kTooLarge = 5, kRefused = 7 };

struct FetchJob {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> chunks;
    bool done = false;
    bool cancel = false;
    int outcome = kDone;
    long status = 0;
    uint64_t total = 0;
};

std::mutex g_jobsMutex;
std::map<int, std::shared_ptr<FetchJob>> g_jobs;
int g_nextJob = 1;

std::shared_ptr<FetchJob> Job(int id) {
    std::lock_guard<std::mutex> lock(g_jobsMutex);
    auto it = g_jobs.find(id);
    return it == g_jobs.end() ? nullptr : it->second;
}
}  // namespace
}  // namespace vp

extern "C" {
EMSCRIPTEN_KEEPALIVE void vp_fetch_head(int id, int status, double total) {
    if (auto job = vp::Job(id)) {
        std::lock_guard<std::mutex> lock(job->m);
        job->status = status;
        job->total = total > 0 ? uint64_t(total) : 0;
        job->cv.notify_all();
    }
}

// A piece of the body in memory from malloc, taken over here; 0 asks the
// page to stop (the transfer was canceled).
EMSCRIPTEN_KEEPALIVE int vp_fetch_chunk(int id, char* data, int size) {
    auto job = vp::Job(id);
    int keep = 0;
    if (job) {
        std::lock_guard<std::mutex> lock(job->m);
        if (!job->cancel) {
            job->chunks.emplace_back(data, size_t(size));
            keep = 1;
        }
        job->cv.notify_all();
    }
    std::free(data);
    return keep;
}

EMSCRIPTEN_KEEPALIVE int vp_fetch_canceled(int id) {
    auto job = vp::Job(id);
    if (!job) return 1;
    std::lock_guard<std::mutex> lock(job->m);
    return job->cancel ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vp_fetch_done(int id, int outcome, int status) {
    if (auto job = vp::Job(id)) {
        std::lock_guard<std::mutex> lock(job->m);
        job->done = true;
        job->outcome = outcome;
        if (status) job->status = status;
        job->cv.notify_all();
    }
}
}

namespace vp {

TransferResult TransferHttp(const std::string& url, const TransferOptions& options, TransferHooks& hooks,
                            PlainHttp plain, const PostBody* post) {
    TransferResult result;
    auto fail = [&](UrlErrorKind kind, std::string text) {
        result.kind = kind;
        result.error = std::move(text);
        return result;
    };
    // The page's thread runs the fetch itself, so it cannot also wait for it.
    if (emscripten_is_main_browser_thread()) return fail(UrlErrorKind::Failed, "Transfers run on worker threads only");

    auto job = std::make_shared<FetchJob>();
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(g_jobsMutex);
        id = g_nextJob++;
        g_jobs[id] = job;
    }
    const char* method = !post ? "GET" : post->put ? "PUT" : "POST";
    const std::string noBody;
    const std::string& body = post ? post->data : noBody;
    const std::string& type = post ? post->content_type : noBody;
    // Where a redirect may land: https, the page's own origin, or plain http
    // as well when the caller allows it (a status probe).
    const int anyHttp = plain == PlainHttp::AllowedForStatusOnly ? 1 : 0;
    // The strings stay alive: this thread waits below until the page is done.
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            Module.vpFetch($0, UTF8ToString($1), UTF8ToString($2), $3, $4, UTF8ToString($5), $6, $7, $8, $9, $10,
                           $11);
        },
        id, url.c_str(), method, body.data(), int(body.size()), type.c_str(), options.connect_timeout_s * 1000.0,
        options.total_timeout_s * 1000.0, double(options.low_speed_bytes), double(options.low_speed_time_s),
        double(options.max_bytes), anyHttp);

    uint64_t received = 0;
    bool storeFailed = false;
    std::unique_lock<std::mutex> lock(job->m);
    for (;;) {
        job->cv.wait_for(lock, std::chrono::milliseconds(100),
                         [&] { return job->done || !job->chunks.empty(); });
        while (!job->chunks.empty()) {
            std::string piece = std::move(job->chunks.front());
            job->chunks.pop_front();
            const uint64_t total = job->total;
            lock.unlock();
            received += piece.size();
            bool go = true;
            if (hooks.write && !hooks.write(piece.data(), piece.size())) {
                storeFailed = true;
                go = false;
            }
            if (go && hooks.progress && !hooks.progress(received, total)) go = false;
            lock.lock();
            if (!go) job->cancel = true;
        }
        if (job->done) break;
        if (!job->cancel && hooks.progress) {
            const uint64_t total = job->total;
            lock.unlock();
            const bool go = hooks.progress(received, total);
            lock.lock();
            if (!go) job->cancel = true;
        }
    }
    const int outcome = job->outcome;
    const bool canceled = job->cancel && !storeFailed;
    result.status = job->status;
    lock.unlock();
    {
        std::lock_guard<std::mutex> g(g_jobsMutex);
        g_jobs.erase(id);
    }

    if (storeFailed) return fail(UrlErrorKind::Failed, "Cannot store the response");
    if (canceled || outcome == kCanceled) return fail(UrlErrorKind::Canceled, "Request canceled");
    if (outcome == kTooLarge) return fail(UrlErrorKind::Failed, "Response too large");
    if (outcome == kTimedOut) return fail(UrlErrorKind::TimedOut, "Request timed out: " + url);
    if (outcome == kRefused) return fail(UrlErrorKind::Failed, kPlainHttpRefused);
    if (outcome != kDone) return fail(UrlErrorKind::Failed, "Cannot reach " + url);
    if (result.status >= 400) {
        result.kind = (result.status == 404 || result.status == 410) ? UrlErrorKind::NotFound : UrlErrorKind::Failed;
        result.error = "HTTP error " + std::to_string(result.status);
    }
    return result;
}

// The browser has no global set-up to make.
bool EnsureCurlGlobalInit() { return true; }
std::optional<std::thread::id> CurlGlobalInitThread() { return std::nullopt; }

}  // namespace vp
