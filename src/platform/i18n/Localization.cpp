// Localization tables, loaded on first use and kept for the run.
#include "platform/i18n/Localization.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

constexpr const char* kFallback = "en";

using Table = std::map<std::string, std::string>;

// The mutex guards all the other fields. Helpers that take a State& expect the caller to hold it
// and do not lock again, as std::mutex is not recursive.
struct State {
    std::mutex mutex;
    std::string forced;  // set by SetLanguage
    // The language in use, worked out on first need; empty again after SetLanguage or Reload.
    std::optional<std::string> language;
    std::map<std::string, std::optional<Table>> tables;  // nullopt: missing or broken
    std::set<std::string> reported_missing;
};

State& S() {
    static State state;
    return state;
}

// A missing or broken table logs once and reads as empty, so lookups fall
// through to English and then to the key.
const std::optional<Table>& LoadTable(State& s, const std::string& lang) {
    // Failures are stored as nullopt as well, so a bad file is neither read nor logged again until
    // Reload. The returned reference survives later insertions, since std::map does not move its
    // elements.
    auto it = s.tables.find(lang);
    if (it != s.tables.end()) return it->second;
    std::optional<Table> table;
    auto path = BuiltinResources::Find("i18n/" + lang, {".json"});
    if (!path) {
        if (lang == kFallback) Log::Warning("Localization table missing: i18n/en.json");
    } else if (auto text = ReadWholeFile(*path); !text) {
        Log::Error("Localization table unreadable: " + *path);
    } else {
        // The last argument turns exceptions off; broken text comes back as a discarded value
        // instead.
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            Log::Error("Localization table broken: " + *path + "; using English");
        } else {
            table.emplace();
            for (auto& [key, value] : json.items()) {
                // One value of the wrong type costs only its own key; the rest of the table stays
                // usable.
                if (value.is_string()) (*table)[key] = value.get<std::string>();
                else Log::Warning("Localization table " + *path + ": \"" + key + "\" is not a text");
            }
        }
    }
    return s.tables.emplace(lang, std::move(table)).first->second;
}

const std::string& CurrentLanguage(State& s) {
    if (!s.language) s.language = s.forced.empty() ? Localization::LocaleLanguage() : s.forced;
    return *s.language;
}

}  // namespace

// "pt_BR.UTF-8" gives "pt". "C" is too short and "POSIX" too long, so both give "en".
std::string Localization::LanguageFromLocale(const std::string& locale) {
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    // The code names a file, so only plain letters pass.
    if (lang.size() < 2 || lang.size() > 3) return kFallback;
    for (char c : lang)
        if (c < 'a' || c > 'z') return kFallback;
    return lang;
}

std::string Localization::LocaleLanguage() {
    // The first variable that is set and not empty decides, even when its value falls back to
    // English: LC_ALL=C hides LANG=de_DE.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LanguageFromLocale(v);
    }
    return kFallback;
}

std::string Localization::Get(const std::string& key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::string& lang = CurrentLanguage(s);
    // When the language is English itself, the second round only meets the cached table again.
    for (const std::string& l : {lang, std::string(kFallback)}) {
        const auto& table = LoadTable(s, l);
        if (!table) continue;
        auto it = table->find(key);
        if (it != table->end()) return it->second;
    }
    // insert reports true only the first time, so a key looked up repeatedly is logged once.
    if (s.reported_missing.insert(key).second) Log::Warning("Localization key missing: " + key);
    return key;
}

std::string Localization::Language() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return CurrentLanguage(s);
}

void Localization::SetLanguage(const std::string& lang) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // An empty `lang` goes back to the locale. Loaded tables stay, as they are kept per language.
    s.forced = lang.empty() ? std::string() : LanguageFromLocale(lang);
    s.language.reset();
}

// Makes the next lookup read the files again. `forced` is kept, so a language set by SetLanguage
// outlasts the reload.
void Localization::Reload() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.tables.clear();
    s.reported_missing.clear();
    s.language.reset();
}

}  // namespace vp
