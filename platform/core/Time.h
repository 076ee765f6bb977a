#pragma once
#include <cstdint>

namespace engine {

// Game time. Inside a physics step deltaTime is the fixed step; elsewhere it is the frame's
// scaled time. The time scale multiplies everything that runs on game time: physics steps,
// delayed calls, routines.
struct Time {
    static constexpr float kFixedStep = 0.02f;
    // A stall counts as at most this much real time, so it cannot explode into physics steps.
    static constexpr float kMaxFrameRealTime = 0.333f;

    float deltaTime = 0;          // scaled
    float unscaledDeltaTime = 0;  // real, after the stall limit
    float fixedDeltaTime = kFixedStep;
    float timeScale = 1;
    double time = 0;         // game time since the world began
    double fixedTime = 0;    // game time of the last physics step
    double realTime = 0;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace engine
