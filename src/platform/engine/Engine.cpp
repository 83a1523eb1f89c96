/*
 * Owns the display and advances the app frame by frame: Step polls events, lets finished loads
 * land, moves the clock and runs behaviour, then Render lays out and draws the result. Run repeats
 * the two until quit_ is set, directly on a fixed-step display and through FrameLoop on a
 * wall-clock one. SetDisplay has to come first, since Run, Render and Capture return at once
 * without a display; Step alone still works without one.
 */
#include "platform/engine/Engine.h"

#include <chrono>
#include <thread>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTiming.h"
#include "platform/engine/IdleAnimations.h"
#include "platform/engine/LayoutPass.h"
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

namespace vp {

void Display::OpenUrl(const std::string& url) { Log::Info("Open URL: " + url); }

bool Display::WaitEvents(double seconds) {
    Sleep(seconds);
    return false;
}

void Display::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

void Engine::SetDisplay(std::unique_ptr<Display> display) {
    display_ = std::move(display);
    if (display_) Screen::SetSize(display_->renderer().width(), display_->renderer().height());
    // Fixed-step runs (tests, scripts) keep their loops going for ever, as
    // they always did; a window lets them rest when nobody touches it.
    IdleAnimations::SetTimeout(display_ && !display_->fixedStep() ? IdleAnimations::kDefaultTimeout : 0.f);
    ScenePreparer::Get().SetBlocking(!display_ || display_->fixedStep());
    TexturePreloader::Get().SetLatePlaceholders(display_ && !display_->fixedStep());
    ScenePreparer::Get().SetRenderer(display_ ? &display_->renderer() : nullptr);
    ScenePreparer::Get().Install();
    // SetDisplay may be called again with another display; the flag keeps the layout hook from
    // being added to World twice.
    if (!hooked_) {
        hooked_ = true;
        World::Get().AddFrameHook([] { LayoutPass::Run(); });
    }
}

void Engine::Step(float dt) {
    if (display_) {
        bool quit = false;
        display_->PollEvents(quit);
        // Goes through RequestClose so the close handler can refuse. The step runs to its end
        // either way.
        if (quit) RequestClose();
        // Read again each step, because the renderer's size can change after SetDisplay.
        Screen::SetSize(display_->renderer().width(), display_->renderer().height());
    }
    // With a fixed step the clock runs far ahead of the wall clock; let
    // worker loads finish so they land within a frame as on a device.
    if (display_ && display_->fixedStep()) {
        UrlLoader::WaitIdle(2.0);
        BackgroundJobs::WaitIdle(5.0);
    }
    // Pictures decoded on workers since the last frame join the cache.
    TexturePreloader::Get().Poll();
    ScenePreparer::Get().Tick();
    Time::BeginFrame(dt);
    if (stepHook_) stepHook_(dt);
    Input::DispatchFrame();
    World::Get().StepBehaviour();
    if (display_) display_->AdvanceAudio(dt);
    if (display_ && display_->fixedStep()) StartMarks::NoteScene(World::Get().ActiveSceneName());
}

void Engine::Render() {
    if (!display_) return;
    // Places whatever changed since the last step, as when Capture is called between steps.
    LayoutPass::Run();
    DrawWorld(display_->renderer());
}

Image Engine::Capture() {
    if (!display_) return {};
    Render();
    return display_->renderer().ReadPixels();
}

void Engine::Run() {
    if (!display_) return;
    if (!display_->fixedStep()) {
        // The window: wall-clock frames, drawn only when the screen changes.
        FrameLoop loop(*this);
        while (!quit_) loop.RunOnce();
        return;
    }
    // A quit raised inside Step still draws and presents that frame, as the loop tests quit_ only
    // before the next. With a start at 100 ms, Step done at 104, drawing at 110 and presenting at
    // 112, the record holds stepMs 4, workMs 10 and presentMs 2.
    for (bool first = true; !quit_; first = false) {
        FrameRecord rec;
        const double start = FrameTiming::NowMs();
        Step(kFixedStep);
        rec.stepMs = FrameTiming::NowMs() - start;
        Render();
        const double drawn = FrameTiming::NowMs();
        display_->Present();
        rec.atMs = FrameTiming::NowMs();
        rec.workMs = drawn - start;
        rec.presentMs = rec.atMs - drawn;
        rec.drawn = true;
        rec.scene = World::Get().ActiveSceneName();
        FrameTiming::Record(rec);
        if (first) StartMarks::Note("frame");
        display_->WaitFrame();
    }
}

void Application::OpenURL(const std::string& url) {
    if (auto* b = Engine::Get().display())
        b->OpenUrl(url);
    else
        Log::Info("Open URL: " + url);
}

// A handler that returns true leaves quit_ untouched. Quit sets the flag directly and does not ask
// the handler.
void Engine::RequestClose() {
    if (closeHandler_ && closeHandler_()) return;
    quit_ = true;
}

void Application::Quit() { Engine::Get().Quit(); }

}  // namespace vp
