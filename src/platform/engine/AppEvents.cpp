#include "platform/engine/AppEvents.h"

#include <map>

namespace vp {
namespace {
std::map<int, std::function<void()>>& Listeners() {
    static std::map<int, std::function<void()>> m;
    return m;
}
int g_next = 1;
}  // namespace

int AppEvents::AddForegroundListener(std::function<void()> fn) {
    int id = g_next++;
    Listeners()[id] = std::move(fn);
    return id;
}

void AppEvents::RemoveForegroundListener(int id) { Listeners().erase(id); }

void AppEvents::NotifyForeground() {
    // A listener may remove itself (or another) while running.
    auto copy = Listeners();
    for (auto& [id, fn] : copy)
        if (Listeners().count(id)) fn();
}

}  // namespace vp
