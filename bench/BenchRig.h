#pragma once
// Set-up shared by the app benchmarks: a throwaway data dir and the app's
// services, scenes and an offscreen display over it.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/AppMain.h"
#include "app/SceneRegistry.h"
#include "platform/devices/Devices.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/log/Log.h"
#include "services/ServiceObjects.h"

namespace bench {

// Headless drawing, but frames do not wait for worker loads, so a benchmark
// sees loads land as they would in a window.
class FreeRunningHeadless : public vp::OffscreenDisplay {
public:
    using OffscreenDisplay::OffscreenDisplay;
    bool fixedStep() const override { return false; }
};

inline std::string TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("vp-bench-" + tag + "-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline std::string ExeDir() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

// Services over `dataDir` (offline), every scene, and the given display.
inline void StartHeadlessApp(const std::string& dataDir, std::unique_ptr<vp::Display> display) {
    vp::Log::SetEcho(false);
    app::Options o;
    o.headless = true;
    o.network = "offline";
    o.dataDir = dataDir;
    o.cacheDir = dataDir + "/cache";
    app::InitServices(o, ExeDir());
    app::RegisterScenes();
    vp::Engine::Get().SetDisplay(std::move(display));
    vp::Engine::Get().SetStepHook([](float dt) { vp::Devices::Step(dt); });
    services::AddServiceObjects();
}

}  // namespace bench
