// The page links libzip in: its functions as they are.
#include "platform/files/ZipLibrary.h"

namespace vp {

const ZipApi* Zip() {
    static const ZipApi api = [] {
        ZipApi a;
#define VP_ZIP_BIND(name) a.name = &zip_##name;
        VP_ZIP_FUNCTIONS(VP_ZIP_BIND)
#undef VP_ZIP_BIND
        return a;
    }();
    return &api;
}

}  // namespace vp
