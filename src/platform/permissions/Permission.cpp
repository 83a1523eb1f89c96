// Permissions: states from the settings, requests answered a frame later;
// for the real devices of a system with its own permissions (a browser
// page), its states, and requests answered once its prompt is.
#include "platform/permissions/Permission.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

// What is known of one permission, made by Get at first use and kept until Reset. A setting
// changed in between is therefore not noticed.
struct Entry {
    PermissionState state = PermissionState::Granted;
    bool grantOnRequest = true;
    bool bySystem = false;  // the system's states, not the settings'
    int requests = 0;
};

struct Pending {
    std::string name;
    std::function<void(PermissionState)> done;
    // While true, Step leaves the request in the queue; Answer clears it.
    bool waiting = false;  // for the system's answer
};

struct PermState {
    std::map<std::string, Entry> entries;
    std::vector<Pending> pending;
    std::unique_ptr<PermissionSystem> system;
    std::vector<std::string> systemNames;
};

PermState& S() {
    static PermState s;
    return s;
}

// An empty result means that no setting governs this name.
std::string SettingKey(const std::string& name) {
    if (name == Permission::Camera) return "permission_camera";
    if (name == Permission::Microphone) return "permission_microphone";
    return {};
}

// Decides once per name whether the settings or the system rule it. The reference stays valid
// while other names are added, because map entries do not move, but Reset ends it.
Entry& Get(const std::string& name) {
    auto& s = S();
    auto it = s.entries.find(name);
    if (it != s.entries.end()) return it->second;
    Entry e;
    std::string key = SettingKey(name);
    // A setting that is present wins over the system, and the system speaks only for the names it
    // was given.
    if (s.system && (key.empty() || !Settings::Has(key)) &&
        std::find(s.systemNames.begin(), s.systemNames.end(), name) != s.systemNames.end()) {
        // The state keeps its default until Answer stores one; meanwhile Check asks the system and
        // does not read it.
        e.bySystem = true;
        return s.entries.emplace(name, e).first->second;
    }
    std::string v = key.empty() ? "granted" : Settings::Get(key, "granted");
    if (v == "denied") {
        e.state = PermissionState::Denied;
        e.grantOnRequest = false;
    } else if (v == "ask") {
        e.state = PermissionState::ShouldAsk;
    } else if (v == "refuse") {
        // With "refuse", Check gives ShouldAsk until a request has gone through Step, and Denied
        // from then on.
        e.state = PermissionState::ShouldAsk;
        e.grantOnRequest = false;
    } else if (v != "granted") {
        Log::Warning(key + " takes granted, denied, ask or refuse, not \"" + v + "\"; granting");
    }
    return s.entries.emplace(name, e).first->second;
}

}  // namespace

const char* PermissionStateName(PermissionState state) {
    switch (state) {
        case PermissionState::Denied: return "Denied";
        case PermissionState::Granted: return "Granted";
        case PermissionState::ShouldAsk: return "ShouldAsk";
    }
    return "?";
}

bool Permission::HasUserAuthorizedPermission(const std::string& name) {
    return Check(name) == PermissionState::Granted;
}

PermissionState Permission::Check(const std::string& name) {
    Entry& e = Get(name);
    return e.bySystem ? S().system->State(name) : e.state;
}

// The callback does not run inside this call but from a later Step.
void Permission::RequestUserPermission(const std::string& name, std::function<void(PermissionState)> done) {
    Entry& e = Get(name);
    ++e.requests;
    Log::Info("Permission requested: " + name);
    auto& s = S();
    // One prompt answers every request that waits for it.
    const bool asking = std::any_of(s.pending.begin(), s.pending.end(),
                                    [&](const Pending& p) { return p.waiting && p.name == name; });
    s.pending.push_back({name, std::move(done), e.bySystem});
    // Asks after the request is queued, so that an Answer given from within Ask already finds it.
    // The search for a waiting request comes before the push, or the new one would find itself and
    // no prompt would show.
    if (e.bySystem && !asking) s.system->Ask(name);
}

void Permission::Answer(const std::string& name, PermissionState state) {
    auto& s = S();
    auto it = s.entries.find(name);
    // Names that nobody has used yet, and names ruled by a setting, are left alone.
    if (it == s.entries.end() || !it->second.bySystem) return;
    it->second.state = state;
    for (auto& p : s.pending)
        if (p.name == name) p.waiting = false;
}

// Resets first, because each entry remembers which source ruled it under the previous system.
// Requests still queued are dropped without their callbacks being called.
void Permission::SetSystem(std::unique_ptr<PermissionSystem> system, std::vector<std::string> names) {
    Reset();
    S().system = std::move(system);
    S().systemNames = std::move(names);
}

int Permission::RequestCount(const std::string& name) { return Get(name).requests; }

void Permission::Step() {
    auto& s = S();
    if (s.pending.empty()) return;
    // The answerable requests are moved out before any callback runs, since a callback may request
    // again and so change s.pending. Such a new request waits for a later Step.
    std::vector<Pending> pending;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->waiting) {
            ++it;
        } else {
            pending.push_back(std::move(*it));
            it = s.pending.erase(it);
        }
    }
    for (auto& p : pending) {
        Entry& e = Get(p.name);
        // A request for something already granted changes nothing, and one under "denied" stays
        // Denied because grantOnRequest is false.
        if (!e.bySystem && e.state != PermissionState::Granted)
            e.state = e.grantOnRequest ? PermissionState::Granted : PermissionState::Denied;
        // The system's answer (kept in Answer) is what the prompt said, even
        // when its state reads differently by now.
        const PermissionState state = e.state;
        Log::Info("Permission " + p.name + ": " + PermissionStateName(state));
        // Uses the copied state, and e is not touched afterwards: the callback may call Reset,
        // which destroys the entry.
        if (p.done) p.done(state);
    }
}

// The system and its names are kept; only what was derived from them goes.
void Permission::Reset() {
    S().entries.clear();
    S().pending.clear();
}

}  // namespace vp
