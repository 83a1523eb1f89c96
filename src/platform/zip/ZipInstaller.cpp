// Zip unpacking through libzip: checked names, counted inflation, staging.
#include "platform/zip/ZipInstaller.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/files/DurableFile.h"
#include "platform/files/ZipLibrary.h"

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
        if (!Zip()) {
            error_ = "libzip cannot be loaded";
            return;
        }
        int err = 0;
        za_ = Zip()->open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!za_) {
            zip_error_t ze;
            Zip()->error_init_with_code(&ze, err);
            error_ = Zip()->error_strerror(&ze);
            Zip()->error_fini(&ze);
        }
    }
    ~Archive() {
        if (za_) Zip()->discard(za_);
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
Status ListEntries(zip_t* za, const ZipInstallOptions& o, std::vector<Entry>& out) {
    const ZipLimits& limits = o.limits;
    zip_int64_t n = Zip()->get_num_entries(za, 0);
    if (n <= 0)
        return Status::Fail("the archive holds no files");
    if (uint64_t(n) > limits.max_entries)
        return Status::Fail("too many entries (" + std::to_string(n) + ", at most " +
                            std::to_string(limits.max_entries) + ")");
    uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(n); ++i) {
        zip_stat_t st;
        Zip()->stat_init(&st);
        if (Zip()->stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return Status::Fail("entry " + std::to_string(i) + " cannot be read");
        std::string name = st.name;
        bool dir = !name.empty() && name.back() == '/';
        std::string plain = dir ? name.substr(0, name.size() - 1) : name;
        if (Status safe = ZipInstaller::IsSafeEntryName(plain); !safe)
            return Status::Fail("unsafe entry \"" + name + "\" (" + safe.error() + ")");
        if (o.accept)
            if (Status accepted = o.accept(plain); !accepted)
                return Status::Fail("entry \"" + name + "\" is not allowed (" + accepted.error() + ")");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return Status::Fail("entry \"" + name + "\" is encrypted");
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (Zip()->file_get_external_attributes(za, i, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX) {
            mode_t mode = attr >> 16;
            if (S_ISLNK(mode))
                return Status::Fail("entry \"" + name + "\" is a link");
            // Permission bits without a type (as many zip writers leave
            // them) mean a plain file.
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode))
                return Status::Fail("entry \"" + name + "\" is not a plain file");
        }
        if (st.valid & ZIP_STAT_SIZE) declared += st.size;
        // What the directory promises is checked here; what inflates is
        // counted again while writing, since the promise can lie.
        if (declared > limits.max_total_bytes)
            return Status::Fail("unpacks to more than " + std::to_string(limits.max_total_bytes) + " bytes");
        out.push_back({i, plain, dir});
    }
    return Status::Ok();
}

// Inflates one entry into `dest`, counting against the archive's budget.
Status Inflate(zip_t* za, const Entry& e, const fs::path& dest, uint64_t& total, uint64_t declaredTotal,
               const ZipInstallOptions& o) {
    zip_file_t* zf = Zip()->fopen_index(za, e.index, 0);
    if (!zf) return Status::Fail("entry \"" + e.name + "\" cannot be opened: " + Zip()->strerror(za));
    std::FILE* out = std::fopen(dest.c_str(), "wb");
    if (!out) {
        Zip()->fclose(zf);
        return Status::Fail("cannot write " + dest.string());
    }
    std::vector<char> buf(kChunk);
    Status done;
    for (;;) {
        if (Canceled(o)) {
            done = Status::Fail("canceled");
            break;
        }
        zip_int64_t got = Zip()->fread(zf, buf.data(), buf.size());
        if (got < 0) {
            done = Status::Fail("entry \"" + e.name + "\" is damaged: " + Zip()->file_strerror(zf));
            break;
        }
        if (got == 0) break;
        total += uint64_t(got);
        if (total > o.limits.max_total_bytes) {
            done = Status::Fail("entry \"" + e.name + "\" inflates past the limit of " +
                                std::to_string(o.limits.max_total_bytes) + " bytes");
            break;
        }
        if (std::fwrite(buf.data(), 1, size_t(got), out) != size_t(got)) {
            done = Status::Fail("cannot write " + dest.string() + " (disk full?)");
            break;
        }
        if (o.progress && declaredTotal) o.progress(std::min(1.f, float(double(total) / double(declaredTotal))));
    }
    // Synced now, so that once the files are renamed into place and their
    // folders synced, a crash cannot leave a placed name with lost bytes.
    if (done && (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0)) {
        done = Status::Fail("cannot write " + dest.string() + " (disk full?)");
    }
    if (std::fclose(out) != 0 && done) {
        done = Status::Fail("cannot write " + dest.string() + " (disk full?)");
    }
    // zip_fclose reports a CRC mismatch found at the end of the entry.
    if (Zip()->fclose(zf) != 0 && done) {
        done = Status::Fail("entry \"" + e.name + "\" fails its checksum");
    }
    return done;
}

