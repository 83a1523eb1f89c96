// Every seed and every regression case of the fuzzers, replayed through the
// same properties in the normal suite (and under the sanitizers with
// `make test-asan`), so a fault a fuzzer once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log/Log.h"
#include "targets/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* name;
    bool (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"library_text", vpfuzz::LibraryText}, {"wav", vpfuzz::Wav}, {"picture", vpfuzz::Picture},
    {"exif", vpfuzz::Exif},            {"script", vpfuzz::Script},            {"zip", vpfuzz::Zip},
    {"album_manifest", vpfuzz::AlbumManifest}, {"album", vpfuzz::AlbumArchive},
};

}  // namespace

TEST(FuzzCorpus, SeedsAndRegressionsKeepTheirProperties) {
    vp::Log::SetEcho(false);
    for (const Target& t : kTargets) {
        int inputs = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            const fs::path dir = fs::path(VP_FUZZ_DIR) / kind / t.name;
            std::error_code ec;
            for (auto& e : fs::directory_iterator(dir, ec)) {
                if (!e.is_regular_file() || e.path().extension() == ".md") continue;
                std::ifstream in(e.path(), std::ios::binary);
                const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
                EXPECT_TRUE(t.run(bytes.data(), bytes.size())) << e.path();
                ++inputs;
            }
        }
        EXPECT_GT(inputs, 0) << "no seeds for " << t.name;
    }
    vp::Log::SetEcho(true);
}
