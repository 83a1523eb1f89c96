// Start-up: the app as a whole process against the bare SDL2 program
// (bench/bare/bare_sdl.cpp, SDL2 alone), started side by side, median (with
// min and max) of the runs. Headless: the first intro frame on a first start
// and for a returning family. In a window (the given display or an Xvfb),
// with the renderer the app picks there on both sides: the first presented
// frame. Also the shared libraries each has loaded at its first frame, and
// the main menu active after 300 fixed steps, which no bare program can do
// alike: it is reported as the app's own time, without a ratio. And the
// per-frame cost of the main menu in the headless renderer at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "BenchRig.h"
#include "Process.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

using bench::TempDir;

struct Mark {
    double ms = -1;
    int libraries = -1;
};

// Distinct shared objects mapped into a running process.
int Libraries(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libs;
    for (std::string line; std::getline(in, line);) {
        auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) libs.insert(line.substr(slash));
    }
    return int(libs.size());
}

Mark TimeMark(std::vector<std::string> args, const std::string& mark) {
    bench::Child c = bench::Spawn(std::move(args));
    Mark m;
    m.ms = c.WaitMark(mark);
    if (m.ms >= 0) m.libraries = Libraries(c.pid);
    c.Kill();
    return m;
}

struct Series {
    std::vector<double> ms;
    int libraries = -1;
    void Add(const Mark& m) {
        ms.push_back(m.ms);
        if (m.libraries >= 0) libraries = m.libraries;
    }
};

void Report(benchmark::State& state, const std::string& tag, const Series& app, const Series* bare) {
    const double a = bench::Median(app.ms);
    state.counters[tag + "_app_ms"] = a;
    state.counters[tag + "_app_min_ms"] = bench::Min(app.ms);
    state.counters[tag + "_app_max_ms"] = bench::Max(app.ms);
    if (!bare) return;
    const double b = bench::Median(bare->ms);
    state.counters[tag + "_bare_ms"] = b;
    state.counters[tag + "_bare_min_ms"] = bench::Min(bare->ms);
    state.counters[tag + "_bare_max_ms"] = bench::Max(bare->ms);
    state.counters[tag + "_ratio"] = a > 0 && b > 0 ? a / b : 0;
}

void BM_ColdStart(benchmark::State& state) {
    std::string dir = TempDir("start");
    std::string script = dir + "/menu.txt";
    std::ofstream(script) << "frames 300\n";
    const std::string family = dir + "/family";
    if (!bench::ReturningFamily(bench::AppBinary(), family)) {
        state.SkipWithError("the first start did not go through");
        return;
    }
    const bool window = bench::EnsureDisplay();
    const std::string renderer = bench::BareRenderer();
    Series app, bare, again, menu, appWin, bareWin;
    int n = 0;
    for (auto _ : state) {
        auto data = [&] { return dir + "/d" + std::to_string(n++); };
        // Each returning start on its own copy: the data dir is locked per process.
        const std::string returning = data();
        fs::copy(family, returning, fs::copy_options::recursive);
        app.Add(TimeMark({bench::AppBinary(), "--headless", "--network", "offline", "--data-dir", data()}, "frame"));
        bare.Add(TimeMark({VP_BARE_SDL, "first-frame"}, "frame"));
        again.Add(TimeMark({bench::AppBinary(), "--headless", "--network", "offline", "--data-dir", returning}, "frame"));
        menu.Add(TimeMark({bench::AppBinary(), "--headless", "--network", "offline", "--data-dir", data(), "--script",
                           script},
                          "scene MainMenu"));
        if (window) {
            appWin.Add(TimeMark({bench::AppBinary(), "--network", "offline", "--data-dir", data()}, "frame"));
            bareWin.Add(TimeMark({VP_BARE_SDL, "window-first-frame", renderer}, "frame"));
        }
    }
    Report(state, "first", app, &bare);
    Report(state, "returning", again, &bare);
    Report(state, "menu", menu, nullptr);
    if (window) Report(state, "window", appWin, &bareWin);
    state.counters["libraries_app"] = app.libraries;
    state.counters["libraries_bare"] = bare.libraries;
    if (window) {
        state.counters["libraries_window_app"] = appWin.libraries;
        state.counters["libraries_window_bare"] = bareWin.libraries;
    }
    state.SetLabel(window ? "window renderer: " + renderer : "no display");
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
