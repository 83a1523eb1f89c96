#pragma once
// A small list of the files a save is about to place in the data dir,
// written (and synced) before the first of them appears under its name and
// removed once the library that names them is stored, or once they are
// removed again. A start (holding the data dir's lock) finds the lists that
// a kill left and removes exactly the files of them that no record names.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/Status.h"

namespace vp {

class PlacementList {
public:
    // The folder of the lists inside the data dir.
    static constexpr const char* kFolder = ".placing";

    // Writes a new list naming `paths` (each under `dataDir`). The list's
    // path, or the reason it could not be written.
    static Result<std::string> Write(const std::string& dataDir, const std::vector<std::string>& paths);
    static void Remove(const std::string& listPath);
    // An archive about to be written to `target` (anywhere): the zip
    // library writes it as "<target>.XXXXXX" first. A start removes such
    // temporary files of a cut export. The entry's path, or the reason.
    static Result<std::string> WriteExport(const std::string& dataDir, const std::string& target);

    // For every list left under `dataDir`: removes each file it names that
    // `named` (given the path relative to the data dir, e.g.
    // "Photos/PI1.jpg") says no record names, then the list. Paths that
    // leave the data dir are never touched; for an export, only the
    // temporary files beside its target. How many files went.
    static int RemoveLeftovers(const std::string& dataDir, const std::function<bool(const std::string&)>& named);
};

}  // namespace vp
