#pragma once
// The persistent preference store: typed key-value pairs in one SQLite
// database (WAL journal, full sync), so every Set has reached the disk when
// it returns and a crash never leaves a half-written value. Keys and values
// are always bound as parameters, never spliced into SQL.
//
// Reads of an absent key give the default (0 or ""); reading a key as the
// other type gives the default too. Setting a key with the other type
// replaces it. Without a successful Open the store lives in memory, so the
// app keeps running (settings are then lost at exit).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vp {

using PrefValue = std::variant<int64_t, std::string>;

class Prefs {
public:
    // Opens (creating when needed) the database at `path`; false (with a
    // log line) for every fallback:
    // - a damaged file is moved aside to `path` + ".damaged.N" (never over an
    //   earlier one), a new store is made and the rows that still read are
    //   copied into it (this case returns true);
    // - a file that cannot be written is opened read-only: reads work, every
    //   Set fails with a log line;
    // - otherwise the store lives in memory for this run.
    static bool Open(const std::string& path);
    static void Close();
    // True while the store is backed by a file (read-only included).
    static bool IsPersistent();
    static bool IsReadOnly();

    static int GetInt(std::string_view key, int def = 0);
    static bool SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static bool SetString(std::string_view key, std::string_view value);
    // Several strings in one transaction, so one sync: all stored, or (false,
    // with a log line) none.
    static bool SetStrings(const std::vector<std::pair<std::string, std::string>>& pairs);
    // The same for integers.
    static bool SetInts(const std::vector<std::pair<std::string, int>>& pairs);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // Every pair, ordered by key; integers stay numbers (for the state dump).
    static std::vector<std::pair<std::string, PrefValue>> All();
    // Every key, ordered, without reading the values.
    static std::vector<std::string> Keys();
};

}  // namespace vp
