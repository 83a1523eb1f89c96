/*
 * Feeds raw bytes to the app's readers and installers and returns false when a result breaks a
 * property that should hold for the input. Where a reader can refuse, the refusal passes only if
 * it comes with an error text. The two archive checks work on real files in a temp folder named
 * after the process id, cleared before and after each call. The album one also swaps the
 * process-wide data dir, so it must not run beside code that uses that dir.
 */
#include "FuzzTargets.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/DataBase.h"
#include "core/Ids.h"
#include "family/Album.h"
#include "family/AlbumManifest.h"
#include "family/PhotoFiles.h"
#include "platform/files/Paths.h"
#include "platform/audio/WavCodec.h"
#include "platform/image/ExifOrientation.h"
#include "platform/image/Image.h"
#include "platform/script/ScriptLine.h"
#include "platform/zip/ZipInstaller.h"

namespace fs = std::filesystem;

namespace vpfuzz {

bool LibraryText(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LibraryReadReport report;
    std::string error;
    auto db = DataBase::FromJson(text, &error, &report);
    if (!db) return !error.empty();
    const std::string written = db->ToJson();
    // The first report goes unchecked, since damaged input may still load in part. What was kept
    // must then survive a write and a read undamaged, and write out to the same text again.
    LibraryReadReport again;
    auto back = DataBase::FromJson(written, nullptr, &again);
    return back && !again.damaged() && back->PhotoIDs.size() == db->PhotoIDs.size() && back->ToJson() == written;
}

bool Wav(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = vp::DecodeWav(data, size, "fuzz", &error);
    if (!clip) return !error.empty();
    // The channel test comes first so that the modulo never divides by zero. Seven samples in two
    // channels would fail.
    return clip->channels() >= 1 && clip->frequency() > 0 && clip->data().size() % size_t(clip->channels()) == 0;
}

bool Picture(const uint8_t* data, size_t size) {
    vp::DecodeHint hint;
    if (size >= 2 && data[0] == 'H') {  // "H" + one byte: a shown size to decode for
        // The + 1 keeps both sides above zero: byte 0 gives 1x1, byte 120 gives 1921x1081. JPEG
        // and PNG data never start with 'H', so a real picture is decoded without a hint.
        hint = {int(data[1]) * 16 + 1, int(data[1]) * 9 + 1};
        data += 2;
        size -= 2;
    }
    std::string error;
    auto img = vp::DecodeImage(data, size, &error, hint);
    if (!img) return !error.empty();
    return img->width > 0 && img->height > 0 && img->width <= vp::kMaxDecodedSide &&
           img->height <= vp::kMaxDecodedSide && img->rgba.size() == size_t(img->width) * img->height * 4;
}

bool Exif(const uint8_t* data, size_t size) {
    const int o = vp::JpegOrientation(data, size);
    if (o < 1 || o > 8) return false;
    vp::Image img;
    img.width = 3;
    img.height = 2;
    // 3 x 2 pixels of 4 bytes each. Unequal sides make a swap visible: orientations 5 to 8 turn
    // the picture to 2 x 3.
    img.rgba.assign(24, 7);
    const vp::Image out = vp::ApplyOrientation(img, o);
    return out.width * out.height == 6 && out.rgba.size() == 24 && (o < 5 ? out.width == 3 : out.width == 2);
}

bool Script(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // With <=, empty input and the text after a final newline are still tried as empty lines.
    // "a\n" gives "a", then "", and stops at start 3.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const vp::ScriptLine line = vp::SplitScriptLine(text.substr(start, end - start));
        if (!line.command.empty() && line.command.find_first_of(" \t") != std::string::npos) return false;
        for (const std::string* arg : {&line.a1, &line.a2}) {
            if (auto n = vp::ScriptWaitFrames(*arg, 1.f / 60.f, nullptr); n && (*n < 0 || *n > vp::kMaxScriptFrames))
                return false;
            if (auto n = vp::ScriptFrameCount(*arg, nullptr); n && (*n < 0 || *n > vp::kMaxScriptFrames))
                return false;
            if (auto x = vp::ScriptNumber(*arg); x && !std::isfinite(*x)) return false;
            // Written as a negated range so that NaN fails too.
            if (auto w = vp::ScriptWallSeconds(*arg, nullptr); w && !(*w >= 0 && *w <= 3600)) return false;
            (void)vp::ScriptInt(*arg);
        }
        (void)vp::ScriptInt(line.rest);
        start = end + 1;
    }
    return true;
}

bool Zip(const uint8_t* data, size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("vp-fuzz-zip-" + std::to_string(::getpid()));
    std::error_code ec;
    // The path is the same for each call in this process, so leftovers of a cut-off run must go
    // first.
    fs::remove_all(root, ec);
    fs::create_directories(root / "target", ec);
    const fs::path zip = root / "in.zip";
    // The temporary stream closes at the end of this statement, so the archive is complete on disk
    // before the install opens it.
    std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    vp::ZipInstallOptions options;
    options.limits.max_total_bytes = 8u << 20;
    options.limits.max_entries = 200;
    const auto result = vp::ZipInstaller::Install(zip.string(), (root / "target").string(), options);
    bool ok = result.ok || !result.error.empty();
    // Nothing but the archive and the target may exist under the root.
    for (auto& e : fs::directory_iterator(root, ec)) {
        const auto name = e.path().filename().string();
        if (name != "in.zip" && name != "target") ok = false;
    }
    if (!result.ok) {
        // If the target folder itself is gone, the error code makes this an empty loop, which
        // passes.
        for (auto& e : fs::recursive_directory_iterator(root / "target", ec)) {
            (void)e;
            ok = false;  // a failed install leaves nothing behind
        }
    }
    fs::remove_all(root, ec);
    return ok;
}

bool AlbumManifest(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto m = family::ReadAlbumManifest(text, 100, error);
    if (!m) return !error.empty();
    if (m->photos.PhotoIDs.size() > 100) return false;
    for (auto& p : m->photos.PhotoIDs) {
        if (!p || !IsPlainId(p->PhotoID)) return false;
        for (auto& a : p->AudioInfos)
            if (!a || !IsPlainId(a->AudioID)) return false;
    }
    return true;
}

bool AlbumArchive(const uint8_t* data, size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("vp-fuzz-album-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "data", ec);
    const fs::path album = root / "in.vpalbum";
    std::ofstream(album, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::string savedDataDir = vp::Paths::DataDir();
    vp::Paths::SetDataDir((root / "data").string());
    DataBase db;
    const auto r = family::ImportAlbum(db, album.string());
    // The library starts empty, so its size must equal the reported count, or zero after a
    // refusal.
    bool ok = r.ok ? db.PhotoIDs.size() == size_t(r.photos) : db.PhotoIDs.empty() && !r.error.empty();
    for (auto& p : db.PhotoIDs) {
        if (!p || !IsPlainId(p->PhotoID) || !family::PicturePath(*p)) ok = false;
        // A null photo yields an empty list, so *p below is not reached.
        for (auto& a : p ? p->AudioInfos : std::vector<AudioInfoPtr>{})
            if (!a || !family::ClipPath(*p, *a)) ok = false;
    }
    // Must be looked at before the root is removed, which would hide a staging folder left behind.
    if (fs::exists(root / "data" / ".album-import", ec)) ok = false;
    vp::Paths::SetDataDir(savedDataDir);
    fs::remove_all(root, ec);
    return ok;
}

}  // namespace vpfuzz
