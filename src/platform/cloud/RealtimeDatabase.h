#pragma once
// The hosted realtime database of the app's cloud, over its REST interface:
// setting a value under a path is one HTTPS PUT of the value as JSON to
// "<database>/<path>.json". Writes are queued and sent by one worker thread
// in the order they were started; callers do not wait for them and learn
// nothing of their outcome. Only https addresses are used: a plain http
// address is refused with a log line, so user data never travels in the
// clear. Neither the address (it may carry a key) nor any value is logged.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace vp {

class RealtimeDatabase {
public:
    // The instance the app uses for its whole run.
    static RealtimeDatabase& Instance();

    RealtimeDatabase() = default;
    // Cancels a transfer under way; writes not yet sent are dropped.
    ~RealtimeDatabase();
    RealtimeDatabase(const RealtimeDatabase&) = delete;
    RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

    // The database root, e.g. "https://example-app.firebaseio.com". An
    // optional access token is sent as the "auth" query parameter.
    void Configure(const std::string& url, const std::string& authToken = {});
    // A PEM file trusted instead of the system's certificates (tests).
    void SetCaFile(const std::string& path);

    // Starts writing `value` at `path` ("Users/<id>/Baby_Name"); returns at
    // once. False when the write was not started (no address, not https).
    bool SetValue(const std::string& path, const nlohmann::json& value);

    // Blocks until every started write has finished or `seconds` passed;
    // true when none is left. For tests and an orderly shutdown.
    bool WaitIdle(double seconds);
    // Cancels a transfer under way, drops what is not sent and joins the
    // worker; before exit, so that it is not inside the TLS library then.
    // A later write starts a new worker.
    void Shutdown();
    size_t Sent() const;    // writes the database accepted (2xx)
    size_t Failed() const;  // writes that failed

private:
    struct Write {
        std::string url;
        std::string body;
    };
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::thread worker_;
    std::deque<Write> queue_;
    bool busy_ = false;
    bool stop_ = false;
    bool warned_ = false;
    size_t sent_ = 0, failed_ = 0;
    std::string url_, auth_, ca_file_;
};

// Segment-safe text for a database path: letters, digits, '-' and '_' kept,
// everything else percent-encoded.
std::string DatabasePathSegment(const std::string& s);

}  // namespace vp
