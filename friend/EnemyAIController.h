#pragma once
// The friend: patrols points of the area in force, chases the player while his sight (FieldOfView)
// sees them, summons a mimic when a chase begins, can be pushed over, and after losing his wand
// only prays when he sees the player. Its area statics say which part of the level is in force
// (the house or the snowy garden; the player's footsteps read them) and whether the player is
// hidden. One copy each for the whole game; the last writer wins.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/reflect/Registry.h"

#include <cstdint>
#include <vector>

class FieldOfView;

class EnemyAIController : public engine::Component {
public:
    enum class State { Patrol = 0, Chase = 1 };

    static inline bool isHouse = false;
    static inline bool isGarden = false;
    static inline bool isPlayerHide = false;

    engine::Ref<engine::NavAgent> navMeshAgent;
    float movementSpeed = 3.5f;  // agent speed at creation; divides the animation float "Speed" [Limit: != 0]
    float speedMonDefoul = 1;    // patrol speed
    float speedMonPlus = 3;      // chase speed; the difficulty replaces it when the level starts
    std::vector<engine::Ref<engine::SceneObject>> points;        // patrol points in the house
    std::vector<engine::Ref<engine::SceneObject>> pointsGarden;  // patrol points in the garden
    engine::Ref<engine::SceneObject> point;                      // the current patrol target
    engine::Ref<engine::SceneObject> mimicPoint;
    engine::TemplateRef mimicPr;  // tagged "Mimic"
    engine::Ref<engine::SceneObject> playerTransform;
    engine::Ref<engine::SceneObject> player;
    uint32_t obstructionMask = 0;  // blocks sight while patrolling
    uint32_t defoul = 0;           // blocks sight while chasing
    engine::Ref<engine::Animator> _animator;
    State mystate = State::Patrol;
    bool playMusic = false;
    bool falling = false;
    bool rotateToPlayer = false;
    bool isKicked = false;
    bool noWand = false;
    engine::Ref<engine::SceneObject> kickTrigger;
    std::vector<engine::Ref<engine::SceneObject>> wands;
    engine::TemplateRef wandPrefab;
    engine::Ref<engine::SceneObject> wandSP;

    void PATROL();
    void Disc();
    void Run();
    void RunOff();
    void SpawnMimic();
    void Kick();
    void spawnWand();
    void CheckNoWand();

    void onCreate() override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<EnemyAIController>& t);

private:
    FieldOfView* sight() const;
    void land();
};

template <>
struct engine::EnumNames<EnemyAIController::State> {
    static constexpr std::pair<EnemyAIController::State, const char*> names[] = {
        {EnemyAIController::State::Patrol, "Patrol"}, {EnemyAIController::State::Chase, "Chase"}};
};
