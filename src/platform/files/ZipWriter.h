#pragma once
// Writes a zip archive through libzip. The archive appears under its name
// only when Commit() succeeds (libzip writes a temporary file and renames
// it), so a failed or abandoned export never leaves half an archive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Status.h"

namespace vp {

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();  // discards an archive that was not committed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive at `path`, replacing any file there on Commit().
    Status Open(const std::string& path);
    // Adds one entry. `compress` false stores it (for JPEG, already packed).
    Status Add(const std::string& name, std::vector<uint8_t> bytes, bool compress);
    // Adds the file at `path`, read only while Commit() writes the archive, so
    // an archive of any size is never held in memory. `level` 0 stores it,
    // 1 (fastest) to 9 deflate it. The file must stay until Commit().
    Status AddFile(const std::string& name, const std::string& path, int level);
    Status Add(const std::string& name, std::string_view text);
    // Writes everything; `progress` (0..1) is called while it does.
    Status Commit(void (*progress)(double, void*) = nullptr, void* ud = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vp
