// libzip by its ABI name, loaded once and kept for the process's life.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/log/Log.h"
#include "platform/files/ZipLibrary.h"

namespace vp {
namespace {

constexpr const char* kZipLibrary = "libzip.so.4";

// F is deduced from the field passed in, so the looked-up address is cast to that field's own
// type.
template <typename F>
bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

bool Load(ZipApi& api) {
    // RTLD_NOW makes unresolved symbols fail here rather than at a first call.
    void* lib = dlopen(kZipLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        Log::Error(std::string("Cannot load ") + kZipLibrary + ": " + (why ? why : "not found") +
                   "; no archive can be read or written");
        return false;
    }
    bool all = true;
// Bind stands left of && so that each name is looked up even after one has failed.
#define VP_ZIP_BIND(name) all = Bind(lib, "zip_" #name, api.name) && all;
    VP_ZIP_FUNCTIONS(VP_ZIP_BIND)
#undef VP_ZIP_BIND
    if (!all) Log::Error(std::string(kZipLibrary) + " lacks a function the archives need; no archive can be read or written");
    return all;
}

}  // namespace

const ZipApi* Zip() {
    static ZipApi api;
    static bool loaded = false;
    static std::once_flag once;
    // Concurrent first callers wait for the one load. Its outcome, failure included, is kept, so
    // later calls don't retry.
    std::call_once(once, [] { loaded = Load(api); });
    return loaded ? &api : nullptr;
}

}  // namespace vp
