// The category grid filling with 60 own photos: wall time from opening the
// screen until every thumbnail shows, and the longest frame (behaviour plus
// drawing) while the grid fills. Loads run on the URL loader's workers as on
// a device: the display here does not wait for them between frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BenchRig.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Sets both how many photos go into the library and how many shown tiles end a run, so the two
// cannot drift apart.
constexpr int kPhotos = 60;

// The seed shifts each channel's pattern, wrapping at 256, so the pictures differ: the top-left
// pixel's red is 0 for seed 0, 37 for seed 1 and 3 for seed 7 (259 & 255).
void WriteThumb(const std::string& path, int seed) {
    vp::Image img;
    img.width = 440;
    img.height = 248;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            p[0] = uint8_t((x + seed * 37) & 255);
            p[1] = uint8_t((y * 2 + seed * 11) & 255);
            p[2] = uint8_t(((x ^ y) + seed) & 255);
            p[3] = 255;
        }
    auto bytes = vp::EncodeJpeg(img, 75);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// Walks two levels, the rows under "Content" and the tiles in each row, and counts a tile once its
// "Mask/Photo" child is active. Returns 0 while there is no "Content", so the fill loop can poll
// it from the first frame.
int ShownThumbs() {
    vp::GameObject* content = vp::GameObject::Find("Content");
    if (!content) return 0;
    int n = 0;
    for (auto& row : content->children())
        for (auto& tile : row->children())
            if (vp::GameObject* photo = tile->FindChild("Mask/Photo"); photo && photo->activeSelf()) ++n;
    return n;
}

void BM_CategoryGridFill(benchmark::State& state) {
    std::string dir = bench::TempDir("grid");
    fs::create_directories(dir + "/Photos");
    bench::StartHeadlessApp(dir, std::make_unique<bench::FreeRunningHeadless>(1920, 1080));
    auto& engine = vp::Engine::Get();

    auto db = std::make_shared<DataBase>();
    for (int i = 0; i < kPhotos; ++i) {
        // The thumbnail's file name and the library entry must share this id; adding i keeps the
        // ids distinct, ending in 00 to 59.
        std::string id = "PI" + std::to_string(134000000000000000LL + i);
        WriteThumb(dir + "/Photos/" + id + "_thumb.jpg", i);
        db->PhotoIDs.push_back(std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{}));
    }
    Static_Val::DB = db;
    vp::Prefs::SetInt(PrefKeys::UserDirectionCategory, 1);

    using Clock = std::chrono::steady_clock;
    const bool trace = std::getenv("VP_BENCH_TRACE") != nullptr;
    // These totals run over all iterations: the maximum is the worst frame of any run, and the
    // mean weighs each frame equally, however long its run took.
    double fillSum = 0, maxFrame = 0, frameSum = 0;
    long frames = 0;
    int runs = 0, incomplete = 0;
    for (auto _ : state) {
        Static_Val::SelectedCategory = PhotoCategory::User;
        vp::World::Get().LoadScene("Category");
        // Started after LoadScene returns, so time spent inside that call is not part of fill_ms.
        auto t0 = Clock::now();
        int shown = 0;
        while (shown < kPhotos) {
            auto f0 = Clock::now();
            engine.Step(vp::Engine::kFixedStep);
            auto f1 = Clock::now();
            engine.Render();
            // VP_BENCH_TRACE=1 prints every frame, to find the slow ones.
            if (trace)
                fprintf(stderr, "frame %ld step %.2f render %.2f shown %d\n", frames,
                        std::chrono::duration<double, std::milli>(f1 - f0).count(),
                        std::chrono::duration<double, std::milli>(Clock::now() - f1).count(), ShownThumbs());
            // Taken before the tiles are counted below, so that walk adds to the fill time but not
            // to this frame's figure.
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
            maxFrame = std::max(maxFrame, ms);
            frameSum += ms;
            ++frames;
            shown = ShownThumbs();
            // Ends a run whose grid never fills. Its 20 s still go into fillSum, so read fill_ms
            // together with the incomplete counter.
            if (std::chrono::duration<double>(Clock::now() - t0).count() > 20) {
                ++incomplete;
                break;
            }
        }
        fillSum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++runs;
    }
    state.counters["fill_ms"] = fillSum / runs;
    state.counters["max_frame_ms"] = maxFrame;
    state.counters["mean_frame_ms"] = frames ? frameSum / double(frames) : 0;
    state.counters["incomplete"] = incomplete;
    // The folder goes last, once the scene is cleared and the preferences are closed.
    vp::World::Get().Clear();
    Static_Val::Reset();
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CategoryGridFill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
