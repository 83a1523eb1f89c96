/*
 * Brings the photo library into Static_Val::DB at start and writes it back to the preferences.
 * StartupLoad takes the stored text if there is one; without it, or when Parse turns it down, the
 * catalogue is downloaded if a network is reachable, and the built-in one is the last resort.
 * Before a library is published, TakeOwnCopies fills it up with photos that also have a preference
 * of their own. The coroutines parse on a worker and set Static_Val::DB after the co_await. Two
 * atomics link reading and storing: one bars stores, the other shows that a store overtook a read.
 */
#include "core/LibraryLoader.h"

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "core/DeletedPhotos.h"
#include "core/Ids.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "core/TextHandler.h"
#include "platform/cloud/StorageDownload.h"
#include "platform/files/Paths.h"
#include "platform/files/PlacementList.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/task/BackgroundJob.h"

namespace {
// Set when the stored text could not be read whole and its copy failed: the
// stored text is then the only one, so nothing may replace it this run.
std::atomic<bool> g_storeBlocked{false};
// Counts the libraries stored, so a read of the stored copy that another
// store overtook is not used.
std::atomic<uint64_t> g_storeGeneration{0};

}  // namespace

// Keeps the damaged text under a numbered name before anything may overwrite it. When that fails,
// g_storeBlocked makes both forms of Store refuse until StartupLoad runs again.
bool LibraryLoader::KeepStoredCopy(const std::string& text) {
    auto kept = vp::KeepNumberedCopy(vp::Paths::DataDir(), "DB.unreadable", ".txt", text);
    if (!kept) {
        vp::Log::Error("The stored library could not be kept aside; it will not be replaced this run");
        g_storeBlocked = true;
        return false;
    }
    vp::Log::Warning("The stored library did not read whole; it was kept as " + *kept);
    return true;
}

std::shared_ptr<DataBase> LibraryLoader::Parse(const std::string& text, const std::string& source, bool* damaged,
                                               LibraryReadReport* out) {
    std::string error;
    LibraryReadReport local;
    // The checks below need a report even when the caller wants none.
    LibraryReadReport& report = out ? *out : local;
    auto db = DataBase::FromJson(text, &error, &report);
    // Set before the early returns, so a caller that gets null still learns that the text is worth
    // keeping aside.
    if (damaged) *damaged = !db || report.damaged() || report.noPhotoList;
    for (const std::string& problem : report.problems)
        vp::Log::Warning("The library text of " + source + ": " + problem);
    if (!db) {
        vp::Log::Error("The library text of " + source + " is not valid JSON (" + error + "); using the next source");
        return nullptr;
    }
    if (report.noPhotoList) {
        vp::Log::Error("The library text of " + source +
                       " has no \"PhotoIDs\" list, so it holds no photos; using the next source");
        return nullptr;
    }
    // An empty list counts as a failure only together with damage. A list that read cleanly and
    // holds no photos is a valid library and is returned.
    if (db->PhotoIDs.empty() && report.damaged()) {
        vp::Log::Error("No photo of the library text of " + source + " could be read; using the next source");
        return nullptr;
    }
    return std::make_shared<DataBase>(std::move(*db));
}

namespace {

// Places 0 to 4 are the built-in photos (or own photos in their places);
// new own photos go behind them.
constexpr size_t kBuiltinPlaces = 5;

// The own copy of photo `id`, when it reads whole and names that photo.
PhotoInfoPtr ReadOwnCopy(const std::string& id) {
    // An own photo is also stored as a JSON object under its id. It is wrapped as a library of one
    // photo, so the same reader and the same damage checks apply to it.
    const std::string text = vp::Prefs::GetString(id);
    if (text.empty() || text.front() != '{') return nullptr;
    LibraryReadReport report;
    auto one = DataBase::FromJson("{\"PhotoIDs\":[" + text + "]}", nullptr, &report);
    // The id inside must match the key, or one photo could come back under the name of another.
    if (!one || report.damaged() || one->PhotoIDs.size() != 1 || one->PhotoIDs.front()->PhotoID != id) return nullptr;
    return one->PhotoIDs.front();
}

bool FilesExist(const PhotoInfo& photo) {
    const std::string dir = vp::Paths::DataDir();
    if (!vp::FileExists(dir + "/Photos/" + photo.PhotoID + ".jpg")) return false;
    for (const auto& clip : photo.AudioInfos)
        if (clip && !vp::FileExists(dir + "/Sounds/" + clip->AudioID + ".wav")) return false;
    return true;
}

}  // namespace

