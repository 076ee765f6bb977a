#pragma once
// `game --narrate`: a few plain lines of what happens to the player while the game runs (the
// scene, the nights and catches, what the hands hold, locks, mounds, balls, buttons, coins, the
// passages, the final night and the endings), so that a run without a window tells its story.
// It only reads the game: it watches state between frames and says what changed.
#include "platform/core/World.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

class Narrator : public engine::WorldSystem {
public:
    explicit Narrator(engine::World& world) : world_(world) {}

    // Where the lines go; nothing is said until this is called.
    void tell(std::ostream& out) { out_ = &out; }

    int order() const override { return 1000; }  // after the game has had its say for the frame
    void lateFrame(float dt) override;
    void sceneCleared() override;

    // The lines said so far, for tests and the closing summary.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    void say(const std::string& line);
    void watchScene();
    void watchNights();
    void watchHands();
    void watchCounters();
    void watchWorld();
    void watchPanels();

    engine::World& world_;
    std::ostream* out_ = nullptr;
    std::vector<std::string> lines_;

    std::string scene_;
    int nights_ = -1;
    int woken_ = 0;
    bool caughtLast_ = false;
    std::string hands_[2];
    int coins_ = -1, balls_ = -1, buttons_ = -1;
    int area_ = 0;  // 1 garden, 2 house
    std::string finalState_;
    bool friendDead_ = false;
    // Per object, whether the watched thing had happened at the last look (a padlock open, a
    // mound dug, a door open, a panel shown).
    std::map<const void*, bool> seen_;
    int framesSinceScan_ = 0;
};
