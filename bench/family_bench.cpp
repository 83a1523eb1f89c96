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

#include <filesystem>

#include "BenchRig.h"
#include "FamilyData.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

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
    bench::MakeFamily(family, photos);
    bench::MakeFamily(small, 1);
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