// Works in two passes and returns how many photos it took. The first, only with a report, mends
// the records that read badly; the second looks through all preference keys for own photos the
// library does not list. It changes db in memory only; storing is up to the caller.
int LibraryLoader::TakeOwnCopies(DataBase& db, const LibraryReadReport* report) {
    int taken = 0;
    auto& photos = db.PhotoIDs;
    if (report) {
        size_t inserted = 0;
        for (const auto& d : report->records) {
            if (!IsPlainId(d.id)) continue;
            PhotoInfoPtr copy = ReadOwnCopy(d.id);
            if (!copy) continue;
            // Each photo inserted moves the later ones by one: two left-out records that both have
            // at = 3 go to 3 and 4. This relies on the records coming in rising order of at. The
            // minimum keeps the place within the list.
            const size_t at = std::min(d.at + inserted, photos.size());
            if (d.leftOut) {
                photos.insert(photos.begin() + long(at), std::move(copy));
                ++inserted;
                vp::Log::Warning("The photo " + d.id + " did not read from the library; it was taken from its own copy");
            } else if (at < photos.size() && photos[at] && photos[at]->PhotoID == d.id) {
                // Replaced only where the id still matches; if another photo stands at that place,
                // the record is passed over and not counted.
                photos[at] = std::move(copy);
                vp::Log::Warning("The photo " + d.id + " did not read whole from the library; it was taken from its own copy");
            } else {
                continue;
            }
            ++taken;
        }
    }
    std::set<std::string> listed;
    // Becomes the place behind the last own photo, but not before the built-in places. With own
    // photos at 5 and 6 it ends as 7, so the first photo put back goes to 7 and the next to 8.
    size_t end = std::min(kBuiltinPlaces, photos.size());
    for (size_t i = 0; i < photos.size(); ++i) {
        if (!photos[i]) continue;
        listed.insert(photos[i]->PhotoID);
        if (photos[i]->PhotoCategory == PhotoCategory::User) end = std::max(end, i + 1);
    }
    // A photo waiting in "Recently deleted" left the library on purpose.
    for (const DeletedPhoto& gone : DeletedPhotos::Load(nullptr))
        if (gone.photo) listed.insert(gone.photo->PhotoID);
    for (const std::string& key : vp::Prefs::Keys()) {
        // The cheap tests come first, so a listed photo is not parsed again and keys that cannot
        // be photo ids are not read.
        if (listed.count(key) || !IsPlainId(key)) continue;
        PhotoInfoPtr copy = ReadOwnCopy(key);
        // A photo whose picture or any clip file is missing is not put back, since its entry would
        // point to nothing.
        if (!copy || copy->PhotoCategory != PhotoCategory::User || !FilesExist(*copy)) continue;
        photos.insert(photos.begin() + long(end++), std::move(copy));
        listed.insert(key);
        ++taken;
        vp::Log::Warning("The own photo " + key + " was missing from the library; it was put back from its own copy");
    }
    return taken;
}

// Never returns null: if the catalogue in the resources does not parse, the library is empty.
// Callers dereference the result without a check.
std::shared_ptr<DataBase> LibraryLoader::BuiltinLibrary() {
    if (auto db = Parse(TextHandler::ReadFromResources(), "the built-in catalogue")) return db;
    return std::make_shared<DataBase>();
}

bool LibraryLoader::Store(const DataBase& db) {
    if (g_storeBlocked.load()) {
        vp::Log::Error("The library is not stored: the stored text it would replace could not be kept aside");
        return false;
    }
    if (!vp::Prefs::SetString(PrefKeys::DB, db.ToJson())) {
        vp::Log::Error("The library could not be stored; it is kept for this run only");
        return false;
    }
    // Counted only after a successful write, since ReadStored takes a change of this number to
    // mean that a newer library is in the store.
    ++g_storeGeneration;
    return true;
}