// The move phase's journal in the "-old" folder: one line per file, "R name"
// when a file was at its place (kept aside under "files/"), "N name" when it
// is new. It exists only while files move.
constexpr const char* kJournal = "placing";

fs::path OldDir(const fs::path& target, const std::string& stagingName) { return target / (stagingName + "-old"); }

Status DefaultRename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? Status::Fail(ec.message()) : Status::Ok();
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(kChunk), bb(kChunk);
    while (fa && fb) {
        fa.read(ba.data(), std::streamsize(ba.size()));
        fb.read(bb.data(), std::streamsize(bb.size()));
        if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), size_t(fa.gcount())) != 0) return false;
    }
    return fa.eof() && fb.eof();
}

struct Move {
    std::string name;
    bool replaces = false;  // a file was at its place
    bool aside = false;     // that file is kept aside now
    bool placed = false;    // the new file is at its place
};

// Puts the target back as it was before the moves: new files go, kept ones
// return. False when something could not be put back (the journal stays,
// so the next Recover tries again).
bool Undo(const std::vector<Move>& moves, const fs::path& target, const fs::path& old) {
    bool whole = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        std::error_code ec;
        const fs::path dest = target / it->name;
        if (it->placed) {
            fs::remove(dest, ec);
            if (ec) whole = false;
        }
        if (it->aside) {
            fs::rename(old / "files" / it->name, dest, ec);
            if (ec) whole = false;
        }
    }
    return whole;
}

}  // namespace

void ZipInstaller::Recover(const std::string& targetDir, const std::string& stagingName) {
    const fs::path target = targetDir;
    const fs::path old = OldDir(target, stagingName);
    std::error_code ec;
    if (fs::exists(old / kJournal, ec)) {
        std::ifstream in(old / kJournal);
        std::string line;
        std::set<fs::path> dirs;
        while (std::getline(in, line)) {
            if (line.size() < 3 || line[1] != ' ' || !IsSafeEntryName(std::string_view(line).substr(2)).ok()) continue;
            const fs::path dest = target / line.substr(2);
            const fs::path kept = old / "files" / line.substr(2);
            // A kept file goes back over whatever the killed run put there;
            // a new name goes. Names the run had not reached yet are as
            // they were: nothing kept, nothing new.
            if (line[0] == 'R' && fs::exists(kept, ec)) fs::rename(kept, dest, ec);
            else if (line[0] == 'N') fs::remove(dest, ec);
            dirs.insert(dest.parent_path());
        }
        // Best effort: what is put back stays put back either way.
        for (auto& d : dirs) (void)SyncDir(d.string());
        fs::remove(old / kJournal, ec);
    }
    fs::remove_all(old, ec);
    fs::remove_all(target / stagingName, ec);
}

