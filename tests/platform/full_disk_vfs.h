/*
 * Puts a thin layer between SQLite and the platform's own VFS so that writing can be made to fail
 * on demand. Install copies the default VFS and replaces its xOpen; Open then pairs each SQLite
 * file with a separately allocated real one and gives SQLite a method table that forwards to it.
 * Write, Truncate and Sync look at the shared full_ code first, while reads and locks go straight
 * through. A database must be opened after Install, since a connection keeps the VFS it was opened
 * with.
 */
#pragma once
// A full disk for SQLite, from the test alone: a VFS that wraps the default
// one and, while switched on, answers every write, truncate and sync with
// SQLITE_FULL (or another error, say SQLITE_READONLY). Registered as the default, so every database opened after
// Install (the preferences, the analytics outbox) goes through it.
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>

namespace vp::testing {

class FullDisk {
public:
    // Makes this VFS the default (once per process); the disk starts healthy.
    static void Install() {
        static bool done = [] {
            real_ = sqlite3_vfs_find(nullptr);
            // The copy keeps the default's other entries, such as xDelete, xAccess and pAppData,
            // so those calls need no wrappers here.
            vfs_ = *real_;
            vfs_.zName = "vp-full-disk";
            // SQLite allocates this many bytes per file handle, which covers only the wrapper;
            // Open allocates the real handle itself.
            vfs_.szOsFile = int(sizeof(File));
            vfs_.xOpen = Open;
            vfs_.pNext = nullptr;
            sqlite3_vfs_register(&vfs_, 1);
            return true;
        }();
        (void)done;
        // Outside the one-time block, so a repeated Install also resets a disk that was left
        // failing.
        full_ = SQLITE_OK;
    }
    // SQLITE_OK: a healthy disk.
    static void SetWriteError(int rc) { full_ = rc; }

    // Switches the disk to full (or `rc`) for one scope.
    struct Scope {
        explicit Scope(int rc = SQLITE_FULL) { SetWriteError(rc); }
        // Goes back to healthy, not to the earlier code, so the end of an inner Scope also ends
        // the effect of an outer one.
        ~Scope() { SetWriteError(SQLITE_OK); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    struct File {
        // Must stay first: SQLite passes a sqlite3_file*, and the casts to File* rely on both
        // having the same address.
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        // After a failed xOpen SQLite calls xClose only if pMethods is set, so it stays null until
        // the real file is open.
        file->base.pMethods = nullptr;
        file->real = static_cast<sqlite3_file*>(std::calloc(1, size_t(real_->szOsFile)));
        if (!file->real) return SQLITE_NOMEM;
        const int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            // A VFS may set pMethods even when its open fails, and the file must then be closed
            // before its memory is freed.
            if (file->real->pMethods) file->real->pMethods->xClose(file->real);
            std::free(file->real);
            file->real = nullptr;
            return rc;
        }
        // One table serves the wrapped files, so each forwarder finds the real file and its
        // methods through R(g).
        methods_ = *file->real->pMethods;
        methods_.xClose = Close;
        methods_.xWrite = Write;
        methods_.xTruncate = Truncate;
        methods_.xSync = Sync;
        methods_.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) { return R(g)->pMethods->xRead(R(g), b, n, o); };
        methods_.xFileSize = [](sqlite3_file* g, sqlite3_int64* s) { return R(g)->pMethods->xFileSize(R(g), s); };
        methods_.xLock = [](sqlite3_file* g, int l) { return R(g)->pMethods->xLock(R(g), l); };
        methods_.xUnlock = [](sqlite3_file* g, int l) { return R(g)->pMethods->xUnlock(R(g), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* g, int* o) { return R(g)->pMethods->xCheckReservedLock(R(g), o); };
        methods_.xFileControl = [](sqlite3_file* g, int op, void* a) { return R(g)->pMethods->xFileControl(R(g), op, a); };
        methods_.xSectorSize = [](sqlite3_file* g) { return R(g)->pMethods->xSectorSize(R(g)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* g) { return R(g)->pMethods->xDeviceCharacteristics(R(g)); };
        // The shared-memory methods exist from version 2 of the table and the memory-mapping ones
        // from version 3.
        if (methods_.iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* g, int p, int s, int e, void volatile** o) {
                return R(g)->pMethods->xShmMap(R(g), p, s, e, o);
            };
            methods_.xShmLock = [](sqlite3_file* g, int o, int n, int fl) { return R(g)->pMethods->xShmLock(R(g), o, n, fl); };
            methods_.xShmBarrier = [](sqlite3_file* g) { R(g)->pMethods->xShmBarrier(R(g)); };
            methods_.xShmUnmap = [](sqlite3_file* g, int d) { return R(g)->pMethods->xShmUnmap(R(g), d); };
        }
        if (methods_.iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* g, sqlite3_int64 o, int n, void** p) { return R(g)->pMethods->xFetch(R(g), o, n, p); };
            methods_.xUnfetch = [](sqlite3_file* g, sqlite3_int64 o, void* p) { return R(g)->pMethods->xUnfetch(R(g), o, p); };
        }
        file->base.pMethods = &methods_;
        return SQLITE_OK;
    }
    static int Close(sqlite3_file* f) {
        auto* file = reinterpret_cast<File*>(f);
        const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
        std::free(file->real);
        file->real = nullptr;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        // SQLITE_OK is 0, so any other code counts as failing: with SQLITE_FULL (13) set, 13 is
        // returned and the real file stays untouched.
        return full_ ? full_.load() : R(f)->pMethods->xWrite(R(f), b, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 s) {
        return full_ ? full_.load() : R(f)->pMethods->xTruncate(R(f), s);
    }
    static int Sync(sqlite3_file* f, int fl) { return full_ ? full_.load() : R(f)->pMethods->xSync(R(f), fl); }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline sqlite3_io_methods methods_{};
    static inline std::atomic<int> full_{SQLITE_OK};
};

}  // namespace vp::testing
