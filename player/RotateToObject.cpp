/*
 * Turns the object towards its target each frame, and in hand mode only while the target is near.
 * There onStart supplies the target and the clip player, and isPlus carries over between frames so
 * that a fade starts on a crossing and not in every frame.
 */
#include "player/RotateToObject.h"

#include "platform/core/World.h"

#include <glm/geometric.hpp>

using namespace engine;

void RotateToObject::onStart() {
    if (!isHandBehaviour) return;
    target = world().findByTag("MainCamera");
    animation = get<ClipPlayer>();
}

void RotateToObject::onFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    if (isHandBehaviour) {
        float d = glm::distance(t->transform().position(), transform().position());
        // isPlus means faded out. From false, distances of 6, 4, 4 play iconFadeOff, iconFadeIn,
        // then nothing.
        if (d < 5) {
            isRot = true;
            if (isPlus) {
                if (ClipPlayer* a = animation.get()) a->play("iconFadeIn");
                isPlus = false;
            }
        } else if (d > 5) {
            isRot = false;
            if (!isPlus) {
                if (ClipPlayer* a = animation.get()) a->play("iconFadeOff");
                isPlus = true;
            }
        }
        if (!isRot) return;
    }
    transform().lookAt(t->transform().position());
}

void RotateToObject::reflect(TypeBuilder<RotateToObject>& t) {
    t.field("target", &RotateToObject::target);
    t.field("isHandBehaviour", &RotateToObject::isHandBehaviour);
    t.field("isRot", &RotateToObject::isRot);
    t.field("isPlus", &RotateToObject::isPlus);
    t.field("animation", &RotateToObject::animation);
}

REGISTER_COMPONENT(RotateToObject)
