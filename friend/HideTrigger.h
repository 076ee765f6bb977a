#pragma once
// A hiding place such as a wardrobe: while the player stays inside, they crouch, the hiding
// place's clip plays and the friend counts them as hidden; leaving always un-hides them and
// stands them up. A place with a door (isDoorTrigger) hides only while that door is shut, judged
// by its vertical-axis angle in the world compared exactly with rotationEulerAngles: the scene's
// shut pose must be authored to match.
#include "player/PlayerController.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/reflect/Registry.h"

class HideTrigger : public engine::Component {
public:
    engine::Ref<engine::ClipPlayer> animation;  // "hideOpen" and "hideClose"
    engine::Ref<PlayerController> playerController;
    bool isDoorTrigger = false;
    engine::Ref<engine::SceneObject> door;
    float rotationEulerAngles = 0;  // degrees, in [0, 360)

    void Hide();
    void UnHide();

    void onTriggerStay(engine::Collider& other) override;
    void onTriggerLeave(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<HideTrigger>& t);

private:
    bool doorShut() const;
};

// Plays a clip unless it is the one the player last started: a hiding place asks for its clip in
// every physics step, and restarting it each time would make it stutter instead of holding its pose.
void playHeld(engine::ClipPlayer* player, const std::string& clip);
