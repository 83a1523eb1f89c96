// The browser's permissions for the camera and the microphone
// (web/shell.html): the states it reports ("granted", "denied", "prompt"),
// and its prompt, answered by what getUserMedia did.
#include <emscripten.h>

#include <string>

#include "platform/permissions/SystemPermissions.h"

namespace vp {
namespace {

const char* Kind(const std::string& name) { return name == Permission::Camera ? "camera" : "microphone"; }

PermissionState FromBrowser(int state) {
    return state == 1 ? PermissionState::Granted : state == 2 ? PermissionState::Denied : PermissionState::ShouldAsk;
}

class WebPermissions : public PermissionSystem {
public:
    PermissionState State(const std::string& name) override {
        return FromBrowser(MAIN_THREAD_EM_ASM_INT(
            {
                const s = Module.vpPermission(UTF8ToString($0));
                return s === "granted" ? 1 : s === "denied" ? 2 : 0;
            },
            Kind(name)));
    }
    void Ask(const std::string& name) override {
        MAIN_THREAD_EM_ASM({ Module.vpAskPermission(UTF8ToString($0)); }, Kind(name));
    }
};

}  // namespace

std::unique_ptr<PermissionSystem> MakeSystemPermissions() { return std::make_unique<WebPermissions>(); }

}  // namespace vp

// The prompt's outcome (web/devices.js): `camera` 1 for the camera, 0 for
// the microphone; `state` 1 granted, 2 refused.
extern "C" EMSCRIPTEN_KEEPALIVE void vp_web_permission(int camera, int state) {
    vp::Permission::Answer(camera ? vp::Permission::Camera : vp::Permission::Microphone, vp::FromBrowser(state));
}
