// Settings file reading. Values are kept as text: strings as they are,
// numbers and booleans in their JSON spelling, so "true" or "8080" can be
// read the same way whether the file quoted them or not.
#include "platform/settings/Settings.h"

#include <nlohmann/json.hpp>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
std::map<std::string, std::string, std::less<>> g_values;
}  // namespace

bool Settings::LoadFile(const std::string& path) {
    auto text = ReadWholeFile(path);
    if (!text) {
        Log::Error("Cannot read settings file: " + path);
        return false;
    }
    return LoadText(*text, path);
}

bool Settings::LoadText(std::string_view text, std::string_view origin) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Settings file is not a JSON object, keeping previous settings: " +
                   std::string(origin));
        return false;
    }
    // Parse everything first, so a broken file leaves the map as it was.
    std::map<std::string, std::string, std::less<>> read;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) read[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean()) read[key] = value.dump();
        else if (value.is_null()) read[key] = std::string();
        else Log::Warning("Settings key \"" + key + "\" is not a plain value; ignored");
    }
    for (auto& [key, value] : read) g_values[key] = std::move(value);
    return true;
}

void Settings::Set(const std::string& key, std::string value) { g_values[key] = std::move(value); }

std::string Settings::Get(std::string_view key, std::string_view def) {
    const auto it = g_values.find(key);
    return it == g_values.end() ? std::string(def) : it->second;
}

bool Settings::Has(std::string_view key) { return g_values.find(key) != g_values.end(); }

const std::map<std::string, std::string, std::less<>>& Settings::All() { return g_values; }

void Settings::Clear() { g_values.clear(); }

}  // namespace vp
