#pragma once
// The friend's sight: five times a second it decides whether the player can be seen. Only the
// first collider that the sphere query returns is looked at, inside a cone of `angle` degrees
// around the friend's forward direction, and only when nothing on obstructionMask lies between.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
}

class FieldOfView : public engine::Component {
public:
    float radius = 10;     // world units
    float angle = 90;      // full opening of the cone, degrees
    uint32_t targetMask = 0;
    uint32_t obstructionMask = 0;
    bool canSeePlayer = false;

    engine::Routine FOVRoutine();
    void FieldOfViewCheck();

    void onCreate() override;

    static void reflect(engine::TypeBuilder<FieldOfView>& t);

private:
    std::vector<engine::Collider*> inReach_;  // kept between checks so that a check allocates nothing
};
