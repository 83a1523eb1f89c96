#pragma once
// Reading an album's manifest.json (the format is in Album.h). The text
// comes from outside, so it is read as the library is: by event, with no
// document in memory and nothing that recurses, a field of the wrong type
// refusing the album with its name rather than aborting, and the photo
// records read by the library's own lenient reader.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataBase.h"

namespace family {

// An album manifest nests five deep; far deeper is refused.
inline constexpr size_t kMaxManifestDepth = 32;

struct AlbumManifest {
    int version = 0;
    DataBase photos;           // the records that read, in album order
    size_t refused = 0;        // photo entries left out (ids that are not plain names, not records)
    std::vector<std::string> problems;  // one line each, for the log
};

// The manifest, or nullopt with the reason in `error` (a phrase that
// follows "<album> "): not an album, a field of the wrong type, too deep,
// a newer version, more than `maxPhotos` photos. `version`, when given, gets
// the manifest's version once its header reads.
std::optional<AlbumManifest> ReadAlbumManifest(std::string_view text, size_t maxPhotos, std::string& error,
                                               int* version = nullptr);

}  // namespace family
