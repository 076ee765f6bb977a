/*
 * Turns the stick reading into one capsule move per physics step and keeps the camera height, the
 * crouch state and the pushes on other bodies in line with it. onStart looks up the mover, camera
 * and audio source that the other methods use, and each of them copes when one is absent. A step
 * runs in a fixed order: the input gives direction and speed, the ground normal bends the
 * direction, the mover carries it out, and the camera follows from the resulting velocity. The
 * vertical part of m_MoveDir survives from step to step, which is how a fall gathers speed.
 */
#include "player/PlayerController.h"

#include "interaction/Raycast.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

void PlayerController::onStart() {
    World& w = world();
    if (SceneObject* cube = w.findByName("Cube")) w.remove(cube);
    Friend = w.findByTag("AI");
    // PlayerSpells::MagicOff reaches the friend's EnemyAIController through this animator; without
    // a friend it stays null and the no-kick trigger is chosen there.
    FriendAnimator = Friend ? Friend->get<Animator>() : nullptr;
    for (auto& panel : {panelDaysStart, panelDays, panelChance})
        if (panel) panel->setActive(true);
    m_CharacterController = get<CharacterMover>();
    SceneObject* cam = w.findByTag("MainCamera");
    m_Camera = cam ? cam->get<Camera>() : nullptr;
    if (m_Camera) {
        // The rest pose: updateCameraPosition returns the camera to this height whenever the bob
        // stops.
        m_OriginalCameraPosition = m_Camera->transform().localPosition();
        m_HeadBob.setup(m_Camera->transform(), m_StepInterval);
    }
    m_AudioSource = get<AudioSource>();
    // Static, so it outlives the player object. Left true from an earlier game it would make
    // MagicEye refuse from the start.
    isFriendDead = false;
    Application& app = w.system<Application>();
    // These two settings act on the whole application, not just on the player.
    app.targetFrameRate = 60;
    app.vSync = false;
}

void PlayerController::onFrame() {
    if (input(world()).keyDown(Key::E) && camRC)
        if (auto* rc = camRC->get<Raycast>()) rc->Use();
    // m_MoveDir is what the last physics step left. A centred stick gives exactly 0 in x and z; y
    // is left out because it is non-zero even when standing still.
    if (cameraAnim) cameraAnim->setBool("walk1", m_MoveDir.x != 0 || m_MoveDir.z != 0);
}

// Stores the direction in m_Input and returns the speed for it. It also switches joystickGm on at
// each step, so hiding that object elsewhere lasts only until the next one.
float PlayerController::getInput() {
    float h = joystick ? joystick->horizontal() : 0;
    float v = joystick ? joystick->vertical() : 0;
    if (joystickGm) joystickGm->setActive(true);
    float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    // The raw reading: (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8) below, while (0, 0) stays
    // as it is.
    m_Input = Vec2(h, v);
    // Any deflection moves at full speed: the stick gives the direction only.
    if (glm::dot(m_Input, m_Input) > 0) m_Input = normalized(m_Input);
    return speed;
}

void PlayerController::onPhysicsStep() {
    float speed = getInput();
    Vec3 desired = transform().forward() * m_Input.y + transform().right() * m_Input.x;

    CharacterMover* mover = m_CharacterController.get();
    float radius = mover ? mover->radius : 0;
    float height = mover ? mover->height : 0;
    RaycastHit hit;
    // Stays zero when the cast finds no ground, and alongGround then keeps the direction. With the
    // standing height of 1.8 the sphere travels 0.9 downwards.
    Vec3 normal(0);
    // The capsule itself starts inside the sphere, so the cast never finds it.
    if (physics::sphereCast(world(), transform().position(), radius, vec::down, hit, height / 2.0f, kAllLayers,
                            Triggers::Ignore))
        normal = hit.normal;
    desired = alongGround(desired, normal);

    // Only the horizontal parts are taken; the height is settled below. Straight up a 45 degree
    // slope the unit direction has about 0.71 horizontally, so a speed of 4.5 becomes about 3.2.
    m_MoveDir.x = desired.x * speed;
    m_MoveDir.z = desired.z * speed;
    float dt = world().deltaTime();
    // On the ground the vertical speed is overwritten, so none builds up while standing. In the
    // air gravity is added to it, so a drop off a ledge begins at the stick force, 10 downwards by
    // default.
    if (mover && mover->isGrounded())
        m_MoveDir.y = -m_StickToGroundForce;
    else
        m_MoveDir += physics::gravity(world()) * m_GravityMultiplier * dt;

    // m_MoveDir is a velocity and the mover takes a distance, hence dt. The returned flags tell
    // onControllerHit what the move touched.
    if (mover) m_CollisionFlags = mover->move(m_MoveDir * dt);
    updateCameraPosition(speed);
}

