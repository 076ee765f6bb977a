/*
 * Sets up and tears down one run of the game. The options pick the preferences store and the seed,
 * and the world is joined to the store before any scene can load. Scene requests go to the world's
 * scene manager, by list name or by file path.
 */
#include "app/Session.h"

#include "app/Narrator.h"
#include "platform/prefs/PrefsSystem.h"

#include <iostream>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

std::unique_ptr<engine::Prefs> openStore(const Options& options) {
    std::string path = options.prefs.empty() ? engine::defaultPrefsPath() : options.prefs;
    std::string problem;
    auto store = engine::openPrefs(path, &problem);
    // Reported once; the run goes on with the values in memory.
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    return store;
}

uint32_t seedOf(const Options& options) {
    // Tests whether a seed was given, not its value, so a seed of 0 is honoured.
    if (options.seed) return *options.seed;
    return std::random_device{}();
}

}  // namespace

Session::Session(const Options& options) : prefs_(openStore(options)), world_(seedOf(options)) {
    world_.verbose = options.verbose;
    world_.system<engine::PrefsSystem>().use(*prefs_);
    if (options.narrate) world_.system<Narrator>().tell(std::cout);
}

Session::~Session() {
    // Clearing in the body, while prefs_ is still alive, lets the commit below include what the
    // teardown wrote.
    world_.clear();
    prefs_->commit();
}

bool Session::loadScene(const std::string& nameOrPath, const std::string& baseDir, std::string* error) {
    auto& sm = scenes();
    bool ok;
    if (nameOrPath.size() > 5 && nameOrPath.ends_with(".json")) {
        std::filesystem::path p(nameOrPath);
        // With baseDir "tests/a", "../x.json" becomes "tests/x.json".
        if (p.is_relative() && !baseDir.empty()) p = std::filesystem::path(baseDir) / p;
        ok = sm.loadPath(p.lexically_normal().string());
    } else {
        ok = sm.load(nameOrPath);
    }
    if (!ok && error) *error = sm.lastError();
    return ok;
}

void runHeadless(engine::World& world, int frames) { world.runFrames(frames, 1.0f / 60.0f); }
