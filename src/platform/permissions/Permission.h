#pragma once
// Runtime permissions for the microphone and the camera, as the recorder asks
// for them:
//
//   if (!vp::Permission::HasUserAuthorizedPermission(vp::Permission::Camera)) {
//       vp::Permission::RequestUserPermission(vp::Permission::Camera);  // and stop
//       return;
//   }
//   auto state = vp::Permission::Check(vp::Permission::Camera);   // the camera service
//   vp::PermissionStateName(state)                                // "Denied", "Granted", "ShouldAsk"
//
// A request is answered in a later frame (the optional callback gets the new
// state then), as a phone's permission dialog would. On the desktop every
// permission is granted unless the setting "permission_camera" or
// "permission_microphone" says otherwise:
//   granted   granted from the start (the default)
//   denied    refused; a request is refused again
//   ask       not yet asked (ShouldAsk); a request grants it
//   refuse    not yet asked (ShouldAsk); a request is refused (then Denied)
// Where the system keeps the states itself (a browser page's site
// permissions), a PermissionSystem answers for the real devices instead;
// the settings above still win when they are given.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vp {

enum class PermissionState { Denied, Granted, ShouldAsk };
const char* PermissionStateName(PermissionState state);

// The system's own permission states and its prompt.
class PermissionSystem {
public:
    virtual ~PermissionSystem() = default;
    // The state now (it may change between calls: a parent can change it
    // in the system's settings).
    virtual PermissionState State(const std::string& name) = 0;
    // Shows the system's prompt; the answer comes through Permission::Answer.
    virtual void Ask(const std::string& name) = 0;
};

class Permission {
public:
    static constexpr const char* Microphone = "android.permission.RECORD_AUDIO";
    static constexpr const char* Camera = "android.permission.CAMERA";

    static bool HasUserAuthorizedPermission(const std::string& name);
    static PermissionState Check(const std::string& name);
    static void RequestUserPermission(const std::string& name,
                                      std::function<void(PermissionState)> done = {});
    // Requests made since the start (tests).
    static int RequestCount(const std::string& name);
    // The frame loop: answers the requests of earlier frames.
    static void Step();
    // Forgets every state and request, so the settings are read afresh (tests).
    static void Reset();
    // The system answers for `names` from now on (null: the settings alone).
    static void SetSystem(std::unique_ptr<PermissionSystem> system, std::vector<std::string> names);
    // The system's answer to Ask; the requests waiting for it are answered
    // in the next Step.
    static void Answer(const std::string& name, PermissionState state);
};

}  // namespace vp
