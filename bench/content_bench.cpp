// Installing the real content pack (build/bucket/Data.zip) from a file://
// address through the patcher (transfers carry data over https only, and a
// loopback https server would need its own authority: the tests have one),
// from the tap on continue until the category screen opens, side by side
// with curl fetching the same address plus unzip of it into a fresh folder;
// and the longest frame meanwhile, with drawing (software, headless) and
// without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BenchRig.h"
#include "content/ContentScenes.h"
#include "content/FirebaseManager.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void BM_ContentPackInstall(benchmark::State& state) {
    const std::string pack = std::string(VP_BUCKET_DIR) + "/Data.zip";
    if (!fs::exists(pack)) {
        state.SkipWithError("no content pack (make content)");
        return;
    }
    std::string dir = bench::TempDir("pack");
    fs::copy_file(pack, dir + "/Data.zip");
    const std::string url = "file://" + dir + "/Data.zip";
    const auto packBytes = fs::file_size(pack);

    bench::StartHeadlessApp(dir, std::make_unique<bench::FreeRunningHeadless>(1920, 1080));
    vp::Settings::Set("content_pack_url", url);
    std::ifstream cat(std::string(VP_BUCKET_DIR) + "/Data.txt");
    std::stringstream catText;
    catText << cat.rdbuf();
    auto& engine = vp::Engine::Get();

    // VP_BENCH_TRACE=1 prints the slow frames.
    const bool trace = std::getenv("VP_BENCH_TRACE") != nullptr;
    double installSum = 0, baseSum = 0, maxFrame = 0, maxStep = 0;
    int runs = 0, failed = 0;
    for (auto _ : state) {
        // The pack of the band is not on the device, the library is fresh.
        fs::remove_all(dir + "/Photos");
        fs::remove_all(dir + "/Sounds");
        vp::Prefs::DeleteKey(PrefKeys::ResourcesDownloaded(3));
        vp::Prefs::SetInt(PrefKeys::Age, 3);
        Static_Val::DB = std::make_shared<DataBase>(*DataBase::FromJson(catText.str()));
        Static_Val::SelectedCategory = PhotoCategory::Animals;
        vp::World::Get().LoadScene("Nupis");
        // The hub and then the question are on screen before the tap, as for a child.
        for (int i = 0; i < 3; ++i) {
            engine.Step(vp::Engine::kFixedStep);
            engine.Render();
        }
        vp::GameObject* patcher = content::Patcher();
        patcher->SetActive(true);
        FirebaseManager* m = patcher->GetComponent<FirebaseManager>();
        m->Control();
        for (int i = 0; i < 30; ++i) {
            engine.Step(vp::Engine::kFixedStep);
            engine.Render();
        }
        auto t0 = Clock::now();
        m->AccepDownloadButton();
        while (vp::World::Get().ActiveSceneName() != "Category") {
            auto f0 = Clock::now();
            engine.Step(vp::Engine::kFixedStep);
            auto f1 = Clock::now();
            engine.Render();
            double ms = Ms(f0, Clock::now());
            maxFrame = std::max(maxFrame, ms);
            maxStep = std::max(maxStep, Ms(f0, f1));
            if (trace && ms > 8)
                fprintf(stderr, "frame %.1f ms (step %.1f) at %.0f ms, scene %s\n", ms, Ms(f0, f1),
                        Ms(t0, Clock::now()), vp::World::Get().ActiveSceneName().c_str());
            if (Ms(t0, Clock::now()) > 60000 || !m->IsDownloading()) break;
        }
        installSum += Ms(t0, Clock::now());
        if (!vp::Prefs::HasKey(PrefKeys::ResourcesDownloaded(3))) ++failed;

        std::string fresh = dir + "/baseline";
        fs::remove_all(fresh);
        auto b0 = Clock::now();
        std::string cmd = "curl -s -o '" + dir + "/baseline.zip' '" + url + "' && unzip -q -o '" + dir +
                          "/baseline.zip' -d '" + fresh + "'";
        if (std::system(cmd.c_str()) != 0) ++failed;
        baseSum += Ms(b0, Clock::now());
        ++runs;
    }
    // "install_base" is curl plus unzip of the same archive.
    state.counters["install_app_ms"] = installSum / runs;
    state.counters["install_base_ms"] = baseSum / runs;
    state.counters["install_ratio"] = baseSum > 0 ? installSum / baseSum : 0;
    state.counters["max_frame_ms"] = maxFrame;
    state.counters["max_step_ms"] = maxStep;  // the frame's behaviour alone, without drawing
    state.counters["pack_mb"] = double(packBytes) / 1e6;
    state.counters["failed"] = failed;
    vp::World::Get().Clear();
    Static_Val::Reset();
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_ContentPackInstall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
