// The camera preview with the fake camera at 1280 x 720 and 25 fps, drawn in
// the photo box (1480 x 833) as the recorder's camera panel shows it: the
// longest and the mean frame (device step, behaviour, drawing) over 10 s of
// frames, for the back camera and for the front camera drawn mirrored.
// Beside it the same loop drawing a still 1280 x 720 picture, the baseline
// without the per-frame pattern and upload.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchRig.h"
#include "platform/camera/WebCamTexture.h"
#include "platform/devices/Devices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ImageView.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct CameraRig {
    std::string dir;
    CameraRig() {
        dir = bench::TempDir("camera");
        bench::StartHeadlessApp(dir, std::make_unique<bench::FreeRunningHeadless>(1920, 1080));
        vp::Settings::Set("fake_camera", "pattern");
        vp::Devices::Install(true);
    }
    ~CameraRig() {
        vp::World::Get().Clear();
        vp::Devices::Shutdown();
        vp::Prefs::Close();
        fs::remove_all(dir);
    }
};

// 250 frames at 25 fps with `tex` in the photo box; worst and mean in ms.
std::pair<double, double> RunFrames(const vp::TexturePtr& tex, bool mirrored) {
    vp::World::Get().Clear();
    auto* box = vp::GameObject::Create("PhotoZone");
    box->size = {1480, 833};
    auto* img = box->AddComponent<vp::ImageView>(tex);
    img->preserveAspect = true;
    img->flipX = mirrored;
    double worst = 0, sum = 0;
    const int frames = 250;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        vp::Engine::Get().Step(0.04f);
        vp::Engine::Get().Render();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        worst = std::max(worst, ms);
        sum += ms;
    }
    return {worst, sum / frames};
}

void BM_CameraPreview(benchmark::State& state) {
    CameraRig rig;
    bool front = state.range(0) == 1;
    auto cams = vp::WebCamTexture::devices();
    vp::WebCamTexture cam(cams[front ? 1 : 0].name, 1280, 720, 25);
    cam.Play();
    vp::Image still = cam.GetPixels();
    auto stillTex = vp::Texture::FromImage(std::move(still), "still");
    double worst = 0, mean = 0, baseWorst = 0, baseMean = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        cam.Play();
        auto [w, m] = RunFrames(cam.texture(), front);
        frames += cam.frameCount();
        cam.Stop();
        auto [bw, bm] = RunFrames(stillTex, front);
        worst = std::max(worst, w);
        mean += m;
        baseWorst = std::max(baseWorst, bw);
        baseMean += bm;
    }
    double n = double(state.iterations());
    state.counters["max_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = mean / n;
    state.counters["still_max_frame_ms"] = baseWorst;
    state.counters["still_mean_frame_ms"] = baseMean / n;
    state.counters["ratio_mean"] = baseMean > 0 ? mean / baseMean : 0;
    state.counters["camera_frames"] = double(frames) / n;
    state.counters["over_40ms"] = worst > 40 ? 1 : 0;
}
BENCHMARK(BM_CameraPreview)->ArgName("front")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
