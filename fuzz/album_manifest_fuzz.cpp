// libFuzzer entry point: see targets/FuzzTargets.h for what must hold.
#include <cstdlib>

#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!vpfuzz::AlbumManifest(data, size)) std::abort();
    return 0;
}
