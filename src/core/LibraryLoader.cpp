#include "core/LibraryLoader.h"

#include <atomic>
#include <cstdlib>

#include "core/DeletedPhotos.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "core/TextHandler.h"
#include "platform/cloud/StorageDownload.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/task/BackgroundJob.h"

namespace {
// Set when the stored text could not be read whole and its copy failed: the
// stored text is then the only one, so nothing may replace it this run.
std::atomic<bool> g_storeBlocked{false};

}  // namespace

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

std::shared_ptr<DataBase> LibraryLoader::Parse(const std::string& text, const std::string& source, bool* damaged) {
    std::string error;
    LibraryReadReport report;
    auto db = DataBase::FromJson(text, &error, &report);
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
    if (db->PhotoIDs.empty() && report.damaged()) {
        vp::Log::Error("No photo of the library text of " + source + " could be read; using the next source");
        return nullptr;
    }
    return std::make_shared<DataBase>(std::move(*db));
}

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
    return true;
}

void LibraryLoader::StartupLoad(vp::Component& owner) {
    g_storeBlocked = false;
    if (vp::Prefs::HasKey(PrefKeys::DB)) {
        std::string stored = vp::Prefs::GetString(PrefKeys::DB);
        bool damaged = false;
        auto db = Parse(stored, "the stored copy", &damaged);
        // A later write of the library would drop what did not read, so the
        // text is kept first, whether some or none of it could be read.
        if (damaged) KeepStoredCopy(stored);
        if (db) {
            Static_Val::DB = db;
            // Deleted photos that have waited their 30 days go with their files.
            DeletedPhotos::Expire(*db);
            return;
        }
    }
    if (vp::Network::Reachability() != vp::NetworkReachability::NotReachable) {
        owner.StartCoroutine(GetData(), "GetData");
        return;
    }
    Static_Val::DB = std::make_shared<DataBase>();
    Static_Val::DB = BuiltinLibrary();
}

vp::Routine LibraryLoader::GetData() {
    const std::string path = vp::Paths::DataDir() + "/Data.txt";
    vp::StorageReference ref(vp::Settings::Get("catalogue_bucket"), "Data.txt");
    double timeout = kCatalogueTimeoutSeconds;
    if (vp::Settings::Has("catalogue_timeout_s")) {
        const double t = std::atof(vp::Settings::Get("catalogue_timeout_s").c_str());
        if (t > 0) timeout = t;
    }
    ref.SetTimeout(timeout);
    auto task = ref.DownloadToFile(path, [](double) {}, nullptr);
    while (!task->IsDone()) co_await vp::Wait{0.01f};

    // A large catalogue takes a while to read and parse; that runs on a
    // worker, in the same order as before, and the main thread only takes
    // the result.
    auto job = vp::BackgroundJob<std::shared_ptr<DataBase>>::Start([task, path](const std::atomic<bool>&) {
        std::shared_ptr<DataBase> db;
        if (task->IsCompletedSuccessfully()) {
            if (vp::FileExists(path)) {
                db = Parse(TextHandler::ReadFromFile(path), path);
                if (db) vp::Log::Info("Item Downloaded : " + path);
            } else {
                vp::Log::Warning("Item Not Downloaded !");
            }
        } else {
            vp::Log::Info(task->Exception());
        }
        if (!db) db = BuiltinLibrary();
        Store(*db);
        return db;
    });
    co_await job;
    Static_Val::DB = job->Result();
}
