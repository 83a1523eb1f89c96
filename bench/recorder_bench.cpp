// Saving a 10-clip photo from the save press until its files are on disk and
// the library is stored, with the frames running meanwhile (the longest
// frame is reported), side by side with the same work done by a separate
// program (a shell script): each WAV's bytes written by `dd conv=fsync`
// under a temporary name and renamed, the picture and its 400 px thumbnail
// (scaled beforehand: the bare side does no scaling) encoded by `cjpeg` at
// quality 75 and written likewise, the library text likewise, then the
// folders synced. Reports the ratio of the medians, with min and max.
#include <cstdlib>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "BenchRig.h"
#include "Process.h"
#include "platform/image/ImageOps.h"
#include "browse/DefaultPhotos.h"
#include "core/Static_Val.h"
#include "platform/devices/Devices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/image/Image.h"
#include "platform/image/PictureOps.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/ImageView.h"
#include "recorder/PhotoController.h"
#include "recorder/SaveWaw.h"
#include "sources/MediaPicker.h"
#include "sources/TextureScaler.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

vp::Image Picture(int w, int h) {
    vp::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = uint8_t((x ^ y) & 255);
            p[3] = 255;
        }
    return img;
}

// A 30-second capture with 3 s of voice at its start.
vp::AudioClipPtr Capture() {
    std::vector<float> s(44100 * 30, 0.f);
    for (size_t i = 0; i < 44100 * 3; ++i) s[i] = 0.4f * std::sin(float(i) * 0.0627f);
    return std::make_shared<vp::AudioClip>("mic", 44100, 1, std::move(s));
}

