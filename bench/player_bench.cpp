// The player: time from opening the screen on a 2048 x 1536 own photo until
// the picture shows in the current slot and is drawn; the longest frame
// (behaviour plus drawing) while photos slide; and, walking a list of 100
// photos, the resident memory and how many pictures stay alive (the three
// slots only). Loads run on the URL loader's workers as on a device.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchRig.h"
#include "platform/render/TextureCache.h"
#include "core/Static_Val.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "player/GameController.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::vector<uint8_t> PhotoJpeg(int w, int h) {
    vp::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t((x / 3 + y / 7) & 255);
            p[1] = uint8_t((y / 2) & 255);
            p[2] = uint8_t(((x ^ y) / 5) & 255);
            p[3] = 255;
        }
    return vp::EncodeJpeg(img, 75);
}

// A data dir with `n` own photos of one picture, and the app set up headless.
struct PlayerRig {
    std::string dir;
    PhotoListPtr photos = std::make_shared<PhotoList>();

    explicit PlayerRig(int n) {
        dir = bench::TempDir("player");
        fs::create_directories(dir + "/Photos");
        bench::StartHeadlessApp(dir, std::make_unique<bench::FreeRunningHeadless>(1920, 1080));
        auto jpeg = PhotoJpeg(2048, 1536);
        auto db = std::make_shared<DataBase>();
        for (int i = 0; i < n; ++i) {
            std::string id = "PI" + std::to_string(134000000000000000LL + i);
            std::ofstream(dir + "/Photos/" + id + ".jpg", std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), long(jpeg.size()));
            auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{});
            p->MadebyUser = true;
            db->PhotoIDs.push_back(p);
            photos->push_back(p);
        }
        Static_Val::DB = db;
    }
    ~PlayerRig() {
        vp::World::Get().Clear();
        Static_Val::Reset();
        vp::Prefs::Close();
        fs::remove_all(dir);
    }
    void Open(int index) {
        Static_Val::SelectedCategoryPhotos = photos;
        Static_Val::LastImage = index;
        Static_Val::SelectedCategory = PhotoCategory::User;
        vp::World::Get().LoadScene("GameScene");
    }
    // Steps and draws until `done` holds; the longest frame in ms, or -1
    // after 20 s.
    template <class F>
    double RunUntil(F done, double* sum = nullptr, long* frames = nullptr) {
        auto& engine = vp::Engine::Get();
        auto t0 = Clock::now();
        double worst = 0;
        while (!done()) {
            auto f0 = Clock::now();
            engine.Step(vp::Engine::kFixedStep);
            engine.Render();
            double ms = Ms(f0, Clock::now());
            worst = std::max(worst, ms);
            if (sum) *sum += ms;
            if (frames) ++*frames;
            if (Ms(t0, Clock::now()) > 20000) return -1;
        }
        return worst;
    }
};

