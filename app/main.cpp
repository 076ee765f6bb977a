// The game executable: the window (or a headless run), the scenario runner and the registry's
// introspection.
#include "app/ComponentListing.h"
#include "app/FrameStats.h"
#include "app/Options.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "app/Window.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneFormat.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

// Picks one mode and returns from it, so the order of the tests is the precedence: listing
// components wins over formatting scenes, and both win over a scenario. A bad command line exits
// with 2 and other failures here with 1, while a scenario supplies its own status.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, &error)) {
        std::cerr << "game: " << error << "\n" << usage();
        return 2;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    // Done ahead of the modes below, so the chosen folder is in place before any of them runs.
    if (!options.content.empty()) {
        std::error_code ec;
        // With the error_code overload a path that cannot be examined gives false instead of
        // throwing.
        if (!std::filesystem::is_directory(options.content, ec)) {
            std::cerr << "game: --content " << options.content << ": no such folder\n";
            return 1;
        }
        engine::setContentDir(options.content);
    }
    if (options.listComponents) {
        listComponents(std::cout);
        return 0;
    }
    if (!options.formatScenes.empty()) {
        bool ok = true;
        // A file that fails does not stop the rest; each failure is printed and the exit status
        // becomes 1.
        for (auto& file : options.formatScenes)
            if (!engine::formatSceneFile(file, &error)) {
                std::cerr << error << "\n";
                ok = false;
            }
        return ok ? 0 : 1;
    }
    if (!options.describe.empty()) return describeComponent(options.describe, std::cout, std::cerr) ? 0 : 1;

    if (!options.scenario.empty() && !options.headless) return runWindowedScenario(options);
    if (!options.scenario.empty()) {
        Session session(options);
        if (!options.scene.empty()) {
            // The scenario's own "scene" replaces this one.
            if (!session.loadScene(options.scene, "", &error)) {
                std::cerr << error << "\n";
                return 1;
            }
        }
        return runScenario(session, options.scenario, std::cout, std::cerr);
    }
    if (!options.headless) return runWindowed(options);

    Session session(options);
    bool loaded = options.scene.empty() ? session.scenes().load(0) : session.loadScene(options.scene, "", &error);
    if (!loaded) {
        // Only loadScene fills error; after load(0) the reason has to be fetched from the scene
        // manager.
        std::cerr << (options.scene.empty() ? session.scenes().lastError() : error) << "\n";
        return 1;
    }
    if (!options.stats) {
        runHeadless(session.world(), options.frames);
        return 0;
    }
    FrameStats stats(options.frames);
    // Takes the same 1/60 s steps as runHeadless, written out here so that each one can be
    // measured.
    for (int i = 0; i < options.frames; ++i) {
        stats.beginFrame();
        session.world().step(1.0f / 60.0f);
        stats.endFrame();
    }
    stats.print(std::cout);
    return 0;
}
