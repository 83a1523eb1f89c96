#pragma once
// Fills Static_Val.DB at every main-menu start: the stored copy "DB" first,
// else (with network) the catalogue "Data.txt" downloaded from the bucket of
// the setting "catalogue_bucket", else the built-in "Data". A text that is
// not valid JSON falls through to the next source with a log line.
#include <memory>
#include <string>

#include "core/DataBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class LibraryLoader {
public:
    // Runs the start-up load; a download runs as a routine of `owner`.
    static void StartupLoad(vp::Component& owner);
    // The download routine: fetch, then set and store the library.
    static vp::Routine GetData();

    // The built-in catalogue, or an empty library (and an error) when even
    // that cannot be read.
    static std::shared_ptr<DataBase> BuiltinLibrary();
    // Parses `text`; null with a log line naming `source` when it is not a library.
    static std::shared_ptr<DataBase> Parse(const std::string& text, const std::string& source);
    static void Store(const DataBase& db);
};
