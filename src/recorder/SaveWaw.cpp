// The recorder's WAV files: the platform's 16-bit encoder, written durably.
#include "recorder/SaveWaw.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "platform/audio/WavCodec.h"
#include "platform/files/DurableFile.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace {
// The view owns nothing: the bytes must outlive it. Callers below pass an encoder result that
// lasts only to the end of the statement, so don't keep the view in a variable there.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

std::string SaveWaw::WithExtension(const std::string& filename) {
    // Lowered only for the comparison; the name returned keeps its case.
    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    // The length test comes first because size() - 4 would wrap around for shorter names.
    // "AU1.WAV" stays as it is, "AU1" becomes "AU1.wav".
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".wav") == 0) return filename;
    return filename + ".wav";
}

std::string SaveWaw::PathFor(const std::string& filename) {
    return (std::filesystem::path(vp::Paths::DataDir() + "/Sounds/") / WithExtension(filename)).string();
}

vp::Status SaveWaw::WriteFile(const std::string& path, const vp::AudioClip& clip) {
    return vp::WriteAndSync(path, AsText(vp::EncodeWav16(clip)));
}

bool SaveWaw::Save(const std::string& filename, const vp::AudioClip& clip) {
    const std::string path = PathFor(filename);
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (!vp::EnsureDir(dir)) {
        vp::Log::Error("Cannot create the folder " + dir);
        return false;
    }
    vp::FileBatch batch;
    vp::Status saved = batch.Stage(path, AsText(vp::EncodeWav16(clip)));
    // Commits only what was staged, so the status holds the first failure and one check below
    // covers both steps.
    if (saved) saved = batch.Commit();
    if (!saved) {
        vp::Log::Error("Cannot save " + path + ": " + saved.error());
        return false;
    }
    return true;
}
