// The store in an SQLite file: what survives a reopen or a kill, what touches the disk, and what
// happens to files that are not a usable store.

#include "platform/prefs/Prefs.h"
#include "tests/prefs/PrefsFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {


// A plain connection to look at or tamper with a file behind the store's back.
class Raw {
public:
    // A missing file is no error for sqlite3_open, so the first exec that writes can create a
    // database from nothing.
    explicit Raw(const fs::path& path) { sqlite3_open(path.c_str(), &db); }
    ~Raw() { sqlite3_close(db); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // A failing statement marks the test as failed but lets it run on. The message belongs to the
    // caller and must be freed, and sqlite3_free accepts null.
    void exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // Gives the first column of the first row, or nothing when the statement does not compile,
    // yields no row or yields NULL. Every path reaches the finalize, which accepts a null
    // statement.
    std::optional<int64_t> integer(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::optional<int64_t> result;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
            sqlite3_column_type(s, 0) != SQLITE_NULL)
            result = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return result;
    }
    // Bumped whenever another connection commits a change to the file.
    int64_t dataVersion() { return integer("PRAGMA data_version").value_or(-1); }
    // -1 stands for a failed query, such as a missing table, so it can't be mistaken for an empty
    // table.
    int64_t rows() { return integer("SELECT count(*) FROM prefs").value_or(-1); }

private:
    sqlite3* db = nullptr;
};

// Each test gets a fresh folder of its own, so the -wal and -shm files SQLite puts beside the
// database are removed with it.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs the string's own writable
        // buffer, and pattern then holds the real name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir / "prefs.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A caller that passes no string expects a clean open, and any reported problem fails the
    // test. Tests that expect a problem pass their own string.
    std::unique_ptr<engine::Prefs> open(std::string* problem = nullptr) {
        std::string local;
        auto prefs = engine::openPrefs(path.string(), problem ? problem : &local);
        if (!problem) {
            EXPECT_EQ(local, "");
        }
        return prefs;
    }

    fs::path dir, path;
};