// Removes the part of the direction that points along the normal. Dividing by the squared length
// lets n have any length: (0, 0, 1) on a normal of (0, 1, -1) gives (0, 0.5, 0.5), then about (0,
// 0.71, 0.71).
Vec3 PlayerController::alongGround(Vec3 desired, Vec3 n) {
    // However short the normal, it still names a plane: no cut-off above zero.
    float sq = glm::dot(n, n);
    if (sq > 0) desired -= n * (glm::dot(desired, n) / sq);
    return normalized(desired);
}

void PlayerController::updateCameraPosition(float speed) {
    // Crouched, the camera pivot's pose holds the view low; a bob from the standing height would
    // pull it back up before every frame's targeting ray.
    if (!m_UseHeadBob || !m_Camera || isCrouch) return;
    CharacterMover* mover = m_CharacterController.get();
    Transform& cam = m_Camera->transform();
    // Zero without a mover, which also keeps the test below from reaching through a null pointer.
    float velocity = mover ? glm::length(mover->velocity()) : 0;
    if (velocity > 0 && mover->isGrounded()) {
        // The bob's pace adds the actual and the chosen speed: walking at 4.5 gives 9, running at
        // 10 gives 10 + 10 * 0.7 = 17.
        cam.setLocalPosition(
            m_HeadBob.doHeadBob(velocity + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten), world().deltaTime()));
    } else {
        Vec3 p = cam.localPosition();
        // Only the height returns to rest; x and z stay where they are.
        p.y = m_OriginalCameraPosition.y;
        cam.setLocalPosition(p);
    }
}

// A toggle that leaves both flags equal. isCrouch is the one that updateCameraPosition and
// PlayerSpells::mimicAtt2 read.
void PlayerController::Crouch() {
    crouch = !crouch;
    // The fallback lets this work before onStart has stored the mover.
    CharacterMover* mover = m_CharacterController ? m_CharacterController.get() : get<CharacterMover>();
    if (crouch) {
        isCrouch = true;
        if (cameraPivot) cameraPivot->setBool("crouch", true);
        // During a mimic attack the slower value applies. The normal speeds, 2.0 here and 4.5
        // below, are repeated in PlayerSpells::mimicAtt2 and must change together.
        m_WalkSpeed = IsmimicAtt ? 1.0f : 2.0f;
        if (mover) mover->height = 0;
    } else {
        isCrouch = false;
        if (cameraPivot) cameraPivot->setBool("crouch", false);
        m_WalkSpeed = IsmimicAtt ? 1.5f : 4.5f;
        if (mover) mover->height = 1.8f;
    }
}

// Switches between exactly 1 and exactly 0; at another scale, such as 10, the call does nothing.
void PlayerController::Pause() {
    World& w = world();
    if (w.timeScale() == 1.0f)
        w.setTimeScale(0);
    else if (w.timeScale() == 0.0f)
        w.setTimeScale(1);
}

void PlayerController::PlayFootStepAudio() {
    CharacterMover* mover = m_CharacterController.get();
    if (!mover || !mover->isGrounded() || !m_AudioSource) return;
    // Needs two clips: index 0 holds the one played last, which is never drawn next.
    if (m_FootstepSounds.size() < 2) return;
    int n = world().random().range(1, int(m_FootstepSounds.size()));
    m_AudioSource->clip = m_FootstepSounds[n];
    m_AudioSource->playOneShot(m_AudioSource->clip);
    // With clips A, B, C and n = 2, C plays and the order becomes C, B, A, so the next draw is B
    // or A.
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
}

