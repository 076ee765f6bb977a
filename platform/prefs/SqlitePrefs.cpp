// The SQLite form of the store: one table of (key, kind, value), read whole at open and written
// through the cache, only the keys that changed, in one transaction per commit. WAL with
// synchronous FULL makes a commit survive a kill of the process and a crash of the system.
//
// A file we did not make, or one that is damaged, is only ever read, through a read-only
// connection, so that nothing (not even a checkpoint or a journal rollback) can change it.

#include "platform/prefs/Prefs.h"

#include "platform/reflect/JsonText.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Marks the file as ours in its header, "HGPF".
constexpr int32_t applicationId = 0x48475046;
// The layout of the table; a file from a newer game is left alone rather than misread.
constexpr int formatVersion = 1;

// Stored in the kind column; the numbers are the file format, not the variant's order.
enum class Kind : int { String = 0, Integer = 1, Float = 2 };

// Long enough to ride out another process's commit, short enough not to stall a frame.
constexpr int busyTimeoutMs = 50;
// At open nothing is running yet: wait out another process that holds the file for a while (a
// backup tool, a second copy of the game closing) before falling back to a read that takes no lock.
constexpr int openBusyTimeoutMs = 4000;
// Keeps the write-ahead log near the size of a few frames' writes: checkpoint every 16 pages and
// cut the log back after each checkpoint.
constexpr int autoCheckpointPages = 16;
constexpr int journalSizeLimit = 64 * 1024;
// A write that failed is tried again after the next change, or after this many frames without one
// (the disk may have been freed while the values stayed the same).
constexpr int retryFrames = 60;

struct Database {
    sqlite3* handle = nullptr;
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { sqlite3_close_v2(handle); }
};

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr) == SQLITE_OK;
    }
};

// The whole path, escaped: the player needs all of it to find the file.
std::string inQuotes(const std::string& path) { return "'" + oneLine(path, 200) + "'"; }

// With URI names compiled in, "file:x" would be read as a URI; "./file:x" is the same file.
std::string sqliteName(const std::string& path) {
    return path.rfind("file:", 0) == 0 ? "./" + path : path;
}

// A URI naming the file with query parameters; the path's own '?', '#' and '%' are escaped.
std::string sqliteUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    std::string abs = std::filesystem::absolute(path).string();
    for (unsigned char c : abs) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += char(c);
        }
    }
    return uri + "?" + query;
}


// "'a', 'b', 'c', 'd' and 3 more"
std::string keyList(const std::set<std::string, std::less<>>& keys) {
    std::string out;
    size_t shown = 0;
    for (const std::string& key : keys) {
        if (shown == 4) return out + " and " + std::to_string(keys.size() - shown) + " more";
        out += (shown++ ? ", " : "") + quotedName(key);
    }
    return out;
}

// What reading an existing file found.
struct Reading {
    bool fresh = false;       // no store yet: one may be created here
    Prefs::Values values;
    std::string problem;      // why the file must not be used, "" when it may
    bool salvaged = false;    // with a problem: values holds what could still be read
    bool staleLog = false;    // read without the log beside it: the last frames before a kill may be missing
};

std::string describeFailure(int code, sqlite3* db) {
    switch (code & 0xff) {
    case SQLITE_NOTADB: return "is not a database";
    case SQLITE_CORRUPT: return std::string("is damaged (") + sqlite3_errmsg(db) + ")";
    default: return std::string("cannot be read (") + sqlite3_errmsg(db) + ")";
    }
}

