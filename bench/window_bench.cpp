// The window: the longest frame of each scene change, from the window
// display's frame timing (work of a frame: input, behaviour, layout and
// drawing; not the wait for the display), and the CPU an idle main menu
// costs over 20 s against bare SDL2 programs, with the renderer the app
// picks, that wait for events or present every display period. Runs on the given display or an Xvfb started here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchRig.h"
#include "LoopDriver.h"
#include "Process.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTiming.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/TextureCache.h"
#include "platform/sdl/SdlDisplay.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

class Tour : public bench::LoopDriver {
public:
    using LoopDriver::LoopDriver;

    bool WaitScene(const std::string& scene, double timeout = 10) {
        return RunUntil([&] { return vp::World::Get().ActiveSceneName() == scene; }, timeout);
    }
    struct Result {
        double longest = -1, longestPresent = -1;  // work alone, and with the present
        double delayMs = -1;                       // the tap to the first presented frame of the new screen
        int frames = -1;                           // frames run from the tap until that one
        // The same from the frame that asked for the scene (after the old
        // screen's own exit animation, e.g. the hub's tiles flying out).
        double loadMs = -1;
        int loadFrames = -1;
    };
    // From a tap on `button` until `settle` seconds after `scene` became
    // active; -1s when the scene never came. The scene changes only once its
    // pictures are decoded (or after ScenePreparer::kMaxDelay, which logs),
    // so its first frame shows them.
    Result Change(const std::string& button, const std::string& scene, double settle = 1.0) {
        uint64_t mark = vp::FrameTiming::count();
        const double tapMs = vp::FrameTiming::NowMs();
        vp::GameObject* o = vp::GameObject::Find(button);
        if (!o) return {};
        const vp::Vec2 at = vp::Screen::CanvasToScreen(o->WorldRect().center);
        const float x = at.x, y = float(vp::Screen::height()) - at.y;
        // A scene asked for in a frame is built at that frame's end once its
        // pictures are ready, else it stays pending: the first frame after
        // which it is either is the frame that asked.
        double askedMs = -1;
        uint64_t askedAt = 0;
        auto frame = [&] {
            const double startMs = vp::FrameTiming::NowMs();
            const uint64_t index = vp::FrameTiming::count();
            loop_.RunOnce();
            auto& w = vp::World::Get();
            if (askedMs < 0 && (w.pendingScene() == scene || w.ActiveSceneName() == scene)) {
                askedMs = startMs;
                askedAt = index;
            }
        };
        vp::Input::Push({vp::PointerPhase::Down, 0, x, y, true});
        frame();
        vp::Input::Push({vp::PointerPhase::Up, 0, x, y, true});
        frame();
        auto end = Clock::now() + std::chrono::seconds(10);
        while (vp::World::Get().ActiveSceneName() != scene && Clock::now() < end) frame();
        if (vp::World::Get().ActiveSceneName() != scene) return {};
        RunFor(settle);
        Result r;
        for (auto& f : vp::FrameTiming::Recent())
            if (f.index >= mark && f.drawn && f.scene == scene) {
                r.delayMs = f.atMs - tapMs;
                r.frames = int(f.index - mark) + 1;
                if (askedMs >= 0) {
                    r.loadMs = f.atMs - askedMs;
                    r.loadFrames = int(f.index - askedAt) + 1;
                }
                break;
            }
        // VP_BENCH_TRACE=MS prints every frame whose work took over MS (3
        // when empty), marking those not drawn.
        if (const char* trace = std::getenv("VP_BENCH_TRACE")) {
            const double over = *trace ? std::atof(trace) : 3;
            for (auto& f : vp::FrameTiming::Recent())
                if (f.index >= mark && f.workMs > over)
                    std::fprintf(stderr, "  %s frame %llu%s: step %.1f, work %.1f, present %.1f ms\n", f.scene.c_str(),
                                 (unsigned long long)f.index, f.drawn ? "" : " (not drawn)", f.stepMs, f.workMs,
                                 f.presentMs);
        }
        r.longest = vp::FrameTiming::LongestSince(mark);
        r.longestPresent = vp::FrameTiming::LongestSince(mark, true);
        return r;
    }

};

