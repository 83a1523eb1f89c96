#include "core/ChildEvents.h"

#include <cctype>

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool EventNamesTheChild(const std::string& name) {
    std::string n;
    n.reserve(name.size());
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    // The profile's events, the play button's (named by the band) and the
    // age path's clicks (each names the band the parent picks).
    return StartsWith(n, "kid_") || StartsWith(n, "play_button_") ||
           (StartsWith(n, "click_") && EndsWith(n, "_on_path"));
}