// Stores further preferences together with the library. They go to SetStrings in one call, with
// the library as the last entry; alongside is taken by value so that this entry can be added.
bool LibraryLoader::Store(const DataBase& db, std::vector<std::pair<std::string, std::string>> alongside) {
    if (g_storeBlocked.load()) {
        vp::Log::Error("The library is not stored: the stored text it would replace could not be kept aside");
        return false;
    }
    alongside.emplace_back(PrefKeys::DB, db.ToJson());
    if (!vp::Prefs::SetStrings(alongside)) {
        vp::Log::Error("The library could not be stored; it is kept for this run only");
        return false;
    }
    ++g_storeGeneration;
    return true;
}

void LibraryLoader::StartupLoad(vp::Component& owner) {
    // A block belongs to one load. ReadStored sets it again if the text is still damaged and still
    // cannot be copied.
    g_storeBlocked = false;
    if (vp::Prefs::HasKey(PrefKeys::DB)) {
        owner.StartCoroutine(ReadStored(&owner), "ReadStored");
        return;
    }
    LoadWithoutStored(owner);
}

void LibraryLoader::LoadWithoutStored(vp::Component& owner) {
    if (vp::Network::Reachability() != vp::NetworkReachability::NotReachable) {
        owner.StartCoroutine(GetData(), "GetData");
        return;
    }
    auto db = BuiltinLibrary();
    // Without a report only the search through the keys runs. The library made here is published
    // but not stored, unlike the one GetData brings.
    TakeOwnCopies(*db, nullptr);
    Static_Val::DB = db;
}

vp::Routine LibraryLoader::ReadStored(vp::Component* owner) {
    // Taken before the job starts, so that any store made during the read shows as a difference
    // afterwards. The library read is then dropped if another is in use; if none is, it is still
    // published.
    const uint64_t generation = g_storeGeneration.load();
    auto job = vp::BackgroundJob<std::shared_ptr<DataBase>>::Start([](const std::atomic<bool>&) {
        std::string stored = vp::Prefs::GetString(PrefKeys::DB);
        bool damaged = false;
        LibraryReadReport report;
        auto db = Parse(stored, "the stored copy", &damaged, &report);
        // A later write of the library would drop what did not read, so the
        // text is kept first, whether some or none of it could be read.
        if (damaged) KeepStoredCopy(stored);
        // The report is passed on so that records which failed to read can be replaced from their
        // own copies at their old places.
        if (db) TakeOwnCopies(*db, &report);
        return db;
    });
    co_await job;
    std::shared_ptr<DataBase> db = job->Result();
    if (!db) {
        LoadWithoutStored(*owner);
        co_return;
    }
    // A library stored while this one was read (a save, a deletion) is
    // newer than what was read.
    if (g_storeGeneration.load() != generation && Static_Val::DB) {
        vp::Log::Info("A library was stored while the stored copy was read; the one in use stays");
        co_return;
    }
    Static_Val::DB = db;
    // Deleted photos that have waited their 30 days go with their files.
    DeletedPhotos::Expire(*db);
}

