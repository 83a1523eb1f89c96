/*
 * Keeps deleted photos in a list stored under one preference, so that they can be put back until
 * their time runs out. Changes read the stored text into records, edit that copy and write the
 * whole list back; nothing is held in memory between calls. Restoring moves a record into the
 * library, while removal for good and expiry drop it from the list and then delete its sound and
 * picture files. Files go only after the shortened list is stored, and only when no remaining
 * record names them.
 */
#include "core/DeletedPhotos.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "core/Ids.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(WallNow().time_since_epoch()).count();
}

constexpr int64_t kDay = 24 * 60 * 60;

bool InLibrary(const DataBase* library, const std::string& id) {
    if (!library) return false;
    return std::any_of(library->PhotoIDs.begin(), library->PhotoIDs.end(),
                       [&](const PhotoInfoPtr& p) { return p && p->PhotoID == id; });
}

}  // namespace

// An entry without a photo is skipped before the comma is written, so the text stays valid JSON.
std::string DeletedPhotos::ToJson(const std::vector<DeletedPhoto>& list) {
    // The photo records keep the library's own text form.
    std::string out = "{\"Photos\":[";
    bool first = true;
    for (const auto& e : list) {
        if (!e.photo) continue;
        if (!first) out += ',';
        first = false;
        out += "{\"At\":" + std::to_string(e.deletedAt) + ",\"Place\":" + std::to_string(e.place) + ",\"Photo\":";
        e.photo->AppendJson(out);
        out += '}';
    }
    out += "]}";
    return out;
}

std::vector<DeletedPhoto> DeletedPhotos::FromJson(const std::string& text) {
    std::vector<DeletedPhoto> out;
    if (text.empty()) return out;
    // With exceptions off, broken text gives a discarded value, which is not an object and so ends
    // in the warning below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (!j.is_object() || !j.contains("Photos") || !j["Photos"].is_array()) {
        vp::Log::Warning("The list of recently deleted photos does not read; it starts empty");
        return out;
    }
    for (const auto& e : j["Photos"]) {
        if (!e.is_object() || !e.contains("Photo")) continue;
        // Each record is read as a one-photo library, by the library's
        // lenient reader with its checks of ids.
        auto lib = DataBase::FromJson("{\"PhotoIDs\":[" + e["Photo"].dump() + "]}");
        // The lenient reader can succeed and still return no photo, for instance when the id is
        // not a plain name, hence the size check.
        if (!lib || lib->PhotoIDs.size() != 1 || !lib->PhotoIDs[0] || lib->PhotoIDs[0]->IsBuiltin()) {
            vp::Log::Warning("A recently deleted photo does not read; it is left out");
            continue;
        }
        DeletedPhoto d;
        d.photo = lib->PhotoIDs[0];
        d.place = e.value("Place", 0);
        // A missing time reads as 0, the start of the clock's epoch, so Expire treats such an
        // entry as long overdue.
        d.deletedAt = e.value("At", int64_t(0));
        out.push_back(std::move(d));
    }
    return out;
}

// With a null library nothing is dropped. The shortened list is only returned; the stored text
// changes at the next Save.
std::vector<DeletedPhoto> DeletedPhotos::Load(const DataBase* library) {
    auto list = FromJson(vp::Prefs::GetString(PrefKeys::RecentlyDeleted));
    // A crash between the two stores of a deletion or a restore leaves the
    // photo in both; the library's copy counts.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DeletedPhoto& e) { return InLibrary(library, e.photo->PhotoID); }),
               list.end());
    return list;
}

bool DeletedPhotos::Save(const std::vector<DeletedPhoto>& list) {
    if (vp::Prefs::SetString(PrefKeys::RecentlyDeleted, ToJson(list))) return true;
    vp::Log::Error("The list of recently deleted photos could not be stored");
    return false;
}

bool DeletedPhotos::Add(const PhotoInfoPtr& photo, int place) {
    if (!photo) return false;
    auto list = FromJson(vp::Prefs::GetString(PrefKeys::RecentlyDeleted));
    // Deleting the same id again replaces its older entry, so the time and place are those of the
    // latest deletion.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DeletedPhoto& e) { return e.photo->PhotoID == photo->PhotoID; }),
               list.end());
    list.insert(list.begin(), DeletedPhoto{photo, place, NowSeconds()});
    return Save(list);
}

