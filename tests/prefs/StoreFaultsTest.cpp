// The store against what a phone's storage does to it: files that are not a store, folders and
// files that cannot be written, a disk that fills, another process holding the lock, and kills at
// any moment. Each case gets at most one line at open and loses nothing that could be kept.

#include "platform/prefs/Prefs.h"
#include "platform/reflect/JsonText.h"
#include "tests/prefs/FullDisk.h"
#include "tests/prefs/PrefsFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;


void sql(const fs::path& path, const char* text) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store of ours holding 12 coins, closed as the game closes it; padding makes it several pages.
void goodStore(const fs::path& path) {
    std::string problem;
    auto prefs = engine::openPrefs(path.string(), &problem);
    ASSERT_EQ(problem, "");
    for (int i = 0; i < 40; ++i) prefs->setString("page" + std::to_string(i), std::string(200, 'p'));
    prefs->setInt("Coins", 12);
    prefs->setString("Language", "Ru");
}

// What one run of the game saw: the line at open, the coins it read, everything it printed.
struct GameRun {
    std::string problem;
    int coins = -1;
    std::string printed;
};

// Runs a game's use of the store in a child process (so that a full disk or a lost lock stays
// there), as an ordinary user when the tests run as root: root may write anything, which would
// hide every read-only case.
GameRun inChild(const fs::path& dir, const std::function<GameRun()>& body) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::FILE* log = std::tmpfile();
        dup2(fileno(log), 2);
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        GameRun r = body();
        std::fflush(stderr);
        std::rewind(log);
        std::string printed;
        for (int c; (c = std::fgetc(log)) != EOF;) printed += char(c);
        std::string msg = r.problem + '\x1f' + std::to_string(r.coins) + '\x1f' + printed;
        ssize_t ignored = write(out[1], msg.data(), msg.size());
        (void)ignored;
        _exit(0);
    }
    close(out[1]);
    std::string msg;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) msg.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    GameRun r;
    size_t a = msg.find('\x1f'), b = msg.find('\x1f', a + 1);
    if (a == std::string::npos || b == std::string::npos) return r;
    r.problem = msg.substr(0, a);
    r.coins = std::stoi(msg.substr(a + 1, b - a - 1));
    r.printed = msg.substr(b + 1);
    (void)dir;
    return r;
}

// The game's use of the store: open, read the coins, earn one, two frames, quit.
GameRun playOneRun(const fs::path& path, FullDisk* disk = nullptr, bool fullAtOpen = false, bool fillDuringRun = false) {
    if (disk) disk->full = fullAtOpen;
    GameRun r;
    auto prefs = engine::openPrefs(path.string(), &r.problem);
    r.coins = prefs->getInt("Coins");
    if (disk && fillDuringRun) disk->full = true;
    prefs->setInt("Coins", r.coins + 1);
    prefs->commit();
    prefs->commit();
    return r;
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "store-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // The folder and what is in it belong to the user the child runs as.
    void handOver() {
        if (geteuid() != 0) return;
        for (auto& e : fs::recursive_directory_iterator(dir)) (void)!chown(e.path().c_str(), kNobody, kNobody);
        (void)!chown(dir.c_str(), kNobody, kNobody);
    }
    int keptCoins() {
        std::string problem;
        auto prefs = engine::openPrefs(path.string(), &problem);
        EXPECT_EQ(problem, "");
        return prefs->getInt("Coins");
    }
    fs::path dir, path;
};

struct Case {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& path)> make;
    const char* line;  // part of the one line at open; "" for none
    int seen;          // the coins the run starts with
    int kept;          // the coins in the file afterwards; -1: the file is left byte for byte
};