TEST_F(PrefsFile, EveryKindRoundTripsThroughTheFileAcrossReopen) {
    struct Case {
        std::string key;
        engine::Prefs::Value value;
    };
    // The s suffix keeps the text after a nul: the value a\0b has three characters, where a plain
    // C string would end after one. The keys and values with quotes would break out of their
    // literals if they were pasted into SQL.
    const std::vector<Case> cases = {
        {"empty", ""s},
        {"flag", "true"s},
        {"cyrillic", "Привет, дом"s},
        {"with a nul", "a\0b"s},
        {"quote'; DROP TABLE prefs; --", "'); DELETE FROM prefs; --"s},
        {"min", std::numeric_limits<int32_t>::min()},
        {"minus one", int32_t{-1}},
        {"zero", int32_t{0}},
        {"max", std::numeric_limits<int32_t>::max()},
        {"half", 0.5f},
        {"negative", -3.25f},
        {"largest", FLT_MAX},
        {"tiniest", std::numeric_limits<float>::denorm_min()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
    };
    {
        auto prefs = open();
        for (const auto& c : cases) {
            if (auto* s = std::get_if<std::string>(&c.value)) prefs->setString(c.key, *s);
            if (auto* i = std::get_if<int32_t>(&c.value)) prefs->setInt(c.key, *i);
            if (auto* f = std::get_if<float>(&c.value)) prefs->setFloat(c.key, *f);
        }
        prefs->commit();
    }
    // The first store was destroyed with the block above, so these values come from the file and
    // not from its cache.
    auto prefs = open();
    EXPECT_EQ(prefs->values().size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(prefs->has(c.key));
        if (auto* s = std::get_if<std::string>(&c.value)) {
            EXPECT_EQ(prefs->getString(c.key), *s);
        } else if (auto* i = std::get_if<int32_t>(&c.value)) {
            EXPECT_EQ(prefs->getInt(c.key), *i);
        } else if (float f = std::get<float>(c.value); std::isnan(f)) {
            // NaN never compares equal, even to itself, so EXPECT_EQ would fail on a correct
            // value.
            EXPECT_TRUE(std::isnan(prefs->getFloat(c.key)));
        } else {
            EXPECT_EQ(prefs->getFloat(c.key), f);
        }
    }
}

TEST_F(PrefsFile, AValueRewrittenAsAnotherKindReopensAsTheNewKind) {
    {
        auto prefs = open();
        prefs->setInt("Coins", 40);
        prefs->commit();
        // The key already has a row in the file, so this commit must replace its kind as well as
        // its value.
        prefs->setString("Coins", "forty");
        prefs->commit();
    }
    auto prefs = open();
    EXPECT_EQ(prefs->getString("Coins"), "forty");
    EXPECT_EQ(prefs->getInt("Coins"), 0);
    EXPECT_EQ(prefs->getFloat("Coins"), 0.0f);
    EXPECT_EQ(prefs->getInt("never written"), 0);
    EXPECT_EQ(prefs->getString("never written"), "");
}

TEST_F(PrefsFile, ANewStoreStartsEmpty) {
    auto prefs = open();
    EXPECT_TRUE(prefs->values().empty());
    // The fallback store in memory also starts empty, so the type shows that the file was really
    // opened.
    EXPECT_NE(dynamic_cast<engine::SqlitePrefs*>(prefs.get()), nullptr);
}

TEST_F(PrefsFile, RewritingUnchangedValuesDoesNoDiskWork) {
    auto prefs = open();
    prefs->setInt("Coins", 5);
    prefs->setString("easy", "true");
    prefs->setFloat("distanceSlider", 0.5f);
    prefs->commit();

    Raw observer(path);
    // data_version values can be compared only within one connection, so the same observer is
    // asked each time.
    int64_t before = observer.dataVersion();
    for (int frame = 0; frame < 3; ++frame) {
        prefs->setInt("Coins", 5);
        prefs->setString("easy", "true");
        prefs->setFloat("distanceSlider", 0.5f);
        prefs->commit();
    }
    EXPECT_EQ(observer.dataVersion(), before);

    prefs->setInt("Coins", 6);
    prefs->commit();
    // Shows that the observer does notice a commit, without which the equality above would prove
    // nothing.
    EXPECT_NE(observer.dataVersion(), before);
}

TEST_F(PrefsFile, NothingReachesTheFileBeforeTheCommit) {
    auto prefs = open();
    Raw observer(path);
    prefs->setInt("Coins", 1);
    prefs->setString("Language", "Ukr");
    // Zero and not -1: the table already exists once the store is open, only the rows are missing.
    EXPECT_EQ(observer.rows(), 0);
    prefs->commit();
    EXPECT_EQ(observer.rows(), 2);
}

TEST_F(PrefsFile, AFailedCommitWritesNothingKeepsTheValuesAndReportsOnce) {
    auto prefs = open();
    Raw tamper(path);
    // Refuses one key, so the commit fails after it has already written the keys sorted before it.
    tamper.exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    prefs->setInt("a", 1);
    prefs->setString("boom", "x");
    prefs->setInt("c", 3);

    ::testing::internal::CaptureStderr();
    prefs->commit();
    prefs->commit();  // nothing new: no retry, no second report
    std::string err = ::testing::internal::GetCapturedStderr();

    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. No rows
    // therefore means that the commit also rolled back the 'a' it had written before 'boom'.
    EXPECT_EQ(tamper.rows(), 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path.string()), std::string::npos) << err;
    EXPECT_NE(err.find("refused by test"), std::string::npos) << err;
    EXPECT_EQ(prefs->getInt("a"), 1);
    EXPECT_EQ(prefs->getString("boom"), "x");

    // Once the fault is gone, the next change saves everything that was held back.
    tamper.exec("DROP TRIGGER refuse");
    // Only a new change triggers another attempt. The failed commit must have kept its keys as
    // unsaved, so this one writes a, boom, c and d, which gives the four rows below.
    prefs->setInt("d", 4);
    ::testing::internal::CaptureStderr();
    prefs->commit();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(tamper.rows(), 4);
}

TEST_F(PrefsFile, ClosingTheStoreSavesWhatWasWrittenAfterTheLastCommit) {
    {
        auto prefs = open();
        prefs->setInt("Coins", 9);
    }
    // This open runs after the block has destroyed the first store, and the destructor is what
    // saved the 9.
    EXPECT_EQ(open()->getInt("Coins"), 9);
}