int LibraryLoader::RemoveInterruptedSaves() {
    const std::string data = vp::Paths::DataDir();
    // With an error_code the filesystem calls do not throw, so a folder that cannot be removed
    // does not stop the start.
    std::error_code ec;
    // An import unpacks into this folder and takes what it keeps out of it.
    if (std::filesystem::exists(data + "/.album-import", ec)) {
        std::filesystem::remove_all(data + "/.album-import", ec);
        vp::Log::Info("Removed the staging folder of an interrupted album import");
    }
    // Every text that may name a file: a name is looked for as a quoted id.
    std::vector<std::string> texts = {vp::Prefs::GetString(PrefKeys::DB),
                                      vp::Prefs::GetString(PrefKeys::RecentlyDeleted)};
    // Own copies count as well: a photo missing from the library text may still be put back by
    // TakeOwnCopies, and its files must be there then. The library itself is already in texts.
    for (const std::string& key : vp::Prefs::Keys()) {
        if (!IsPlainId(key) || key == PrefKeys::DB) continue;
        std::string value = vp::Prefs::GetString(key);
        if (!value.empty() && value.front() == '{') texts.push_back(std::move(value));
    }
    auto named = [&texts](const std::string& rel) {
        std::string id = std::filesystem::path(rel).filename().string();
        // "_thumb.jpg" has to come before ".jpg"; otherwise PI7_thumb.jpg would give the id
        // PI7_thumb, not PI7, and the thumbnail would look unused.
        for (const char* suffix : {"_thumb.jpg", ".jpg", ".png", ".wav", ".ogg"}) {
            const std::string s(suffix);
            if (id.size() > s.size() && id.compare(id.size() - s.size(), s.size(), s) == 0) {
                id.resize(id.size() - s.size());
                break;
            }
        }
        // The quotes make the match whole, so PI12 is not found inside "PI123".
        const std::string quoted = "\"" + id + "\"";
        for (const std::string& t : texts)
            if (t.find(quoted) != std::string::npos) return true;
        return false;
    };
    return vp::PlacementList::RemoveLeftovers(data, named);
}

uint64_t LibraryLoader::CatalogueMaxBytes() {
    uint64_t mb = kCatalogueMaxMb;
    if (vp::Settings::Has("catalogue_max_mb")) {
        const long long v = std::atoll(vp::Settings::Get("catalogue_max_mb").c_str());
        // atoll gives 0 for text that is no number, so such a setting keeps the default, as do
        // zero and negative values.
        if (v > 0) mb = uint64_t(v);
    }
    // Megabytes to bytes: 64 becomes 67108864.
    return mb << 20;
}

// Downloads the catalogue to Data.txt, then parses, completes and stores it on a worker. A failed
// download does not end the routine: the built-in library takes its place, so Static_Val::DB is
// set in either case.
vp::Routine LibraryLoader::GetData() {
    const std::string path = vp::Paths::DataDir() + "/Data.txt";
    vp::StorageReference ref(vp::Settings::Get("catalogue_bucket"), "Data.txt");
    double timeout = kCatalogueTimeoutSeconds;
    if (vp::Settings::Has("catalogue_timeout_s")) {
        const double t = std::atof(vp::Settings::Get("catalogue_timeout_s").c_str());
        if (t > 0) timeout = t;
    }
    ref.SetTimeout(timeout);
    ref.SetMaxBytes(CatalogueMaxBytes());
    auto task = ref.DownloadToFile(path, [](double) {}, nullptr);
    while (!task->IsDone()) co_await vp::Wait{0.01f};

    // A large catalogue takes a while to read and parse; that runs on a
    // worker, in the same order as before, and the main thread only takes
    // the result.
    auto job = vp::BackgroundJob<std::shared_ptr<DataBase>>::Start([task, path](const std::atomic<bool>&) {
        // Stays null on each failure below, which is what brings in the built-in library.
        std::shared_ptr<DataBase> db;
        if (task->IsCompletedSuccessfully()) {
            if (vp::FileExists(path)) {
                db = Parse(TextHandler::ReadFromFile(path), path);
                if (db) vp::Log::Info("Item Downloaded : " + path);
            } else {
                vp::Log::Warning("Item Not Downloaded !");
            }
        } else if (task->Exception().find("too large") != std::string::npos) {
            // This case is known only by the words "too large" in the exception text. If that
            // wording changes, it falls through to the plain log line below.
            vp::Log::Error("The catalogue is larger than " + std::to_string(CatalogueMaxBytes() >> 20) +
                           " MB (setting catalogue_max_mb); it is refused and nothing of it is stored (" +
                           task->Exception() + ")");
        } else {
            vp::Log::Info(task->Exception());
        }
        if (!db) db = BuiltinLibrary();
        // Must come before Store, so that the own photos are part of the stored text and not only
        // of the library in memory.
        TakeOwnCopies(*db, nullptr);
        // The result is not needed: when storing fails or is blocked, the library is still
        // published for this run.
        Store(*db);
        return db;
    });
    co_await job;
    Static_Val::DB = job->Result();
}
