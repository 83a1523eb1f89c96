#pragma once
// Family albums: the parent's own voiced photos in one file, to move them to
// another device or keep them safe. An album is a zip archive:
//   manifest.json  {"format":"voicedphotos-album","version":1,"app_version":"...",
//                   "photos":[<photo objects of the library text>],
//                   "hashes":["<content hash of each photo>", ...]}
//   Photos/<PhotoID>.jpg, Photos/<PhotoID>_thumb.jpg, Sounds/<AudioID>.wav
// The content hash covers the picture, each clip's sound, length and place,
// not the ids, so the same photo is recognised under another id.
#include <functional>
#include <string>
#include <vector>

#include "core/DataBase.h"

namespace family {

inline constexpr int kAlbumVersion = 1;
inline constexpr const char* kAlbumFormat = "voicedphotos-album";

struct AlbumResult {
    // What went wrong, for words a parent reads in the family's language.
    enum class Trouble { None, NoOwnPhotos, NotAnAlbum, NewerAlbum, Unreadable, WriteFailed };
    bool ok = false;
    Trouble trouble = Trouble::None;
    int photos = 0;     // exported, or imported
    int skipped = 0;    // import: already in the library
    std::string error;  // one line, when !ok
    std::string Line() const;  // the one-line result a parent or a shell sees
    std::string direction;     // "export" or "import"
    std::vector<PhotoInfoPtr> added;  // import: the records that came in
    // Import: the files placed, and the list that names them until the
    // library is stored (PlacementList); see EndPlacement.
    std::vector<std::string> placed;
    std::string placingList;
};

using Progress = std::function<void(float)>;

// The own photos (made in the recorder) of `db`, with their files, into
// `file`. Runs on any thread; touches only files.
AlbumResult ExportAlbum(const DataBase& db, const std::string& file, const Progress& progress = {});

// Reads `file` (refusing anything unsafe as the content-pack installer does),
// writes the new photos' files into the data dir, then inserts the records
// into `db` where a new own photo goes (position 5, album order kept). The
// caller stores the library afterwards; nothing is inserted when any file
// could not be written. Photos already in `db` (same content) are skipped;
// ids that are taken get new ones. Runs on any thread; `db` must not be used
// elsewhere meanwhile.
AlbumResult ImportAlbum(DataBase& db, const std::string& file, const Progress& progress = {});

// After an import: each new photo's own copy, then the library, as a save
// writes them. False when the library could not be stored.
bool StoreImported(const DataBase& db, const std::vector<PhotoInfoPtr>& added);

// After StoreImported (or instead of it): a library that was not stored
// names none of the files the import placed, so they go; the placement list
// goes either way.
void EndPlacement(const AlbumResult& r, bool stored);

// The id-free content hash of a photo whose files are in the data dir.
std::string PhotoContentHash(const PhotoInfo& photo);

}  // namespace family
