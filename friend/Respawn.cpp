/*
 * Draws a number at creation, lets keptVariant() map it to one of five scene objects and removes
 * the others.
 */
#include "friend/Respawn.h"

using namespace engine;

// Draws 1 to 5 keep their own number; 0 goes to 4.
int Respawn::keptVariant(int draw) { return draw == 0 ? 4 : draw; }

void Respawn::onCreate() {
    RespawnCounter = world().random().range(0, 6);
    const int kept = keptVariant(RespawnCounter);
    Ref<SceneObject>* variants[] = {&res1, &res2, &res3, &res4, &res5};
    // With draw 2, index 1 (res2) stays. Unset variants are skipped.
    for (int i = 0; i < 5; ++i)
        if (i + 1 != kept && *variants[i]) world().remove(variants[i]->get());
}

void Respawn::reflect(TypeBuilder<Respawn>& t) {
    t.field("res1", &Respawn::res1);
    t.field("res2", &Respawn::res2);
    t.field("res3", &Respawn::res3);
    t.field("res4", &Respawn::res4);
    t.field("res5", &Respawn::res5);
    t.field("RespawnCounter", &Respawn::RespawnCounter);
}

REGISTER_COMPONENT(Respawn)
