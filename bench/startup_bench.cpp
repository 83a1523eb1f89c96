// Start-up: the app as a whole process against the bare SDL2 program
// (bench/bare/bare_sdl.cpp, SDL2 alone), started side by side, median of the
// runs. Headless: the first intro frame, and the main menu active after 300
// fixed steps (the bare side polls 300 times, then draws). In a window (the
// given display or an Xvfb): the first presented frame. Each app run starts
// on a fresh data dir, as a first start does. Also the per-frame cost of the
// main menu in the headless renderer at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchRig.h"
#include "Process.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/headless/OffscreenDisplay.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

using bench::TempDir;

double TimeMark(std::vector<std::string> args, const std::string& mark) {
    bench::Child c = bench::Spawn(std::move(args));
    double ms = c.WaitMark(mark);
    c.Kill();
    return ms;
}

void Report(benchmark::State& state, const std::string& tag, const std::vector<double>& app,
            const std::vector<double>& bare) {
    double a = bench::Median(app), b = bench::Median(bare);
    state.counters[tag + "_app_ms"] = a;
    state.counters[tag + "_bare_ms"] = b;
    state.counters[tag + "_ratio"] = a > 0 && b > 0 ? a / b : 0;
}

void BM_ColdStart(benchmark::State& state) {
    std::string dir = TempDir("start");
    std::string script = dir + "/menu.txt";
    std::ofstream(script) << "frames 300\n";
    const bool window = bench::EnsureDisplay();
    std::vector<double> app, bare, appMenu, bareMenu, appWin, bareWin;
    int n = 0;
    for (auto _ : state) {
        auto data = [&] { return dir + "/d" + std::to_string(n++); };
        app.push_back(TimeMark({VP_APP_BINARY, "--headless", "--network", "offline", "--data-dir", data()}, "frame"));
        bare.push_back(TimeMark({VP_BARE_SDL, "first-frame"}, "frame"));
        appMenu.push_back(TimeMark({VP_APP_BINARY, "--headless", "--network", "offline", "--data-dir", data(),
                                    "--script", script},
                                   "scene MainMenu"));
        bareMenu.push_back(TimeMark({VP_BARE_SDL, "steps", "300"}, "frame"));
        if (window) {
            appWin.push_back(TimeMark({VP_APP_BINARY, "--network", "offline", "--data-dir", data()}, "frame"));
            bareWin.push_back(TimeMark({VP_BARE_SDL, "window-first-frame"}, "frame"));
        }
    }
    Report(state, "first", app, bare);
    Report(state, "menu", appMenu, bareMenu);
    if (window) Report(state, "window", appWin, bareWin);
    fs::remove_all(dir);
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(9);

// One frame of the main menu: a returning family's menu with the age path,
// or (range 1) a first start's tutorial carousel over it.
void BM_MainMenuFrame(benchmark::State& state) {
    std::string dir = TempDir("menu");
    bench::StartHeadlessApp(dir, std::make_unique<vp::OffscreenDisplay>(1920, 1080));
    auto& engine = vp::Engine::Get();
    if (state.range(0) == 0) {
        vp::Prefs::SetString("Done", "Mia");
        vp::Prefs::SetString("Username", "Mia");
        vp::Prefs::SetInt("Age", 3);
    }
    state.SetLabel(state.range(0) == 0 ? "menu" : "tutorial");
    vp::World::Get().LoadScene("MainMenu");
    for (int i = 0; i < 180; ++i) engine.Step(vp::Engine::kFixedStep);  // past the entry animations
    for (auto _ : state) {
        engine.Step(vp::Engine::kFixedStep);
        engine.Render();
    }
    vp::World::Get().Clear();
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// No child modes any more: the start-up runs the app and the bare program.
int RunBenchChild(int, char**) { return -1; }