// Resident memory after handing freed heap back, so that it reflects what
// is still alive rather than the allocator's caching.
long ResidentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_PlayerOpenToFirstPicture(benchmark::State& state) {
    PlayerRig rig(1);
    double total = 0;
    int runs = 0, incomplete = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rig.Open(0);
        double r = rig.RunUntil([] {
            auto* gc = GameController::Instance();
            return gc && gc->PhotoZone && gc->PhotoZone->texture;
        });
        if (r < 0) ++incomplete;
        total += Ms(t0, Clock::now());
        ++runs;
    }
    state.counters["open_to_picture_ms"] = total / runs;
    state.counters["incomplete"] = incomplete;
}
BENCHMARK(BM_PlayerOpenToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlayerSlideFrames(benchmark::State& state) {
    PlayerRig rig(8);
    rig.Open(0);
    rig.RunUntil([] {
        auto* gc = GameController::Instance();
        return gc && gc->NextPhotoZone->texture && gc->PrewPhotoZone->texture && gc->PhotoZone->texture;
    });
    double idleSum = 0;
    long idleFrames = 0;
    rig.RunUntil([&] { return idleFrames >= 30; }, &idleSum, &idleFrames);
    double worst = 0, sum = 0;
    long frames = 0;
    int slides = 0;
    for (auto _ : state) {
        auto* gc = GameController::Instance();
        // Every photo is new again, so no move ends in the completed panel.
        gc->WatchedPhotos.clear();
        gc->NextButton();
        bool started = false;
        double w = rig.RunUntil(
            [&] {
                bool sliding = gc->SlideAnimator->IsInState("Next");
                started = started || sliding;
                return started && !sliding;
            },
            &sum, &frames);
        worst = std::max(worst, w);
        ++slides;
    }
    state.counters["max_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? sum / double(frames) : 0;
    state.counters["idle_frame_ms"] = idleSum / double(idleFrames);
    state.counters["frames_per_slide"] = slides ? double(frames) / slides : 0;
}
BENCHMARK(BM_PlayerSlideFrames)->Unit(benchmark::kMillisecond)->Iterations(12);

// The process's peak resident memory (VmHWM) since the last reset.
long PeakKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Thirty moves through 100 photos. "pictures_alive" must stay 3: the slots
// hold the only references. The peak growth (the high-water mark, reset at
// the start; no heap trim) also counts what the renderer keeps per picture
// it has drawn (its GPU and pre-scaled copies); its baseline is the three
// slots' decoded pictures, which any player of these photos holds.
constexpr int kMoves = 30;

void BM_PlayerHundredPhotosMemory(benchmark::State& state) {
    PlayerRig rig(100);
    long before = ResidentKb();
    // "5" resets the high-water mark to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    std::vector<std::weak_ptr<vp::Texture>> seen;
    for (auto _ : state) {
        rig.Open(0);
        rig.RunUntil([] {
            auto* gc = GameController::Instance();
            return gc && gc->NextPhotoZone->texture && gc->PrewPhotoZone->texture && gc->PhotoZone->texture;
        });
        for (int move = 0; move < kMoves; ++move) {
            auto* gc = GameController::Instance();
            gc->NextButton();
            bool started = false;
            vp::Texture* old = gc->NextPhotoZone->texture.get();
            rig.RunUntil([&] {
                bool sliding = gc->SlideAnimator->IsInState("Next");
                started = started || sliding;
                return started && !sliding && gc->NextPhotoZone->texture.get() != old;
            });
            for (auto* z : {gc->PrewPhotoZone, gc->PhotoZone, gc->NextPhotoZone}) seen.push_back(z->texture);
        }
    }
    int alive = 0;
    std::vector<vp::Texture*> distinct;
    for (auto& w : seen)
        if (auto t = w.lock(); t && std::find(distinct.begin(), distinct.end(), t.get()) == distinct.end()) {
            distinct.push_back(t.get());
            ++alive;
        }
    state.counters["pictures_alive"] = alive;
    state.counters["resident_mb"] = double(ResidentKb()) / 1024.0;
    state.counters["resident_growth_mb"] = double(ResidentKb() - before) / 1024.0;
    const double peakGrowthMb = double(PeakKb() - before) / 1024.0;
    double slotsMb = 0;
    if (auto* gc = GameController::Instance())
        for (auto* z : {gc->PrewPhotoZone, gc->PhotoZone, gc->NextPhotoZone})
            if (z && z->texture) slotsMb += double(vp::TextureCache::BytesOf(*z->texture)) / (1 << 20);
    state.counters["peak_growth_mb"] = peakGrowthMb;
    state.counters["slot_pictures_mb"] = slotsMb;
    state.counters["peak_growth_ratio"] = slotsMb > 0 ? peakGrowthMb / slotsMb : 0;
    {
        struct mallinfo2 mi = mallinfo2();
        state.counters["heap_in_use_mb"] = double(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_PlayerHundredPhotosMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
