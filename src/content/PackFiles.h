#pragma once
// What a content pack may put into the data dir, and which files there are
// the packs' own. A pack brings sample media only: "Photos/<id>.jpg|.png",
// "Sounds/<id>.wav|.ogg" (ids plain names) and its credits file. It may
// replace only what packs placed before, as listed in the data dir's
// "content-pack.files"; a name an own photo uses, or any other file already
// there, refuses the archive (unless that file has the entry's very bytes).
// The list is written before files move, so a name on it that is missing
// from the disk is harmless, and a placed file is never missing from it.
#include <set>
#include <string>
#include <vector>

#include "core/DataBase.h"

#include "platform/files/Status.h"

namespace content {

inline constexpr const char* kPackCredits = "CREDITS";
inline constexpr const char* kPackFileList = "content-pack.files";

// The ids (photo and clip) of the library's own photos: made in the
// recorder or brought in by an album.
std::set<std::string> OwnIds(const DataBase& db);

// Ok when `name` (a file, or a folder without its "/") may come in a pack;
// otherwise failed with what is wrong.
vp::Status IsPackEntry(const std::string& name, const std::set<std::string>& ownIds);

// The names packs placed, from the list in `dataDir` (empty when none).
std::set<std::string> PlacedByPacks(const std::string& dataDir);
// Adds `names` to the list, durably. False (and a log line) on failure.
bool AddPlacedByPacks(const std::string& dataDir, const std::vector<std::string>& names);

}  // namespace content
