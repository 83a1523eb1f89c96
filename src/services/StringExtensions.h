#pragma once
// Shorthand for the localization service's text of a key, and the family's
// own choice of language.
#include <string>

namespace StringExtensions {
std::string Localize(const std::string& key);
// The languages the settings offer, with their own names.
struct Language {
    const char* code;
    const char* name;
};
inline constexpr Language kLanguages[] = {{"en", "English"}, {"de", "Deutsch"}};
// Uses the language stored in the preferences, if any (after they are open).
void ApplyStoredLanguage();
// Stores `code` and uses it from now on; false for a language not offered.
bool ChooseLanguage(const std::string& code);
}  // namespace StringExtensions