TEST_F(StoreFaults, EachBrokenStoreGetsOneLineAndKeepsWhatCanBeKept) {
    const std::vector<Case> cases = {
        {"garbage", [](auto&, auto& p) { writeFile(p, std::string(4096, '\x5a') + "\xff\xfe garbage"); },
         "is not a database", 0, -1},
        {"zero-length", [](auto&, auto& p) { writeFile(p, ""); }, "", 0, 1},
        {"truncated",
         [](auto&, auto& p) {
             goodStore(p);
             std::string bytes = readFile(p);
             writeFile(p, bytes.substr(0, bytes.size() / 2));
         },
         "is damaged", 0, -1},
        {"another schema", [](auto&, auto& p) { sql(p, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
         "is not a preferences file of this game", 0, -1},
        {"newer format",
         [](auto&, auto& p) {
             goodStore(p);
             sql(p, "PRAGMA user_version=9");
         },
         "was written by a newer version of the game", 0, -1},
        {"read-only file",
         [](auto&, auto& p) {
             goodStore(p);
             fs::permissions(p, fs::perms::owner_read);
         },
         "cannot be written", 12, -1},
        {"read-only folder",
         [](auto& d, auto& p) {
             goodStore(p);
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "is in a folder that cannot be written", 12, -1},
        {"a directory", [](auto&, auto& p) { fs::create_directory(p); }, "is not a regular file", 0, -1},
        // Found by fuzzing: SQLite's message about a damaged schema quotes the schema's raw bytes.
        {"a damaged schema",
         [](auto&, auto& p) { fs::copy_file(GAME_SOURCE_DIR "/tests/fuzz/prefs/damaged-schema-with-raw-bytes.prefs", p); },
         "is damaged (malformed database schema", 0, -1},
        // Found by fuzzing: format versions that SQLite reads but may not write; opening such a
        // file made SQLite create its log beside it.
        {"odd format versions",
         [](auto&, auto& p) { fs::copy_file(GAME_SOURCE_DIR "/tests/fuzz/prefs/odd-format-versions.prefs", p); },
         "prefs file '", 0, -1},
        // Found by fuzzing: a header asking for a newer writer; every write failed, only at commit.
        {"newer write format",
         [](auto&, auto& p) { fs::copy_file(GAME_SOURCE_DIR "/tests/fuzz/prefs/newer-write-format.prefs", p); },
         "cannot be written (its file format is newer", 0, -1},
        // Found by fuzzing: rows out of key order pass the quick check, and a value written there
        // did not come back.
        {"rows out of key order",
         [](auto&, auto& p) { fs::copy_file(GAME_SOURCE_DIR "/tests/fuzz/prefs/rows-out-of-key-order.prefs", p); },
         "is damaged (row not in PRIMARY KEY order", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(dir, path);
        handOver();
        std::string before = fs::is_regular_file(path) ? readFile(path) : "";
        GameRun r = inChild(dir, [&] { return playOneRun(path); });

        if (*c.line) {
            EXPECT_NE(r.problem.find(c.line), std::string::npos) << r.problem;
            EXPECT_NE(r.problem.find(path.string()), std::string::npos) << r.problem;
        } else {
            EXPECT_EQ(r.problem, "");
        }
        if (*c.line) {
            EXPECT_EQ(engine::unclearLine(r.problem), nullptr) << r.problem;
        }
        if (c.kept < 0) {
            // The coin the run earned cannot reach the file, and the player is told so at exit.
            EXPECT_EQ(std::count(r.printed.begin(), r.printed.end(), '\n'), 1) << r.printed;
            EXPECT_NE(r.printed.find("not saved at exit (the file could not be used): 'Coins'"), std::string::npos)
                << r.printed;
        } else {
            EXPECT_EQ(r.printed, "");
        }
        EXPECT_EQ(r.coins, c.seen);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        if (c.kept < 0) {
            if (fs::is_regular_file(path)) {
                EXPECT_TRUE(readFile(path) == before) << "the file was changed";
            }
            for (const char* side : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(fs::exists(path.string() + side)) << "gained " << side;
        } else {
            EXPECT_EQ(keptCoins(), c.kept);
        }
    }
}

TEST_F(StoreFaults, AMissingFolderIsReportedAndNotMade) {
    fs::path missing = dir / "gone" / "prefs.db";
    GameRun r = inChild(dir, [&] { return playOneRun(missing); });
    EXPECT_NE(r.problem.find("there is no folder"), std::string::npos) << r.problem;
    EXPECT_EQ(r.coins, 0);
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(StoreFaults, AFullDiskAtOpenStillReadsTheStoreAndSaysAtExitWhatWasNotSaved) {
    goodStore(path);
    handOver();
    const std::string before = readFile(path);
    GameRun r = inChild(dir, [&] {
        FullDisk disk;
        return playOneRun(path, &disk, true);
    });
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.coins, 12);
    // One line when the first save fails, one at exit naming what the next run will not have.
    EXPECT_EQ(std::count(r.printed.begin(), r.printed.end(), '\n'), 2) << r.printed;
    EXPECT_NE(r.printed.find("could not save settings (database or disk is full)"), std::string::npos) << r.printed;
    EXPECT_NE(r.printed.find("not saved at exit (database or disk is full): 'Coins'"), std::string::npos) << r.printed;
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_EQ(keptCoins(), 12);
}

TEST_F(StoreFaults, ADiskThatFillsDuringTheRunHoldsTheValueAndSavesItOnceThereIsRoomAgain) {
    goodStore(path);
    handOver();
    GameRun r = inChild(dir, [&] {
        FullDisk disk;
        GameRun run;
        auto prefs = engine::openPrefs(path.string(), &run.problem);
        EXPECT_EQ(prefs->getInt("Coins"), 12);
        disk.full = true;
        prefs->setInt("Coins", 40);
        for (int frame = 0; frame < 10; ++frame) prefs->commit();
        // Room again, and nothing new written: the held value still reaches the file while the
        // game runs, not only when it closes.
        disk.full = false;
        for (int frame = 0; frame < 100; ++frame) prefs->commit();
        run.coins = engine::openPrefs(path.string(), nullptr)->getInt("Coins");
        prefs->setString("Language", "Span");
        return run;
    });
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.coins, 40) << "saved during the run";
    EXPECT_EQ(std::count(r.printed.begin(), r.printed.end(), '\n'), 1) << r.printed;
    EXPECT_NE(r.printed.find("could not save settings"), std::string::npos) << r.printed;
    EXPECT_EQ(keptCoins(), 40);
    EXPECT_EQ(engine::openPrefs(path.string(), nullptr)->getString("Language"), "Span");
}

TEST_F(StoreFaults, AStoreLockedByAnotherProcessIsReadOnceTheLockIsGone) {
    goodStore(path);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        // Another program holding the file: an exclusive lock that keeps out readers too.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value=20 WHERE key='Coins';",
                     nullptr, nullptr, nullptr);
        ssize_t ignored = write(ready[1], "x", 1);
        (void)ignored;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    GameRun r = playOneRun(path);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.coins, 20) << "the other process's commit is read";
    EXPECT_EQ(keptCoins(), 21);
}

TEST_F(StoreFaults, TheLogStaysSmallAndNothingIsLeftBesideAClosedStore) {
    {
        auto prefs = engine::openPrefs(path.string(), nullptr);
        for (int frame = 0; frame < 300; ++frame) {
            for (int k = 0; k < 4; ++k) prefs->setString("slot" + std::to_string(k), std::string(900, char('a' + frame % 26)));
            prefs->setInt("Coins", frame);
            prefs->commit();
        }
        EXPECT_LT(fs::file_size(path.string() + "-wal"), 256u * 1024u);
    }
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    EXPECT_FALSE(fs::exists(path.string() + "-shm"));
    EXPECT_EQ(keptCoins(), 299);
}

// A game that writes its coins, its language and a slider every frame, killed at random moments:
// every frame it finished committing is in the file, whole, when the next run starts.
TEST_F(StoreFaults, EveryCommittedFrameSurvivesKillsAtRandomMoments) {
    std::mt19937 random(17);
    int committed = 0;
    for (int round = 0; round < 12; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t game = fork();
        if (game == 0) {
            close(pipeFds[0]);
            auto prefs = engine::openPrefs(path.string(), nullptr);
            for (int coins = prefs->getInt("Coins");; ) {
                ++coins;
                prefs->setInt("Coins", coins);
                prefs->setString("Language", "frame " + std::to_string(coins));
                prefs->setFloat("distanceSlider", float(coins) / 4);
                prefs->commit();
                // Told only after the commit returned: this frame is the one that must survive.
                ssize_t ignored = write(pipeFds[1], &coins, sizeof coins);
                (void)ignored;
            }
        }
        close(pipeFds[1]);
        // The kill comes at a random moment after the round's first commit: on a loaded machine a
        // fixed delay could end a round before its game had opened the store at all.
        for (int v; read(pipeFds[0], &v, sizeof v) == sizeof v;) {
            committed = v;
            break;
        }
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        for (int v; read(pipeFds[0], &v, sizeof v) == sizeof v;) committed = v;
        close(pipeFds[0]);

        std::string problem;
        auto prefs = engine::openPrefs(path.string(), &problem);
        ASSERT_EQ(problem, "");
        int coins = prefs->getInt("Coins");
        // The frame being committed at the kill may or may not have made it; none before it is lost.
        EXPECT_GE(coins, committed) << "round " << round;
        EXPECT_LE(coins, committed + 1) << "round " << round;
        if (coins > 0) {
            EXPECT_EQ(prefs->getString("Language"), "frame " + std::to_string(coins)) << "a frame half written";
            EXPECT_EQ(prefs->getFloat("distanceSlider"), float(coins) / 4);
        }
        committed = coins;
    }
    EXPECT_GT(committed, 12) << "the game got to write";
}

}  // namespace