void PlayerController::onControllerHit(const ControllerHit& hit) {
    PhysicsBody* body = hit.body();
    // Standing on a body (the last move touched only the ground) does not push it.
    if (m_CollisionFlags == CollisionFlags::Below) return;
    if (!body || body->isKinematic) return;
    Vec3 velocity = m_CharacterController ? m_CharacterController->velocity() : Vec3(0);
    // A tenth of the player's velocity, so walking at 4.5 gives an impulse of 0.45. Applied at the
    // contact point, an off-centre hit also turns the body.
    body->addForceAtPosition(velocity * 0.1f, hit.point, ForceMode::Impulse);
}

// Scenes refer to members by these strings, so a renamed string no longer matches them. The spell
// members are added by PlayerSpells::reflectSpells.
void PlayerController::reflect(TypeBuilder<PlayerController>& t) {
    t.field("m_IsWalking", &PlayerController::m_IsWalking);
    t.field("m_WalkSpeed", &PlayerController::m_WalkSpeed).unit("m/s").atLeast(0);
    t.field("m_RunSpeed", &PlayerController::m_RunSpeed).unit("m/s").atLeast(0);
    t.field("m_RunstepLenghten", &PlayerController::m_RunstepLenghten).atLeast(0);
    t.field("m_StickToGroundForce", &PlayerController::m_StickToGroundForce).unit("m/s").atLeast(0);
    t.field("m_GravityMultiplier", &PlayerController::m_GravityMultiplier).atLeast(0);
    t.field("m_UseHeadBob", &PlayerController::m_UseHeadBob);
    t.field("m_HeadBob", &PlayerController::m_HeadBob);
    t.field("m_StepInterval", &PlayerController::m_StepInterval).unit("m").atLeast(0);
    t.field("m_FootstepSounds", &PlayerController::m_FootstepSounds);
    t.field("m_Camera", &PlayerController::m_Camera);
    t.field("m_OriginalCameraPosition", &PlayerController::m_OriginalCameraPosition);
    t.field("m_Input", &PlayerController::m_Input);
    t.field("m_MoveDir", &PlayerController::m_MoveDir);
    t.field("m_CharacterController", &PlayerController::m_CharacterController);
    t.field("m_CollisionFlags", &PlayerController::m_CollisionFlags);
    t.field("m_AudioSource", &PlayerController::m_AudioSource);
    t.field("crouch", &PlayerController::crouch);
    t.field("isCrouch", &PlayerController::isCrouch);
    t.field("cameraPivot", &PlayerController::cameraPivot);
    t.field("cameraAnim", &PlayerController::cameraAnim);
    t.field("camRC", &PlayerController::camRC);
    t.field("camPointCrouch", &PlayerController::camPointCrouch);
    t.field("camPointUnCrouch", &PlayerController::camPointUnCrouch);
    t.field("IsmimicAtt", &PlayerController::IsmimicAtt);
    t.field("joystick", &PlayerController::joystick);
    t.field("joystickGm", &PlayerController::joystickGm);
    t.field("Friend", &PlayerController::Friend);
    t.field("FriendAnimator", &PlayerController::FriendAnimator);
    t.field("panelDaysStart", &PlayerController::panelDaysStart);
    t.field("panelDays", &PlayerController::panelDays);
    t.field("panelChance", &PlayerController::panelChance);
    // A static member has no pointer-to-member, so it goes through a getter and a setter.
    t.property<bool>("isFriendDead", [](const PlayerController&) { return isFriendDead; },
                     [](PlayerController&, bool v) { isFriendDead = v; });
    t.op("Crouch", &PlayerController::Crouch);
    t.op("Pause", &PlayerController::Pause);
    t.op("PlayFootStepAudio", &PlayerController::PlayFootStepAudio);
}

REGISTER_COMPONENT(PlayerController)
