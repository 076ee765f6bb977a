#include "inventory/Planka.h"

#include "platform/physics/PhysicsBody.h"

using namespace engine;

void Planka::onCreate() { player = world().findByTag("Player"); }

void Planka::Spawn() {
    if (planka) {
        // A second knock (the hammer and a spell in the same moment) reuses the body it already has.
        auto* body = planka->get<PhysicsBody>();
        if (!body) body = planka->add<PhysicsBody>();
        body->collisionDetection = CollisionDetection::ContinuousDynamic;
        if (player) body->addForce(player->transform().forward() * kKnockForce);
        planka->setTag("Untagged");
    }
    invoke(&Planka::destroyAll, kCleanUpDelay);
}

void Planka::destroyAll() { world().remove(&object()); }

void Planka::reflect(TypeBuilder<Planka>& t) {
    t.field("planka", &Planka::planka);
    t.field("player", &Planka::player);
    t.op("Spawn", &Planka::Spawn);
    t.op("destroyAll", &Planka::destroyAll);
}

REGISTER_COMPONENT(Planka)
