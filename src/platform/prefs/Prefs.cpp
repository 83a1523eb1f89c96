// SQLite-backed preference store. One connection, guarded by a mutex so that
// a worker thread may record a preference too; each Set is its own
// transaction, committed with a full sync of the WAL file.
#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <mutex>
#include <type_traits>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

enum Kind : int { kInt = 0, kString = 1 };

struct Store {
    sqlite3* db = nullptr;
    bool persistent = false;
    bool readOnly = false;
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

// A path inside a "file:" URI: '%', '?' and '#' would otherwise be read as
// escapes, the query or the fragment.
std::string PercentEncodePath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

void CloseLocked() {
    for (sqlite3_stmt** s : {&g_store.get, &g_store.put, &g_store.del, &g_store.delAll,
                             &g_store.all}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (g_store.db) sqlite3_close(g_store.db);
    g_store = Store{};
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out, std::string* why) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK)
        return true;
    *why = Message(db);
    return false;
}

// How an open ended; damage and a read-only place are handled differently.
enum class OpenResult { Ok, Damaged, NotWritable, Failed };

OpenResult Classify(int code) {
    switch (code & 0xFF) {
        case SQLITE_OK: return OpenResult::Ok;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return OpenResult::Damaged;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_IOERR: return OpenResult::NotWritable;
        default: return OpenResult::Failed;
    }
}

// A statement that must succeed; its error code says what went wrong.
int ExecCode(sqlite3* db, const char* sql, std::string* why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) *why = err ? err : Message(db);
    sqlite3_free(err);
    return rc == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
}

// "ok" from quick_check; anything else, or an error, means damage.
int CheckIntact(sqlite3* db, std::string* why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            rc = text && std::string_view(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK) *why = text ? text : "damaged";
        } else {
            rc = sqlite3_extended_errcode(db);
            *why = Message(db);
        }
    } else {
        *why = Message(db);
        rc = sqlite3_extended_errcode(db);
    }
    sqlite3_finalize(s);
    return rc;
}

// Opens `target` (a path, or ":memory:") and readies the table and
// statements. On failure everything is closed again and `why` says why.
// readOnly: 0 read-write, 1 read-only, 2 immutable (a read-only folder
// where SQLite cannot make its shared-memory file).
OpenResult OpenLocked(const std::string& target, bool persistent, int readOnly, std::string* why) {
    CloseLocked();
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    flags |= readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // A read-only open names the file as a URI so that a read-only folder
    // (no room for the -shm file) can still be read.
    const std::string name = readOnly == 0 ? target
                             : "file:" + PercentEncodePath(target) + (readOnly == 1 ? "?mode=ro" : "?immutable=1");
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        *why = Message(db);
        const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        sqlite3_close(db);
        return Classify(rc);
    }
    g_store.db = db;
    g_store.persistent = persistent;
    g_store.readOnly = readOnly != 0;
    sqlite3_busy_timeout(db, 2000);  // another instance of the app may hold the lock briefly

    int rc = SQLITE_OK;
    if (persistent && !readOnly) {
        // WAL keeps readers and the writer apart and makes each commit one
        // appended, fsynced frame; FULL syncs the WAL on every commit.
        rc = ExecCode(db, "PRAGMA journal_mode=WAL", why);
        if (rc == SQLITE_OK) rc = ExecCode(db, "PRAGMA synchronous=FULL", why);
    }
    if (rc == SQLITE_OK && persistent) rc = CheckIntact(db, why);
    if (rc == SQLITE_OK && !readOnly)
        rc = ExecCode(db,
                      "CREATE TABLE IF NOT EXISTS prefs("
                      "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)",
                      why);
    bool ok = rc == SQLITE_OK &&
         Prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1", &g_store.get, why) &&
         Prepare(db,
                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 &g_store.put, why) &&
         Prepare(db, "DELETE FROM prefs WHERE key = ?1", &g_store.del, why) &&
         Prepare(db, "DELETE FROM prefs", &g_store.delAll, why) &&
         Prepare(db, "SELECT key, kind, value FROM prefs ORDER BY key", &g_store.all, why);
    if (ok) return OpenResult::Ok;
    if (rc == SQLITE_OK) rc = sqlite3_extended_errcode(db);
    CloseLocked();
    return Classify(rc);
}