void BM_SaveTenClips(benchmark::State& state) {
    const std::string dir = bench::TempDir("save");
    bench::StartHeadlessApp(dir, std::make_unique<bench::FreeRunningHeadless>(1920, 1080));
    vp::Devices::Install(true);
    auto picture = vp::Texture::FromImage(Picture(2048, 1536), "picked");
    auto capture = Capture();
    // The bare side's inputs, made once: a clip as the save writes it, the
    // picture and its thumbnail as PPM, and a library text of the same size.
    const std::string in = dir + "/bare-in", out = dir + "/bare-out";
    fs::create_directories(in);
    {
        if (vp::Status written = SaveWaw::WriteFile(in + "/clip.wav", *PhotoController::MakeSubclip(*capture, 0.3f));
            !written) {
            std::fprintf(stderr, "recorder_bench: %s\n", written.error().c_str());
            std::exit(1);
        }
        auto ppm = [](const std::string& path, const vp::Image& img) {
            std::ofstream f(path, std::ios::binary);
            f << "P6\n" << img.width << " " << img.height << "\n255\n";
            for (size_t i = 0; i < img.rgba.size(); i += 4) f.write(reinterpret_cast<const char*>(&img.rgba[i]), 3);
        };
        ppm(in + "/full.ppm", picture->image());
        const auto fit = TextureScaler::FitSize(2048, 1536, 400, 400);
        ppm(in + "/thumb.ppm", vp::Resize(picture->image(), fit.width, fit.height));
        DataBase lib;
        for (int i = 0; i < browse::kBuiltinPlaces; ++i) lib.PhotoIDs.push_back(browse::BuiltinRecord(i));
        std::ofstream(in + "/DB.json") << lib.ToJson();
    }
    const std::string script = in + "/save.sh";
    std::ofstream(script) << "set -e\n"
                             "mkdir -p \"$2/Sounds\" \"$2/Photos\"\n"
                             "put() { dd of=\"$1.tmp\" bs=1M conv=fsync status=none; mv \"$1.tmp\" \"$1\"; }\n"
                             "for i in 0 1 2 3 4 5 6 7 8 9; do put \"$2/Sounds/clip$i.wav\" < \"$1/clip.wav\"; done\n"
                             "cjpeg -quality 75 \"$1/thumb.ppm\" | put \"$2/Photos/p_thumb.jpg\"\n"
                             "cjpeg -quality 75 \"$1/full.ppm\" | put \"$2/Photos/p.jpg\"\n"
                             "put \"$2/DB.json\" < \"$1/DB.json\"\n"
                             "sync \"$2/Sounds\" \"$2/Photos\" \"$2\"\n";
    std::vector<double> saves, bares, longest;
    double worst = 0, meanFrame = 0, idleWorst = 0, worstStep = 0;
    // VP_BENCH_TRACE=MS prints every frame of a save over MS (3 when empty).
    const char* trace = std::getenv("VP_BENCH_TRACE");
    const double traceOver = trace && *trace ? std::atof(trace) : 3;
    int worstFrame = -1;
    int framesTotal = 0;
    for (auto _ : state) {
        auto db = std::make_shared<DataBase>();
        for (int i = 0; i < browse::kBuiltinPlaces; ++i) db->PhotoIDs.push_back(browse::BuiltinRecord(i));
        Static_Val::DB = db;
        vp::World::Get().LoadScene("Record");
        vp::Engine::Get().Step(1 / 60.f);
        if (auto* close = vp::GameObject::Find("Close")) close->SetActive(false);
        // The recording view with the picture and ten kept clips.
        for (auto& r : vp::World::Get().roots())
            if (auto* o = r->FindChild("Open")) o->SetActive(true);
        vp::Engine::Get().Step(1 / 60.f);
        PhotoController* pc = PhotoController::Instance();
        pc->PhotoZone->texture = picture;
        for (int i = 0; i < 10; ++i) {
            auto clip = std::make_shared<AudioInfo>(capture);
            clip->AudioID = "AU" + std::to_string(1000 + i);
            clip->AudioLenght = 3;
            pc->CurrentPhoto->AudioInfos.push_back(clip);
        }
        const std::string id = pc->CurrentPhoto->PhotoID;
        // The picture has been on screen for a while before a save; the
        // same screen's frames without a save are the frames' baseline (the
        // headless renderer draws the whole 1920 x 1080 frame in software).
        for (int i = 0; i < 30; ++i) {
            auto f0 = Clock::now();
            vp::Engine::Get().Step(1 / 60.f);
            vp::Engine::Get().Render();
            if (i >= 3) idleWorst = std::max(idleWorst, Ms(f0, Clock::now()));
        }

        auto t0 = Clock::now();
        pc->SaveImage();
        bool stored = false;
        int framesInSave = 0;
        double runLongest = 0;
        while (!stored) {
            auto f0 = Clock::now();
            vp::Engine::Get().Step(1 / 60.f);
            worstStep = std::max(worstStep, Ms(f0, Clock::now()));
            vp::Engine::Get().Render();
            double ms = Ms(f0, Clock::now());
            if (trace && ms > traceOver)
                std::fprintf(stderr, "  save %zu frame %d: %.1f ms\n", saves.size(), framesInSave, ms);
            if (ms > worst) worstFrame = framesInSave;
            worst = std::max(worst, ms);
            runLongest = std::max(runLongest, ms);
            ++framesInSave;
            meanFrame += ms;
            ++framesTotal;
            stored = vp::Prefs::HasKey(id);
            if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        saves.push_back(Ms(t0, Clock::now()));
        longest.push_back(runLongest);

        // The same work by a separate program.
        fs::remove_all(out);
        auto b = bench::RunToExit({"/bin/sh", script, in, out});
        if (!b.ok()) {
            state.SkipWithError("the bare save script failed (dd, cjpeg, sync)");
            break;
        }
        bares.push_back(b.ms);
    }
    const double app = bench::Median(saves), bare = bench::Median(bares);
    state.counters["save_app_ms"] = app;
    state.counters["save_app_min_ms"] = bench::Min(saves);
    state.counters["save_app_max_ms"] = bench::Max(saves);
    state.counters["save_bare_ms"] = bare;
    state.counters["save_bare_min_ms"] = bench::Min(bares);
    state.counters["save_bare_max_ms"] = bench::Max(bares);
    state.counters["save_ratio"] = app > 0 && bare > 0 ? app / bare : 0;
    // The goal is no frame over 16 ms: each save's longest frame (the
    // median of the saves, with min and max) over that, and the longest of
    // them all over the longest frame of the same screen without a save.
    state.counters["max_frame_app_ms"] = bench::Median(longest);
    state.counters["max_frame_app_min_ms"] = bench::Min(longest);
    state.counters["max_frame_app_max_ms"] = bench::Max(longest);
    state.counters["max_frame_base_ms"] = 16;
    state.counters["max_frame_ratio"] = bench::Median(longest) / 16.0;
    state.counters["idle_max_frame_ms"] = idleWorst;
    // The frames' behaviour alone (the save's own main-thread work), without
    // the software drawing of the saving panel over the photo.
    state.counters["max_step_ms"] = worstStep;
    state.counters["max_step_ratio"] = worstStep / 16.0;
    state.counters["max_frame_vs_idle_ratio"] = idleWorst > 0 ? worst / idleWorst : 0;
    state.counters["max_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = framesTotal ? meanFrame / framesTotal : 0;
    state.counters["worst_frame_index"] = worstFrame;
    vp::World::Get().Clear();
    vp::Devices::Shutdown();
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveTenClips)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
