#pragma once
// The player's wand spells and the mimic's slowing attack, carried by the player controller (the
// scene names them all on PlayerController; PlayerController derives from this class). Spell 1
// blasts a locked door or a plank barricade out of the way, spell 2 kills the friend and brings
// the second ending 15 s later, the magic eye shows the friend's view for 10.8 s while he and the
// player's look stand still. Every cast aims at the centre of the view, takes the colour of the
// wand variant in use and hides the on-screen controls while it flies.
//
// Relies on the controller's camera rig, walk speed and crouch, the look targeting's magic-ball
// count and message, the controls fader and the friend's agent and controller.
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/ui/Image.h"

#include <vector>

class PlayerController;
class Planka;
class Raycast;
class UIElementsFade;

class PlayerSpells : public engine::Component {
public:
    static constexpr float kRange = 500;             // of the aiming ray, world units
    static constexpr float kFlightTime = 0.3f;       // from the cast to the impact, seconds
    static constexpr float kEndingDelay = 15;        // from the friend's death to the ending, seconds
    static constexpr float kEyeTime = 10.8f;         // seconds
    static constexpr float kBlastForce = 50;         // times the player's forward, one step's force
    static constexpr float kMimicAttackTime = 9;     // seconds
    static constexpr float kMimicWalkSpeed = 1.5f;   // units per second, crouched or not

    engine::Ref<engine::Camera> cameraRaycast;
    int whatIsSpell = 0;                                  // 1 or 2 while a cast flies
    std::vector<engine::Ref<engine::SceneObject>> wandsInHand;  // a cast needs entry 0 or 1 active
    std::vector<engine::Ref<engine::SceneObject>> wands;        // the variants; the first active colours
    std::vector<engine::Color> colors;
    int colorsWand = 0;  // kept while no variant is active
    engine::Ref<engine::Light> light;
    engine::Ref<engine::Image> image;
    std::vector<engine::Ref<engine::MeshRenderer>> images;
    engine::Ref<engine::SceneObject> wandH, wandHL;  // the right- and left-hand wand models
    engine::Ref<engine::SceneObject> eff, effPos1, effPos2;
    engine::Ref<engine::SceneObject> effect;
    engine::TemplateRef magicHitPrefab;
    engine::RaycastHit hit2;
    engine::Ref<engine::SceneObject> dlwk;  // the last door aimed at by spell 1; never cleared
    engine::Ref<Planka> planka;             // the last barricade aimed at by spell 1; never cleared
    engine::Ref<engine::SceneObject> friend_;  // "friend" in scenes; cleared when he dies
    engine::TemplateRef friendRagdoll;
    engine::Ref<UIElementsFade> uIElementsFade;
    engine::Ref<engine::ClipPlayer> fadeEnding2;
    engine::Ref<Raycast> raycast;
    engine::Ref<engine::Animator> animatorfriend;
    engine::Ref<engine::SceneObject> aura, friendCamera;

    void Magic(int whatIsSpell2);
    void Magic3();
    void ending2();
    void MagicEye();
    void MagicOff();
    void mimicAtt();
    void mimicAtt2();

    // True when either hand holds the wand.
    bool wandInHand() const;

    // Scenes see these on PlayerController.
    static void reflectSpells(engine::TypeBuilder<PlayerController>& t);

protected:
    PlayerSpells() = default;

private:
    PlayerController& controller();
    void remember(int spell, const engine::RaycastHit& hit);
    void tint();
    void placeEffect();
    void killFriend();
    void blast();
    void setFriendStill(bool still);
};
