// SQLite-backed preference store. One connection, guarded by a mutex so that
// a worker thread may record a preference too; each Set is its own
// transaction, committed with a full sync of the WAL file.
#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <mutex>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

enum Kind : int { kInt = 0, kString = 1 };

struct Store {
    sqlite3* db = nullptr;
    bool persistent = false;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* all = nullptr;
};

std::mutex g_mutex;
Store g_store;

// Resets a statement when the call that used it ends, however it ends.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    sqlite3_stmt* operator*() const { return s_; }

private:
    sqlite3_stmt* s_;
};

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view still means "".
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s, col))) : std::string();
}

std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

void CloseLocked() {
    for (sqlite3_stmt** s : {&g_store.get, &g_store.put, &g_store.del, &g_store.delAll,
                             &g_store.all}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (g_store.db) sqlite3_close(g_store.db);
    g_store = Store{};
}

bool Exec(sqlite3* db, const char* sql, std::string* why) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    *why = err ? err : Message(db);
    sqlite3_free(err);
    return false;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out, std::string* why) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK)
        return true;
    *why = Message(db);
    return false;
}

// Opens `target` (a path, or ":memory:") and readies the table and
// statements. On failure everything is closed again and `why` says why.
bool OpenLocked(const std::string& target, bool persistent, std::string* why) {
    CloseLocked();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(target.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        *why = Message(db);
        sqlite3_close(db);
        return false;
    }
    g_store.db = db;
    g_store.persistent = persistent;
    sqlite3_busy_timeout(db, 2000);  // another instance of the app may hold the lock briefly

    bool ok = true;
    if (persistent) {
        // WAL keeps readers and the writer apart and makes each commit one
        // appended, fsynced frame; FULL syncs the WAL on every commit.
        ok = Exec(db, "PRAGMA journal_mode=WAL", why) && Exec(db, "PRAGMA synchronous=FULL", why);
    }
    ok = ok &&
         Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)",
              why) &&
         Prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1", &g_store.get, why) &&
         Prepare(db,
                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 &g_store.put, why) &&
         Prepare(db, "DELETE FROM prefs WHERE key = ?1", &g_store.del, why) &&
         Prepare(db, "DELETE FROM prefs", &g_store.delAll, why) &&
         Prepare(db, "SELECT key, kind, value FROM prefs ORDER BY key", &g_store.all, why);
    if (!ok) CloseLocked();
    return ok;
}

void OpenMemoryLocked() {
    std::string why;
    if (!OpenLocked(":memory:", false, &why))
        Log::Error("Cannot create in-memory preferences: " + why);
}

// Reads and writes before Open (or after Close) still work, in memory.
bool EnsureOpenLocked() {
    if (g_store.db) return true;
    Log::Warning("Preferences were not opened; keeping them in memory");
    OpenMemoryLocked();
    return g_store.db != nullptr;
}

bool Step(sqlite3_stmt* s, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Error("Cannot " + std::string(what) + " preference \"" + std::string(key) +
               "\": " + Message(g_store.db));
    return false;
}

bool Put(std::string_view key, Kind kind, int64_t number, std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return false;
    Use put(g_store.put);
    BindText(*put, 1, key);
    sqlite3_bind_int(*put, 2, kind);
    if (kind == kInt) sqlite3_bind_int64(*put, 3, number);
    else BindText(*put, 3, text);
    return Step(*put, "save", key);
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    std::lock_guard lock(g_mutex);
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) EnsureDir(parent.string());
    std::string why;
    if (OpenLocked(path, true, &why)) return true;
    Log::Error("Cannot open preferences at " + path + ": " + why +
               "; keeping them in memory for this run");
    OpenMemoryLocked();
    return false;
}

void Prefs::Close() {
    std::lock_guard lock(g_mutex);
    CloseLocked();
}

bool Prefs::IsPersistent() {
    std::lock_guard lock(g_mutex);
    return g_store.db && g_store.persistent;
}

int Prefs::GetInt(std::string_view key, int def) {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return def;
    Use get(g_store.get);
    BindText(*get, 1, key);
    if (sqlite3_step(*get) != SQLITE_ROW || sqlite3_column_int(*get, 0) != kInt) return def;
    const int64_t v = sqlite3_column_int64(*get, 1);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

bool Prefs::SetInt(std::string_view key, int value) { return Put(key, kInt, value, {}); }

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return std::string(def);
    Use get(g_store.get);
    BindText(*get, 1, key);
    if (sqlite3_step(*get) != SQLITE_ROW || sqlite3_column_int(*get, 0) != kString)
        return std::string(def);
    return ColumnText(*get, 1);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Put(key, kString, 0, value);
}

bool Prefs::HasKey(std::string_view key) {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return false;
    Use get(g_store.get);
    BindText(*get, 1, key);
    return sqlite3_step(*get) == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return false;
    Use del(g_store.del);
    BindText(*del, 1, key);
    return Step(*del, "delete", key);
}

bool Prefs::DeleteAll() {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return false;
    Use delAll(g_store.delAll);
    return Step(*delAll, "delete", "*");
}

std::vector<std::pair<std::string, PrefValue>> Prefs::All() {
    std::lock_guard lock(g_mutex);
    std::vector<std::pair<std::string, PrefValue>> out;
    if (!EnsureOpenLocked()) return out;
    Use all(g_store.all);
    int rc;
    while ((rc = sqlite3_step(*all)) == SQLITE_ROW) {
        std::string key = ColumnText(*all, 0);
        if (sqlite3_column_int(*all, 1) == kInt)
            out.emplace_back(std::move(key), PrefValue(int64_t(sqlite3_column_int64(*all, 2))));
        else
            out.emplace_back(std::move(key), PrefValue(ColumnText(*all, 2)));
    }
    if (rc != SQLITE_DONE) Log::Error("Cannot list preferences: " + Message(g_store.db));
    return out;
}

}  // namespace vp
