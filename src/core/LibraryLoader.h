#pragma once
// Fills Static_Val.DB at every main-menu start: the stored copy "DB" first,
// else (with network) the catalogue "Data.txt" downloaded from the bucket of
// the setting "catalogue_bucket", else the built-in "Data". A text that
// yields no photos falls through to the next source with a log line.
//
// Nothing a family made is lost: a stored text that does not read whole is
// first kept as "DB.unreadable.N.txt" in the data dir (a new number each
// time), and while that copy could not be made nothing is written over "DB".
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

    // Runs the start-up load; a download runs as a routine of `owner`.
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
                                           bool* damaged = nullptr);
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
};
