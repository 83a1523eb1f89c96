#pragma once
// The analytics service of the app's cloud. Events are names without
// parameters. With a collector address (setting "analytics_collector") they
// go into a durable SQLite outbox and a worker thread sends them in batches
// as a JSON array POST over https, removing them once the collector answers
// 2xx.
// Without one, each event is written to the log and to a local events file.
// LogEvent stores the name as given; the app's component lower-cases it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/EventQueue.h"

namespace vp {

// What an event's name tells: an event about the child (its gender, its age
// band) is never printed in the console, only its kind.
enum class EventPrivacy { Plain, AboutTheChild };

class AnalyticsClient {
public:
    // The service's own name for its predefined app-open event.
    static constexpr const char* kEventAppOpen = "app_open";

    // The instance the app uses for its whole run.
    static AnalyticsClient& Instance();

    AnalyticsClient();
    // Stops the sender (as Shutdown, without the last send); events not yet
    // sent stay in the outbox for the next run.
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The outbox database, e.g. DataDir + "/analytics.db". Without it the
    // outbox lives in memory. False when the file could not be used.
    bool Open(const std::string& dbPath);
    // Empty switches to the local mode, as does a plain-http address (with
    // a log line). The address is never logged, as it may carry a key.
    void SetCollectorUrl(const std::string& url);
    // A PEM file of the authorities the collector is verified against, as
    // for every other https transfer (the "ca_file" setting); empty: the
    // system's.
    void SetCaFile(const std::string& path);
    // A batch goes out once `events` are waiting or `seconds` have passed.
    void SetBatching(size_t events, double seconds);
    // How long a stop (the destructor, a new collector address) lets an
    // upload in flight wait for its answer; 1 s by default.
    void SetStopGrace(double seconds);
    // Local-mode events file; default: "events.log" beside the outbox, or
    // in DataDir.
    void SetEventsFile(const std::string& path);

    // On by default, as the service ships. While off, events are dropped and
    // nothing is sent.
    void SetCollectionEnabled(bool enabled);
    bool IsCollectionEnabled() const;

    void LogEvent(const std::string& name, EventPrivacy privacy = EventPrivacy::Plain);
    // Every name logged (and not dropped) in this run, in order.
    std::vector<std::string> Events() const;
    // Events waiting in the outbox.
    size_t Pending();
    // Asks the sender to send what is waiting now.
    void Flush();
    // At exit: sends one last batch of what is waiting, then stops and joins
    // the sender, waiting at most about `seconds` (an upload still without an
    // answer then is cancelled and its events stay for the next run). An
    // upload in flight is let finish within that time, so a batch the
    // collector took is never left in the outbox to go again.
    void Shutdown(double seconds);

private:
    void StartSender();
    // `grace`: how long an upload in flight may still take for its answer.
    void StopSender(double grace);
    bool CancelUpload() const;  // under mutex_
    void SenderLoop();
    // Sends one batch; true when nothing is left to do or it was accepted.
    bool SendBatch(const std::string& url);
    void WriteLocal(const std::string& name);
    std::string EventsFilePath() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread sender_;
    bool stop_ = false;
    bool last_send_ = false;  // Shutdown: one more batch, then stop
    std::chrono::steady_clock::time_point stop_deadline_{};
    bool flush_ = false;
    bool enabled_ = true;
    bool warned_upload_ = false;
    bool warned_file_ = false;
    bool in_memory_ = false;  // main thread only
    size_t batch_events_ = 20;
    double batch_seconds_ = 30;
    double stop_grace_s_;
    std::string collector_;
    std::string ca_file_;
    std::string db_path_;
    std::string events_file_;
    std::vector<std::string> events_;
    EventQueue queue_;
};

}  // namespace vp
