// Analytics: local log mode, or durable outbox plus a batch sender thread.
#include "platform/cloud/AnalyticsClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/Transfer.h"

namespace vp {
namespace {

constexpr size_t kMaxBatch = 100;
constexpr double kMaxBackoffSeconds = 300;
// Long enough for a collector on a normal line to answer a batch in flight.
constexpr double kStopGraceSeconds = 1.0;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AnalyticsClient& AnalyticsClient::Instance() {
    static AnalyticsClient instance;
    return instance;
}

AnalyticsClient::AnalyticsClient() : stop_grace_s_(kStopGraceSeconds) {}

AnalyticsClient::~AnalyticsClient() { StopSender(stop_grace_s_); }

void AnalyticsClient::SetStopGrace(double seconds) {
    std::lock_guard lock(mutex_);
    stop_grace_s_ = std::max(0.0, seconds);
}

bool AnalyticsClient::Open(const std::string& dbPath) {
    {
        std::lock_guard lock(mutex_);
        db_path_ = dbPath;
    }
    // Events queued in memory before the file was named move into it.
    std::vector<QueuedEvent> carried;
    if (in_memory_) carried = queue_.Peek(EventQueue::kMaxEvents);
    bool ok = queue_.Open(dbPath);
    in_memory_ = false;
    for (const auto& e : carried) queue_.Append(e.name, e.time_ms);
    // Leftovers of an earlier run go out without waiting for a full batch.
    if (queue_.Count() > 0) Flush();
    return ok;
}

void AnalyticsClient::SetCollectorUrl(const std::string& url) {
    StopSender(stop_grace_s_);
    // Events say how the app is used by a child: never in the clear. A
    // plain-http collector leaves the events on this device (local mode).
    const bool plain = HasScheme(url, "http");
    if (plain) Log::Warning("Analytics collector address refused: only https is used; events stay on this device");
    {
        std::lock_guard lock(mutex_);
        collector_ = plain ? std::string() : url;
    }
    if (!url.empty() && !plain) StartSender();
}

void AnalyticsClient::SetCaFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    ca_file_ = path;
}

void AnalyticsClient::SetBatching(size_t events, double seconds) {
    {
        std::lock_guard lock(mutex_);
        batch_events_ = std::max<size_t>(1, events);
        batch_seconds_ = std::max(0.01, seconds);
    }
    wake_.notify_all();
}

void AnalyticsClient::SetEventsFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    events_file_ = path;
}

void AnalyticsClient::SetCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
    }
    wake_.notify_all();
}

bool AnalyticsClient::IsCollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void AnalyticsClient::LogEvent(const std::string& name, EventPrivacy privacy) {
    bool local;
    {
        std::lock_guard lock(mutex_);
        if (!enabled_) return;
        events_.push_back(name);
        local = collector_.empty();
    }
    if (local) {
        // The console is no place for what an event says about the child
        // (its gender, its age band); the events file in the data dir keeps
        // the name as a collector would get it.
        const bool aboutTheChild = privacy == EventPrivacy::AboutTheChild || name.rfind("kid_", 0) == 0;
        Log::Info("Analytics event: " + (aboutTheChild ? std::string("(about the child, not shown)") : name));
        WriteLocal(name);
        return;
    }
    // Queued on the caller's thread, so an event logged just before a crash
    // is not lost; one small insert in WAL mode.
    if (!queue_.IsOpen()) {
        queue_.Open(":memory:");
        in_memory_ = true;
    }
    queue_.Append(name, NowMs());
    // Taking the lock orders this append against the sender's check of the
    // count, so the wake-up cannot fall between its check and its wait.
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
}

std::vector<std::string> AnalyticsClient::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

size_t AnalyticsClient::Pending() { return queue_.Count(); }

void AnalyticsClient::Flush() {
    {
        std::lock_guard lock(mutex_);
        flush_ = true;
    }
    wake_.notify_all();
}

std::string AnalyticsClient::EventsFilePath() const {
    if (!events_file_.empty()) return events_file_;
    if (!db_path_.empty()) {
        auto dir = std::filesystem::path(db_path_).parent_path();
        return (dir.empty() ? std::filesystem::path("events.log") : dir / "events.log").string();
    }
    return Paths::DataDir() + "/events.log";
}

