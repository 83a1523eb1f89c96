// Storing what an import brought in, apart from the album reader so that the
// reader builds without the preference store (the fuzzers use it alone).
#include "core/LibraryLoader.h"
#include "family/Album.h"

namespace family {

bool StoreImported(const DataBase& db, const std::vector<PhotoInfoPtr>& added) {
    // One transaction, so one sync however many photos came in.
    std::vector<std::pair<std::string, std::string>> own;
    for (auto& p : added)
        if (p) own.emplace_back(p->PhotoID, p->ToJson());
    return LibraryLoader::Store(db, std::move(own));
}

}  // namespace family
