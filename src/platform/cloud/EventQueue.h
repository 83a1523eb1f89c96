#pragma once
// The analytics client's durable outbox: one SQLite table of events waiting
// to be sent. Events survive a crash or a restart and leave the table only
// once the collector has accepted them. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace vp {

struct QueuedEvent {
    int64_t id = 0;
    std::string name;
    int64_t time_ms = 0;  // wall-clock time of logging, ms since 1970
};

class EventQueue {
public:
    // The oldest events are dropped beyond this, so a device that is never
    // online does not grow the file without bound.
    static constexpr size_t kMaxEvents = 10000;

    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Opens or creates the database. Only a file that is not a database (or
    // a damaged one) is moved aside to `path` + ".broken.N" (never over an
    // earlier one) and a new one is made; a file that cannot be written (a
    // full disk, a read-only place) is left as it is and the queue lives in
    // memory for this run, as it does when even the new file fails. False
    // in every fallback case.
    bool Open(const std::string& path);
    bool IsOpen() const;
    void Close();

    bool Append(const std::string& name, int64_t time_ms);
    // The oldest `limit` events, oldest first.
    std::vector<QueuedEvent> Peek(size_t limit);
    // Removes every event up to and including `id`.
    bool RemoveThrough(int64_t id);
    size_t Count();

private:
    // SQLITE_OK, or the (extended) code of the first failure.
    int OpenAt(const std::string& path, std::string* error);
    bool Exec(const char* sql, std::string* error);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    size_t count_ = 0;
    bool warned_full_ = false;
};

}  // namespace vp
