#pragma once
// The friend of the final night, armed with a shotgun. Activated by the ritual cutscene, he talks
// for 12 seconds, then leads the player to the lab on a 5-unit leash: he walks on while the player
// is nearer than 5 units and stops, facing them, while they are farther. A player who strays into
// a forbidden zone (EndShootFriend) or touches him is hunted: frozen, the view locked on his head,
// he walks to where they stood and shoots within 2 units; his shot animation's event (shootCam)
// drops the camera and 3 seconds later shows the game-over panel. In the lab (TriggerSleepPlayer)
// he turns on the player, walks up to them and lays his gun down; the final potion (the Use
// action) then puts the player to sleep and shows one of two endings by the strength icon.
//
// Scene data it relies on: the camera object carries Raycast, RotateToObject and a kinematic
// physics body with its own collider (it falls when the player is shot or sleeps); the shot
// animation calls shootCam(); the camera rig's state machine has "mimicAtt" and "mimicOff".
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/reflect/Registry.h"

#include <vector>

class UIElementsFade;

class EnemyAIControllerEnd : public engine::Component {
public:
    enum class State { Waiting, Guiding, AtDoor, Hunting, Shot, InLab, Reached, Asleep };

    static constexpr float kTalkSeconds = 12;     // from activation to the walk
    static constexpr float kLeash = 5;            // units between player and friend while guiding
    static constexpr float kShotReach = 2;        // he fires once this near
    static constexpr float kDeadPanelDelay = 3;   // from the camera's fall to the game-over panel
    static constexpr float kLabTalkSeconds = 10;  // from the lab to his walk up to the player
    static constexpr float kGunDownSeconds = 1;   // from the gun laid down to the player's release
    static constexpr float kPotionSleepSeconds = 7;
    static constexpr float kEndingPanelDelay = 3;
    static constexpr float kShotForce = 50;   // on the camera, against his forward
    static constexpr float kSleepForce = 25;
    static constexpr float kAsleepWalkSpeed = 1.5f;

    engine::Ref<engine::NavAgent> navMesh;
    engine::Ref<engine::Animator> animator;  // bool "walk"; triggers "shoot", "walk2", "walk3"
    engine::Ref<engine::SceneObject> labPoint;
    engine::Ref<engine::SceneObject> player;     // with PlayerController and CameraController
    engine::Ref<engine::SceneObject> playerCam;  // creation: the main camera's object
    engine::Ref<engine::SceneObject> playerCamChildren;  // the camera rig's state machine
    engine::Ref<engine::SceneObject> headFriend;
    engine::Ref<UIElementsFade> uiElementsFade;  // creation: the one on "Canvas_[dont_rename]"
    engine::Ref<engine::SceneObject> dialog, dialog2, dialog3;
    engine::Ref<engine::ClipPlayer> animationDoorBase;  // plays "DoorBasementOpen"
    std::vector<engine::Ref<engine::SceneObject>> magicBalls;
    engine::Ref<engine::SceneObject> magicBtn;
    engine::Ref<engine::SceneObject> blood;
    engine::Ref<engine::SceneObject> deadPanel;
    engine::Ref<engine::SceneObject> shotgunHand;
    engine::TemplateRef shotgunPrefab;
    engine::Ref<engine::SceneObject> spawnPoint;
    engine::Ref<engine::SceneObject> barrierPotion;
    engine::Ref<engine::SceneObject> potion;
    engine::Ref<engine::SceneObject> iconStr;  // its own active flag chooses the ending
    engine::Ref<engine::SceneObject> toBeConPanel;
    engine::Ref<engine::SceneObject> gameOverPanel;

    bool isPlayerBet = false;         // guiding
    bool isPlayerLose = false;        // walking up to the player to shoot
    bool isPlayerDead = false;
    bool isPlayerEnd = false;         // in the lab: contact leads to the ending
    bool isPlayerNotTrigger = false;  // contact ignored from now on

    void startEnd();
    void goTolab();
    void goBackTolab();
    void shoot();
    void realshoot();
    void shootCam();
    void openDoor();
    void sleepPlayer();
    void sleepPlayer2();
    void Jumpscare();
    void Jumpscare2();
    void PotionEnd();
    // Delayed.
    void onfadeIna();
    void cameraSleep();
    void check();

    State state() const;

    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<EnemyAIControllerEnd>& t);

private:
    void faceThePlayer();
    void freezeOnFriend();
    void dropCamera(float force);
    void walk(bool on);

    bool led_ = false;      // guiding has begun once
    bool reached_ = false;  // he has laid his gun down in the lab
    bool asleep_ = false;   // the final potion is drunk
};

template <>
struct engine::EnumNames<EnemyAIControllerEnd::State> {
    static constexpr std::pair<EnemyAIControllerEnd::State, const char*> names[] = {
        {EnemyAIControllerEnd::State::Waiting, "waiting"}, {EnemyAIControllerEnd::State::Guiding, "guiding"},
        {EnemyAIControllerEnd::State::AtDoor, "atDoor"},   {EnemyAIControllerEnd::State::Hunting, "hunting"},
        {EnemyAIControllerEnd::State::Shot, "shot"},       {EnemyAIControllerEnd::State::InLab, "inLab"},
        {EnemyAIControllerEnd::State::Reached, "reached"}, {EnemyAIControllerEnd::State::Asleep, "asleep"}};
};