TEST_F(PrefsFile, ACommittedFrameSurvivesAKill) {
    // The child leaves through _exit so that it never runs the test framework's code or the
    // fixture's cleanup. Exit code 2 means the store did not open, and 3 that the kill did not
    // work.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string problem;
        auto prefs = engine::openPrefs(path.string(), &problem);
        if (!problem.empty()) _exit(2);
        prefs->setInt("Coins", 250);
        prefs->setString("Language", "Polski");
        prefs->setFloat("sliderSensevity", 1.5f);
        prefs->commit();
        prefs->setInt("uncommitted", 1);
        // SIGKILL can't be caught and runs no destructors, so the save on closing never happens
        // and the last setInt is lost.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The killed process never closed the file, so the commit lives in the write-ahead log.
    EXPECT_TRUE(fs::exists(path.string() + "-wal"));

    // Opening the file makes SQLite recover the committed frame from the log.
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("Coins"), 250);
    EXPECT_EQ(prefs->getString("Language"), "Polski");
    EXPECT_EQ(prefs->getFloat("sliderSensevity"), 1.5f);
    EXPECT_FALSE(prefs->has("uncommitted"));
}

// Files that must not be used: each is reported, left byte for byte as it was, and the game
// goes on with a store in memory.
struct UnusableFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reported;                        // part of the problem line
    std::vector<std::string> salvagedKeys = {};  // values still offered for this run
};

// Coins is written even when entries is 0. The store is closed on return, which moves the log into
// the main file, so callers can read or alter that file alone. A failed ASSERT leaves only this
// function, not its caller.
void makeOurStore(const fs::path& path, int entries) {
    std::string problem;
    auto prefs = engine::openPrefs(path.string(), &problem);
    ASSERT_EQ(problem, "");
    for (int i = 0; i < entries; ++i) prefs->setString("key" + std::to_string(i), std::string(100, 'x'));
    prefs->setInt("Coins", 12);
    prefs->commit();
}

const std::vector<UnusableFile>& unusableFiles() {
    static const std::vector<UnusableFile> files = {
        {"random bytes",
         [](const fs::path& p) {
             // The fixed seed gives the same bytes on every run.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& b : bytes) b = static_cast<char>(random());
             writeFile(p, bytes);
         },
         "is not a database"},
        {"another program's database",
         [](const fs::path& p) {
             // The temporary connection closes at the end of the statement, so the file is
             // complete when the maker returns.
             Raw(p).exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 3);");
         },
         "is not a preferences file of this game"},
        {"another program's table of the same name",
         [](const fs::path& p) { Raw(p).exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"); },
         "is not a preferences file of this game"},
        {"our store with a damaged page",
         [](const fs::path& p) {
             // 200 values of 100 characters take about 20000 bytes, enough to pass the size check
             // below.
             makeOurStore(p, 200);
             std::string bytes = readFile(p);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // With 4096-byte pages this overwrites page 2, bytes 4096 to 8191. Page 1 keeps the
             // file header and the schema, so the file is still recognised as ours and is reported
             // as damaged, not as foreign.
             std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xA5');
             writeFile(p, bytes);
         },
         "is damaged"},
        {"our store without its table",
         [](const fs::path& p) {
             makeOurStore(p, 1);
             // The report must differ from the one for another program's file, so recognising our
             // store can't depend on the table being there.
             Raw(p).exec("DROP TABLE prefs");
         },
         "is damaged"},
        {"our store from a newer game",
         [](const fs::path& p) {
             makeOurStore(p, 1);
             Raw(p).exec("PRAGMA user_version=2");
         },
         "newer version"},
        {"our store with one bad entry",
         [](const fs::path& p) {
             makeOurStore(p, 1);
             // 5000000000 is above the 32-bit maximum of 2147483647. Only this entry is dropped,
             // and the two that makeOurStore wrote are still offered.
             Raw(p).exec("INSERT INTO prefs VALUES('huge', 1, 5000000000)");
         },
         "entry 'huge' holds an integer outside the 32-bit range",
         {"Coins", "key0"}},
    };
    return files;
}

