#include "family/Album.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "core/Ids.h"
#include "core/JsonText.h"
#include "family/AlbumManifest.h"
#include "family/PhotoFiles.h"
#include "platform/files/Hash.h"
#include "platform/files/Paths.h"
#include "platform/files/PlacementList.h"
#include "platform/files/ZipWriter.h"
#include "platform/log/Log.h"
#include "platform/zip/ZipInstaller.h"

namespace family {
namespace fs = std::filesystem;
namespace {

// An album holds a family's recordings; anything far beyond that is refused.
constexpr uint64_t kMaxAlbumBytes = uint64_t(2) << 30;
constexpr uint64_t kMaxAlbumEntries = 30000;
constexpr size_t kMaxAlbumPhotos = 5000;

// A clip's length and place, as both hashes take them.
std::string ClipMeta(const AudioInfo& info) {
    std::string meta;
    AppendJsonFloat(meta, info.AudioLenght);
    meta += ',';
    AppendJsonFloat(meta, info.AudioPosition.x);
    meta += ',';
    AppendJsonFloat(meta, info.AudioPosition.y);
    return meta;
}

std::string Hash(const std::string& picture, const std::vector<std::pair<const AudioInfo*, std::string>>& clips) {
    vp::Sha256 h;
    auto field = [&](std::string_view s) {
        uint64_t n = s.size();
        h.Update(&n, sizeof n);
        h.Update(s);
    };
    field(picture);
    for (auto& [info, bytes] : clips) {
        field(ClipMeta(*info));
        field(bytes);
    }
    return h.HexDigest();
}

// The same hash from the files themselves, read a piece at a time, so that a
// photo's clips are never all in memory. Nullopt when a file cannot be read
// whole.
std::optional<std::string> HashFiles(const std::string& picture,
                                     const std::vector<std::pair<const AudioInfo*, std::string>>& clips) {
    vp::Sha256 h;
    std::vector<char> buf(size_t(1) << 16);
    auto field = [&](std::string_view s) {
        uint64_t n = s.size();
        h.Update(&n, sizeof n);
        h.Update(s);
    };
    auto file = [&](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::error_code ec;
        const uint64_t size = fs::file_size(path, ec);
        if (!in || ec) return false;
        h.Update(&size, sizeof size);
        uint64_t read = 0;
        while (in) {
            in.read(buf.data(), std::streamsize(buf.size()));
            const auto got = size_t(in.gcount());
            h.Update(buf.data(), got);
            read += got;
        }
        return read == size;
    };
    if (!file(picture)) return std::nullopt;
    for (auto& [info, path] : clips) {
        field(ClipMeta(*info));
        if (!file(path)) return std::nullopt;
    }
    return h.HexDigest();
}

bool IsOwn(const PhotoInfo& p) { return !p.IsBuiltin() && p.PhotoCategory == PhotoCategory::User; }

// Moves a staged file into place; both lie under the data dir's file system
// when staging is there, so this is a rename.
vp::Status Place(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    fs::rename(from, to, ec);
    if (ec) return vp::Status::Fail("cannot place " + to + ": " + ec.message());
    return vp::Status::Ok();
}

}  // namespace

std::string AlbumResult::Line() const {
    if (!ok) return direction + " failed: " + error;
    if (direction == "export") return "Exported " + std::to_string(photos) + (photos == 1 ? " photo" : " photos");
    std::string s = "Imported " + std::to_string(photos) + (photos == 1 ? " photo" : " photos");
    if (skipped) s += " (" + std::to_string(skipped) + " already here)";
    if (refused) s += ", " + std::to_string(refused) + " refused";
    return s;
}

void EndPlacement(const AlbumResult& r, bool stored) {
    if (!stored) {
        std::error_code ec;
        for (const std::string& f : r.placed) fs::remove(f, ec);
    }
    vp::PlacementList::Remove(r.placingList);
}

std::string PhotoContentHash(const PhotoInfo& photo) {
    auto pic = PicturePath(photo);
    std::string picture = pic ? vp::ReadWholeFile(*pic).value_or("") : "";
    std::vector<std::pair<const AudioInfo*, std::string>> clips;
    for (auto& a : photo.AudioInfos) {
        if (!a) continue;
        auto p = ClipPath(photo, *a);
        clips.emplace_back(a.get(), p ? vp::ReadWholeFile(*p).value_or("") : "");
    }
    return Hash(picture, clips);
}

AlbumResult ExportAlbum(const DataBase& db, const std::string& file, const Progress& progress) {
    AlbumResult r;
    r.direction = "export";
    std::vector<PhotoInfoPtr> own;
    for (auto& p : db.PhotoIDs)
        if (p && IsOwn(*p)) own.push_back(p);
    // An album of nothing would read as a success and carry nothing.
    if (own.empty()) {
        r.error = "there are no own photos yet";
        r.trouble = AlbumResult::Trouble::NoOwnPhotos;
        return r;
    }

    // From here on, anything that stops the export is the file not written.
    r.trouble = AlbumResult::Trouble::WriteFailed;
    vp::ZipWriter zip;
    if (vp::Status opened = zip.Open(file); !opened) {
        r.error = opened.error();
        return r;
    }
    std::string photos = "[";
    nlohmann::json hashes = nlohmann::json::array();
    size_t done = 0;
    // Pictures are JPEG already: stored. Clips deflate at the fastest level,
    // which packs a recording's quiet rest about as well as the slowest.
    // Files are read while the archive is written, one at a time.
    constexpr int kStore = 0, kClipLevel = 1;
    for (auto& p : own) {
        auto pic = PicturePath(*p);
        if (!pic) {
            vp::Log::Warning("Album export: " + p->PhotoID + " is left out, its picture is missing");
            continue;
        }
        std::vector<std::pair<const AudioInfo*, std::string>> clips;
        bool complete = true;
        for (auto& a : p->AudioInfos) {
            auto cp = a ? ClipPath(*p, *a) : std::nullopt;
            if (!cp) {
                vp::Log::Warning("Album export: " + p->PhotoID + " is left out, its clip " +
                                 (a ? a->AudioID : std::string("?")) + " is missing");
                complete = false;
                break;
            }
            clips.emplace_back(a.get(), *cp);
        }
        if (!complete) continue;
        auto hash = HashFiles(*pic, clips);
        if (!hash) {
            vp::Log::Warning("Album export: " + p->PhotoID + " is left out, a file of it cannot be read");
            continue;
        }
        hashes.push_back(*hash);
        vp::Status added = zip.AddFile("Photos/" + p->PhotoID + ".jpg", *pic, kStore);
        if (auto th = ThumbnailPath(*p); th && added)
            added = zip.AddFile("Photos/" + p->PhotoID + "_thumb.jpg", *th, kStore);
        for (auto& [info, path] : clips)
            if (added) added = zip.AddFile("Sounds/" + info->AudioID + ".wav", path, kClipLevel);
        if (!added) {
            r.error = added.error();
            return r;
        }
        if (photos.size() > 1) photos += ',';
        p->AppendJson(photos);
        ++r.photos;
        // Hashing reads every file once, as writing does.
        if (progress) progress(0.5f * float(++done) / float(own.size()));
    }
    photos += ']';
    nlohmann::json manifest = {{"format", kAlbumFormat},
                               {"version", kAlbumVersion},
                               {"app_version", VP_APP_VERSION},
                               {"photos", nlohmann::json::parse(photos)},
                               {"hashes", hashes}};
    // An album without its manifest would read as no album at all.
    if (vp::Status added = zip.Add("manifest.json", manifest.dump()); !added) {
        r.error = added.error();
        return r;
    }
    struct Cb {
        const Progress* p;
    } cb{&progress};
    // The archive is written beside `file` under a temporary name first; an
    // entry in the data dir lets a start after a kill remove it.
    auto entry = vp::PlacementList::WriteExport(vp::Paths::DataDir(), file);
    const vp::Status committed =
        zip.Commit(progress ? +[](double v, void* u) { (*static_cast<Cb*>(u)->p)(0.5f + 0.5f * float(v)); } : nullptr,
                   &cb);
    if (entry) vp::PlacementList::Remove(*entry);
    if (!committed) {
        r.error = committed.error();
        return r;
    }
    r.ok = true;
    r.trouble = AlbumResult::Trouble::None;
    return r;
}

AlbumResult ImportAlbum(DataBase& db, const std::string& file, const Progress& progress) {
    AlbumResult r;
    r.direction = "import";
    const std::string staging = vp::Paths::DataDir() + "/.album-import";
    std::error_code ec;
    fs::remove_all(staging, ec);

    vp::ZipInstallOptions opt;
    opt.limits.max_archive_bytes = kMaxAlbumBytes;
    opt.limits.max_total_bytes = kMaxAlbumBytes;
    opt.limits.max_entries = kMaxAlbumEntries;
    if (progress) opt.progress = [&](float f) { progress(0.6f * f); };
    vp::ZipInstallResult unpacked = vp::ZipInstaller::Install(file, staging, opt);
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(dir, e);
        }
    } cleanup{staging};
    r.trouble = AlbumResult::Trouble::Unreadable;
    if (!unpacked.ok) {
        r.error = unpacked.error;
        return r;
    }
    r.trouble = AlbumResult::Trouble::NotAnAlbum;

    auto text = vp::ReadWholeFile(staging + "/manifest.json");
    if (!text) {
        r.error = file + " is not an album (no manifest)";
        return r;
    }
    std::string why;
    int version = 0;
    auto manifest = ReadAlbumManifest(*text, kMaxAlbumPhotos, why, &version);
    if (!manifest) {
        r.error = file + " " + why;
        if (version > kAlbumVersion) r.trouble = AlbumResult::Trouble::NewerAlbum;
        return r;
    }
    for (auto& line : manifest->problems) vp::Log::Warning("Album import: " + line);
    r.refused = int(manifest->refused);
    DataBase* album = &manifest->photos;

    // What the library already holds, by id and by content.
    std::set<std::string> ids, clipIds, contents;
    for (auto& p : db.PhotoIDs) {
        if (!p) continue;
        ids.insert(p->PhotoID);
        for (auto& a : p->AudioInfos)
            if (a) clipIds.insert(a->AudioID);
        if (IsOwn(*p)) contents.insert(PhotoContentHash(*p));
    }
    const std::string data = vp::Paths::DataDir();
    auto taken = [&](const std::string& path) { return vp::FileExists(path); };

    std::vector<PhotoInfoPtr> incoming;
    std::vector<std::pair<std::string, std::string>> moves;  // staged -> final
    size_t n = 0;
    for (auto& p : album->PhotoIDs) {
        ++n;
        if (progress) progress(0.6f + 0.3f * float(n) / float(album->PhotoIDs.size()));
        // The reader left out every photo or clip whose id is not a plain name.
        if (!p) continue;
        const std::string pic = staging + "/Photos/" + p->PhotoID + ".jpg";
        auto picture = vp::ReadWholeFile(pic);
        std::vector<std::pair<const AudioInfo*, std::string>> clips;
        bool complete = picture.has_value();
        for (auto& a : p->AudioInfos) {
            auto bytes = vp::ReadWholeFile(staging + "/Sounds/" + a->AudioID + ".wav");
            if (!bytes) complete = false;
            else clips.emplace_back(a.get(), std::move(*bytes));
        }
        if (!complete) {
            vp::Log::Warning("Album import: " + p->PhotoID + " is left out, a file of it is missing in the album");
            ++r.refused;
            continue;
        }
        std::string hash = Hash(*picture, clips);
        if (contents.count(hash)) {
            ++r.skipped;
            continue;
        }
        contents.insert(hash);

        const std::string oldId = p->PhotoID;
        auto photo = std::make_shared<PhotoInfo>(*p);
        photo->PhotoCategory = PhotoCategory::User;
        photo->MadebyUser = true;
        photo->PhotoAge = 0;
        if (ids.count(photo->PhotoID) || taken(data + "/Photos/" + photo->PhotoID + ".jpg"))
            photo->PhotoID = NewPhotoId();
        ids.insert(photo->PhotoID);
        moves.emplace_back(pic, data + "/Photos/" + photo->PhotoID + ".jpg");
        const std::string thumb = staging + "/Photos/" + oldId + "_thumb.jpg";
        if (vp::FileExists(thumb)) moves.emplace_back(thumb, data + "/Photos/" + photo->PhotoID + "_thumb.jpg");
        photo->AudioInfos.clear();
        for (auto& a : p->AudioInfos) {
            auto clip = std::make_shared<AudioInfo>(*a);
            clip->audioClip = nullptr;
            if (clipIds.count(clip->AudioID) || taken(data + "/Sounds/" + clip->AudioID + ".wav"))
                clip->AudioID = NewAudioId();
            clipIds.insert(clip->AudioID);
            moves.emplace_back(staging + "/Sounds/" + a->AudioID + ".wav", data + "/Sounds/" + clip->AudioID + ".wav");
            photo->AudioInfos.push_back(clip);
        }
        incoming.push_back(photo);
    }

    // Files first; a failure takes back what this import placed, and the
    // library stays as it was.
    // The files are named in a list before they appear under their names, so
    // a start after a kill can take away what no record came to name.
    if (!moves.empty()) {
        std::vector<std::string> targets;
        for (auto& move : moves) targets.push_back(move.second);
        auto list = vp::PlacementList::Write(data, targets);
        if (!list) {
            r.error = list.error();
            return r;
        }
        r.placingList = *list;
    }
    std::vector<std::string> placed;
    r.trouble = AlbumResult::Trouble::WriteFailed;
    for (auto& [from, to] : moves) {
        if (vp::Status placedOne = Place(from, to); !placedOne) {
            r.error = placedOne.error();
            for (auto& f : placed) fs::remove(f, ec);
            vp::PlacementList::Remove(r.placingList);
            r.placingList.clear();
            return r;
        }
        placed.push_back(to);
    }
    r.placed = placed;
    size_t at = std::min<size_t>(5, db.PhotoIDs.size());
    db.PhotoIDs.insert(db.PhotoIDs.begin() + std::ptrdiff_t(at), incoming.begin(), incoming.end());
    r.photos = int(incoming.size());
    r.added = incoming;
    if (progress) progress(1.f);
    r.ok = true;
    r.trouble = AlbumResult::Trouble::None;
    return r;
}

}  // namespace family
