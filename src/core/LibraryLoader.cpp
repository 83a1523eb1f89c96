#include "core/LibraryLoader.h"

#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "core/TextHandler.h"
#include "platform/backend/StorageDownload.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

std::shared_ptr<DataBase> LibraryLoader::Parse(const std::string& text, const std::string& source) {
    std::string error;
    auto db = DataBase::FromJson(text, &error);
    if (!db) {
        vp::Log::Error("The library text of " + source + " is not valid JSON (" + error + "); using the next source");
        return nullptr;
    }
    return std::make_shared<DataBase>(std::move(*db));
}

std::shared_ptr<DataBase> LibraryLoader::BuiltinLibrary() {
    if (auto db = Parse(TextHandler::ReadFromResources(), "the built-in catalogue")) return db;
    return std::make_shared<DataBase>();
}

void LibraryLoader::Store(const DataBase& db) {
    if (!vp::Prefs::SetString(PrefKeys::DB, db.ToJson()))
        vp::Log::Error("The library could not be stored; it is kept for this run only");
}

void LibraryLoader::StartupLoad(vp::Component& owner) {
    if (vp::Prefs::HasKey(PrefKeys::DB)) {
        std::string stored = vp::Prefs::GetString(PrefKeys::DB);
        if (auto db = Parse(stored, "the stored copy")) {
            Static_Val::DB = db;
            return;
        }
        // Keep the unreadable text aside before anything replaces it.
        vp::WriteFileAtomic(vp::Paths::DataDir() + "/DB.unreadable.txt", stored);
        vp::Log::Warning("The unreadable stored library was saved as " + vp::Paths::DataDir() +
                         "/DB.unreadable.txt");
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
    auto task = ref.DownloadToFile(path, [](double) {}, nullptr);
    while (!task->IsDone()) co_await vp::Wait{0.01f};

    if (task->IsCompletedSuccessfully()) {
        Static_Val::DB = std::make_shared<DataBase>();
        std::shared_ptr<DataBase> db;
        if (vp::FileExists(path)) {
            db = Parse(TextHandler::ReadFromFile(path), path);
            if (db) vp::Log::Info("Item Downloaded : " + path);
        } else {
            vp::Log::Warning("Item Not Downloaded !");
        }
        Static_Val::DB = db ? db : BuiltinLibrary();
    } else {
        vp::Log::Info(task->Exception());
        Static_Val::DB = std::make_shared<DataBase>();
        Static_Val::DB = BuiltinLibrary();
    }
    Store(*Static_Val::DB);
}
