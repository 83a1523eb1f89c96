#include "services/StringExtensions.h"

#include "platform/i18n/Localization.h"

namespace StringExtensions {
std::string Localize(const std::string& key) {
    return vp::Localization::Get(key);
}
}  // namespace StringExtensions