bool DeletedPhotos::Restore(DataBase& library, const std::string& photoId) {
    auto list = Load(&library);
    auto it = std::find_if(list.begin(), list.end(), [&](const DeletedPhoto& e) { return e.photo->PhotoID == photoId; });
    if (it == list.end()) return false;
    // The change is made on a copy, so a failed store leaves the caller's library as it was. The
    // copy shares the photo records; only the list of pointers is separate.
    DataBase next = library;
    auto& photos = next.PhotoIDs;
    // The library may have shrunk since the deletion: place 7 in a library of 4 photos becomes 4,
    // which appends.
    const size_t at = size_t(std::clamp(it->place, 0, int(photos.size())));
    if (at < 5 && at < photos.size() && photos[at] && photos[at]->IsBuiltin())
        photos[at] = it->photo;  // its built-in stand-in goes again
    else
        photos.insert(photos.begin() + long(at), it->photo);
    // The library is stored before the list, so an interruption leaves the photo in both rather
    // than in neither.
    if (!LibraryLoader::Store(next)) return false;
    library.PhotoIDs = std::move(next.PhotoIDs);
    vp::Prefs::SetString(photoId, it->photo->ToJson());
    list.erase(it);
    // Should this store fail, the photo is in both, and the next Load drops
    // the list's copy.
    Save(list);
    return true;
}

bool DeletedPhotos::RemoveForGood(const DataBase& library, const std::string& photoId) {
    auto list = Load(&library);
    auto it = std::find_if(list.begin(), list.end(), [&](const DeletedPhoto& e) { return e.photo->PhotoID == photoId; });
    if (it == list.end()) return false;
    // Holds the record past the erase, since its ids are still needed to find the files.
    PhotoInfoPtr gone = it->photo;
    list.erase(it);
    if (!Save(list)) return false;
    RemoveUnusedFiles(*gone, &library, list);
    return true;
}

int DeletedPhotos::Expire(const DataBase& library) {
    auto list = Load(&library);
    const int64_t now = NowSeconds();
    std::vector<DeletedPhoto> kept, gone;
    // An entry goes once its age reaches exactly kKeepDays days, the same moment DaysLeft falls to
    // 0.
    for (auto& e : list) (now - e.deletedAt >= kKeepDays * kDay ? gone : kept).push_back(e);
    // If the shortened list cannot be stored, no file is touched and the entries come up again at
    // the next call.
    if (gone.empty() || !Save(kept)) return 0;
    for (const auto& e : gone) {
        vp::Log::Info("A photo deleted " + std::to_string(kKeepDays) + " days ago is removed with its files: " +
                      e.photo->PhotoID);
        RemoveUnusedFiles(*e.photo, &library, kept);
    }
    return int(gone.size());
}

int DeletedPhotos::DaysLeft(const DeletedPhoto& entry) {
    const int64_t left = entry.deletedAt + kKeepDays * kDay - NowSeconds();
    // Rounds up to whole days: 1 second left shows as 1, and 86401 seconds as (86401 + 86399) /
    // 86400 = 2.
    return left <= 0 ? 0 : int((left + kDay - 1) / kDay);
}

// The list passed in must already lack the removed entry, or its own ids would count as in use and
// its files would stay.
void DeletedPhotos::RemoveUnusedFiles(const PhotoInfo& gone, const DataBase* library,
                                      const std::vector<DeletedPhoto>& list) {
    std::set<std::string> photos, clips;
    auto note = [&](const PhotoInfoPtr& p) {
        if (!p) return;
        photos.insert(p->PhotoID);
        for (const auto& c : p->AudioInfos)
            if (c) clips.insert(c->AudioID);
    };
    if (library)
        for (const auto& p : library->PhotoIDs) note(p);
    for (const auto& e : list) note(e.photo);
    namespace fs = std::filesystem;
    const std::string dir = vp::Paths::DataDir();
    std::error_code ec;
    // Another photo may use the same clip, so each is checked by itself. The error code keeps a
    // failed removal from throwing, and the remaining files are still tried.
    for (const auto& c : gone.AudioInfos)
        if (c && !clips.count(c->AudioID) && IsPlainId(c->AudioID)) fs::remove(dir + "/Sounds/" + c->AudioID + ".wav", ec);
    if (!photos.count(gone.PhotoID) && IsPlainId(gone.PhotoID)) {
        fs::remove(dir + "/Photos/" + gone.PhotoID + ".jpg", ec);
        fs::remove(dir + "/Photos/" + gone.PhotoID + "_thumb.jpg", ec);
    }
}
