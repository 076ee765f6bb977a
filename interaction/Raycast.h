#pragma once
// What the player looks at and what the Use action does with it. On the player's camera: every
// frame a ray from the centre of the view recognises the nearest tagged object, names it in the
// prompt and remembers, per kind of target, that one was in sight and which. Use() then acts on
// every kind remembered, in a fixed order. The flags are emptied only when the view meets an
// untagged surface, so one use can act on two targets seen one after the other.
//
// It also keeps the game's counters (coins, magic balls, pressed wall buttons), the five basement
// switches, the message line and the key Q that speeds time up.
#include "interaction/RaycastTexts.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/Camera.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

class Padlock;
class LockedDoor;
class CartReader;
class Vent;
class LighyButton;
class Dirt;
class MagicPotionScript;
class PlitaOn;
class Coins;
class DialogTrigger;
class InventorySlot;
class UIElementsFade;
class EnemyAIControllerEnd;

class Raycast : public engine::Component {
public:
    // Targeting.
    engine::Ref<engine::Camera> camera;
    float range = 3;  // world units
    std::string language;
    engine::Ref<engine::SceneObject> textItemName;  // the prompt panel
    engine::Ref<engine::Label> ItemName;            // the prompt's text
    engine::Ref<engine::SceneObject> pickUpB;       // the use button
    engine::Ref<engine::SceneObject> cutButton;
    engine::Ref<UIElementsFade> uiElementsFade;  // start: the one on "Canvas_[dont_rename]"
    engine::Ref<engine::SceneObject> enemy;  // the friend

    // Counters.
    int32_t Coins = 0;
    engine::Ref<engine::Label> CoinsTxt;
    float mgsCaunter = 0;  // magic balls collected
    engine::Ref<engine::Label> txtMBS;
    float buttonsCounter = 0;  // wall-button presses
    engine::Ref<engine::Label> textBS;

    // The five basement switches, one copy for the whole game; cleared when a level starts.
    static inline bool OneR = false, TwoR = false, ThreeR = false, FourR = false, FiveR = false;

    // Target flags: a target of the kind was in sight since the view last met an untagged surface.
    bool doorBool = false, coins = false, stren = false, potion = false, dirtB = false, plita = false,
         doorLookWithKey = false, cardReader = false, padlock = false, magicb = false, heal = false, item = false,
         exitDoormain = false, went = false, planksD = false, dialogBox = false, mainBtn = false, kick = false;

    // The last target of each kind; never cleared.
    engine::Ref<Padlock> padLock;
    engine::Ref<engine::SceneObject> pickupItem;
    engine::Ref<DialogTrigger> dialogTrigger;
    engine::Ref<PlitaOn> plitaOn;
    engine::Ref<::Coins> coinsM;
    engine::Ref<engine::SceneObject> healGM;
    engine::Ref<MagicPotionScript> magicPotion;
    engine::Ref<engine::SceneObject> doorPlanks;
    engine::Ref<Vent> ventGM;
    engine::Ref<LockedDoor> doorIsLocker;
    engine::Ref<engine::Animator> doorAnim;
    engine::Ref<Dirt> dirt;
    engine::Ref<LighyButton> lighyButton;

    // The two death panels that Paneloff swaps.
    engine::Ref<engine::SceneObject> deadPanelChange, deadPanelNoChnage;

    // The Use action's scene references.
    engine::Ref<engine::Label> txt;                  // the message line
    engine::Ref<engine::Animator> textInScreenAnim;  // "fade" shows the line and fades it
    engine::Ref<engine::Animator> coinsPlus;         // "plus": the coin-gain effect
    engine::Ref<engine::SceneObject> schovelHand, schovelHandL, hammerGM, hammerGML, knifeHand, knifeHandL, cart, cartL;
    engine::Ref<InventorySlot> slot1V, slot2V;
    std::vector<engine::Ref<engine::SceneObject>> ItemInHandPrevius;  // the right-hand models, at least twelve
    engine::Ref<CartReader> cartReader;
    engine::Ref<engine::SceneObject> mainDoor;
    engine::Ref<EnemyAIControllerEnd> endFriend;  // the final confrontation's friend
    engine::Ref<engine::SceneObject> smokeEndPotion, korpusBtn, endingCutScane;
    engine::Ref<engine::SceneObject> doorBasement;  // with a ClipPlayer holding "DoorBasementOpen"
    engine::Ref<engine::SceneObject> basementTriggerDial, deadPanel;
    engine::Ref<engine::AudioSource> audioSourceSwitch, audioSourceCartFail, audioSourcePickUp, audioSourcePickUp2;

    void onStart() override;
    void onFrame() override;
    // A view taken away (the catch holds the player, the jumpscare replaces him) prompts nothing.
    void onDisable() override;

    // Acts on the object that the targeting ray hit, by its tag; other tags change nothing.
    void recognise(engine::SceneObject& hit);
    // The view met an untagged surface: every flag false, prompt and buttons hidden.
    void clearTargets();

    void Use();
    void CutFruit();
    void TextDoorLock();
    void TextGotowka();
    void TextNoFruits();
    void Ineedatleast1();
    void ChangeLight();
    void Dead();
    void Paneloff();

    // Fires "fade" and sets the message line to the text of the language; a code outside the six
    // shows nothing.
    void showMessage(const raycast_texts::Texts& texts);

    static void reflect(engine::TypeBuilder<Raycast>& t);

private:
    bool inHand(const engine::Ref<engine::SceneObject>& right, const engine::Ref<engine::SceneObject>& left) const;
    void setPrompt(const raycast_texts::Texts& texts);
    void useButton();
    void hidePrompt();
    void pickUp();
    void beginEnding();
};

// The Raycast on the object tagged "MainCamera", or null: the props that count coins, balls and
// switches find the player's targeting through it.
Raycast* mainCameraRaycast(const engine::World& world);

// A float counter as the game shows it: its shortest decimal form ("1", "2", "2.5").
std::string counterText(float value);
