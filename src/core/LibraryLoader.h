#pragma once
// Fills Static_Val.DB at every main-menu start: the stored copy "DB" first,
// else (with network) the catalogue "Data.txt" downloaded from the bucket of
// the setting "catalogue_bucket", else the built-in "Data". A text that
// yields no photos falls through to the next source with a log line.
//
// Nothing a family made is lost: an own photo whose record does not read
// from the list is taken from its own copy; a stored text that does not read whole is
// first kept as "DB.unreadable.N.txt" in the data dir (a new number each
// time), and while that copy could not be made nothing is written over "DB".
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/DataBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class LibraryLoader {
public:
    // How long the catalogue download may take in all before the built-in
    // catalogue is used, as for any other failure (the setting
    // "catalogue_timeout_s" may change it).
    static constexpr double kCatalogueTimeoutSeconds = 30;
    // The largest catalogue accepted (the setting "catalogue_max_mb" may
    // change it): a larger one is refused with a log line, as a failed
    // download, and nothing of it is stored.
    static constexpr uint64_t kCatalogueMaxMb = 16;
    static uint64_t CatalogueMaxBytes();

    // Runs the start-up load as routines of `owner`: the stored copy is
    // read and parsed on a worker (a large library must not hold up a
    // frame), then a download, else the built-in catalogue. Static_Val::DB
    // is set on the main thread once the library is there.
    static void StartupLoad(vp::Component& owner);
    // The download routine: fetch, then (on a worker) read, parse and store
    // the library; the main thread only sets it.
    static vp::Routine GetData();

    // The built-in catalogue, or an empty library (and an error) when even
    // that cannot be read.
    static std::shared_ptr<DataBase> BuiltinLibrary();
    // Parses `text` leniently, logging every record left out. Null with a log
    // line naming `source` when it yields no library: not JSON, no "PhotoIDs"
    // list, or no photo left after the damaged ones. `damaged` tells whether
    // anything of the text was left out or repaired.
    static std::shared_ptr<DataBase> Parse(const std::string& text, const std::string& source,
                                           bool* damaged = nullptr, LibraryReadReport* report = nullptr);
    // Own photos the library text lost, put back from their own copies (the
    // preference named by the photo's id, written by every save and import)
    // where a copy reads whole: a damaged record of `report` in its place;
    // then every own photo whose copy and files are there and that neither
    // the list nor "Recently deleted" holds, behind the other own photos. One log line each; how many.
    static int TakeOwnCopies(DataBase& db, const LibraryReadReport* report);
    // At start, under the data dir's lock, once the store is open: removes
    // the files of saves a kill cut short that no record names (the stored
    // library, "Recently deleted", the photos' own copies), and the staging
    // folder of an album import. How many files went.
    static int RemoveInterruptedSaves();
    // Keeps a stored text that did not read whole as "DB.unreadable.N.txt"
    // before anything may replace it. False (and, for the rest of the run,
    // no Store) when no copy could be made.
    static bool KeepStoredCopy(const std::string& text);
    // Every write of the whole library goes through here. False (and a log
    // line) when it could not be stored, or when an unreadable stored text
    // could not be kept aside first.
    static bool Store(const DataBase& db);
    // The same, with other string preferences (the photos' own copies) in
    // the same transaction: all of them stored with the library, or none.
    static bool Store(const DataBase& db, std::vector<std::pair<std::string, std::string>> alongside);

private:
    static vp::Routine ReadStored(vp::Component* owner);
    // The sources after the stored copy: a download, else the built-in one.
    static void LoadWithoutStored(vp::Component& owner);
};
