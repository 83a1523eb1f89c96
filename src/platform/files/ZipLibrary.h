#pragma once
// libzip's functions, bound from the library loaded at their first use (a
// content-pack install, an album): a start does not map it or the TLS
// library it brings.
#include <zip.h>

namespace vp {

#define VP_ZIP_FUNCTIONS(X)                                                                                       \
    X(open) X(close) X(discard) X(strerror) X(error_init_with_code) X(error_strerror) X(error_fini)             \
    X(get_num_entries) X(stat_init) X(stat_index) X(file_get_external_attributes) X(fopen_index) X(fread)       \
    X(fclose) X(file_strerror) X(file_add) X(set_file_compression) X(file_set_mtime) X(source_buffer)           \
    X(source_file) X(source_free) X(register_progress_callback_with_state)

struct ZipApi {
#define VP_ZIP_FIELD(name) decltype(&zip_##name) name = nullptr;
    VP_ZIP_FUNCTIONS(VP_ZIP_FIELD)
#undef VP_ZIP_FIELD
};

// The functions, or null when the library cannot be loaded (logged once);
// any thread may ask first, the others wait for it.
const ZipApi* Zip();

}  // namespace vp
