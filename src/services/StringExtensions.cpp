/*
 * Looks up texts and restricts the language to the codes in kLanguages, both for the stored choice
 * and for a new one.
 */
#include "services/StringExtensions.h"

#include "core/PrefKeys.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace StringExtensions {
std::string Localize(const std::string& key) {
    return vp::Localization::Get(key);
}

namespace {
// An exact match: "de" is found, "DE" is not.
bool Offered(const std::string& code) {
    for (const Language& l : kLanguages)
        if (code == l.code) return true;
    return false;
}
}  // namespace

void ApplyStoredLanguage() {
    const std::string code = vp::Prefs::GetString(PrefKeys::Language);
    if (code.empty()) return;
    if (!Offered(code)) {
        vp::Log::Warning("The stored language \"" + code + "\" is not offered; the locale's is used");
        return;
    }
    vp::Localization::SetLanguage(code);
}

bool ChooseLanguage(const std::string& code) {
    // Tested before anything is written, so a refused code leaves the stored and the current
    // language as they were.
    if (!Offered(code)) return false;
    vp::Prefs::SetString(PrefKeys::Language, code);
    vp::Localization::SetLanguage(code);
    vp::Log::Info("Language: " + code);
    return true;
}
}  // namespace StringExtensions
