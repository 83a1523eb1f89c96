/*
 * Runs one album or page command against the library and turns the outcome into a printed line and
 * an exit code. RunFamilyCommand first has LoadLibrary pick a library; a null result ends the run
 * with the text left in error. The chosen action then works on that library, and only the import
 * path writes it back. Each exit goes through Report, which sends success to stdout with code 0
 * and failure to stderr with code 1.
 */
#include "app/FamilyCommands.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "family/Album.h"
#include "family/WebPage.h"
#include "platform/cloud/StorageDownload.h"
#include "platform/files/Paths.h"
#include "platform/net/Network.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

namespace app {
namespace {

// The library as a main-menu start would see it: the stored copy, else the
// catalogue a first start would fetch (and store), else the built-in one.
std::shared_ptr<DataBase> LoadLibrary(bool& stored, std::string& error) {
    stored = vp::Prefs::HasKey(PrefKeys::DB);
    // Once a stored copy exists, this branch returns whatever happens. Falling through after a
    // failed parse would reach the Store call below and put the catalogue or nothing of the
    // family's in its place.
    if (stored) {
        const std::string text = vp::Prefs::GetString(PrefKeys::DB);
        bool damaged = false;
        auto db = LibraryLoader::Parse(text, "the stored copy", &damaged);
        // A write below would drop what did not read: keep the text first.
        if (damaged && !LibraryLoader::KeepStoredCopy(text)) {
            error = "the stored library does not read whole and cannot be kept aside; nothing was changed";
            return nullptr;
        }
        if (!db) error = "the stored library cannot be read; nothing was changed";
        return db;
    }
    if (vp::Network::IsReachable()) {
        const std::string path = vp::Paths::DataDir() + "/Data.txt";
        vp::StorageReference ref(vp::Settings::Get("catalogue_bucket"), "Data.txt");
        ref.SetMaxBytes(LibraryLoader::CatalogueMaxBytes());
        auto task = ref.DownloadToFile(path, [](double) {}, nullptr);
        // Polls every 10 ms for at most 40 seconds. A download that is late, fails or does not
        // parse leads to the built-in library instead of an error.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!task->IsDone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (task->IsCompletedSuccessfully() && vp::FileExists(path))
            if (auto text = vp::ReadWholeFile(path))
                if (auto db = LibraryLoader::Parse(*text, path)) {
                    LibraryLoader::Store(*db);
                    stored = true;
                    return db;
                }
    }
    // Unlike the fetched catalogue, the built-in library is returned without being stored, so
    // stored stays false.
    return LibraryLoader::BuiltinLibrary();
}

int Report(const std::string& line, bool ok) {
    std::fprintf(ok ? stdout : stderr, "%s\n", line.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int RunFamilyCommand(const FamilyCommand& c) {
    bool stored = false;
    std::string error;
    auto db = LoadLibrary(stored, error);
    if (!db) return Report("voicedphotos: " + error, false);

    // One action runs per call: sharePage is tested first, then exportAlbum, and import is what
    // remains. With both a share and an export set, the export is not run.
    if (!c.sharePage.empty()) {
        for (auto& p : db->PhotoIDs)
            if (p && p->PhotoID == c.sharePhoto) {
                family::PageResult r = family::WritePhotoPage(*p, c.sharePage);
                if (!r.ok) return Report("share failed: " + r.error, false);
                return Report("Shared " + p->PhotoID + " as " + c.sharePage + " (" + std::to_string(r.clips) +
                                  (r.clips == 1 ? " clip)" : " clips)"),
                              true);
            }
        return Report("share failed: no photo " + c.sharePhoto + " in the library", false);
    }
    if (!c.exportAlbum.empty()) {
        family::AlbumResult r = family::ExportAlbum(*db, c.exportAlbum);
        return Report(r.Line(), r.ok);
    }
    family::AlbumResult r = family::ImportAlbum(*db, c.importAlbum);
    // An import that succeeds but brings no photos skips the store and still reports success.
    if (r.ok && r.photos > 0) {
        // The per-photo copies, then the library, as a save writes them.
        if (!family::StoreImported(*db, r.added)) {
            r.ok = false;
            r.error = "the library could not be stored";
        }
    }
    // Must follow the store attempt: r.ok may have been turned to false there, and the placement
    // has to end with the final outcome, not with that of the import alone.
    family::EndPlacement(r, r.ok);
    return Report(r.Line(), r.ok);
}

}  // namespace app
