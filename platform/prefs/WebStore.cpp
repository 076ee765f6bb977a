// The store in a browser page lives in memory files that the page copies to its storage after
// each frame that wrote them. A write-ahead log would keep commits in a second file that such a
// copy can catch out of step with the first, so files opened here offer no shared memory: SQLite
// then refuses the log and keeps its rollback journal, which leaves the main file whole after
// every commit.
#ifdef __EMSCRIPTEN__
#include <sqlite3.h>

namespace {

sqlite3_vfs journalOnly;
sqlite3_vfs* base = nullptr;

// The platform's file methods without their shared-memory half, one copy for each kind of file.
const sqlite3_io_methods* withoutSharedMemory(const sqlite3_io_methods* m) {
    static const sqlite3_io_methods* originals[8];
    static sqlite3_io_methods copies[8];
    for (int i = 0; i < 8; ++i) {
        if (originals[i] == m) return &copies[i];
        if (!originals[i]) {
            originals[i] = m;
            copies[i] = *m;
            copies[i].iVersion = 1;
            copies[i].xShmMap = nullptr;
            copies[i].xShmLock = nullptr;
            copies[i].xShmBarrier = nullptr;
            copies[i].xShmUnmap = nullptr;
            copies[i].xFetch = nullptr;
            copies[i].xUnfetch = nullptr;
            return &copies[i];
        }
    }
    return m;
}

int openWithoutSharedMemory(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    int rc = base->xOpen(base, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods) file->pMethods = withoutSharedMemory(file->pMethods);
    return rc;
}

const bool registered = [] {
    sqlite3_initialize();
    base = sqlite3_vfs_find(nullptr);
    if (!base) return false;
    journalOnly = *base;
    journalOnly.zName = "journal-only";
    journalOnly.xOpen = openWithoutSharedMemory;
    return sqlite3_vfs_register(&journalOnly, 1) == SQLITE_OK;
}();

}  // namespace
#endif
