/*
 * Eases a velocity towards the input direction, moves the body by it, then eases the height
 * towards the ground below; the Mimic receives the same velocity, so planting follows the motion.
 */
#include "mimic/Movement.h"

#include "mimic/Mimic.h"
#include "mimic/MimicPhysics.h"
#include "mimic/MimicVectors.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <algorithm>

using namespace engine;
namespace mv = mimic_vectors;

void Movement::onStart() { myMimic = get<Mimic>(); }

void Movement::onFrame() {
    Input& in = input(world());
    move(in.axisRaw("Horizontal"), in.axisRaw("Vertical"), world().deltaTime());
}

void Movement::move(float h, float v, float dt) {
    const Vec3 d = mv::normalise(Vec3(h, 0, v));
    // The share of the gap closed this step: 0.08 at 0.02 s and rate 4. The clamp keeps steps over
    // 0.25 s from overshooting.
    float k = std::clamp(dt * velocityLerpCoef, 0.0f, 1.0f);
    velocity += (d * speed - velocity) * k;
    if (Mimic* m = myMimic.get()) m->velocity = velocity;

    Transform& t = transform();
    t.setPosition(t.position() + velocity * dt);

    Vec3 position = t.position();
    Vec3 target = position;
    Vec3 ground;
    // Starting 5 units up also finds ground above the body; without a hit the target stays the
    // current position.
    if (mimic_physics::groundBelow(world(), position + mv::up * 5.0f, ground)) target.y = ground.y + height;

    k = std::clamp(dt * velocityLerpCoef, 0.0f, 1.0f);
    t.setPosition(position + (target - position) * k);
}

void Movement::reflect(TypeBuilder<Movement>& t) {
    t.field("height", &Movement::height);
    t.field("speed", &Movement::speed);
    t.field("velocity", &Movement::velocity);
    t.field("velocityLerpCoef", &Movement::velocityLerpCoef);
    t.field("myMimic", &Movement::myMimic);
}
REGISTER_COMPONENT(Movement)
