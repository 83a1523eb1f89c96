#pragma once
// User-visible texts by key in the current language. Tables are flat JSON
// objects (key -> text) in the built-in resources under "i18n/<lang>.json".
// The language comes from the locale (LC_ALL, then LC_MESSAGES, then LANG:
// "de_DE.UTF-8" -> "de"); a key the language lacks falls back to English,
// and a key no table has comes back as itself.
#include <string>

namespace vp {

class Localization {
public:
    static std::string Get(const std::string& key);

    // The language in use, e.g. "en".
    static std::string Language();
    // Forces a language; "" goes back to the locale's.
    static void SetLanguage(const std::string& lang);
    // Forgets loaded tables, e.g. after the resource root changed.
    static void Reload();

    // "de_DE.UTF-8" -> "de", "pt-BR" -> "pt"; "C", "POSIX", empty and
    // anything that is not a plain language code -> "en".
    static std::string LanguageFromLocale(const std::string& locale);
    static std::string LocaleLanguage();
};

}  // namespace vp
