#pragma once
// The game's persistent key-value store. The game reads and writes it freely during a frame; the
// engine calls commit() once at the end of each frame, which is the only moment anything reaches
// disk. Single-threaded: the store belongs to the main loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The game's persistent key-value store: strings, 32-bit integers, 32-bit floats.
class Prefs {
public:
    using Value = std::variant<std::string, int32_t, float>;
    using Values = std::map<std::string, Value, std::less<>>;

    Prefs() = default;
    // Starts with these values as if they had been read from permanent storage (nothing dirty).
    explicit Prefs(Values initial);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;
    virtual ~Prefs() = default;

    std::string getString(std::string_view key) const;  // "" when missing (or stored as another kind)
    void setString(std::string_view key, std::string_view value);
    int32_t getInt(std::string_view key) const;  // 0 when missing (or stored as another kind)
    void setInt(std::string_view key, int32_t value);
    float getFloat(std::string_view key) const;  // 0 when missing; for tools and tests, game code never reads floats
    void setFloat(std::string_view key, float value);
    bool has(std::string_view key) const;  // for tools and tests only

    // Makes every write since the last commit permanent, atomically. The engine calls it at the end
    // of every frame; a commit with nothing changed does no disk work.
    virtual void commit() = 0;

    // Every value, for tools (dumps, scenario checks).
    const Values& values() const { return cache; }

protected:
    // What the game sees now, committed or not.
    Values cache;
    // Keys whose value changed since the last successful commit.
    std::set<std::string, std::less<>> dirtyKeys;
    // Grows with every write that changed a value, so a store can tell whether anything is new
    // since an attempt that failed.
    uint64_t changeCount = 0;

private:
    void put(std::string_view key, Value value);
};

// A store that lives only as long as the process: tests, headless runs, and the fallback when the
// file cannot be used.
class MemoryPrefs : public Prefs {
public:
    using Prefs::Prefs;
    void commit() override { dirtyKeys.clear(); }
};

// A store kept in an SQLite file. Made by openPrefs.
class SqlitePrefs final : public Prefs {
public:
    ~SqlitePrefs() override;  // commits what is still pending
    void commit() override;

    const std::string& path() const { return filePath; }

private:
    struct Connection;
    SqlitePrefs(std::string path, std::unique_ptr<Connection> connection, Values initial);
    bool writeDirty(std::string* error);

    std::string filePath;
    std::unique_ptr<Connection> connection;
    bool failing = false;           // the last commit could not write
    uint64_t attemptedChange = 0;   // changeCount at the last attempt
    int framesSinceAttempt = 0;     // commits skipped since the last failed attempt

    friend std::unique_ptr<Prefs> openPrefs(const std::string& path, std::string* problem);
};

// Opens the store at path (":memory:" gives a MemoryPrefs). On a file that cannot be opened, is not a
// store of ours, or is corrupt: returns a MemoryPrefs and sets *problem to one clear line naming the file
// and what is wrong (when problem is null, that line goes to stderr). It never overwrites or deletes such
// a file. When the values themselves could still be read (a read-only file, a single bad entry), the
// MemoryPrefs starts with them so the run loses nothing. Never returns null.
std::unique_ptr<Prefs> openPrefs(const std::string& path, std::string* problem);

// The default location: $XDG_DATA_HOME/housegame/prefs.db, else $HOME/.local/share/housegame/prefs.db
// (creating the folder); "prefs.db" in the working directory if neither is set.
std::string defaultPrefsPath();

}  // namespace engine
