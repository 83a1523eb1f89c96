// SQLite outbox of analytics events; every value goes through bound
// parameters.
#include "platform/cloud/EventQueue.h"

#include <sqlite3.h>

#include <cstdio>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

// Finalizes a statement on every way out of a function.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which operator bool reports; finalizing a null statement
    // does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

EventQueue::~EventQueue() { Close(); }

// SQLite may fail without setting a message, so the text then falls back to the generic one for
// the code.
bool EventQueue::Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// Runs with mutex_ held by Open. On failure db_ is null again, so the other methods treat the
// queue as closed; on success count_ holds the number of rows already in the file.
int EventQueue::OpenAt(const std::string& path, std::string* error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite normally hands back a handle even when opening fails, and the code and text must
        // be read from it before it is closed.
        const int rc = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
        sqlite3_close(db_);
        db_ = nullptr;
        return rc;
    }
    sqlite3_busy_timeout(db_, 2000);
    // A file that is not a database only shows it at the first statement.
    bool ok = Exec("PRAGMA journal_mode=WAL", error) && Exec("PRAGMA synchronous=NORMAL", error) &&
              Exec("CREATE TABLE IF NOT EXISTS events ("
                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " name TEXT NOT NULL,"
                   " time_ms INTEGER NOT NULL)",
                   error);
    if (ok) {
        // Counted once here, so that Append and Count can work from count_ without scanning the
        // table for each event.
        Statement count(db_, "SELECT COUNT(*) FROM events");
        ok = count && sqlite3_step(count.get()) == SQLITE_ROW;
        if (ok) count_ = size_t(sqlite3_column_int64(count.get(), 0));
        else *error = sqlite3_errmsg(db_);
    }
    int rc = SQLITE_OK;
    if (!ok) {
        rc = sqlite3_extended_errcode(db_);
        // If the handle reports no error after a failed step, a generic code keeps Open from
        // taking the closed database for a success.
        if (rc == SQLITE_OK) rc = SQLITE_ERROR;
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return rc;
}

bool EventQueue::Open(const std::string& path) {
    // Close locks mutex_ itself and the mutex is not recursive, so this has to come before the
    // lock below.
    Close();
    std::lock_guard lock(mutex_);
    std::string error;
    const int rc = OpenAt(path, &error);
    if (rc == SQLITE_OK) return true;
    Log::Error("Analytics queue cannot be opened: " + path + ": " + error);
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX, 779, gives 11,
    // which is SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        // Keep the unreadable file for inspection instead of deleting it.
        // Each broken file keeps a name of its own, so a second failure never
        // replaces the first one's evidence.
        if (auto aside = MoveAside(path, "broken")) {
            // The write-ahead log may hold the old file's latest commits, so it follows under the
            // matching name. The shared-memory index can be rebuilt from it and is removed.
            // Neither belongs beside the new database made at the same path.
            std::rename((path + "-wal").c_str(), (*aside + "-wal").c_str());
            std::remove((path + "-shm").c_str());
            Log::Warning("Analytics queue moved aside to " + *aside);
            // Even a working replacement reports false, because the events of the old file are not
            // in it.
            if (OpenAt(path, &error) == SQLITE_OK) return false;
        }
    } else {
        // A healthy outbox on a full disk (or in a read-only place) keeps its
        // events for a later run.
        Log::Warning("The analytics queue at " + path + " is left as it is");
    }
    Log::Error("Analytics queue kept in memory for this run");
    OpenAt(":memory:", &error);
    return false;
}

bool EventQueue::IsOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

void EventQueue::Close() {
    std::lock_guard lock(mutex_);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    count_ = 0;
}

bool EventQueue::Append(const std::string& name, int64_t time_ms) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    Statement insert(db_, "INSERT INTO events (name, time_ms) VALUES (?, ?)");
    if (!insert) return false;
    sqlite3_bind_text(insert.get(), 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert.get(), 2, time_ms);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        Log::Warning(std::string("Analytics event not queued: ") + sqlite3_errmsg(db_));
        return false;
    }
    ++count_;
    // With 10000 events stored, one more makes count_ 10001, and LIMIT 1 deletes the row with the
    // lowest id. count_ then falls by the number of rows really deleted.
    if (count_ > kMaxEvents) {
        Statement trim(db_, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)");
        sqlite3_bind_int64(trim.get(), 1, int64_t(count_ - kMaxEvents));
        if (trim && sqlite3_step(trim.get()) == SQLITE_DONE) {
            count_ -= size_t(sqlite3_changes(db_));
            if (!warned_full_) Log::Warning("Analytics queue full; dropping the oldest events");
            warned_full_ = true;
        }
    }
    return true;
}

std::vector<QueuedEvent> EventQueue::Peek(size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<QueuedEvent> out;
    if (!db_) return out;
    Statement select(db_, "SELECT id, name, time_ms FROM events ORDER BY id LIMIT ?");
    if (!select) return out;
    sqlite3_bind_int64(select.get(), 1, int64_t(limit));
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        QueuedEvent e;
        e.id = sqlite3_column_int64(select.get(), 0);
        const unsigned char* text = sqlite3_column_text(select.get(), 1);
        // The text is fetched before its byte count, the order SQLite asks for, and the explicit
        // length keeps the name whole even with a zero byte inside.
        e.name.assign(text ? reinterpret_cast<const char*>(text) : "", size_t(sqlite3_column_bytes(select.get(), 1)));
        e.time_ms = sqlite3_column_int64(select.get(), 2);
        out.push_back(std::move(e));
    }
    return out;
}

// AUTOINCREMENT ids only grow and are not reused, so passing the last id of a peeked batch removes
// that batch, while events appended in the meantime have higher ids and stay.
bool EventQueue::RemoveThrough(int64_t id) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    Statement remove(db_, "DELETE FROM events WHERE id <= ?");
    if (!remove) return false;
    sqlite3_bind_int64(remove.get(), 1, id);
    if (sqlite3_step(remove.get()) != SQLITE_DONE) return false;
    size_t n = size_t(sqlite3_changes(db_));
    // Held at zero, since an unsigned count would wrap round to a huge value.
    count_ = n > count_ ? 0 : count_ - n;
    return true;
}

size_t EventQueue::Count() {
    std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace vp
