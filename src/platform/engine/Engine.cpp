#include "platform/engine/Engine.h"

#include <chrono>
#include <thread>

#include "platform/devices/Devices.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/IdleAnimations.h"
#include "platform/engine/ScenePreparer.h"
#include "platform/engine/StartMarks.h"
#include "platform/render/TexturePreloader.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneDraw.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/task/BackgroundJob.h"
#include "platform/ui/LayoutGroup.h"

namespace vp {

void Backend::OpenUrl(const std::string& url) { Log::Info("Open URL: " + url); }

bool Backend::WaitEvents(double seconds) {
    Sleep(seconds);
    return false;
}

void Backend::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

void Engine::SetBackend(std::unique_ptr<Backend> backend) {
    backend_ = std::move(backend);
    if (backend_) Screen::SetSize(backend_->renderer().width(), backend_->renderer().height());
    // Fixed-step runs (tests, scripts) keep their loops going for ever, as
    // they always did; a window lets them rest when nobody touches it.
    IdleAnimations::SetTimeout(backend_ && !backend_->fixedStep() ? IdleAnimations::kDefaultTimeout : 0.f);
    ScenePreparer::Get().SetBlocking(!backend_ || backend_->fixedStep());
    TexturePreloader::Get().SetLatePlaceholders(backend_ && !backend_->fixedStep());
    ScenePreparer::Get().SetRenderer(backend_ ? &backend_->renderer() : nullptr);
    ScenePreparer::Get().Install();
    if (!hooked_) {
        hooked_ = true;
        World::Get().AddFrameHook([] { LayoutGroup::RebuildAll(); });
    }
}

void Engine::Step(float dt) {
    if (backend_) {
        bool quit = false;
        backend_->PollEvents(quit);
        if (quit) RequestClose();
        Screen::SetSize(backend_->renderer().width(), backend_->renderer().height());
    }
    // With a fixed step the clock runs far ahead of the wall clock; let
    // worker loads finish so they land within a frame as on a device.
    if (backend_ && backend_->fixedStep()) {
        UrlLoader::WaitIdle(2.0);
        BackgroundJobs::WaitIdle(5.0);
    }
    // Pictures decoded on workers since the last frame join the cache.
    TexturePreloader::Get().Poll();
    ScenePreparer::Get().Tick();
    Time::BeginFrame(dt);
    Devices::Step(dt);
    Input::DispatchFrame();
    World::Get().StepBehaviour();
    if (backend_) backend_->AdvanceAudio(dt);
    if (backend_ && backend_->fixedStep()) StartMarks::NoteScene(World::Get().ActiveSceneName());
}

void Engine::Render() {
    if (!backend_) return;
    LayoutGroup::RebuildAll();
    DrawWorld(backend_->renderer());
}

Image Engine::Capture() {
    if (!backend_) return {};
    Render();
    return backend_->renderer().ReadPixels();
}

void Engine::Run() {
    if (!backend_) return;
    if (!backend_->fixedStep()) {
        // The window: wall-clock frames, drawn only when the screen changes.
        FrameLoop loop(*this);
        while (!quit_) loop.RunOnce();
        return;
    }
    for (bool first = true; !quit_; first = false) {
        Step(kFixedStep);
        Render();
        backend_->Present();
        if (first) StartMarks::Note("frame");
        backend_->WaitFrame();
    }
}

void Application::OpenURL(const std::string& url) {
    if (auto* b = Engine::Get().backend())
        b->OpenUrl(url);
    else
        Log::Info("Open URL: " + url);
}

void Engine::RequestClose() {
    if (closeHandler_ && closeHandler_()) return;
    quit_ = true;
}

void Application::Quit() { Engine::Get().Quit(); }

}  // namespace vp