// Runs a statement that yields one integer row.
std::optional<int64_t> queryInt(sqlite3* db, const char* sql, int* failure) {
    Statement s;
    if (sqlite3_prepare_v2(db, sql, -1, &s.handle, nullptr) != SQLITE_OK) {
        *failure = sqlite3_errcode(db);
        return std::nullopt;
    }
    int rc = sqlite3_step(s.handle);
    if (rc != SQLITE_ROW) {
        *failure = rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
        return std::nullopt;
    }
    return sqlite3_column_int64(s.handle, 0);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Why a row cannot be a value of ours, or "" with value set.
std::string decodeRow(sqlite3_stmt* s, Prefs::Value* value) {
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return "has no valid kind";
    int64_t kind = sqlite3_column_int64(s, 1);
    int type = sqlite3_column_type(s, 2);
    switch (kind) {
    case static_cast<int>(Kind::String):
        if (type != SQLITE_TEXT) return "is marked as text but holds something else";
        *value = columnText(s, 2);
        return "";
    case static_cast<int>(Kind::Integer): {
        if (type != SQLITE_INTEGER) return "is marked as an integer but holds something else";
        int64_t v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return "holds an integer outside the 32-bit range";
        *value = static_cast<int32_t>(v);
        return "";
    }
    case static_cast<int>(Kind::Float): {
        // SQLite keeps a NaN as NULL.
        if (type == SQLITE_NULL) {
            *value = std::numeric_limits<float>::quiet_NaN();
            return "";
        }
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return "is marked as a number but holds something else";
        double v = sqlite3_column_double(s, 2);
        if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) return "holds a number outside the float range";
        *value = static_cast<float>(v);
        return "";
    }
    default: return "has an unknown kind " + std::to_string(kind);
    }
}

// The integrity check lists its findings on many lines under a heading; one is enough to say
// what is wrong, and the message must stay on one line.
std::string firstFinding(const std::string& report) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) return "integrity check failed";
    if (lines.size() == 1) return lines[0];
    return lines[0] + ", and " + std::to_string(lines.size() - 1) + " more findings";
}

bool hasExpectedShape(sqlite3* db) {
    Statement s;
    if (sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &s.handle,
                           nullptr) != SQLITE_OK)
        return false;
    struct Column { const char* name; const char* type; int pk; };
    static constexpr Column expected[] = {{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}};
    size_t i = 0;
    while (sqlite3_step(s.handle) == SQLITE_ROW) {
        if (i == std::size(expected)) return false;
        if (sqlite3_stricmp(columnText(s.handle, 0).c_str(), expected[i].name) != 0 ||
            sqlite3_stricmp(columnText(s.handle, 1).c_str(), expected[i].type) != 0 ||
            sqlite3_column_int(s.handle, 2) != expected[i].pk)
            return false;
        ++i;
    }
    return i == std::size(expected);
}

