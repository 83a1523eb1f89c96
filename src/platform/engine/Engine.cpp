#include "platform/engine/Engine.h"

#include "platform/devices/Devices.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneDraw.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/ui/LayoutGroup.h"

namespace vp {

void Backend::OpenUrl(const std::string& url) { Log::Info("Open URL: " + url); }

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

void Engine::SetBackend(std::unique_ptr<Backend> backend) {
    backend_ = std::move(backend);
    if (backend_) Screen::SetSize(backend_->renderer().width(), backend_->renderer().height());
    if (!hooked_) {
        hooked_ = true;
        World::Get().AddFrameHook([] { LayoutGroup::RebuildAll(); });
    }
}

void Engine::Step(float dt) {
    if (backend_) {
        bool quit = false;
        backend_->PollEvents(quit);
        if (quit) quit_ = true;
        Screen::SetSize(backend_->renderer().width(), backend_->renderer().height());
    }
    // With a fixed step the clock runs far ahead of the wall clock; let
    // worker loads finish so they land within a frame as on a device.
    if (backend_ && backend_->fixedStep()) UrlLoader::WaitIdle(2.0);
    Time::BeginFrame(dt);
    Devices::Step(dt);
    Input::DispatchFrame();
    World::Get().StepBehaviour();
    if (backend_) backend_->AdvanceAudio(dt);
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
    double last = backend_->Seconds();
    while (!quit_) {
        float dt = kFixedStep;
        if (!backend_->fixedStep()) {
            double now = backend_->Seconds();
            dt = float(now - last);
            last = now;
            // A stall (a dragged window, a debugger) must not jump timers ahead.
            if (dt > 0.1f) dt = 0.1f;
        }
        Step(dt);
        Render();
        backend_->Present();
        backend_->WaitFrame();
    }
}

void Application::OpenURL(const std::string& url) {
    if (auto* b = Engine::Get().backend())
        b->OpenUrl(url);
    else
        Log::Info("Open URL: " + url);
}

void Application::Quit() { Engine::Get().Quit(); }

}  // namespace vp
