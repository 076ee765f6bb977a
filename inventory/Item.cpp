/*
 * Runs the physics, sound and particles of a pick-up. Creation finds the player, throws a new copy
 * and silences the effects; each collision then restarts them. CutFruit releases a hanging fruit's
 * body and flips the flags that mark it as cut.
 */
#include "inventory/Item.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

void Item::onCreate() {
    player = world().findByTag("Player");
    // The push follows the player's facing, so the player has to be looked up first; with none
    // found, the copy simply drops.
    if (!isGameObject && player)
        if (auto* body = get<PhysicsBody>()) body->addForce(player->transform().forward() * kThrowForce);
    audioSource = get<AudioSource>();
    if (audioSource) audioSource->stop();
    if (particleSystem) particleSystem->stop();
}

void Item::onCollisionBegin(const CollisionInfo&) {
    if (particleSystem) {
        particleSystem->stop();
        particleSystem->play();
    }
    // Items placed by hand make no impact sound, though the particles above play for them too.
    if (!isGameObject && audioSource) {
        audioSource->stop();
        audioSource->play();
    }
}

void Item::CutFruit() {
    if (audioSourceCutApple) audioSourceCutApple->play();
    if (auto* body = get<PhysicsBody>()) {
        // A kinematic body ignores gravity, so both flags must change for the fruit to fall, and a
        // sleeping body would hang on until something woke it.
        body->isKinematic = false;
        body->useGravity = true;
        body->wakeUp();
    }
    isFalseCutButton = true;
    isNoCut = false;
}

void Item::toPlayer() {
    // Tries again in case no player was found at creation; if there is still none, the item stays
    // where it is.
    if (!player) player = world().findByTag("Player");
    if (player) transform().setPosition(player->transform().position());
}

void Item::reflect(TypeBuilder<Item>& t) {
    t.field("item", &Item::item);
    t.field("amount", &Item::amount);
    t.field("audioSource", &Item::audioSource);
    t.field("audioSourceCutApple", &Item::audioSourceCutApple);
    t.field("player", &Item::player);
    t.field("particleSystem", &Item::particleSystem);
    t.field("isGameObject", &Item::isGameObject);
    t.field("isNoCut", &Item::isNoCut);
    t.field("isFruit", &Item::isFruit);
    t.field("isFalseCutButton", &Item::isFalseCutButton);
    t.op("CutFruit", &Item::CutFruit);
    t.op("toPlayer", &Item::toPlayer);
}

REGISTER_COMPONENT(Item)
