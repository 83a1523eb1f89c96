/*
 * Turns each value into a finished request, URL and JSON body, and has one background thread PUT
 * them in turn. SetValue fills the queue and starts the thread when none is there; Loop takes one
 * request at a time and counts its outcome. One mutex guards the shared state but is released
 * during the transfer, so SetValue does not wait for the network. Shutdown works through a flag
 * that both the idle wait and the progress hook check.
 */
#include "platform/cloud/RealtimeDatabase.h"

#include <chrono>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/Transfer.h"

namespace vp {

RealtimeDatabase& RealtimeDatabase::Instance() {
    static RealtimeDatabase db;
    return db;
}

RealtimeDatabase::~RealtimeDatabase() { Shutdown(); }

void RealtimeDatabase::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined without the lock, since Loop and its progress hook need mutex_ to see stop_ and
    // finish.
    if (worker_.joinable()) worker_.join();
}

void RealtimeDatabase::Configure(const std::string& url, const std::string& authToken) {
    std::lock_guard lock(mutex_);
    url_ = url;
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    auth_ = authToken;
    warned_ = false;
}

void RealtimeDatabase::SetCaFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    ca_file_ = path;
}

std::string DatabasePathSegment(const std::string& s) {
    std::string out;
    for (char ch : s) {
        // A negative char would be sign-extended and print as FFFFFFC3 instead of C3. With the
        // cast, a UTF-8 "é" becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

bool RealtimeDatabase::SetValue(const std::string& path, const nlohmann::json& value) {
    std::unique_lock lock(mutex_);
    if (url_.empty() || !HasScheme(url_, "https")) {
        // Said once per address, and without the address itself.
        if (!warned_)
            Log::Warning(url_.empty() ? "No database address is set: the profile stays on this device"
                                      : "Database address refused: only https is used for user data");
        warned_ = true;
        return false;
    }
    // Address and token are fixed here, so a later Configure affects only new writes. `path` goes
    // in as given; its segments must already be encoded with DatabasePathSegment.
    std::string url = url_ + "/" + path + ".json";
    if (!auth_.empty()) url += "?auth=" + DatabasePathSegment(auth_);
    queue_.push_back({std::move(url), value.dump()});
    if (!worker_.joinable()) {
        // Still set after a Shutdown; without the reset the new worker would leave its loop at
        // once.
        stop_ = false;
        worker_ = std::thread([this] { Loop(); });
    }
    lock.unlock();
    wake_.notify_all();
    return true;
}

void RealtimeDatabase::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        Write w = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the pop, so WaitIdle cannot take an empty queue for idle
        // while this write is in flight.
        busy_ = true;
        TransferOptions options;
        options.connect_timeout_s = 10;
        options.total_timeout_s = 30;
        options.max_bytes = 1 << 20;
        options.ca_file = ca_file_;
        lock.unlock();
        TransferHooks hooks;
        hooks.write = [](const char*, size_t) { return true; };
        hooks.progress = [this](uint64_t, uint64_t) {
            std::lock_guard l(mutex_);
            return !stop_;
        };
        TransferResult r = HttpPut(w.url, w.body, "application/json", options, hooks);
        lock.lock();
        busy_ = false;
        // A write that ends after the stop was requested counts neither as sent nor as failed.
        if (stop_) break;
        if (r.ok()) {
            ++sent_;
        } else {
            // The write is not queued again; the worker goes on with the next one.
            ++failed_;
            // libcurl's text names the status, the host or the TLS failure;
            // the path, the query (with its token) and the value stay out.
            Log::Warning("Database write failed: " + r.error);
        }
        idle_.notify_all();
    }
}

bool RealtimeDatabase::WaitIdle(double seconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return queue_.empty() && !busy_; });
}

size_t RealtimeDatabase::Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

size_t RealtimeDatabase::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

}  // namespace vp