// Copies every row that can still be read from the damaged file `aside`
// into the open store. A row on an unreadable page is skipped by starting
// again past it, so damage in the middle costs only the rows it holds; a
// file cut short gives up the rows on its missing pages only.
int RecoverFromLocked(const std::string& aside) {
    sqlite3* old = nullptr;
    int copied = 0;
    const std::string name = "file:" + PercentEncodePath(aside) + "?mode=ro";
    if (sqlite3_open_v2(name.c_str(), &old, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        // A file cut short holds fewer pages than its header says, which
        // SQLite refuses outright; with writable_schema it reads the pages
        // that are there (nothing is written: the file is open read-only).
        sqlite3_exec(old, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(old, "SELECT rowid, key, kind, value FROM prefs WHERE rowid > ?1 ORDER BY rowid", -1,
                           &rows, nullptr);
        sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
        for (int retries = 0; rows && retries < 100000; ++retries) {
            sqlite3_reset(rows);
            sqlite3_bind_int64(rows, 1, last);
            int rc;
            while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
                last = sqlite3_column_int64(rows, 0);
                Use put(g_store.put);
                const std::string key = ColumnText(rows, 1);
                BindText(*put, 1, key);
                const int kind = sqlite3_column_int(rows, 2);
                sqlite3_bind_int(*put, 2, kind == kInt ? kInt : kString);
                std::string text;
                if (kind == kInt) {
                    sqlite3_bind_int64(*put, 3, sqlite3_column_int64(rows, 3));
                } else {
                    text = ColumnText(rows, 3);
                    BindText(*put, 3, text);
                }
                if (sqlite3_step(*put) == SQLITE_DONE) ++copied;
            }
            if (rc == SQLITE_DONE || last == std::numeric_limits<sqlite3_int64>::max()) break;
            if (last == std::numeric_limits<sqlite3_int64>::min()) last = 0;
            ++last;  // past the row that would not read
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(old);
    return copied;
}

void OpenMemoryLocked() {
    std::string why;
    if (OpenLocked(":memory:", false, 0, &why) != OpenResult::Ok)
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
    OpenResult result = OpenLocked(path, true, 0, &why);
    if (result == OpenResult::Ok) return true;

    if (result == OpenResult::Damaged) {
        // Keep the damaged file (with its journal, which belongs to it) under
        // a name of its own, start afresh and take over what still reads.
        Log::Error("Preferences at " + path + " are damaged (" + why + ")");
        if (auto aside = MoveAside(path, "damaged")) {
            std::rename((path + "-wal").c_str(), (*aside + "-wal").c_str());
            std::remove((path + "-shm").c_str());
            Log::Warning("The damaged preferences were moved aside to " + *aside);
            result = OpenLocked(path, true, 0, &why);
            if (result == OpenResult::Ok) {
                const int copied = RecoverFromLocked(*aside);
                Log::Warning("Started a new preference store; " + std::to_string(copied) +
                             " value(s) recovered from the damaged one");
                return true;
            }
        }
    }
    if (result == OpenResult::NotWritable || result == OpenResult::Failed) {
        // A store that cannot be written may still be read: losing the
        // family's library to a read-only folder would be worse than not
        // saving new settings.
        std::string roWhy;
        for (int mode : {1, 2}) {
            if (!std::filesystem::exists(path) || OpenLocked(path, true, mode, &roWhy) != OpenResult::Ok) continue;
            std::error_code ec;
            if (mode == 2 && std::filesystem::file_size(path + "-wal", ec) > 0 && !ec)
                Log::Warning("The last changes to the preferences are in a journal that cannot be read here");
            Log::Warning("Preferences at " + path + " cannot be written (" + why +
                         "); opened read-only, changes are not saved");
            return false;
        }
        if (!roWhy.empty()) why += "; read-only: " + roWhy;
    }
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

bool Prefs::IsReadOnly() {
    std::lock_guard lock(g_mutex);
    return g_store.db && g_store.readOnly;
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

namespace {
// Every pair in one transaction: all stored, or (false, with a log line) none.
template <typename Value>
bool PutAll(const std::vector<std::pair<std::string, Value>>& pairs) {
    std::lock_guard lock(g_mutex);
    if (!EnsureOpenLocked()) return false;
    std::string why;
    if (ExecCode(g_store.db, "BEGIN IMMEDIATE", &why) != SQLITE_OK) {
        Log::Error("Cannot save preferences: " + why);
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : pairs) {
        Use put(g_store.put);
        BindText(*put, 1, key);
        if constexpr (std::is_same_v<Value, int>) {
            sqlite3_bind_int(*put, 2, kInt);
            sqlite3_bind_int64(*put, 3, value);
        } else {
            sqlite3_bind_int(*put, 2, kString);
            BindText(*put, 3, value);
        }
        if (!Step(*put, "save", key)) {
            ok = false;
            break;
        }
    }
    if (ok && ExecCode(g_store.db, "COMMIT", &why) != SQLITE_OK) {
        Log::Error("Cannot save preferences: " + why);
        ok = false;
    }
    if (!ok) ExecCode(g_store.db, "ROLLBACK", &why);
    return ok;
}
}  // namespace

bool Prefs::SetStrings(const std::vector<std::pair<std::string, std::string>>& pairs) { return PutAll(pairs); }

bool Prefs::SetInts(const std::vector<std::pair<std::string, int>>& pairs) { return PutAll(pairs); }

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

std::vector<std::string> Prefs::Keys() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> out;
    if (!EnsureOpenLocked()) return out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(g_store.db, "SELECT key FROM prefs ORDER BY key", -1, &s, nullptr) != SQLITE_OK) {
        Log::Error("Cannot list preferences: " + Message(g_store.db));
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(ColumnText(s, 0));
    if (rc != SQLITE_DONE) Log::Error("Cannot list preferences: " + Message(g_store.db));
    sqlite3_finalize(s);
    return out;
}

}  // namespace vp