void BM_SceneChangeLongestFrame(benchmark::State& state) {
    if (!bench::EnsureDisplay()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    std::string dir = bench::TempDir("scenes");
    if (!bench::ReturningFamily(VP_APP_BINARY, dir)) {
        state.SkipWithError("the first start did not go through");
        return;
    }
    auto sdl = vp::SdlDisplay::Create(1280, 720, "Voiced Photos bench");
    if (!sdl) {
        state.SkipWithError("no window");
        return;
    }
    bench::StartHeadlessApp(dir, std::move(sdl));
    auto& engine = vp::Engine::Get();
    vp::World::Get().LoadScene("Intro");
    vp::World::Get().EndFrame();
    vp::FrameLoop loop(engine);
    Tour tour(loop);
    tour.WaitScene("MainMenu", 15);
    tour.RunFor(1.5);

    struct Change {
        const char* tag;
        const char* button;
        const char* scene;
    };
    const Change tourSteps[] = {{"hub", "PlayButton", "Nupis"},          {"category", "NupiTemplate", "Category"},
                                {"player", "Def_Cat_Family", "GameScene"}, {"player_back", "BackButton", "Category"},
                                {"category_back", "BackButton", "Nupis"},  {"menu", "HomeButton", "MainMenu"}};
    std::map<std::string, std::vector<Tour::Result>> longest;
    for (auto _ : state)
        for (auto& c : tourSteps) longest[c.tag].push_back(tour.Change(c.button, c.scene));
    // The first lap opens every screen for the first time; later laps come
    // back. "_ms" is the frame's work, "_present_ms" adds the present;
    // "_delay_ms" and "_frames" run from the tap to the new screen's first
    // frame, "_load_ms" and "_load_frames" from the frame that asked for the
    // scene (on a return: the worst of the laps). A return is meant to show
    // within two frames: "again_load_frames_ratio" is the worst over 2, and
    // "menu_player_again_tap_frames_ratio" the same from the tap's release
    // for the main menu and the player.
    double worst = 0, worstPresent = 0, worstAgainFrames = 0, worstTapFrames = 0;
    for (auto& [tag, v] : longest) {
        state.counters[tag + "_first_ms"] = v.front().longest;
        state.counters[tag + "_first_present_ms"] = v.front().longestPresent;
        state.counters[tag + "_first_delay_ms"] = v.front().delayMs;
        state.counters[tag + "_first_frames"] = v.front().frames;
        state.counters[tag + "_first_load_ms"] = v.front().loadMs;
        state.counters[tag + "_first_load_frames"] = v.front().loadFrames;
        double again = 0, againPresent = 0, againDelay = 0, againLoad = 0;
        int againFrames = 0, againLoadFrames = 0;
        for (size_t i = 1; i < v.size(); ++i) {
            again = std::max(again, v[i].longest);
            againPresent = std::max(againPresent, v[i].longestPresent);
            againDelay = std::max(againDelay, v[i].delayMs);
            againFrames = std::max(againFrames, v[i].frames);
            againLoad = std::max(againLoad, v[i].loadMs);
            againLoadFrames = std::max(againLoadFrames, v[i].loadFrames);
        }
        if (v.size() > 1) {
            state.counters[tag + "_again_ms"] = again;
            state.counters[tag + "_again_present_ms"] = againPresent;
            state.counters[tag + "_again_delay_ms"] = againDelay;
            state.counters[tag + "_again_frames"] = againFrames;
            state.counters[tag + "_again_load_ms"] = againLoad;
            state.counters[tag + "_again_load_frames"] = againLoadFrames;
            worstAgainFrames = std::max(worstAgainFrames, double(againLoadFrames));
            // From the tap's release (the buttons act on it), that frame
            // counted, for the returns the goal names.
            if (tag == "menu" || tag == "player") worstTapFrames = std::max(worstTapFrames, double(againFrames - 1));
        }
        for (auto& x : v) {
            worst = std::max(worst, x.longest);
            worstPresent = std::max(worstPresent, x.longestPresent);
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_present_ms"] = worstPresent;
    state.counters["again_load_frames_ratio"] = worstAgainFrames / 2.0;
    state.counters["again_load_frames_app_frames"] = worstAgainFrames;
    state.counters["again_load_frames_base_frames"] = 2;
    state.counters["menu_player_again_tap_frames_ratio"] = worstTapFrames / 2.0;
    state.counters["menu_player_again_tap_frames_app_frames"] = worstTapFrames;
    state.counters["menu_player_again_tap_frames_base_frames"] = 2;
    state.counters["cache_mb"] = double(vp::TextureCache::Get().bytes()) / (1 << 20);
    state.counters["kept_mb"] = double(vp::TextureCache::Get().keptBytes()) / (1 << 20);
    vp::World::Get().Clear();
    engine.SetDisplay(nullptr);
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SceneChangeLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU seconds each process uses over 20 s, all four side by side: the main
// menu of a returning family while its idle animations run, the same menu once they rest
// (idle_timeout=1), the bare program waiting for events, and the bare
// program presenting every vsync.
void BM_IdleMainMenuCpu(benchmark::State& state) {
    if (!bench::EnsureDisplay()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    std::string dir = bench::TempDir("idle");
    if (!bench::ReturningFamily(VP_APP_BINARY, dir + "/family")) {
        state.SkipWithError("the first start did not go through");
        return;
    }
    // Each process its own copy: two apps on one preference database would
    // wait for each other's locks.
    for (const char* copy : {"/a", "/b"})
        fs::copy(dir + "/family", dir + copy, fs::copy_options::recursive);
    for (auto _ : state) {
        bench::Child moving = bench::Spawn({bench::AppBinary(), "--network", "offline", "--data-dir", dir + "/a"});
        bench::Child resting = bench::Spawn(
            {bench::AppBinary(), "--network", "offline", "--data-dir", dir + "/b", "--set", "idle_timeout=1"});
        bench::Child wait = bench::Spawn({VP_BARE_SDL, "wait", bench::BareRenderer()});
        bench::Child vsync = bench::Spawn({VP_BARE_SDL, "vsync", bench::BareRenderer()});
        bool ok = moving.WaitMark("scene MainMenu") > 0 && resting.WaitMark("scene MainMenu") > 0 &&
                  wait.WaitMark("frame") > 0 && vsync.WaitMark("frame") > 0;
        // Past the menu's entry and the resting copy's timeout.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        double c0[4] = {moving.CpuSeconds(), resting.CpuSeconds(), wait.CpuSeconds(), vsync.CpuSeconds()};
        std::this_thread::sleep_for(std::chrono::seconds(20));
        double c1[4] = {moving.CpuSeconds(), resting.CpuSeconds(), wait.CpuSeconds(), vsync.CpuSeconds()};
        for (auto* c : {&moving, &resting, &wait, &vsync}) c->Kill();
        if (!ok) {
            state.SkipWithError("a process did not start");
            break;
        }
        double d[4];
        for (int i = 0; i < 4; ++i) d[i] = c1[i] - c0[i];
        state.counters["animating_cpu_s"] = d[0];
        state.counters["resting_cpu_s"] = d[1];
        state.counters["bare_wait_cpu_s"] = d[2];
        state.counters["bare_vsync_cpu_s"] = d[3];
        // One clock tick (10 ms) keeps a ratio against a zero baseline finite.
        double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));
        state.counters["resting_ratio"] = (d[1] + tick) / (d[2] + tick);
        state.counters["animating_ratio"] = d[3] > 0 ? d[0] / d[3] : 0;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_IdleMainMenuCpu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
