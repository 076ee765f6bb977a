/*
 * Polls for the player from a coroutine started at creation and leaves the answer in canSeePlayer,
 * which TriggerCrouch reads. Each check narrows down from a sphere to a cone to a ray, and the
 * answer holds until the next check.
 */
#include "friend/FieldOfView.h"

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using namespace engine;

void FieldOfView::onCreate() { startRoutine(FOVRoutine()); }

Routine FieldOfView::FOVRoutine() {
    const WaitSeconds wait = waitSeconds(0.2f);
    for (;;) {
        // The wait comes first, so canSeePlayer keeps its initial value for the first 0.2 seconds.
        co_await wait;
        FieldOfViewCheck();
    }
}

void FieldOfView::FieldOfViewCheck() {
    const Vec3 eye = transform().position();
    std::vector<Collider*>& inReach = inReach_;
    physics::overlapSphere(world(), eye, radius, inReach, targetMask);
    if (inReach.empty()) {
        canSeePlayer = false;
        return;
    }
    // Only the first one counts: whatever else on the target layers is nearer in the list hides
    // the player, which the level's layers are laid out to respect.
    const Vec3 toTarget = inReach.front()->transform().position() - eye;
    const Vec3 direction = normalized(toTarget);
    // Half the opening on each side: with angle 90 a target at 44 degrees passes and one at 45
    // does not.
    if (angleBetween(transform().forward(), direction) < angle / 2) {
        const float distance = glm::length(toTarget);
        // The ray ends at the target's position, so obstacles behind the player do not count.
        canSeePlayer = !physics::raycast(world(), eye, direction, distance, obstructionMask);
    } else {
        canSeePlayer = false;
    }
}

void FieldOfView::reflect(TypeBuilder<FieldOfView>& t) {
    t.field("radius", &FieldOfView::radius);
    t.field("angle", &FieldOfView::angle);
    t.field("targetMask", &FieldOfView::targetMask);
    t.field("obstructionMask", &FieldOfView::obstructionMask);
    t.field("canSeePlayer", &FieldOfView::canSeePlayer);
    t.op("FieldOfViewCheck", &FieldOfView::FieldOfViewCheck);
}

REGISTER_COMPONENT(FieldOfView)
