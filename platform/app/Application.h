#pragma once
// What the game asks of the application around it: the quality level, the frame-rate target and
// vertical sync (read by the main loop and the renderer), the global listener volume, scene
// loading by number and by name, quitting, and opening an external page.
//
// Pages are opened by name only: the addresses are fixed in content/settings/pages.json
// ({"name": "https://..."}), only http and https addresses are accepted, and the browser is
// started without a shell (xdg-open with the address as its one argument). Headless runs only
// record the request.
#include "platform/core/World.h"

#include <array>
#include <chrono>
#include <optional>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Application : public WorldSystem {
public:
    explicit Application(World& w) : world_(w) {}

    static constexpr int kQualityLevels = 6;
    static constexpr std::array<const char*, kQualityLevels> kQualityNames = {"Very Low", "Low",       "Medium",
                                                                              "High",     "Very High", "Ultra"};
    // The quality level in [0, 5]. Out-of-range levels are refused (false).
    int qualityLevel() const { return qualityLevel_; }
    bool setQualityLevel(int level, bool applyExpensiveChanges = true);
    // Whether the last change of level asked for the expensive changes (anti-aliasing, shadow maps).
    bool expensiveChangesApplied() const { return expensive_; }
    // Bumped on every change of level, so a renderer can see that it must rebuild.
    int qualityRevision() const { return qualityRevision_; }

    // Frames per second the main loop aims at; -1 for the platform's default (as fast as vsync allows).
    int targetFrameRate = -1;
    bool vSync = true;

    float listenerVolume() const;
    void setListenerVolume(float v);

    // Scene changes happen at the end of the frame (see SceneManager). False when refused.
    bool loadScene(int number);
    bool loadScene(const std::string& name);
    // The last scene load asked for, by number (-1 for none or by name) and by name.
    int lastSceneRequest() const { return lastSceneNumber_; }
    const std::string& lastSceneNameRequest() const { return lastSceneName_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens the page of that name from the pages file; false when there is no such page, its
    // address is refused, the call does not come from the player's tap (see PlayerAction), or a
    // page was opened less than a second ago.
    bool openPage(const std::string& name);
    // Requests seen so far (the addresses, in order), whether or not a browser started.
    const std::vector<std::string>& openedPages() const { return opened_; }
    // Headless runs (and tests) set this: pages are recorded, not opened.
    bool headless = true;
    // The pages (name -> address) read from the settings file on first use; tests may set them.
    const std::map<std::string, std::string>& pages();
    void setPages(std::map<std::string, std::string> p) {
        pages_ = std::move(p);
        pagesRead_ = true;
    }
    // Whether an address may be opened: http or https, a host, no spaces or control characters.
    static bool acceptableAddress(const std::string& url);

    void frame(float dt) override;  // reaps finished browser launchers

private:
    World& world_;
    int qualityLevel_ = 3;
    bool expensive_ = true;
    int qualityRevision_ = 0;
    int lastSceneNumber_ = -1;
    std::string lastSceneName_;
    bool quitRequested_ = false;
    std::vector<std::string> opened_;
    std::map<std::string, std::string> pages_;
    bool pagesRead_ = false;
    std::optional<double> lastOpened_;  // real time of the last page opened
    std::vector<int> children_;
};

inline Application& app(World& w) { return w.system<Application>(); }

}  // namespace engine
