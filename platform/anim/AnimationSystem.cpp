/*
 * Updates the signed-up players each frame and delivers clip events to components by operation
 * name. Animators enter through add, frame calls their update, and that comes back through fire
 * for each event passed.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"

#include <cstdio>
#include <set>

namespace engine {

// An Animator calls this from both onCreate and onEnable; a second entry would update it twice a
// frame.
void AnimationSystem::add(Component& player) {
    for (auto& p : players_)
        if (p.get() == &player) return;
    players_.emplace_back(&player);
}

void AnimationSystem::frame(float dt) {
    std::erase_if(players_, [](const Ref<Component>& r) { return !r; });
    // A copy: events may create, enable or remove players. Its storage is kept for the next frame.
    auto& players = walking_;
    players.assign(players_.begin(), players_.end());
    for (auto& ref : players) {
        Component* c = ref.get();
        // Tested at each player's turn because an event fired by an earlier one may have destroyed
        // or disabled it. Disabled players stay listed for later frames.
        if (!c || !c->isActiveAndEnabled() || c->object().isRemovalPending()) continue;
        if (auto* a = dynamic_cast<Animator*>(c))
            a->update(dt);
        else if (auto* p = dynamic_cast<ClipPlayer*>(c))
            p->update(dt);
    }
    players.clear();
}

void AnimationSystem::fire(SceneObject& animated, const AnimationClip& clip, const AnimationClip::Event& event) {
    std::string problem;
    try {
        if (callOnObject(animated, event.op, event.arg, WorldRefs(animated.world())) == 0)
            problem = "no component of " + quotedName(animated.path()) + " has the operation " + quotedName(event.op);
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) return;
    // Shared by the whole process. The key leaves out the object, so further objects with the same
    // clip and event stay silent.
    static std::set<std::string> reported;
    std::string key = clip.path + "|" + clip.name + "|" + std::to_string(event.time) + "|" + event.op;
    if (!reported.insert(key).second) return;
    char at[32];
    std::snprintf(at, sizeof at, "%g", double(event.time));
    std::fprintf(stderr, "%s\n",
                 oneLine("clip " + (clip.path.empty() ? clip.name : clip.path) + ": event " + quotedName(event.op) + " at " +
                         at + " s: " + problem)
                     .c_str());
}

}  // namespace engine
