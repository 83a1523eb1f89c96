// Family albums as whole processes, side by side with the same work done by
// the stock archivers: exporting an album of own photos against
// `zip -1 -r` of the same Photos/ and Sounds/ folders, and bringing it in
// on a second device against `unzip` of that archive. The clips are as the
// recorder writes them: a few seconds of voice, then the quiet rest of the
// 29.7 s capture. Reports each side's median (with min and max) and its peak
// resident memory; the export's memory growth is the peak of the whole album
// less the peak of a one-photo album.
#include <cstdlib>
#include <cstdio>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "BenchRig.h"
#include "Process.h"
#include "core/DataBase.h"
#include "core/LibraryLoader.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/prefs/Prefs.h"
#include "recorder/SaveWaw.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClipsPerPhoto = 3;

vp::Image NoisyPicture(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    vp::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const int n = int(rng() % 48);
            p[0] = uint8_t(std::min(255, x * 200 / w + n));
            p[1] = uint8_t(std::min(255, y * 200 / h + n));
            p[2] = uint8_t(std::min(255, ((x / 16) ^ (y / 16)) * 8 % 200 + n));
            p[3] = 255;
        }
    return img;
}

// 29.7 s at 44.1 kHz: 3 s of a wavering voice-like tone with breath noise,
// then the room's quiet (a few steps of the 16-bit scale).
vp::AudioClip RecorderClip(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f), room(-0.0002f, 0.0002f);
    std::vector<float> s(size_t(44100 * 29.7), 0.f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / 44100.f;
        s[i] = i < 44100 * 3 ? 0.3f * std::sin(6.283f * (180.f + 40.f * std::sin(3.f * t)) * t) + noise(rng)
                             : room(rng);
    }
    return vp::AudioClip("mic", 44100, 1, std::move(s));
}

// A data dir whose library holds `photos` own photos with their files.
void MakeFamily(const std::string& dir, int photos) {
    fs::create_directories(dir + "/Photos");
    fs::create_directories(dir + "/Sounds");
    DataBase db;
    const auto jpeg = vp::EncodeJpeg(NoisyPicture(2048, 1536, 1), 75);
    const auto thumb = vp::EncodeJpeg(NoisyPicture(400, 300, 2), 75);
    for (int i = 0; i < photos; ++i) {
        auto p = std::make_shared<PhotoInfo>();
        p->PhotoID = "PIbench" + std::to_string(i);
        p->PhotoCategory = PhotoCategory::User;
        p->MadebyUser = true;
        // Each photo's own bytes, so no two are the same content.
        auto pic = jpeg;
        pic.insert(pic.end() - 2, uint8_t(i));
        vp::WriteFileAtomic(dir + "/Photos/" + p->PhotoID + ".jpg", {reinterpret_cast<const char*>(pic.data()), pic.size()});
        vp::WriteFileAtomic(dir + "/Photos/" + p->PhotoID + "_thumb.jpg",
                           {reinterpret_cast<const char*>(thumb.data()), thumb.size()});
        for (int c = 0; c < kClipsPerPhoto; ++c) {
            auto a = std::make_shared<AudioInfo>();
            a->AudioID = "AUbench" + std::to_string(i) + "_" + std::to_string(c);
            a->AudioLenght = 3;
            a->AudioPosition = {float(100 * c), float(50 * c)};
            if (vp::Status written =
                    SaveWaw::WriteFile(dir + "/Sounds/" + a->AudioID + ".wav", RecorderClip(uint32_t(i * 10 + c)));
                !written) {
                std::fprintf(stderr, "family_bench: %s\n", written.error().c_str());
                std::exit(1);
            }
            p->AudioInfos.push_back(a);
        }
        db.PhotoIDs.push_back(p);
    }
    vp::Prefs::Open(dir + "/prefs.db");
    LibraryLoader::Store(db);
    vp::Prefs::Close();
}

void Report(benchmark::State& state, const std::string& tag, const std::vector<double>& app,
            const std::vector<double>& base) {
    const double a = bench::Median(app), b = bench::Median(base);
    state.counters[tag + "_app_ms"] = a;
    state.counters[tag + "_app_min_ms"] = bench::Min(app);
    state.counters[tag + "_app_max_ms"] = bench::Max(app);
    state.counters[tag + "_base_ms"] = b;
    state.counters[tag + "_base_min_ms"] = bench::Min(base);
    state.counters[tag + "_base_max_ms"] = bench::Max(base);
    state.counters[tag + "_ratio"] = a > 0 && b > 0 ? a / b : 0;
}

void BM_AlbumAgainstZip(benchmark::State& state) {
    const int photos = int(state.range(0));
    const std::string dir = bench::TempDir("album");
    const std::string family = dir + "/family", small = dir + "/small";
    MakeFamily(family, photos);
    MakeFamily(small, 1);
    std::vector<double> exp, zip, imp, unz, expPeak, zipPeak, impPeak, unzPeak, smallPeak;
    int n = 0;
    for (auto _ : state) {
        const std::string album = dir + "/a" + std::to_string(n) + ".vpalbum";
        const std::string zipped = dir + "/z" + std::to_string(n) + ".zip";
        const std::string device = dir + "/device" + std::to_string(n), unpacked = dir + "/u" + std::to_string(n);
        ++n;
        auto e = bench::RunToExit({bench::AppBinary(), "--headless", "--data-dir", family, "--export-album", album});
        auto z = bench::RunToExit({"/usr/bin/zip", "-1", "-r", "-q", zipped, "Photos", "Sounds"}, family);
        auto s = bench::RunToExit({bench::AppBinary(), "--headless", "--data-dir", small, "--export-album",
                                   dir + "/small.vpalbum"});
        auto i = bench::RunToExit({bench::AppBinary(), "--headless", "--data-dir", device, "--import-album", album});
        auto u = bench::RunToExit({"/usr/bin/unzip", "-q", "-o", zipped, "-d", unpacked});
        if (!e.ok() || !z.ok() || !i.ok() || !u.ok()) {
            state.SkipWithError("an export, import, zip or unzip failed");
            break;
        }
        exp.push_back(e.ms);
        zip.push_back(z.ms);
        imp.push_back(i.ms);
        unz.push_back(u.ms);
        expPeak.push_back(e.peakMb);
        zipPeak.push_back(z.peakMb);
        impPeak.push_back(i.peakMb);
        unzPeak.push_back(u.peakMb);
        smallPeak.push_back(s.peakMb);
        state.counters["album_mb"] = double(fs::file_size(album)) / 1048576.0;
        state.counters["zip_mb"] = double(fs::file_size(zipped)) / 1048576.0;
        std::error_code ec;
        fs::remove(album, ec);
        fs::remove(zipped, ec);
        fs::remove_all(device, ec);
        fs::remove_all(unpacked, ec);
    }
    Report(state, "export", exp, zip);
    Report(state, "import", imp, unz);
    state.counters["export_peak_mb"] = bench::Max(expPeak);
    const double growth = bench::Max(expPeak) - bench::Min(smallPeak);
    state.counters["export_peak_growth_mb"] = growth;
    // Goal: under 64 MB whatever the album's size.
    state.counters["export_growth_ratio"] = growth / 64.0;
    state.counters["zip_peak_mb"] = bench::Max(zipPeak);
    state.counters["import_peak_mb"] = bench::Max(impPeak);
    state.counters["unzip_peak_mb"] = bench::Max(unzPeak);
    fs::remove_all(dir);
}
BENCHMARK(BM_AlbumAgainstZip)->ArgName("photos")->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
