// Saving a 10-clip photo from the save press until its files are on disk and
// the library is stored, with the frames running meanwhile (the longest
// frame is reported), side by side with the bare work: the same WAV bytes
// written with write + fsync, and the same picture and its thumbnail
// encoded by TurboJPEG and written likewise. Reports the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "BenchRig.h"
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

void WriteSync(const std::string& path, const void* data, size_t n) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (::write(fd, data, n) != ssize_t(n)) {}
    ::fsync(fd);
    ::close(fd);
}

void BM_SaveTenClips(benchmark::State& state) {
    const std::string dir = bench::TempDir("save");
    bench::StartHeadlessApp(dir, std::make_unique<bench::FreeRunningHeadless>(1920, 1080));
    vp::Devices::Install(true);
    auto picture = vp::Texture::FromImage(Picture(2048, 1536), "picked");
    auto capture = Capture();
    double save = 0, bare = 0, worst = 0, meanFrame = 0;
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
        // The picture has been on screen for a while before a save.
        for (int i = 0; i < 3; ++i) {
            vp::Engine::Get().Step(1 / 60.f);
            vp::Engine::Get().Render();
        }

        auto t0 = Clock::now();
        pc->SaveImage();
        bool stored = false;
        int framesInSave = 0;
        while (!stored) {
            auto f0 = Clock::now();
            vp::Engine::Get().Step(1 / 60.f);
            vp::Engine::Get().Render();
            double ms = Ms(f0, Clock::now());
            if (ms > worst) worstFrame = framesInSave;
            worst = std::max(worst, ms);
            ++framesInSave;
            meanFrame += ms;
            ++framesTotal;
            stored = vp::Prefs::HasKey(id);
            if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        save += Ms(t0, Clock::now());

        // The bare work on the same data.
        auto b0 = Clock::now();
        auto cut = PhotoController::MakeSubclip(*capture, 0.3f);
        for (int i = 0; i < 10; ++i) {
            std::vector<uint8_t> bytes(SaveWaw::FileSize(cut->samples(), 1));
            for (size_t k = 0; k < cut->samples(); ++k) {
                int16_t v = int16_t(cut->data()[k] * 32767.f);
                bytes[44 + k * 2] = uint8_t(v);
                bytes[45 + k * 2] = uint8_t(v >> 8);
            }
            WriteSync(dir + "/bare" + std::to_string(i) + ".wav", bytes.data(), bytes.size());
        }
        auto thumb = vp::EncodeJpeg(TextureScaler::ScaleImage(picture->image(), 400, 400, FilterMode::Trilinear), 75);
        WriteSync(dir + "/bare_thumb.jpg", thumb.data(), thumb.size());
        auto full = vp::EncodeJpeg(picture->image(), 75);
        WriteSync(dir + "/bare.jpg", full.data(), full.size());
        bare += Ms(b0, Clock::now());
    }
    double n = double(state.iterations());
    state.counters["save_ms"] = save / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? save / bare : 0;
    state.counters["max_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = framesTotal ? meanFrame / framesTotal : 0;
    state.counters["over_50ms"] = worst > 50 ? 1 : 0;
    state.counters["worst_frame_index"] = worstFrame;
    vp::World::Get().Clear();
    vp::Devices::Shutdown();
    vp::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveTenClips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
