#pragma once
// Shorthand for the localization service's text of a key.
#include <string>

namespace StringExtensions {
std::string Localize(const std::string& key);
}