Reading readStore(const std::string& path) {
    namespace fs = std::filesystem;
    Reading r;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        r.fresh = true;
        return r;
    }
    if (ec) {
        r.problem = "cannot be opened (" + ec.message() + ")";
        return r;
    }
    if (status.type() != fs::file_type::regular) {
        r.problem = "is not a regular file";
        return r;
    }
    // SQLite itself treats an empty file as an empty database.
    if (fs::file_size(path, ec) == 0 && !ec) {
        r.fresh = true;
        return r;
    }

    // A file with no log or journal beside it holds everything in itself (the last connection
    // folded its log in when it closed, or there never was one), so it is read as an immutable
    // file: that needs no shared-memory file and no lock, and creates nothing beside the store
    // whatever the file turns out to hold or wherever it lies (a full disk, a read-only folder).
    // Otherwise a plain read-only connection sees the log too; should it be refused (it needs the
    // shared-memory file) or stay locked past a bounded wait, the immutable read still gives the
    // values as of the last checkpoint.
    bool logBeside = std::filesystem::exists(path + "-wal");
    bool immutable = !logBeside && !std::filesystem::exists(path + "-journal");
    Database db;
    auto open = [&](bool asImmutable) {
        sqlite3_close_v2(db.handle);
        db.handle = nullptr;
        int rc = asImmutable ? sqlite3_open_v2(sqliteUri(path, "immutable=1").c_str(), &db.handle,
                                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                             : sqlite3_open_v2(sqliteName(path).c_str(), &db.handle, SQLITE_OPEN_READONLY, nullptr);
        if (db.handle) sqlite3_busy_timeout(db.handle, openBusyTimeoutMs);
        return rc;
    };
    if (open(immutable) != SQLITE_OK) {
        r.problem = std::string("cannot be opened (") + (db.handle ? sqlite3_errmsg(db.handle) : "out of memory") + ")";
        return r;
    }

    int failure = SQLITE_OK;
    std::optional<int64_t> appId = queryInt(db.handle, "PRAGMA application_id", &failure);
    if (!appId && !immutable) {
        int code = failure & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_CANTOPEN || code == SQLITE_READONLY ||
            code == SQLITE_IOERR || code == SQLITE_FULL) {
            immutable = true;
            r.staleLog = logBeside;
            if (open(true) == SQLITE_OK) appId = queryInt(db.handle, "PRAGMA application_id", &failure);
        }
    }
    if (!appId) {
        r.problem = describeFailure(failure, db.handle);
        return r;
    }
    {
        Statement check;
        // The full check: the quick one does not see rows out of key order, where a write would be
        // lost. A store is a few pages, so it costs nothing.
        if (sqlite3_prepare_v2(db.handle, "PRAGMA integrity_check(20)", -1, &check.handle, nullptr) != SQLITE_OK) {
            r.problem = describeFailure(sqlite3_errcode(db.handle), db.handle);
            return r;
        }
        int rc = sqlite3_step(check.handle);
        if (rc != SQLITE_ROW) {
            r.problem = describeFailure(rc, db.handle);
            return r;
        }
        std::string verdict = columnText(check.handle, 0);
        if (verdict != "ok") {
            r.problem = "is damaged (" + firstFinding(verdict) + ")";
            return r;
        }
    }
    std::optional<int64_t> version = queryInt(db.handle, "PRAGMA user_version", &failure);
    std::optional<int64_t> objects = queryInt(db.handle, "SELECT count(*) FROM sqlite_master", &failure);
    if (!version || !objects) {
        r.problem = describeFailure(failure, db.handle);
        return r;
    }
    if (*appId == 0 && *version == 0 && *objects == 0) {
        // An empty database, such as one whose first commit never happened: nothing to lose.
        r.fresh = true;
        return r;
    }
    if (*appId != applicationId) {
        r.problem = "is not a preferences file of this game (it is some other SQLite database)";
        return r;
    }
    if (*version > formatVersion) {
        r.problem = "was written by a newer version of the game (format " + std::to_string(*version) + ")";
        return r;
    }
    {
        // Our stores keep text as UTF-8; in a file that says UTF-16 the bytes of a key or a value
        // would not come back as they were written.
        Statement enc;
        std::string encoding;
        if (sqlite3_prepare_v2(db.handle, "PRAGMA encoding", -1, &enc.handle, nullptr) == SQLITE_OK &&
            sqlite3_step(enc.handle) == SQLITE_ROW)
            encoding = columnText(enc.handle, 0);
        if (encoding != "UTF-8") {
            r.problem = "is damaged (its text is marked " + quotedName(encoding) + ", not UTF-8)";
            return r;
        }
    }
    if (!hasExpectedShape(db.handle)) {
        r.problem = "is damaged (its prefs table is missing or has other columns)";
        return r;
    }

    Statement rows;
    if (sqlite3_prepare_v2(db.handle, "SELECT key, kind, value FROM prefs", -1, &rows.handle, nullptr) != SQLITE_OK) {
        r.problem = describeFailure(sqlite3_errcode(db.handle), db.handle);
        return r;
    }
    int bad = 0;
    std::string firstBad;
    int rc;
    while ((rc = sqlite3_step(rows.handle)) == SQLITE_ROW) {
        std::string key = columnText(rows.handle, 0);
        Prefs::Value value;
        std::string why = sqlite3_column_type(rows.handle, 0) == SQLITE_TEXT ? decodeRow(rows.handle, &value)
                                                                             : "has a key that is not text";
        if (why.empty()) {
            r.values.emplace(std::move(key), std::move(value));
        } else if (bad++ == 0) {
            firstBad = "entry " + quotedName(key) + " " + why;
        }
    }
    if (rc != SQLITE_DONE) {
        r.problem = describeFailure(rc, db.handle);
        r.values.clear();
        return r;
    }
    // SQLite reads a file whose header asks for a newer writer, but refuses every write to it only
    // once one is tried; said now, the run keeps the values and knows where it stands.
    if (bad == 0) {
        unsigned char header[20] = {};
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            size_t n = std::fread(header, 1, sizeof header, f);
            std::fclose(f);
            if (n == sizeof header && (header[18] > 2 || header[19] > 2)) {
                r.problem = "cannot be written (its file format is newer than this game writes)";
                r.salvaged = true;
                return r;
            }
        }
    }
    if (bad > 0) {
        r.problem = "is damaged (" + firstBad + (bad > 1 ? ", and " + std::to_string(bad - 1) + " more" : "") + ")";
        r.salvaged = true;
    }
    return r;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The store of a run whose file could not be used: the game goes on in memory, and at exit the
