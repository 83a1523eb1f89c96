// Desktop permissions: states from the settings, requests answered a frame
// later. An Android build answers through the system dialog instead.
#include "platform/permissions/Permission.h"

#include <map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

struct Entry {
    PermissionState state = PermissionState::Granted;
    bool grantOnRequest = true;
    int requests = 0;
};

struct Pending {
    std::string name;
    std::function<void(PermissionState)> done;
};

struct PermState {
    std::map<std::string, Entry> entries;
    std::vector<Pending> pending;
};

PermState& S() {
    static PermState s;
    return s;
}

std::string SettingKey(const std::string& name) {
    if (name == Permission::Camera) return "permission_camera";
    if (name == Permission::Microphone) return "permission_microphone";
    return {};
}

Entry& Get(const std::string& name) {
    auto& s = S();
    auto it = s.entries.find(name);
    if (it != s.entries.end()) return it->second;
    Entry e;
    std::string key = SettingKey(name);
    std::string v = key.empty() ? "granted" : Settings::Get(key, "granted");
    if (v == "denied") {
        e.state = PermissionState::Denied;
        e.grantOnRequest = false;
    } else if (v == "ask") {
        e.state = PermissionState::ShouldAsk;
    } else if (v == "refuse") {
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
    return Get(name).state == PermissionState::Granted;
}

PermissionState Permission::Check(const std::string& name) { return Get(name).state; }

void Permission::RequestUserPermission(const std::string& name, std::function<void(PermissionState)> done) {
    ++Get(name).requests;
    Log::Info("Permission requested: " + name);
    S().pending.push_back({name, std::move(done)});
}

int Permission::RequestCount(const std::string& name) { return Get(name).requests; }

void Permission::Step() {
    auto& s = S();
    if (s.pending.empty()) return;
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& p : pending) {
        Entry& e = Get(p.name);
        if (e.state != PermissionState::Granted) e.state = e.grantOnRequest ? PermissionState::Granted : PermissionState::Denied;
        Log::Info("Permission " + p.name + ": " + PermissionStateName(e.state));
        if (p.done) p.done(e.state);
    }
}

void Permission::Reset() {
    S().entries.clear();
    S().pending.clear();
}

}  // namespace vp
