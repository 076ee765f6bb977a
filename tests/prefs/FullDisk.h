/*
 * Copies SQLite's default file system and changes the copy's name, per-file size, app data and
 * open call. SQLite opens each file through the copy, which has the real file opened in the memory
 * just behind its own small header and hands back a method table that forwards to it. The write
 * and truncate entries first ask the live object, found through one static pointer, whether the
 * disk is full, so only one such object may exist at a time. Connections made through it must be
 * closed before it is destroyed, because their files point into its method table.
 */
#pragma once
// A disk that can be made full on demand: an SQLite file system that passes everything to the
// real one, except that while full() is set every write and every growth of a file fails with
// SQLITE_FULL, as on a phone whose storage has run out. Installed as the default for as long as
// the object lives, so the store under test uses it without knowing.
#include <sqlite3.h>

#include <cstring>

class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "full-disk";
        // SQLite allocates this many bytes per open file, so it must cover both structures. With
        // 16 bytes for File and, say, 120 for the real file, that is 136.
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        sqlite3_vfs_register(&vfs_, 1);
        self() = this;
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a file system that SQLite already knows is allowed, and here it makes the
        // real one the default again.
        sqlite3_vfs_register(real_, 1);
        self() = nullptr;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Read afresh on each write, so a test can fill and empty the disk while a connection stays
    // open.
    bool full = false;

private:
    // base must come first: SQLite passes a sqlite3_file pointer, which is cast straight to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static FullDisk*& self() {
        static FullDisk* d = nullptr;
        return d;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool isFull() { return self() && self()->full; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* d = static_cast<FullDisk*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // The real open gets its own vfs, not the copy, whose pAppData now holds this object.
        int rc = d->real_->xOpen(d->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) {
            // SQLite calls xClose even after a failed open if pMethods is set, so null stops it
            // from closing this file.
            f->base.pMethods = nullptr;
            return rc;
        }
        d->methods_ = *f->real->pMethods;
        d->realMethods_ = f->real->pMethods;
        d->methods_.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
        d->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return real(x)->pMethods->xRead(real(x), b, n, o); };
        d->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
            return isFull() ? SQLITE_FULL : real(x)->pMethods->xWrite(real(x), b, n, o);
        };
        // Only growth needs space. On a full disk a file of 8192 bytes can still be cut to 4096,
        // but extending it to 12288 fails.
        d->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
            sqlite3_int64 now = 0;
            real(x)->pMethods->xFileSize(real(x), &now);
            return isFull() && size > now ? SQLITE_FULL : real(x)->pMethods->xTruncate(real(x), size);
        };
        d->methods_.xSync = [](sqlite3_file* x, int fl) { return real(x)->pMethods->xSync(real(x), fl); };
        d->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) { return real(x)->pMethods->xFileSize(real(x), s); };
        d->methods_.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
        d->methods_.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
        d->methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) { return real(x)->pMethods->xCheckReservedLock(real(x), r); };
        d->methods_.xFileControl = [](sqlite3_file* x, int op, void* a) { return real(x)->pMethods->xFileControl(real(x), op, a); };
        d->methods_.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
        d->methods_.xDeviceCharacteristics = [](sqlite3_file* x) { return real(x)->pMethods->xDeviceCharacteristics(real(x)); };
        d->methods_.xShmMap = [](sqlite3_file* x, int pg, int sz, int extend, void volatile** p) {
            return real(x)->pMethods->xShmMap(real(x), pg, sz, extend, p);
        };
        d->methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) { return real(x)->pMethods->xShmLock(real(x), o, n, fl); };
        d->methods_.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
        d->methods_.xShmUnmap = [](sqlite3_file* x, int del) { return real(x)->pMethods->xShmUnmap(real(x), del); };
        d->methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) { return real(x)->pMethods->xFetch(real(x), o, n, p); };
        d->methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) { return real(x)->pMethods->xUnfetch(real(x), o, p); };
        f->base.pMethods = &d->methods_;
        return SQLITE_OK;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    const sqlite3_io_methods* realMethods_ = nullptr;
};
