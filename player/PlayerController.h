#pragma once
// The player's first-person body: moves the capsule from the on-screen stick once per physics
// step (following the ground under it, kept on it while grounded, falling with gravity off
// ledges), bobs the camera while walking, toggles crouching, pushes loose bodies it walks into,
// and hands the key E to the Use action of the camera's Raycast. Other parts of the game change
// its walk speed, call Crouch, move its camera object or disable it to freeze the player.
// The spells and the mimic's attack it also carries live in PlayerSpells.
#include "player/HeadBob.h"
#include "player/PlayerSpells.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterMover.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/Camera.h"
#include "platform/ui/Joystick.h"

#include <memory>
#include <vector>

class PlayerController : public PlayerSpells {
public:
    // Movement.
    bool m_IsWalking = true;
    float m_WalkSpeed = 4.5f;  // units per second
    float m_RunSpeed = 10;
    float m_RunstepLenghten = 0.7f;
    float m_StickToGroundForce = 10;  // units per second, downwards while grounded
    float m_GravityMultiplier = 2;
    bool m_UseHeadBob = true;
    HeadBob m_HeadBob;
    float m_StepInterval = 5;  // world units per head-bob cycle
    std::vector<std::shared_ptr<const engine::AudioClip>> m_FootstepSounds;
    engine::Ref<engine::Camera> m_Camera;
    engine::Vec3 m_OriginalCameraPosition{0};
    engine::Vec2 m_Input{0};
    engine::Vec3 m_MoveDir{0};  // units per second
    engine::Ref<engine::CharacterMover> m_CharacterController;
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    engine::Ref<engine::AudioSource> m_AudioSource;

    // Crouching and the camera rig.
    bool crouch = false;
    bool isCrouch = false;
    engine::Ref<engine::Animator> cameraPivot;
    engine::Ref<engine::Animator> cameraAnim;
    engine::Ref<engine::SceneObject> camRC;
    engine::Ref<engine::SceneObject> camPointCrouch, camPointUnCrouch;
    bool IsmimicAtt = false;

    // Others.
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<engine::SceneObject> joystickGm;
    engine::Ref<engine::SceneObject> Friend;
    engine::Ref<engine::Animator> FriendAnimator;
    engine::Ref<engine::SceneObject> panelDaysStart, panelDays, panelChance;
    // True while the friend is down; cleared whenever a player starts.
    static inline bool isFriendDead = false;

    void Crouch();
    void Pause();
    void PlayFootStepAudio();

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onControllerHit(const engine::ControllerHit& hit) override;

    static void reflect(engine::TypeBuilder<PlayerController>& t);

    // The stick's direction laid onto the ground under the player, unit length or zero. Only a
    // zero normal leaves the direction as it is.
    static engine::Vec3 alongGround(engine::Vec3 desired, engine::Vec3 groundNormal);

private:
    float getInput();
    void updateCameraPosition(float speed);
};
