#pragma once
// The catch: sits on the friend's object beside his controller and reacts to the player entering
// the friend's trigger volume. Every catch but the last costs a night: the player is frozen and
// emptied of what they hold, the friend plays his spell, and his animation events lead to the next
// night (the player at the wake-up point, some items put back, controls back six seconds later).
// The last catch is the jumpscare, after which nothing catches again.
//
// The next night's steps run from the friend's animation events (FriendMagic) and delayed calls,
// so a scene whose attack animation never calls FriendMagic leaves the player frozen: the
// animation must end with that event.
#include "friend/EnemyAIController.h"
#include "inventory/ItemScriptableObject.h"
#include "menus/UIElementsFade.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/ParticleEffect.h"

#include <cstdint>
#include <memory>

class DeadTrigget : public engine::Component {
public:
    enum class State { Armed, Catching, Ended };

    // Nights left, the current one included: while it is 1 the next catch is the jumpscare.
    int32_t nightsToDarkRitual = 4;
    int32_t ran = 0;  // next nights begun so far
    bool attacked = false;

    engine::Ref<EnemyAIController> enemyAIController;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::AudioSource> MainAudioSource;
    std::shared_ptr<const engine::AudioClip> AudioSourceWalk;
    engine::Ref<engine::AudioSource> ambientHit;
    engine::Ref<engine::AudioSource> bgMusic;
    std::shared_ptr<const engine::AudioClip> bgMus;
    engine::Ref<UIElementsFade> uiElementsFade;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> playerCam;
    engine::Ref<engine::SceneObject> PlayerDeadNight;
    engine::Ref<engine::SceneObject> friendPos;
    engine::Ref<engine::SceneObject> bloodScreen;
    engine::Ref<engine::SceneObject> page;
    engine::Ref<engine::SceneObject> door;
    ItemRef guria;   // items of this kind are put back at the first next night
    ItemRef hammer;  // and of this kind at every later one
    engine::TemplateRef res1;
    engine::TemplateRef res2;
    engine::Ref<engine::ClipPlayer> _FriendMagic;
    engine::Ref<engine::ParticleEffect> aura;
    engine::Ref<engine::SceneObject> mainCharMesh;
    engine::Ref<engine::SceneObject> hipsMesh;
    engine::Ref<engine::SceneObject> jumpscareMesh;

    static constexpr float kWalkSpeedCaught = 2.9f;
    static constexpr float kWalkSpeedAwake = 4.5f;
    static constexpr float kStandingHeight = 1.8f;
    static constexpr float kMagicToNight = 1.5f;    // seconds from FriendMagic to the next night
    static constexpr float kNightToControls = 6.0f; // seconds from waking to the controls' return

    void Attack();
    void Jumpscare();
    // Animation events of the friend.
    void Step();
    void slow();
    void Noslow();
    void cameraOff();
    void magicOn();
    void FriendMagic();
    // Delayed.
    void night1donotdeadLoad();
    void night1donotdead();

    State state() const { return !attacked ? State::Armed : ended_ ? State::Ended : State::Catching; }

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<DeadTrigget>& t);

private:
    void reset(const ItemRef& kind, const engine::TemplateRef& respawn);
    engine::Animator* cameraAnimator() const;
    engine::NavAgent* agent() const;

    bool ended_ = false;
};

template <>
struct engine::EnumNames<DeadTrigget::State> {
    static constexpr std::pair<DeadTrigget::State, const char*> names[] = {
        {DeadTrigget::State::Armed, "Armed"},
        {DeadTrigget::State::Catching, "Catching"},
        {DeadTrigget::State::Ended, "Ended"}};
};
