// Deflate or store per entry; entry names as given (callers pass plain
// relative names). No encryption, no comments, no zip64-only features beyond
// what libzip picks by itself for large archives.
#include "platform/files/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <list>

namespace vp {

struct ZipWriter::Impl {
    zip_t* za = nullptr;
    // libzip reads the buffers at zip_close, so they must live until then.
    std::list<std::vector<uint8_t>> buffers;
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}

ZipWriter::~ZipWriter() {
    if (impl_->za) zip_discard(impl_->za);
}

bool ZipWriter::Open(const std::string& path, std::string* error) {
    int code = 0;
    impl_->za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!impl_->za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        if (error) *error = std::string("cannot create ") + path + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    return true;
}

namespace {

// Adds `src` under `name`; libzip's default deflate level is its slowest, so
// the level is always given.
bool AddSource(zip_t* za, zip_source_t* src, const std::string& name, int level, std::string* error) {
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        if (error) *error = "cannot add " + name + ": " + zip_strerror(za);
        return false;
    }
    if (level > 0)
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(std::min(level, 9)));
    else
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    // Fixed times keep the archive the same for the same content.
    zip_file_set_mtime(za, zip_uint64_t(idx), 1704067200, 0);
    return true;
}

// Text and small entries: the balance libzip's own default would not pick.
constexpr int kBufferLevel = 6;

}  // namespace

bool ZipWriter::Add(const std::string& name, std::vector<uint8_t> bytes, bool compress, std::string* error) {
    if (!impl_->za) {
        if (error) *error = "archive not open";
        return false;
    }
    auto& buf = impl_->buffers.emplace_back(std::move(bytes));
    zip_source_t* src = zip_source_buffer(impl_->za, buf.data(), buf.size(), 0);
    if (!src) {
        if (error) *error = zip_strerror(impl_->za);
        return false;
    }
    return AddSource(impl_->za, src, name, compress ? kBufferLevel : 0, error);
}

bool ZipWriter::AddFile(const std::string& name, const std::string& path, int level, std::string* error) {
    if (!impl_->za) {
        if (error) *error = "archive not open";
        return false;
    }
    zip_source_t* src = zip_source_file(impl_->za, path.c_str(), 0, -1);
    if (!src) {
        if (error) *error = "cannot read " + path + ": " + zip_strerror(impl_->za);
        return false;
    }
    return AddSource(impl_->za, src, name, level, error);
}

bool ZipWriter::Add(const std::string& name, std::string_view text, std::string* error) {
    return Add(name, std::vector<uint8_t>(text.begin(), text.end()), true, error);
}

bool ZipWriter::Commit(std::string* error, void (*progress)(double, void*), void* ud) {
    if (!impl_->za) {
        if (error) *error = "archive not open";
        return false;
    }
    std::pair<void (*)(double, void*), void*> cb{progress, ud};
    if (progress)
        zip_register_progress_callback_with_state(
            impl_->za, 0.01, [](zip_t*, double p, void* u) {
                auto* pair = static_cast<std::pair<void (*)(double, void*), void*>*>(u);
                pair->first(p, pair->second);
            },
            nullptr, &cb);
    if (zip_close(impl_->za) != 0) {
        if (error) *error = std::string("cannot write the archive: ") + zip_strerror(impl_->za);
        zip_discard(impl_->za);
        impl_->za = nullptr;
        return false;
    }
    impl_->za = nullptr;
    impl_->buffers.clear();
    return true;
}

}  // namespace vp
