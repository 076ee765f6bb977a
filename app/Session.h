#pragma once
// One run of the game: the preferences store and the world that uses it. The store is made first
// and goes last, so that whatever the world writes while it is torn down still reaches it.
#include "app/Options.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

#include <functional>
#include <memory>
#include <string>

class Session {
public:
    explicit Session(const Options& options);
    ~Session();

    engine::World& world() { return world_; }
    engine::Prefs& prefs() { return *prefs_; }
    engine::SceneManager& scenes() { return world_.system<engine::SceneManager>(); }

    // A scene named on the command line or in a scenario: a name of the scene list, or a path
    // to a .json file (relative paths from baseDir). False with *error set when it failed.
    bool loadScene(const std::string& nameOrPath, const std::string& baseDir, std::string* error);

    // Frames of 1/60 s of real time, through the frame driver when one is set (a window draws and
    // reads its device between frames), else the bare world.
    void runFrames(int frames);
    std::function<void()> frameDriver;
    // Writes the picture last drawn to a PNG; unset without a window.
    std::function<bool(const std::string& file, std::string& error)> screenshot;

private:
    std::unique_ptr<engine::Prefs> prefs_;
    engine::World world_;
};

// The main loop without a window: frames of 1/60 s of real time. Scenarios run through it too.
void runHeadless(engine::World& world, int frames);
