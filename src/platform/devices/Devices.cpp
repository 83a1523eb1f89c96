// The device set-up: which driver each device gets from the options, the
// settings file and the run mode, and the per-frame step of them all.
#include "platform/devices/Devices.h"

#include "platform/camera/WebCamTexture.h"
#include "platform/camera/SystemCameras.h"
#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/native/NativeBridge.h"
#include "platform/permissions/Permission.h"
#include "platform/permissions/SystemPermissions.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/sdl/SdlMicrophone.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {
bool fakePicker = false;
bool headlessRun = false;
}

bool Devices::ValidFake(const std::string& device, const std::string& spec, std::string* error) {
    if (device == "mic") return MakeFakeMic(spec, error) != nullptr;
    if (device == "camera") return MakeFakeCamera(spec, error) != nullptr;
    if (device == "pick") {
        if (spec.empty()) {
            if (error) *error = "--pick takes FILE, fail or cancel";
            return false;
        }
        return true;
    }
    if (error) *error = "no such device: " + device;
    return false;
}

bool Devices::Install(bool headless, std::string* error) {
    Shutdown();
    headlessRun = headless;
    bool ok = true;
    auto fail = [&](const std::string& why) {
        ok = false;
        Log::Error(why);
        if (error) *error = why;
    };

    // The option (--mic) wins over the settings file's "mic".
    auto spec = [&](const char* device, const char* headlessDefault) {
        std::string key = std::string("fake_") + device;
        if (Settings::Has(key)) return Settings::Get(key);
        return Settings::Get(device, headless ? headlessDefault : "");
    };
    std::string mic = spec("mic", "sine:440");
    if (mic.empty()) {
        Microphone::SetDriver(MakeSdlMic());
    } else {
        std::string why;
        auto b = MakeFakeMic(mic, &why);
        if (!b) fail(why);
        Microphone::SetDriver(std::move(b));
    }

    std::string cam = spec("camera", "pattern");
    if (cam.empty()) {
        WebCamTexture::SetDriver(MakeSystemCameras());
    } else {
        std::string why;
        auto b = MakeFakeCamera(cam, &why);
        if (!b) fail(why);
        WebCamTexture::SetDriver(std::move(b));
    }

    std::string pick = spec("pick", "cancel");
    fakePicker = !pick.empty();
    PickerPlugin::Install(pick);
    // The real devices' permissions are the system's where it has them.
    std::vector<std::string> bySystem;
    if (mic.empty()) bySystem.push_back(Permission::Microphone);
    if (cam.empty()) bySystem.push_back(Permission::Camera);
    Permission::SetSystem(MakeSystemPermissions(), std::move(bySystem));
    auto* mb = Microphone::driver();
    auto* cb = WebCamTexture::driver();
    Log::Info(std::string("Devices: microphone ") + (mic.empty() ? (mb ? mb->name() : "none") : mic) + ", camera " +
              (cam.empty() ? (cb ? cb->name() : "none") : cam) + ", picker " +
              (pick.empty() ? "desktop chooser" : pick));
    return ok;
}

void Devices::Shutdown() {
    Microphone::SetDriver(nullptr);
    WebCamTexture::SetDriver(nullptr);
    PickerPlugin::Uninstall();
    Permission::SetSystem(nullptr, {});
    NativeBridge::ClearMessages();
}

void Devices::Step(double seconds) {
    // Fixed steps run far ahead of the wall clock; a faked pick finishes
    // within the frame, as loads do.
    if (headlessRun && fakePicker && PickerPlugin::Busy()) PickerPlugin::WaitIdle(2.0);
    Permission::Step();
    NativeBridge::Step();
    Microphone::Step(seconds);
    WebCamTexture::Step(seconds);
}

}  // namespace vp