void AnalyticsClient::WriteLocal(const std::string& name) {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = EventsFilePath();
    }
    FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fprintf(f, "%s\n", name.c_str()) >= 0;
    if (f) ok = (std::fclose(f) == 0) && ok;
    std::lock_guard lock(mutex_);
    if (!ok && !warned_file_) Log::Warning("Cannot append to events file: " + path);
    warned_file_ = warned_file_ || !ok;
}

void AnalyticsClient::Shutdown(double seconds) {
    {
        std::lock_guard lock(mutex_);
        if (!sender_.joinable()) return;
        last_send_ = true;
        flush_ = true;
        stop_deadline_ = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(std::max(0.0, seconds)));
    }
    wake_.notify_all();
    sender_.join();
    std::lock_guard lock(mutex_);
    last_send_ = false;
}

void AnalyticsClient::StartSender() {
    std::lock_guard lock(mutex_);
    stop_ = false;
    last_send_ = false;
    sender_ = std::thread([this] { SenderLoop(); });
}

void AnalyticsClient::StopSender(double grace) {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        stop_deadline_ = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(grace));
    }
    wake_.notify_all();
    if (sender_.joinable()) sender_.join();
}

bool AnalyticsClient::CancelUpload() const {
    return (stop_ || last_send_) && std::chrono::steady_clock::now() >= stop_deadline_;
}

void AnalyticsClient::SenderLoop() {
    std::unique_lock lock(mutex_);
    bool failed = false;
    double backoff = 0;
    while (!stop_) {
        double wait_s = failed ? backoff : batch_seconds_;
        // After a failure only the back-off (or an explicit flush) leads to
        // the next try, so a full outbox does not spin against a dead server.
        wake_.wait_for(lock, std::chrono::duration<double>(wait_s), [&] {
            return stop_ || flush_ || (!failed && enabled_ && queue_.Count() >= batch_events_);
        });
        if (stop_) break;
        flush_ = false;
        if (!enabled_) {
            if (last_send_) break;
            continue;
        }
        std::string url = collector_;
        bool last = last_send_;
        lock.unlock();
        bool ok = SendBatch(url);
        lock.lock();
        if (last) break;
        if (ok) {
            failed = false;
            backoff = 0;
            warned_upload_ = false;
            // More than a batch may be waiting after an outage.
            if (queue_.Count() >= batch_events_) flush_ = true;
        } else {
            failed = true;
            backoff = std::min(kMaxBackoffSeconds, std::max(batch_seconds_, backoff * 2));
        }
    }
}

bool AnalyticsClient::SendBatch(const std::string& url) {
    std::vector<QueuedEvent> batch = queue_.Peek(kMaxBatch);
    if (batch.empty()) return true;
    nlohmann::json body = nlohmann::json::array();
    for (const auto& e : batch) body.push_back({{"name", e.name}, {"time_ms", e.time_ms}});

    TransferOptions options;
    options.connect_timeout_s = 10;
    options.total_timeout_s = 30;
    options.max_bytes = 1 << 20;
    {
        std::lock_guard lock(mutex_);
        options.ca_file = ca_file_;
    }
    TransferHooks hooks;
    hooks.write = [](const char*, size_t) { return true; };
    // A stop lets the answer come within its grace: cancelled after the
    // collector took the body, the batch would go again on the next start.
    hooks.progress = [this](uint64_t, uint64_t) {
        std::lock_guard lock(mutex_);
        return !CancelUpload();
    };
    TransferResult result = HttpPost(url, body.dump(), "application/json", options, hooks);
    if (result.ok() && result.status >= 200 && result.status < 300) {
        queue_.RemoveThrough(batch.back().id);
        return true;
    }
    std::string why = result.ok() ? "HTTP status " + std::to_string(result.status) : result.error;
    std::lock_guard lock(mutex_);
    if (!warned_upload_ && result.kind != UrlErrorKind::Canceled)
        Log::Warning("Analytics upload failed, will retry: " + why);
    warned_upload_ = true;
    return false;
}

}  // namespace vp
