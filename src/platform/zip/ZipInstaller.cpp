// Zip unpacking through libzip: checked names, counted inflation, staging.
#include "platform/zip/ZipInstaller.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vp {
namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 1 << 16;

bool Canceled(const ZipInstallOptions& o) { return o.cancel && o.cancel->load(std::memory_order_relaxed); }

// True when `p` lies inside `root`; both must be canonical.
bool Within(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *r != *q) return false;
    return true;
}

class Archive {
public:
    explicit Archive(const std::string& path) {
        int err = 0;
        za_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!za_) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            error_ = zip_error_strerror(&ze);
            zip_error_fini(&ze);
        }
    }
    ~Archive() {
        if (za_) zip_discard(za_);
    }
    zip_t* get() const { return za_; }
    const std::string& error() const { return error_; }

private:
    zip_t* za_ = nullptr;
    std::string error_;
};

struct Entry {
    zip_uint64_t index;
    std::string name;
    bool dir;
};

// Reads the central directory and refuses the archive on the first entry
// that is not a plain file or folder with a safe name.
bool ListEntries(zip_t* za, const ZipLimits& limits, std::vector<Entry>& out, std::string& why) {
    zip_int64_t n = zip_get_num_entries(za, 0);
    if (n <= 0) {
        why = "the archive holds no files";
        return false;
    }
    if (uint64_t(n) > limits.max_entries) {
        why = "too many entries (" + std::to_string(n) + ", at most " + std::to_string(limits.max_entries) + ")";
        return false;
    }
    uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(n); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            why = "entry " + std::to_string(i) + " cannot be read";
            return false;
        }
        std::string name = st.name;
        std::string bad;
        bool dir = !name.empty() && name.back() == '/';
        std::string plain = dir ? name.substr(0, name.size() - 1) : name;
        if (!ZipInstaller::IsSafeEntryName(plain, &bad)) {
            why = "unsafe entry \"" + name + "\" (" + bad + ")";
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            why = "entry \"" + name + "\" is encrypted";
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX) {
            mode_t mode = attr >> 16;
            if (S_ISLNK(mode)) {
                why = "entry \"" + name + "\" is a link";
                return false;
            }
            // Permission bits without a type (as many zip writers leave
            // them) mean a plain file.
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
                why = "entry \"" + name + "\" is not a plain file";
                return false;
            }
        }
        if (st.valid & ZIP_STAT_SIZE) declared += st.size;
        // What the directory promises is checked here; what inflates is
        // counted again while writing, since the promise can lie.
        if (declared > limits.max_total_bytes) {
            why = "unpacks to more than " + std::to_string(limits.max_total_bytes) + " bytes";
            return false;
        }
        out.push_back({i, plain, dir});
    }
    return true;
}

// Inflates one entry into `dest`, counting against the archive's budget.
bool Inflate(zip_t* za, const Entry& e, const fs::path& dest, uint64_t& total, uint64_t declaredTotal,
             const ZipInstallOptions& o, std::string& why) {
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) {
        why = "entry \"" + e.name + "\" cannot be opened: " + zip_strerror(za);
        return false;
    }
    std::FILE* out = std::fopen(dest.c_str(), "wb");
    if (!out) {
        zip_fclose(zf);
        why = "cannot write " + dest.string();
        return false;
    }
    std::vector<char> buf(kChunk);
    bool ok = true;
    for (;;) {
        if (Canceled(o)) {
            why = "canceled";
            ok = false;
            break;
        }
        zip_int64_t got = zip_fread(zf, buf.data(), buf.size());
        if (got < 0) {
            why = "entry \"" + e.name + "\" is damaged: " + zip_file_strerror(zf);
            ok = false;
            break;
        }
        if (got == 0) break;
        total += uint64_t(got);
        if (total > o.limits.max_total_bytes) {
            why = "entry \"" + e.name + "\" inflates past the limit of " + std::to_string(o.limits.max_total_bytes) +
                  " bytes";
            ok = false;
            break;
        }
        if (std::fwrite(buf.data(), 1, size_t(got), out) != size_t(got)) {
            why = "cannot write " + dest.string() + " (disk full?)";
            ok = false;
            break;
        }
        if (o.progress && declaredTotal) o.progress(std::min(1.f, float(double(total) / double(declaredTotal))));
    }
    if (std::fclose(out) != 0 && ok) {
        why = "cannot write " + dest.string() + " (disk full?)";
        ok = false;
    }
    // zip_fclose reports a CRC mismatch found at the end of the entry.
    if (zip_fclose(zf) != 0 && ok) {
        why = "entry \"" + e.name + "\" fails its checksum";
        ok = false;
    }
    return ok;
}

}  // namespace

