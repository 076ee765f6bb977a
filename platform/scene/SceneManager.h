#pragma once
// Loading scenes by name, by number in the scene list (content/scenes/list.json) and by file.
// A load replaces the scene: every object goes (world.clear()), the systems and the game's
// statics stay. A request made during a frame takes effect at the end of that frame, after its
// removals; outside a frame it happens at once.
#include "platform/core/World.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SceneManager : public WorldSystem {
public:
    explicit SceneManager(World& w) : world_(w) {}

    struct Entry {
        std::string name;
        std::string file;  // content path, such as "scenes/Menu.json"
    };
    struct Current {
        std::string name;  // the list's name, or the file's stem for a scene loaded by file
        int number = -1;   // the place in the list, -1 when not from the list
        std::string file;  // the file on disk
    };

    // The scene list, read on first use; empty (with lastError set) when it cannot be read.
    const std::vector<Entry>& list();
    // The number of a listed scene, or -1.
    int numberOf(const std::string& name);

    // Each returns false when the request was refused or (outside a frame) the load failed;
    // lastError() says why and a failed load leaves the world empty. Problems of loads that run
    // at the end of a frame go to onError.
    bool load(const std::string& name);
    bool load(int number);
    bool loadPath(const std::string& filePath);

    const Current& current() const { return current_; }
    const std::string& lastError() const { return lastError_; }
    // Where the problems of deferred loads go; by default one line on stderr.
    std::function<void(const std::string&)> onError;
    // Drops the cached list (after the content folder changed).
    void reloadList() { listRead_ = false; }

private:
    bool request(Current target);
    bool loadNow(const Current& target);
    bool fail(std::string message);

    World& world_;
    std::vector<Entry> list_;
    bool listRead_ = false;
    std::string listError_;
    Current current_;
    std::string lastError_;
};

}  // namespace engine
