// An album import's frames in the window, as a parent does it: a returning
// family opens the settings (answering the gate), the family menu, and taps
// "Bring in an album" on a 20-photo album (3 clips each, as the recorder
// writes them). From that tap until a second after the result shows, each
// frame's work plus its present (the frame loop's own timing), against the
// 16 ms a frame has; the same menu's frames before the tap are the frames'
// baseline. Runs on the given display or an Xvfb started here. Each run
// brings the same album into the same library (the one before the import is
// put back, and the files the import placed are removed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BenchRig.h"
#include "LoopDriver.h"
#include "FamilyData.h"
#include "Process.h"
#include "core/Static_Val.h"
#include "kit/ParentialControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTiming.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/sdl/SdlDisplay.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

using Driver = bench::LoopDriver;

struct Frames {
    double longest = 0, mean = 0;  // work plus present, ms
    double longestGap = 0;         // between two presents, ms
    int drawn = 0;
};

// The frames recorded after `mark`: every frame's work plus its present for
// the longest, the drawn ones for the mean.
Frames Since(uint64_t mark) {
    Frames f;
    double sum = 0, lastAt = -1;
    for (auto& r : vp::FrameTiming::Recent()) {
        if (r.index < mark) continue;
        f.longest = std::max(f.longest, r.workMs + r.presentMs);
        if (!r.drawn) continue;
        sum += r.workMs + r.presentMs;
        ++f.drawn;
        if (lastAt >= 0) f.longestGap = std::max(f.longestGap, r.atMs - lastAt);
        lastAt = r.atMs;
    }
    f.mean = f.drawn ? sum / f.drawn : 0;
    return f;
}

void BM_AlbumImportFrames(benchmark::State& state) {
    if (!bench::EnsureDisplay()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    const int photos = int(state.range(0));
    const std::string dir = bench::TempDir("import-frames");
    const std::string device = dir + "/device", other = dir + "/other", album = dir + "/family.vpalbum";
    // The album, made by the app on the other device.
    bench::MakeFamily(other, photos);
    if (!bench::RunToExit({bench::AppBinary(), "--headless", "--data-dir", other, "--export-album", album}).ok() ||
        !bench::ReturningFamily(VP_APP_BINARY, device)) {
        state.SkipWithError("the album or the returning family could not be made");
        fs::remove_all(dir);
        return;
    }
    fs::remove_all(other);
    auto sdl = vp::SdlDisplay::Create(1280, 720, "Voiced Photos bench");
    if (!sdl) {
        state.SkipWithError("no window");
        fs::remove_all(dir);
        return;
    }
    bench::StartHeadlessApp(device, std::move(sdl));
    vp::Settings::Set("album_import", album);
    auto& engine = vp::Engine::Get();
    vp::World::Get().LoadScene("Intro");
    vp::World::Get().EndFrame();
    vp::FrameLoop loop(engine);
    Driver d(loop);
    // The settings behind the gate, then the family menu.
    bool ready = d.RunUntil([] { return vp::World::Get().ActiveSceneName() == "MainMenu"; }, 15);
    d.RunFor(1.5);
    ready = ready && d.Tap("SettingsButton");
    d.RunFor(0.6);
    if (auto* gate = ParentialControl::Instance(); gate && gate->IsAsking())
        ready = ready && d.Tap("Answer_" + std::to_string(gate->Ansver));
    d.RunFor(1.0);
    ready = ready && d.Tap("FamilyButton");
    d.RunFor(1.0);
    if (!ready || !Driver::Active("OpenAlbumButton") || !Static_Val::DB) {
        state.SkipWithError("the family menu did not open");
        vp::World::Get().Clear();
        engine.SetDisplay(nullptr);
        vp::Prefs::Close();
        fs::remove_all(dir);
        return;
    }
    const auto before = Static_Val::DB->PhotoIDs;
    std::set<std::string> known;
    for (auto& p : before)
        if (p) known.insert(p->PhotoID);

    std::vector<double> longest, mean, gap, idle, imports;
    int brought = 0;
    for (auto _ : state) {
        // The menu's own frames, still, before the tap.
        const uint64_t idleMark = vp::FrameTiming::count();
        d.RunFor(1.0);
        idle.push_back(Since(idleMark).longest);

        const uint64_t mark = vp::FrameTiming::count();
        const auto t0 = Clock::now();
        d.Tap("OpenAlbumButton");
        if (!d.RunUntil([] { return Driver::Active("FamilyOkButton"); }, 120)) {
            state.SkipWithError("the import did not end");
            break;
        }
        imports.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // The result's text and button coming in.
        d.RunFor(1.0);
        const Frames f = Since(mark);
        // VP_BENCH_TRACE=MS prints every frame of the import whose work and
        // present took over MS (3 when empty), marking those not drawn.
        if (const char* trace = std::getenv("VP_BENCH_TRACE")) {
            const double over = *trace ? std::atof(trace) : 3;
            for (auto& r : vp::FrameTiming::Recent())
                if (r.index >= mark && r.workMs + r.presentMs > over)
                    std::fprintf(stderr, "  import %zu frame %llu%s: step %.1f, work %.1f, present %.1f ms\n",
                                 longest.size(), static_cast<unsigned long long>(r.index - mark),
                                 r.drawn ? "" : " (not drawn)", r.stepMs, r.workMs, r.presentMs);
        }
        longest.push_back(f.longest);
        mean.push_back(f.mean);
        gap.push_back(f.longestGap);
        brought = int(Static_Val::DB->PhotoIDs.size() - before.size());
        d.Tap("FamilyOkButton");
        // The same library again, without the files this import placed.
        for (auto& p : Static_Val::DB->PhotoIDs) {
            if (!p || known.count(p->PhotoID)) continue;
            std::error_code ec;
            fs::remove(device + "/Photos/" + p->PhotoID + ".jpg", ec);
            fs::remove(device + "/Photos/" + p->PhotoID + "_thumb.jpg", ec);
            for (auto& a : p->AudioInfos)
                if (a) fs::remove(device + "/Sounds/" + a->AudioID + ".wav", ec);
        }
        Static_Val::DB->PhotoIDs = before;
        d.RunFor(0.5);
    }
    // Goal: no frame over 16 ms. "_app_ms" is the median over the runs of
    // each run's longest (or mean) frame, with min and max.
    auto report = [&](const std::string& tag, const std::vector<double>& v) {
        state.counters[tag + "_app_ms"] = bench::Median(v);
        state.counters[tag + "_app_min_ms"] = bench::Min(v);
        state.counters[tag + "_app_max_ms"] = bench::Max(v);
        state.counters[tag + "_base_ms"] = 16;
        state.counters[tag + "_ratio"] = bench::Median(v) / 16.0;
    };
    report("import_max_frame", longest);
    report("import_mean_frame", mean);
    state.counters["import_idle_max_frame_ms"] = bench::Median(idle);
    state.counters["import_max_present_gap_ms"] = bench::Median(gap);
    state.counters["import_ms"] = bench::Median(imports);
    state.counters["import_photos"] = brought;
    vp::World::Get().Clear();
    engine.SetDisplay(nullptr);
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_AlbumImportFrames)->ArgName("photos")->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