TEST_F(PrefsFile, AnUnusableFileIsReportedLeftUnchangedAndTheGameGoesOnInMemory) {
    for (const auto& file : unusableFiles()) {
        SCOPED_TRACE(file.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        file.make(path);
        // Leaves the main file as the only input. fs::remove just returns false when there is
        // nothing to remove.
        fs::remove(path.string() + "-wal");
        fs::remove(path.string() + "-shm");
        const std::string before = readFile(path);
        ASSERT_FALSE(before.empty());

        std::string problem;
        {
            auto prefs = engine::openPrefs(path.string(), &problem);
            ASSERT_NE(prefs, nullptr);
            EXPECT_NE(dynamic_cast<engine::MemoryPrefs*>(prefs.get()), nullptr);
            EXPECT_NE(problem.find(path.string()), std::string::npos) << problem;
            EXPECT_NE(problem.find(file.reported), std::string::npos) << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;

            std::vector<std::string> keys;
            for (const auto& [key, value] : prefs->values()) keys.push_back(key);
            // Compares the whole list, so a file with nothing to salvage must give an empty store.
            // Coins sorts before key0 because capitals come first.
            EXPECT_EQ(keys, file.salvagedKeys);

            prefs->setInt("Coins", 77);
            prefs->commit();
            EXPECT_EQ(prefs->getInt("Coins"), 77);
        }
        // The store is already destroyed here, so a write on closing would show up too. Comparing
        // inside EXPECT_TRUE keeps the raw bytes out of the failure message.
        EXPECT_TRUE(readFile(path) == before) << "the file was changed";
    }
}

TEST_F(PrefsFile, AFolderOrAMissingFolderIsReportedAndTheGameGoesOnInMemory) {
    // A folder can't be opened as a database, and SQLite does not create missing parent folders.
    for (const fs::path& where : {dir, dir / "no such folder" / "prefs.db"}) {
        SCOPED_TRACE(where.string());
        std::string problem;
        auto prefs = engine::openPrefs(where.string(), &problem);
        ASSERT_NE(prefs, nullptr);
        EXPECT_NE(problem.find(where.string()), std::string::npos) << problem;
        prefs->setString("Language", "Ru");
        prefs->commit();
        EXPECT_EQ(prefs->getString("Language"), "Ru");
    }
    // openPrefs must not create the parent folder of the path it is given.
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

TEST_F(PrefsFile, AReadOnlyFileIsReportedAndItsValuesAreStillRead) {
    if (geteuid() == 0) GTEST_SKIP() << "root can write any file";
    // Zero entries still leaves Coins at 12, the value read back below.
    makeOurStore(path, 0);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readFile(path);

    std::string problem;
    auto prefs = engine::openPrefs(path.string(), &problem);
    EXPECT_NE(problem.find("cannot be written"), std::string::npos) << problem;
    EXPECT_EQ(prefs->getInt("Coins"), 12);
    prefs->setInt("Coins", 13);
    prefs->commit();
    // Closes the store before the comparison, so that a save on closing would be noticed as well.
    prefs.reset();
    EXPECT_TRUE(readFile(path) == before);
}

TEST(MemoryPrefsPath, MemoryNameGivesAStoreInMemoryWithoutAProblem) {
    // The old text must be gone afterwards: openPrefs clears the string when there is no problem.
    std::string problem = "stale";
    auto prefs = engine::openPrefs(":memory:", &problem);
    EXPECT_EQ(problem, "");
    EXPECT_NE(dynamic_cast<engine::MemoryPrefs*>(prefs.get()), nullptr);
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied, because setenv may invalidate the
    // pointer from getenv. The name is kept only as a pointer and must outlive the object.
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was set but empty comes back as empty, while one that did not exist is
        // unset again.
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

TEST_F(PrefsFile, TheDefaultPrefsPathFollowsTheUsersDataFolder) {
    const std::string data = (dir / "data").string(), home = (dir / "home").string();
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
    // .local/share under HOME, and without HOME the bare file name is left, relative to the
    // current folder.
    const std::vector<Case> cases = {
        {data.c_str(), home.c_str(), data + "/housegame/prefs.db"},
        {nullptr, home.c_str(), home + "/.local/share/housegame/prefs.db"},
        {"", home.c_str(), home + "/.local/share/housegame/prefs.db"},
        {"relative/data", home.c_str(), home + "/.local/share/housegame/prefs.db"},
        {nullptr, nullptr, "prefs.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both variables are restored at the end of each round, so no case sees the settings of
        // the one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv homeEnv("HOME", c.home);
        std::string result = engine::defaultPrefsPath();
        EXPECT_EQ(result, c.expected);
        if (c.expected != "prefs.db") {
            // defaultPrefsPath also creates the folder, which matters because openPrefs fails when
            // it is missing.
            EXPECT_TRUE(fs::is_directory(fs::path(result).parent_path()));
        }
    }
    // The relative case must not have created its folder under the current one.
    EXPECT_FALSE(fs::exists("relative"));
}

}  // namespace