// player learns in one line what this run changed that the next one will not have.
class UnsavedPrefs final : public MemoryPrefs {
public:
    UnsavedPrefs(std::string path, Prefs::Values values) : MemoryPrefs(std::move(values)), path_(std::move(path)) {}
    ~UnsavedPrefs() override {
        commit();
        if (!changed_.empty())
            std::fprintf(stderr, "%s\n",
                         oneLine("prefs file " + inQuotes(path_) + ": not saved at exit (the file could not be used): " +
                                 keyList(changed_) + "; the next run will not have them")
                             .c_str());
    }
    void commit() override {
        changed_.insert(dirtyKeys.begin(), dirtyKeys.end());
        dirtyKeys.clear();
    }

private:
    std::string path_;
    std::set<std::string, std::less<>> changed_;
};

}  // namespace

struct SqlitePrefs::Connection {
    Database db;
    Statement begin, upsert, end, rollback;
};

SqlitePrefs::SqlitePrefs(std::string path, std::unique_ptr<Connection> c, Values initial)
    : Prefs(std::move(initial)), filePath(std::move(path)), connection(std::move(c)) {}

SqlitePrefs::~SqlitePrefs() {
    // Whatever the last frame wrote after its commit, and whatever a full or locked disk held back.
    std::string error;
    if (!dirtyKeys.empty() && !writeDirty(&error)) {
        // The player learns, in one line, what the next run will not see.
        std::fprintf(stderr, "%s\n",
                     oneLine("prefs file " + inQuotes(filePath) + ": not saved at exit (" + error + "): " +
                             keyList(dirtyKeys) + "; the next run will not have them")
                         .c_str());
    }
    // Fold the log into the file so that the closed store needs nothing beside it; closing the last
    // connection then removes the log and the shared-memory file.
    if (connection) sqlite3_exec(connection->db.handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void SqlitePrefs::commit() {
    if (dirtyKeys.empty()) return;
    // After a failed write, try again once something new is written or after a while, rather than
    // hitting a full or locked disk every frame.
    if (failing && changeCount == attemptedChange && ++framesSinceAttempt < retryFrames) return;
    attemptedChange = changeCount;
    framesSinceAttempt = 0;
    std::string error;
    if (!writeDirty(&error)) {
        if (!failing)
            std::fprintf(stderr, "%s\n",
                         oneLine("prefs file " + inQuotes(filePath) + ": could not save settings (" + error +
                                 "); they are kept for this run and saving is retried")
                             .c_str());
        failing = true;
        return;
    }
    failing = false;
    dirtyKeys.clear();
}

bool SqlitePrefs::writeDirty(std::string* error) {
    sqlite3* db = connection->db.handle;
    auto fail = [&] {
        *error = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_step(connection->rollback.handle);
            sqlite3_reset(connection->rollback.handle);
        }
        return false;
    };
    sqlite3_stmt* begin = connection->begin.handle;
    int rc = sqlite3_step(begin);
    sqlite3_reset(begin);
    if (rc != SQLITE_DONE) return fail();

    sqlite3_stmt* upsert = connection->upsert.handle;
    for (const std::string& key : dirtyKeys) {
        const Value& value = cache.find(key)->second;
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* s = std::get_if<std::string>(&value)) {
            sqlite3_bind_int(upsert, 2, static_cast<int>(Kind::String));
            sqlite3_bind_text(upsert, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
        } else if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(upsert, 2, static_cast<int>(Kind::Integer));
            sqlite3_bind_int(upsert, 3, *i);
        } else {
            sqlite3_bind_int(upsert, 2, static_cast<int>(Kind::Float));
            sqlite3_bind_double(upsert, 3, static_cast<double>(std::get<float>(value)));
        }
        rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (rc != SQLITE_DONE) return fail();
    }

    sqlite3_stmt* end = connection->end.handle;
    rc = sqlite3_step(end);
    sqlite3_reset(end);
    if (rc != SQLITE_DONE) return fail();
    return true;
}

