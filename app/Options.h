#pragma once
// The command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool verbose = false;
    bool help = false;
    bool listComponents = false;
    std::string describe;      // --describe TYPE
    std::string scene;         // a name from the scene list or a path to a .json file
    int frames = 1;            // headless frames of 1/60 s
    bool framesGiven = false;  // with a window: stop after `frames` frames
    std::string screenshot;    // --screenshot FILE: a PNG of the last frame drawn
    int width = 1280, height = 720;  // --size WxH: the window's size at the start
    bool debugDraw = false;    // --debug-draw: trigger volumes, rays, sight cones, paths
    bool stats = false;        // --stats: frame costs by system, allocations, draws, after the run
    bool narrate = false;      // --narrate: a line for each thing that happens to the player
    std::optional<uint32_t> seed;
    std::string prefs;         // "" means the default store; ":memory:" a store in memory
    std::string scenario;
    std::vector<std::string> formatScenes;  // --format-scene FILE, any number of times
    std::string content;       // the content folder, overriding $GAME_CONTENT and the build's
};

// False with *error set (one line) for an unknown option or a bad value.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string* error);
std::string usage();
