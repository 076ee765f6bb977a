// The store in a browser page lives in memory files that the page copies to its storage after
// each frame that wrote them. A write-ahead log would keep commits in a second file that such a
// copy can catch out of step with the first, so the page's file system offers no shared memory:
// SQLite then refuses the log and keeps its rollback journal, which leaves the main file whole
// after every commit.
#ifdef __EMSCRIPTEN__
#include <sqlite3.h>

namespace {

sqlite3_vfs journalOnly;

const bool registered = [] {
    sqlite3_initialize();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base) return false;
    journalOnly = *base;
    journalOnly.iVersion = 1;  // version 1 has no shared-memory methods
    journalOnly.zName = "journal-only";
    return sqlite3_vfs_register(&journalOnly, 1) == SQLITE_OK;
}();

}  // namespace
#endif
