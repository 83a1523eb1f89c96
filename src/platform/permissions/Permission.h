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
#include <functional>
#include <string>

namespace vp {

enum class PermissionState { Denied, Granted, ShouldAsk };
const char* PermissionStateName(PermissionState state);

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
};

}  // namespace vp
