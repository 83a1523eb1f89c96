#include "services/StringExtensions.h"

#if __has_include("platform/i18n/Localization.h")
#include "platform/i18n/Localization.h"
#define VP_HAS_I18N 1
#endif

namespace StringExtensions {
std::string Localize(const std::string& key) {
#ifdef VP_HAS_I18N
    return vp::Localization::Get(key);
#else
    return key;
#endif
}
}  // namespace StringExtensions
