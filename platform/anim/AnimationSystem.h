#pragma once
// Runs every active, enabled Animator and ClipPlayer once per frame, in the frame phase, on game
// time (so a time scale of 0 holds them and 10 or 100 runs them faster). Players sign themselves
// up when they are enabled.
#include "platform/anim/AnimationClip.h"
#include "platform/core/World.h"

#include <vector>

namespace engine {

class AnimationSystem : public WorldSystem {
public:
    profile::Category profileCategory() const override { return profile::Category::Animation; }
    explicit AnimationSystem(World&) {}
    int order() const override { return -10; }  // before the UI and sound see the frame's values

    void add(Component& player);
    void frame(float dt) override;

    // Calls an event's operation on every component of the animated object that has it. Bad data
    // (no component has the operation, a wrong argument) is reported once per clip and event.
    static void fire(SceneObject& animated, const AnimationClip& clip, const AnimationClip::Event& event);

private:
    std::vector<Ref<Component>> players_;
    std::vector<Ref<Component>> walking_;  // this frame's copy of players_
};

}  // namespace engine
