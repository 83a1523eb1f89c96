#pragma once
// The device services of one run: microphone, cameras, permissions and the
// picker plugin, each with its real driver or its fake. The frame loop
// steps them before the components' Update, so samples, camera frames,
// permission answers and picker answers land on the main thread.
#include <string>

namespace vp {

class Devices {
public:
    // Chooses each driver: the fake named by the setting "fake_mic",
    // "fake_camera" or "fake_pick" (the --mic, --camera, --pick options),
    // else by "mic", "camera" or "pick" of the settings file, when there is
    // one; otherwise the real device in a window, and in a
    // headless run the fakes "sine:440", "pattern" and "cancel". A bad fake
    // spec installs nothing for that device and is reported in `error`.
    static bool Install(bool headless, std::string* error = nullptr);
    // Ends captures and picker work; every driver is dropped.
    static void Shutdown();
    static void Step(double seconds);
    // Checks a fake spec without installing it (option parsing).
    static bool ValidFake(const std::string& device, const std::string& spec, std::string* error);
};

}  // namespace vp