Status ZipInstaller::IsSafeEntryName(std::string_view name) {
    auto fail = [](const char* w) { return Status::Fail(w); };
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
    return Status::Ok();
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
    if (Status listed = ListEntries(archive.get(), o, entries); !listed) return fail(listed.error());
    uint64_t declared = 0;
    for (auto& e : entries) {
        zip_stat_t st;
        if (!e.dir && Zip()->stat_index(archive.get(), e.index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            declared += st.size;
    }

    fs::create_directories(targetDir, ec);
    fs::path target = fs::canonical(targetDir, ec);
    if (ec) return fail("the target folder " + targetDir + " cannot be made");
    // A killed install's moves are undone before anything else looks at
    // the target.
    Recover(target.string(), o.staging_name);
    fs::path staging = target / o.staging_name;
    const fs::path old = OldDir(target, o.staging_name);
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
        if (Status inflated = Inflate(archive.get(), e, dest, total, declared, o); !inflated)
            return fail(inflated.error());
        files.push_back(e.name);
    }
    if (files.empty()) return fail("the archive holds no files");

    // Every destination is checked before the first file moves, so a
    // folder link under the target, a folder in a file's place or a name
    // that may not be replaced refuses the whole archive instead of half of it.
    std::vector<Move> moves;
    for (auto& name : files) {
        const std::string top = name.substr(0, name.find('/'));
        if (top == o.staging_name || top == old.filename().string())
            return fail("\"" + name + "\" would land outside " + target.string());
        fs::path dest = target / name;
        fs::create_directories(dest.parent_path(), ec);
        fs::path parent = fs::canonical(dest.parent_path(), ec);
        if (ec || !Within(target, parent) || Within(staging, parent) || Within(old, parent))
            return fail("\"" + name + "\" would land outside " + target.string());
        const fs::file_status st = fs::symlink_status(dest, ec);
        if (fs::is_directory(st)) return fail("\"" + name + "\" would replace a folder");
        if (!fs::exists(st)) {
            moves.push_back({name});
            continue;
        }
        if (o.may_replace && o.may_replace(name)) {
            moves.push_back({name, true});
            continue;
        }
        // The very same bytes are already there: nothing to replace.
        if (fs::is_regular_file(st) && SameBytes(staging / name, dest)) continue;
        return fail("\"" + name + "\" would replace a file that is not the archive's to replace");
    }

    if (o.before_moves)
        if (Status checked = o.before_moves(files); !checked) return fail(checked.error());

    // The journal goes down before the first move, so a kill part way can
    // be undone by the next run.
    std::string journal;
    for (auto& m : moves) journal += std::string(m.replaces ? "R " : "N ") + m.name + "\n";
    fs::create_directories(old / "files", ec);
    Status prepared = ec ? Status::Fail("") : WriteAndSync((old / "placing.part").string(), journal);
    if (prepared) prepared = DefaultRename((old / "placing.part").string(), (old / kJournal).string());
    if (prepared) prepared = SyncDir(old.string());
    if (!prepared) {
        fs::remove_all(old, ec);
        return fail("cannot prepare the move into place: " + prepared.error());
    }
    const auto& move = o.rename ? o.rename : DefaultRename;
    auto undo = [&](const std::string& cause) {
        if (Undo(moves, target, old)) {
            fs::remove(old / kJournal, ec);
            fs::remove_all(old, ec);
        }
        return fail(cause);
    };
    for (auto& m : moves) {
        const fs::path dest = target / m.name;
        if (m.replaces) {
            const fs::path kept = old / "files" / m.name;
            fs::create_directories(kept.parent_path(), ec);
            Status keptAside = ec ? Status::Fail("") : move(dest.string(), kept.string());
            if (!keptAside) return undo("cannot keep \"" + m.name + "\" aside: " + keptAside.error());
            m.aside = true;
        }
        if (Status moved = move((staging / m.name).string(), dest.string()); !moved)
            return undo("cannot move \"" + m.name + "\" into place: " + moved.error());
        m.placed = true;
    }
    // The files were synced when staged; their names are made durable here.
    std::set<fs::path> dirs{target};
    for (auto& m : moves) dirs.insert((target / m.name).parent_path());
    for (auto& d : dirs)
        if (Status synced = SyncDir(d.string()); !synced)
            return undo("cannot sync " + d.string() + ": " + synced.error());
    // Done: without the journal nothing is undone any more.
    fs::remove(old / kJournal, ec);
    (void)SyncDir(old.string());  // the install is whole either way
    fs::remove_all(old, ec);
    if (o.progress) o.progress(1.f);
    result.ok = true;
    result.files = std::move(files);
    result.bytes = total;
    return result;
}

}  // namespace vp
