// The Use action and the messages of Raycast.
#include "friend/EnemyAIController.h"
#include "friend/EnemyAIControllerEnd.h"
#include "interaction/Raycast.h"
#include "inventory/CartReader.h"
#include "inventory/Coins.h"
#include "inventory/DialogTrigger.h"
#include "inventory/Dirt.h"
#include "inventory/InventoryManager.h"
#include "inventory/InventorySlot.h"
#include "inventory/Item.h"
#include "inventory/LighyButton.h"
#include "inventory/LockedDoor.h"
#include "inventory/MagicPotionScript.h"
#include "inventory/Padlock.h"
#include "inventory/Planka.h"
#include "inventory/PlitaOn.h"
#include "inventory/Vent.h"
#include "menus/UIElementsFade.h"
#include "platform/anim/ClipPlayer.h"

using namespace engine;
namespace texts = raycast_texts;

namespace {

// Scene references may be left unassigned or may have lost their object, so this and play skip an
// empty one and callers need no test of their own.
void setActive(const Ref<SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

void play(const Ref<AudioSource>& source) {
    if (source) source->play();
}

}  // namespace

// One active model in either hand is enough. If both references are empty the answer is false, so
// an unassigned tool counts as not held.
bool Raycast::inHand(const Ref<SceneObject>& right, const Ref<SceneObject>& left) const {
    return (right && right->activeSelf()) || (left && left->activeSelf());
}

void Raycast::showMessage(const texts::Texts& message) {
    const std::string_view* chosen = lang::choose(language, message);
    // A language code without an entry ends the call before the fade starts, so the line already
    // on screen stays as it was.
    if (!chosen) return;
    if (textInScreenAnim) textInScreenAnim->setTrigger("fade");
    // The text is copied into a string of its own, so the views in the message need to last only
    // for this call. Use relies on that when it passes a temporary set built from a DialogTrigger.
    // A later message in the same call of Use replaces an earlier one.
    if (txt) txt->text = std::string(*chosen);
}

// Each branch runs when its flag is set, independently and in this order, so that two targets
// gathered by one sweep of the view are both acted on. No branch clears a flag.
void Raycast::Use() {
    if (potion) {
        setActive(textItemName, false);
        setActive(pickUpB, false);
        if (endFriend) endFriend->PotionEnd();
        setActive(smokeEndPotion, true);
    }
    if (stren && magicPotion) magicPotion->onEnteract();
    if (kick) {
        if (enemy)
            if (auto* friendAI = enemy->get<EnemyAIController>()) friendAI->Kick();
        setActive(textItemName, false);
        // Targets are told apart by their tags, so the new tag stops the button from being
        // recognised as the one that was just used.
        if (korpusBtn) korpusBtn->setTag("Untagged");
    }
    // The shovel is tested here and not in the dirt: any other caller of onEnteract has to make
    // that test itself.
    if (dirtB) {
        if (inHand(schovelHand, schovelHandL)) {
            if (dirt) dirt->onEnteract();
        } else {
            showMessage(texts::needShovel);
        }
    }
    if (plita && plitaOn) plitaOn->onEnteract();
    if (coins) {
        // The coin adds its value to the count inside onEnteract, so the text must be written
        // afterwards. With Coins at 3 and a coin worth 1 whose raycast is this one, the text
        // becomes 4; written first, it would still say 3.
        if (coinsM) coinsM->onEnteract();
        if (coinsPlus) coinsPlus->setTrigger("plus");
        if (CoinsTxt) CoinsTxt->text = std::to_string(Coins);
    }
    if (exitDoormain) {
        // Before any padlock was looked at there is none to be open: the door counts as locked.
        if (padLock && padLock->isActv) {
            // Use does not open the door in this branch. It gives it the tag Door, by which a
            // later look can treat it as an ordinary door.
            if (mainDoor) mainDoor->setTag("Door");
        } else {
            showMessage(texts::doorLocked);
        }
    }
    // The names differ by one capital: padlock is the flag for having a lock in sight, padLock the
    // lock itself. The key models are read from the lock, so each lock decides which key fits.
    // This branch runs after the main door's, so a lock opened now comes too late for the door
    // test of the same call.
    if (padlock && padLock) {
        if (inHand(padLock->key, padLock->keyL))
            padLock->openLock();
        else
            showMessage(texts::needKey);
    }
    if (cardReader) {
        if (inHand(cart, cartL)) {
            if (cartReader) cartReader->ActivateCartReader();
            play(audioSourceSwitch);
        } else {
            play(audioSourceCartFail);
            showMessage(texts::needCard);
        }
    }
    if (went && ventGM) ventGM->OpenVent();
    // A dialog line replaces a message that a branch above has set in this call, for example the
    // one about a locked door.
    if (dialogBox && dialogTrigger) {
        const DialogTrigger& d = *dialogTrigger;
        showMessage({d.english, d.russian, d.polish, d.indonesian, d.ukran, d.spanish});
    }
    if (mainBtn) {
        play(audioSourceSwitch);
        if (lighyButton) lighyButton->BtnOn();
        // Raised before the text is made, so the display includes the press that is being handled.
        buttonsCounter += 1;
        if (textBS) textBS->text = counterText(buttonsCounter);
    }
    if (doorBool && doorAnim) doorAnim->setTrigger("open");
    if (planksD) {
        if (inHand(hammerGM, hammerGML)) {
            // The plank in sight need not carry the Planka itself: the search goes up through its
            // parents.
            if (doorPlanks)
                if (auto* planka = doorPlanks->getInParent<Planka>()) planka->Spawn();
        } else {
            showMessage(texts::needHammer);
        }
    }
    // Tested before the magic ball branch below, so a ball taken in this same call does not count
    // yet. With 4 balls and both flags set, the message for more balls is shown, the count then
    // becomes 5, and the next use starts the ending.
    if (heal) {
        if (mgsCaunter >= 5)
            beginEnding();
        else
            showMessage(texts::needMoreMagicBalls);
    }
    if (item) pickUp();
    if (magicb) {
        mgsCaunter += 1;
        if (txtMBS) txtMBS->text = counterText(mgsCaunter);
        world().remove(healGM.get());
        play(audioSourcePickUp2);
    }
    if (doorLookWithKey && doorIsLocker) doorIsLocker->CheckOpenDoor();
}

void Raycast::pickUp() {
    // Goes on if at least one slot is assigned and empty. A missing slot counts as full, and with
    // no room the call ends silently and leaves the item in the world.
    if ((!slot1V || !slot1V->isEmpty) && (!slot2V || !slot2V->isEmpty)) return;
    // An item taken by an earlier use is gone, or goes at the end of this frame: a second use of
    // the same frame must not put it into the other hand too.
    SceneObject* target = pickupItem.get();
    if (!target || target->isRemovalPending()) return;
    Item* worldItem = target->get<Item>();
    // The item data names the hand holders, so a world item without it cannot be taken.
    if (!worldItem || !worldItem->item) return;
    // A hanging fruit offers no use button, but the key E reaches here too: it comes down only
    // by the knife.
    if (worldItem->isFruit && worldItem->isNoCut) return;

    // An object already active in the hands sends the new item to the left-hand holder, otherwise
    // it goes to the right one. This is a reference into the item's data, so it is used before the
    // world item is removed.
    const std::string& holderName =
        anyActive(ItemInHandPrevius, 12) ? worldItem->item->nameInHandL : worldItem->item->nameInHand;
    // The holder is found by its name in the scene, and its first child is the model that gets
    // shown. Renaming a holder or putting another child first breaks the match with the item data.
    if (SceneObject* holder = world().findByName(holderName))
        if (SceneObject* model = holder->child(0)) model->setActive(true);
    world().remove(target);
    play(audioSourcePickUp);
    if (auto* inventory = object().getInParent<InventoryManager>()) inventory->PickUpItem();
}

// Reached from Use with at least 5 magic balls. The objects that are not assigned as references
// are looked up by their exact scene names, so renaming one in the scene makes its step find
// nothing.
void Raycast::beginEnding() {
    if (uiElementsFade) uiElementsFade->FadeHide();
    setActive(endingCutScane, true);
    world().remove(enemy.get());
    SceneObject* doorKor = world().findByName("DoorKor_DONTREN");
    world().remove(world().findByName("TriggerButtonDontRen"));
    world().remove(doorKor);
    if (SceneObject* panel = world().findByName("PanelItemName"))
        if (auto* anim = panel->get<Animator>()) anim->setBool("in", false);
}

// The knife is tested before the target, so without it the hint appears even when no item is in
// sight. The fruit does its own change of state, which pickUp then reads through isNoCut.
void Raycast::CutFruit() {
    if (!inHand(knifeHand, knifeHandL)) {
        showMessage(texts::needKnife);
        return;
    }
    if (pickupItem)
        if (Item* worldItem = pickupItem->get<Item>()) worldItem->CutFruit();
}

// Unlike a locked main door in Use, which gives just the text, this also lets the door in sight
// play its locked animation.
void Raycast::TextDoorLock() {
    showMessage(texts::doorLocked);
    if (doorIsLocker) doorIsLocker->PlayLockedAnim();
}

void Raycast::TextGotowka() { showMessage(texts::readyInAMinute); }
void Raycast::TextNoFruits() { showMessage(texts::notEnoughIngredients); }
void Raycast::Ineedatleast1() { showMessage(texts::needOneMagicBall); }

void Raycast::ChangeLight() {
    // One unset switch is enough to end the call, without a message. The flags are left set, and
    // the order in which they were set does not matter.
    if (!(OneR && TwoR && ThreeR && FourR && FiveR)) return;
    if (doorBasement)
        if (auto* clips = doorBasement->get<ClipPlayer>()) clips->play("DoorBasementOpen");
    world().remove(basementTriggerDial.get());
    showMessage(texts::basementOpen);
}

// The time scale belongs to the whole world, so zero halts everything that runs on scaled time and
// not just the player.
void Raycast::Dead() {
    setActive(deadPanel, true);
    world().setTimeScale(0);
}

// The strings are the names by which scenes reach these members, odd spellings included. Changing
// one breaks the scenes that use it, even if the C++ member keeps its name.
void Raycast::reflect(TypeBuilder<Raycast>& t) {
    t.field("camera", &Raycast::camera);
    t.field("range", &Raycast::range);
    t.field("language", &Raycast::language);
    t.field("textItemName", &Raycast::textItemName);
    t.field("ItemName", &Raycast::ItemName);
    t.field("pickUpB", &Raycast::pickUpB);
    t.field("cutButton", &Raycast::cutButton);
    t.field("uiElementsFade", &Raycast::uiElementsFade);
    t.field("enemy", &Raycast::enemy);
    t.field("Coins", &Raycast::Coins);
    t.field("CoinsTxt", &Raycast::CoinsTxt);
    t.field("mgsCaunter", &Raycast::mgsCaunter);
    t.field("txtMBS", &Raycast::txtMBS);
    t.field("buttonsCounter", &Raycast::buttonsCounter);
    t.field("textBS", &Raycast::textBS);
    // The five switch flags are static, so they have no member pointer for field and need a getter
    // and a setter. All instances share them: setting one through any Raycast sets it for all.
    t.property<bool>("OneR", [](const Raycast&) { return OneR; }, [](Raycast&, bool v) { OneR = v; });
    t.property<bool>("TwoR", [](const Raycast&) { return TwoR; }, [](Raycast&, bool v) { TwoR = v; });
    t.property<bool>("ThreeR", [](const Raycast&) { return ThreeR; }, [](Raycast&, bool v) { ThreeR = v; });
    t.property<bool>("FourR", [](const Raycast&) { return FourR; }, [](Raycast&, bool v) { FourR = v; });
    t.property<bool>("FiveR", [](const Raycast&) { return FiveR; }, [](Raycast&, bool v) { FiveR = v; });
    t.field("doorBool", &Raycast::doorBool);
    t.field("coins", &Raycast::coins);
    t.field("stren", &Raycast::stren);
    t.field("potion", &Raycast::potion);
    t.field("dirtB", &Raycast::dirtB);
    t.field("plita", &Raycast::plita);
    t.field("doorLookWithKey", &Raycast::doorLookWithKey);
    t.field("cardReader", &Raycast::cardReader);
    t.field("padlock", &Raycast::padlock);
    t.field("magicb", &Raycast::magicb);
    t.field("heal", &Raycast::heal);
    t.field("item", &Raycast::item);
    t.field("exitDoormain", &Raycast::exitDoormain);
    t.field("went", &Raycast::went);
    t.field("planksD", &Raycast::planksD);
    t.field("dialogBox", &Raycast::dialogBox);
    t.field("mainBtn", &Raycast::mainBtn);
    t.field("kick", &Raycast::kick);
    t.field("padLock", &Raycast::padLock);
    t.field("pickupItem", &Raycast::pickupItem);
    t.field("dialogTrigger", &Raycast::dialogTrigger);
    t.field("plitaOn", &Raycast::plitaOn);
    t.field("coinsM", &Raycast::coinsM);
    t.field("healGM", &Raycast::healGM);
    t.field("magicPotion", &Raycast::magicPotion);
    t.field("doorPlanks", &Raycast::doorPlanks);
    t.field("ventGM", &Raycast::ventGM);
    t.field("doorIsLocker", &Raycast::doorIsLocker);
    t.field("doorAnim", &Raycast::doorAnim);
    t.field("dirt", &Raycast::dirt);
    t.field("lighyButton", &Raycast::lighyButton);
    t.field("deadPanelChange", &Raycast::deadPanelChange);
    t.field("deadPanelNoChnage", &Raycast::deadPanelNoChnage);
    t.field("txt", &Raycast::txt);
    t.field("textInScreenAnim", &Raycast::textInScreenAnim);
    t.field("coinsPlus", &Raycast::coinsPlus);
    t.field("schovelHand", &Raycast::schovelHand);
    t.field("schovelHandL", &Raycast::schovelHandL);
    t.field("hammerGM", &Raycast::hammerGM);
    t.field("hammerGML", &Raycast::hammerGML);
    t.field("knifeHand", &Raycast::knifeHand);
    t.field("knifeHandL", &Raycast::knifeHandL);
    t.field("cart", &Raycast::cart);
    t.field("cartL", &Raycast::cartL);
    t.field("slot1V", &Raycast::slot1V);
    t.field("slot2V", &Raycast::slot2V);
    t.field("ItemInHandPrevius", &Raycast::ItemInHandPrevius);
    t.field("cartReader", &Raycast::cartReader);
    t.field("mainDoor", &Raycast::mainDoor);
    t.field("endFriend", &Raycast::endFriend);
    t.field("smokeEndPotion", &Raycast::smokeEndPotion);
    t.field("korpusBtn", &Raycast::korpusBtn);
    t.field("endingCutScane", &Raycast::endingCutScane);
    t.field("doorBasement", &Raycast::doorBasement);
    t.field("basementTriggerDial", &Raycast::basementTriggerDial);
    t.field("deadPanel", &Raycast::deadPanel);
    t.field("audioSourceSwitch", &Raycast::audioSourceSwitch);
    t.field("audioSourceCartFail", &Raycast::audioSourceCartFail);
    t.field("audioSourcePickUp", &Raycast::audioSourcePickUp);
    t.field("audioSourcePickUp2", &Raycast::audioSourcePickUp2);
    // Operations are bound by name as well. Use, CutFruit and the message calls take no arguments,
    // so what they act on must already be in the fields.
    t.op("Use", &Raycast::Use);
    t.op("CutFruit", &Raycast::CutFruit);
    t.op("TextDoorLock", &Raycast::TextDoorLock);
    t.op("TextGotowka", &Raycast::TextGotowka);
    t.op("TextNoFruits", &Raycast::TextNoFruits);
    t.op("Ineedatleast1", &Raycast::Ineedatleast1);
    t.op("ChangeLight", &Raycast::ChangeLight);
    t.op("Dead", &Raycast::Dead);
    t.op("Paneloff", &Raycast::Paneloff);
}

REGISTER_COMPONENT(Raycast)
