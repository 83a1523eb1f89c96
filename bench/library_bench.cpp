// Library text speed: reading and writing back a 10,000-photo library with
// our records, against nlohmann's own parse and dump of the same text, and
// one durable write of a 1 MB library into the preference store.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

#include "core/DataBase.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

// A library shaped like a grown one: three clips a photo, own-photo ids.
const std::string& LibraryText() {
    static const std::string text = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(-960.f, 960.f), y(-540.f, 540.f), len(0.5f, 9.f);
        DataBase db;
        uint64_t stamp = 133500000000000000ull;
        for (int i = 0; i < 10000; ++i) {
            auto photo = std::make_shared<PhotoInfo>("PI" + std::to_string(stamp++),
                                                     PhotoCategory(1 + i % 11), i % 6,
                                                     std::vector<AudioInfoPtr>{});
            photo->MadebyUser = i % 2 == 0;
            for (int k = 0; k < 3; ++k) {
                auto clip = std::make_shared<AudioInfo>();
                clip->AudioID = "AU" + std::to_string(stamp++);
                clip->AudioLenght = len(rng);
                clip->AudioPosition = {x(rng), y(rng)};
                photo->AudioInfos.push_back(clip);
            }
            db.PhotoIDs.push_back(photo);
        }
        return db.ToJson();
    }();
    return text;
}

void BM_LibraryLoadAndWrite(benchmark::State& state) {
    const std::string& text = LibraryText();
    for (auto _ : state) {
        auto db = DataBase::FromJson(text);
        std::string out = db->ToJson();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LibraryLoadAndWrite)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseAndDump(benchmark::State& state) {
    const std::string& text = LibraryText();
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        std::string out = doc.dump();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParseAndDump)->Unit(benchmark::kMillisecond);

// The store lives under $TMPDIR; point it at a real disk to measure fsync.
void BM_PrefsWriteMegabyte(benchmark::State& state) {
    vp::Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vp-bench-" + std::to_string(std::random_device()()));
    vp::Prefs::Open((dir / "prefs.db").string());
    std::string text = LibraryText().substr(0, 1 << 20);
    for (auto _ : state) {
        text[text.size() / 2] ^= 1;  // a different value each time, as a real save
        benchmark::DoNotOptimize(vp::Prefs::SetString("DB", text));
    }
    vp::Prefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsWriteMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
