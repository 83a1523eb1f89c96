#pragma once
// Writing test archives with libzip: plain entries, links, stored entries
// whose bytes a test can damage, and the empty archive libzip will not write.
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <string>
#include <vector>

namespace vp::testing {

struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool link = false;    // a Unix symbolic link whose target is `data`
    bool stored = false;  // not compressed, so its bytes can be found and damaged
};

inline bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (auto& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t i = e.name.back() == '/' ? zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8)
                                             : zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (e.name.back() == '/') zip_source_free(src);
        if (i < 0) {
            zip_discard(za);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
        if (e.stored) zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0;
}

// An archive with no entries: only the end-of-directory record.
inline void WriteEmptyZip(const std::string& path) {
    std::string eocd("PK\x05\x06", 4);
    eocd.append(18, '\0');
    std::ofstream(path, std::ios::binary) << eocd;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

}  // namespace vp::testing