bool ZipInstaller::IsSafeEntryName(std::string_view name, std::string* why) {
    auto fail = [&](const char* w) {
        if (why) *why = w;
        return false;
    };
    if (name.empty()) return fail("empty name");
    if (name.front() == '/') return fail("absolute path");
    if (name.size() >= 2 && name[1] == ':') return fail("drive letter");
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') return fail("backslash");
        if (c < 0x20 || c == 0x7f) return fail("control character");
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty()) return fail("empty path part");
        if (part == "..") return fail("\"..\" in the path");
        if (part == ".") return fail("\".\" in the path");
        start = end + 1;
    }
    return true;
}

ZipInstallResult ZipInstaller::Install(const std::string& zipPath, const std::string& targetDir,
                                       const ZipInstallOptions& o) {
    ZipInstallResult result;
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = "Cannot install " + zipPath + ": " + why;
        result.files.clear();
        return result;
    };
    std::error_code ec;
    auto size = fs::file_size(zipPath, ec);
    if (ec) return fail("the archive cannot be read");
    if (size > o.limits.max_archive_bytes)
        return fail("the archive is larger than " + std::to_string(o.limits.max_archive_bytes) + " bytes");

    Archive archive(zipPath);
    if (!archive.get()) return fail("not a readable zip archive (" + archive.error() + ")");
    std::vector<Entry> entries;
    std::string why;
    if (!ListEntries(archive.get(), o.limits, entries, why)) return fail(why);
    uint64_t declared = 0;
    for (auto& e : entries) {
        zip_stat_t st;
        if (!e.dir && zip_stat_index(archive.get(), e.index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            declared += st.size;
    }

    fs::create_directories(targetDir, ec);
    fs::path target = fs::canonical(targetDir, ec);
    if (ec) return fail("the target folder " + targetDir + " cannot be made");
    fs::path staging = target / o.staging_name;
    fs::remove_all(staging, ec);
    fs::create_directory(staging, ec);
    if (ec) return fail("the staging folder cannot be made");
    // Whatever happens from here, the staging folder goes.
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(p, e);
        }
    } cleanup{staging};

    uint64_t total = 0;
    std::vector<std::string> files;
    for (auto& e : entries) {
        fs::path dest = staging / e.name;
        fs::create_directories(e.dir ? dest : dest.parent_path(), ec);
        if (ec) return fail("cannot make the folder for \"" + e.name + "\"");
        if (e.dir) continue;
        if (!Inflate(archive.get(), e, dest, total, declared, o, why)) return fail(why);
        files.push_back(e.name);
    }
    if (files.empty()) return fail("the archive holds no files");

    // Every destination is checked before the first file moves, so a
    // folder link under the target or a folder in a file's place refuses
    // the whole archive instead of half of it.
    for (auto& name : files) {
        fs::path dest = target / name;
        fs::create_directories(dest.parent_path(), ec);
        fs::path parent = fs::canonical(dest.parent_path(), ec);
        if (ec || !Within(target, parent) || Within(staging, parent))
            return fail("\"" + name + "\" would land outside " + target.string());
        if (fs::is_directory(fs::symlink_status(dest, ec)))
            return fail("\"" + name + "\" would replace a folder");
    }
    for (auto& name : files) {
        fs::rename(staging / name, target / name, ec);
        if (ec) return fail("cannot move \"" + name + "\" into place: " + ec.message());
    }
    if (o.progress) o.progress(1.f);
    result.ok = true;
    result.files = std::move(files);
    result.bytes = total;
    return result;
}

}  // namespace vp
