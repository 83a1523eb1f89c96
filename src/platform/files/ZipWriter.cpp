// Deflate or store per entry; entry names as given (callers pass plain
// relative names). No encryption, no comments, no zip64-only features beyond
// what libzip picks by itself for large archives.
#include "platform/files/ZipWriter.h"

#include <algorithm>
#include <list>

#include "platform/files/ZipLibrary.h"

namespace vp {

struct ZipWriter::Impl {
    zip_t* za = nullptr;
    // libzip reads the buffers at zip_close, so they must live until then.
    std::list<std::vector<uint8_t>> buffers;
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}

ZipWriter::~ZipWriter() {
    if (impl_->za) Zip()->discard(impl_->za);
}

Status ZipWriter::Open(const std::string& path) {
    if (!Zip()) return Status::Fail("cannot create " + path + ": libzip cannot be loaded");
    int code = 0;
    impl_->za = Zip()->open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!impl_->za) {
        zip_error_t ze;
        Zip()->error_init_with_code(&ze, code);
        Status failed = Status::Fail(std::string("cannot create ") + path + ": " + Zip()->error_strerror(&ze));
        Zip()->error_fini(&ze);
        return failed;
    }
    return Status::Ok();
}

namespace {

// Adds `src` under `name`; libzip's default deflate level is its slowest, so
// the level is always given.
Status AddSource(zip_t* za, zip_source_t* src, const std::string& name, int level) {
    zip_int64_t idx = Zip()->file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        Zip()->source_free(src);
        return Status::Fail("cannot add " + name + ": " + Zip()->strerror(za));
    }
    if (level > 0)
        Zip()->set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(std::min(level, 9)));
    else
        Zip()->set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    // Fixed times keep the archive the same for the same content.
    Zip()->file_set_mtime(za, zip_uint64_t(idx), 1704067200, 0);
    return Status::Ok();
}

// Text and small entries: the balance libzip's own default would not pick.
constexpr int kBufferLevel = 6;

}  // namespace

Status ZipWriter::Add(const std::string& name, std::vector<uint8_t> bytes, bool compress) {
    if (!impl_->za) return Status::Fail("archive not open");
    auto& buf = impl_->buffers.emplace_back(std::move(bytes));
    zip_source_t* src = Zip()->source_buffer(impl_->za, buf.data(), buf.size(), 0);
    if (!src) return Status::Fail(Zip()->strerror(impl_->za));
    return AddSource(impl_->za, src, name, compress ? kBufferLevel : 0);
}

Status ZipWriter::AddFile(const std::string& name, const std::string& path, int level) {
    if (!impl_->za) return Status::Fail("archive not open");
    zip_source_t* src = Zip()->source_file(impl_->za, path.c_str(), 0, -1);
    if (!src) return Status::Fail("cannot read " + path + ": " + Zip()->strerror(impl_->za));
    return AddSource(impl_->za, src, name, level);
}

Status ZipWriter::Add(const std::string& name, std::string_view text) {
    return Add(name, std::vector<uint8_t>(text.begin(), text.end()), true);
}

Status ZipWriter::Commit(void (*progress)(double, void*), void* ud) {
    if (!impl_->za) return Status::Fail("archive not open");
    std::pair<void (*)(double, void*), void*> cb{progress, ud};
    if (progress)
        Zip()->register_progress_callback_with_state(
            impl_->za, 0.01, [](zip_t*, double p, void* u) {
                auto* pair = static_cast<std::pair<void (*)(double, void*), void*>*>(u);
                pair->first(p, pair->second);
            },
            nullptr, &cb);
    if (Zip()->close(impl_->za) != 0) {
        Status failed = Status::Fail(std::string("cannot write the archive: ") + Zip()->strerror(impl_->za));
        Zip()->discard(impl_->za);
        impl_->za = nullptr;
        return failed;
    }
    impl_->za = nullptr;
    impl_->buffers.clear();
    return Status::Ok();
}

}  // namespace vp
