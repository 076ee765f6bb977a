/*
 * Removes the potion at creation when its option is off; otherwise the player's touch starts the
 * visible effects and schedules onEffect, which sets the friend's hidden flag.
 */
#include "world/potionScript.h"

#include "game/DifficultyMode.h"
#include "friend/EnemyAIController.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

void potionScript::onCreate() {
    if (difficulty::isOff(prefs(world()), difficulty::invisibilityPointion)) world().remove(&object());
}

void potionScript::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (pot2) world().remove(pot2.get());
    if (animation) animation->play("offPotion");
    if (effect) world().instantiate(*effect, transform().position(), quat::identity);
    // The potion's own object must live until this call comes, so only the bottle is removed at
    // once.
    invoke(&potionScript::onEffect, kEffectSeconds);
}

void potionScript::onEffect() {
    // The flag is static, so it stays set after the potion is removed.
    EnemyAIController::isPlayerHide = true;
    world().remove(&object());
}

void potionScript::reflect(TypeBuilder<potionScript>& t) {
    t.field("effect", &potionScript::effect);
    t.field("pot2", &potionScript::pot2);
    t.field("animation", &potionScript::animation);
    t.op("onEffect", &potionScript::onEffect);
}

REGISTER_COMPONENT(potionScript)