std::unique_ptr<Prefs> openPrefs(const std::string& path, std::string* problem) {
    if (problem) problem->clear();
    if (path == ":memory:") return std::make_unique<MemoryPrefs>();

    auto refuse = [&](const std::string& what, Prefs::Values values = {}) -> std::unique_ptr<Prefs> {
        // SQLite's own words may quote bytes of the file (a damaged schema).
        std::string line = oneLine("prefs file " + inQuotes(path) + " " + what +
                                   "; settings are kept in memory for this run and the file is left as it is");
        if (problem)
            *problem = line;
        else
            std::fprintf(stderr, "%s\n", line.c_str());
        return std::make_unique<UnsavedPrefs>(path, std::move(values));
    };
    if (path.empty()) return refuse("has an empty name");

    namespace fs = std::filesystem;
    std::error_code ec;
    // A path given by hand that names no folder is more likely a slip than a wish for a new one.
    fs::path folder = fs::absolute(path, ec).parent_path();
    if (!ec && !fs::is_directory(folder, ec)) return refuse("cannot be created (there is no folder " + inQuotes(folder.string()) + ")");

    Reading reading = readStore(path);
    if (!reading.problem.empty()) return refuse(reading.problem, reading.salvaged ? reading.values : Prefs::Values{});
    std::string stale = reading.staleLog ? " (read without its log, so the last moments of the run before may be missing)" : "";
    // Writing needs a journal beside the file; in a folder that takes no new files every commit
    // would fail, so the run keeps what it read and says so once.
    if (access(folder.c_str(), W_OK) != 0)
        return refuse((reading.fresh ? "cannot be created (its folder cannot be written)"
                                     : "is in a folder that cannot be written" + stale),
                      std::move(reading.values));

    // Side files this open makes and that stay useless if setting up fails (a full disk): nobody
    // else had the store open, or its log would have been there already.
    const bool hadSideFiles = fs::exists(path + "-wal") || fs::exists(path + "-shm");
    auto c = std::make_unique<SqlitePrefs::Connection>();
    auto giveUp = [&](const std::string& what, Prefs::Values values) {
        c.reset();
        if (!hadSideFiles) {
            fs::remove(path + "-wal", ec);
            fs::remove(path + "-shm", ec);
        }
        return refuse(what, std::move(values));
    };
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(sqliteName(path).c_str(), &c->db.handle, flags, nullptr) != SQLITE_OK)
        return refuse(std::string("cannot be opened (") + (c->db.handle ? sqlite3_errmsg(c->db.handle) : "out of memory") +
                          ")",
                      std::move(reading.values));
    sqlite3* db = c->db.handle;
    if (sqlite3_db_readonly(db, "main") == 1) return refuse("cannot be written" + stale, std::move(reading.values));
    sqlite3_busy_timeout(db, openBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);

    // Should WAL be unavailable (a file system without shared memory, a full disk), the rollback
    // journal with FULL sync is just as safe, only slower; so the outcome of this pragma is not
    // checked. Nor are the log limits': without the log they mean nothing.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, ("PRAGMA wal_autocheckpoint=" + std::to_string(autoCheckpointPages)).c_str());
    exec(db, ("PRAGMA journal_size_limit=" + std::to_string(journalSizeLimit)).c_str());
    if (!exec(db, "PRAGMA synchronous=FULL"))
        return giveUp(std::string("cannot be set up (") + sqlite3_errmsg(db) + ")", std::move(reading.values));

    if (reading.fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id=" + std::to_string(applicationId) + ";"
            "PRAGMA user_version=" + std::to_string(formatVersion) + ";"
            "COMMIT;";
        if (!exec(db, create.c_str())) {
            std::string why = sqlite3_errmsg(db);
            exec(db, "ROLLBACK");
            return refuse("cannot be created (" + why + ")");
        }
    }

    if (!c->begin.prepare(db, "BEGIN IMMEDIATE") ||
        !c->upsert.prepare(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)") ||
        !c->end.prepare(db, "COMMIT") || !c->rollback.prepare(db, "ROLLBACK"))
        return giveUp(std::string("cannot be used (") + sqlite3_errmsg(db) + ")", std::move(reading.values));
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (!stale.empty())
        std::fprintf(stderr, "%s\n", oneLine("prefs file " + inQuotes(path) + ": read" + stale).c_str());

    return std::unique_ptr<Prefs>(new SqlitePrefs(path, std::move(c), std::move(reading.values)));
}

}  // namespace engine
