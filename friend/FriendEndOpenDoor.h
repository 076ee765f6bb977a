#pragma once
// A volume at a door on the way to the lab. When the final-night friend walks in while the door is
// shut, he blasts it: he stops and shoots, 0.4 seconds later the door is swapped for its broken
// form, and 0.6 seconds after that he leads on and the volume goes away, so each door acts once.
//
// "Shut" compares the y component of point's local rotation (a unit quaternion) exactly with 0:
// the scene must author the shut pose as the zero turn about y.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class FriendEndOpenDoor : public engine::Component {
public:
    static constexpr float kBlastSeconds = 0.4f;    // from the shot to the broken door
    static constexpr float kRecoverSeconds = 0.6f;  // from the broken door to the walk on

    engine::Ref<engine::SceneObject> point;  // its local rotation says whether the door is shut
    engine::Ref<engine::SceneObject> door;
    engine::Ref<engine::SceneObject> door2;  // the broken door, inactive until the blast
    engine::Ref<engine::SceneObject> enm;    // the friend, once he has come in

    void openReal();
    void navOn();

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<FriendEndOpenDoor>& t);
};
