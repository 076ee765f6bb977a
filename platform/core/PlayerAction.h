#pragma once
// Marks the code that runs because the player touched or clicked something, so that what only a
// player may start (opening a page in the browser) can tell a tap from data: an animation event
// or a delayed call names the same operations a button does. One thread, so a counter will do.

namespace engine {

class PlayerAction {
public:
    PlayerAction() { ++depth(); }
    ~PlayerAction() { --depth(); }
    PlayerAction(const PlayerAction&) = delete;
    PlayerAction& operator=(const PlayerAction&) = delete;

    static bool inProgress() { return depth() > 0; }

private:
    static int& depth() {
        static int d = 0;
        return d;
    }
};

}  // namespace engine
