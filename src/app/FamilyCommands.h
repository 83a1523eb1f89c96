#pragma once
// One-shot commands on the family's own photos, run instead of the app:
// --export-album FILE, --import-album FILE, --share-page PHOTOID FILE.
// Each prints one line of result and returns the process exit code.
#include <string>

namespace app {

struct FamilyCommand {
    std::string exportAlbum, importAlbum;
    std::string sharePhoto, sharePage;
    bool Any() const { return !exportAlbum.empty() || !importAlbum.empty() || !sharePage.empty(); }
};

// After InitServices: the data dir and the preference store are open.
int RunFamilyCommand(const FamilyCommand& c);

}  // namespace app
