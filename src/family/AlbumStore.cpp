// Storing what an import brought in, apart from the album reader so that the
// reader builds without the preference store (the fuzzers use it alone).
#include "core/LibraryLoader.h"
#include "family/Album.h"
#include "platform/prefs/Prefs.h"

namespace family {

bool StoreImported(const DataBase& db, const std::vector<PhotoInfoPtr>& added) {
    for (auto& p : added)
        if (p) vp::Prefs::SetString(p->PhotoID, p->ToJson());
    return LibraryLoader::Store(db);
}

}  // namespace family
