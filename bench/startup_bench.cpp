// Start-up and menu cost: a cold start of the app to the first drawn frame
// of the intro, against a bare SDL program that opens a surface and draws
// one frame; and the per-frame cost of the main menu in the headless
// renderer at 1920 x 1080.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "BenchRig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using bench::TempDir;

// Tells the parent that the first frame is drawn: one byte on stdout.
void SignalFrame() {
    char c = '1';
    (void)!::write(STDOUT_FILENO, &c, 1);
}

int ChildIntro(const std::string& dataDir) {
    bench::StartHeadlessApp(dataDir, std::make_unique<vp::HeadlessBackend>(1920, 1080));
    auto& engine = vp::Engine::Get();
    vp::World::Get().LoadScene("Intro");
    engine.Step(vp::Engine::kFixedStep);
    engine.Render();
    SignalFrame();
    ::_exit(0);  // the parent measured up to here; teardown is not start-up
}

int ChildBareSdl() {
    SDL_Init(0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(r, 255, 200, 120, 255);
    SDL_RenderClear(r);
    SDL_Rect rect{760, 340, 400, 400};
    SDL_SetRenderDrawColor(r, 60, 40, 90, 255);
    SDL_RenderFillRect(r, &rect);
    SDL_RenderPresent(r);
    SignalFrame();
    ::_exit(0);
}

// Spawns this binary in a child mode and returns the ms until its first frame.
double TimeChild(const std::string& mode, const std::string& arg) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string exe = fs::canonical("/proc/self/exe").string();
    std::string m = mode;
    std::string a = arg;
    char* argv[] = {exe.data(), m.data(), a.data(), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    double ms = -1;
    char c = 0;
    if (rc == 0 && ::read(fds[0], &c, 1) == 1)
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ::close(fds[0]);
    if (rc == 0) ::waitpid(pid, nullptr, 0);
    return ms;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    std::string dir = TempDir("start");
    double app = 0, bare = 0;
    int n = 0;
    for (auto _ : state) {
        // A fresh data dir each time, as on a first start.
        std::string data = dir + "/d" + std::to_string(n);
        app += TimeChild("--child-intro", data);
        bare += TimeChild("--child-sdl", "");
        ++n;
    }
    state.counters["app_ms"] = app / n;
    state.counters["bare_sdl_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? app / bare : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MainMenuFrame(benchmark::State& state) {
    std::string dir = TempDir("menu");
    bench::StartHeadlessApp(dir, std::make_unique<vp::HeadlessBackend>(1920, 1080));
    auto& engine = vp::Engine::Get();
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
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Child modes of the start-up benchmark, run before the benchmark library sees argv.
int RunBenchChild(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--child-intro") return ChildIntro(argc > 2 ? argv[2] : TempDir("start"));
    if (mode == "--child-sdl") return ChildBareSdl();
    return -1;
}
