/*
 * Turns what the view is aimed at into a prompt, a set of flags and the references that go with
 * them. onStart loads the balance, the language and the scene links. While time runs, onFrame
 * casts a short ray and hands its hit to recognise, which finds the tag's row in a static table,
 * sets the prompt text and runs the row's step. A second, longer ray may then call clearTargets.
 * Flags therefore gather over several frames until that happens.
 */
#include "interaction/Raycast.h"

#include "inventory/Coins.h"
#include "inventory/DialogTrigger.h"
#include "inventory/Dirt.h"
#include "inventory/InventorySlot.h"
#include "inventory/Item.h"
#include "inventory/LighyButton.h"
#include "inventory/LockedDoor.h"
#include "inventory/MagicPotionScript.h"
#include "inventory/Padlock.h"
#include "inventory/PlitaOn.h"
#include "inventory/Vent.h"
#include "game/PrefsKeys.h"
#include "menus/UIElementsFade.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/visual/DebugDraw.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

using namespace engine;

Raycast* mainCameraRaycast(const World& world) {
    SceneObject* camera = world.findByTag("MainCamera");
    return camera ? camera->get<Raycast>() : nullptr;
}

namespace texts = raycast_texts;

// Without a precision, to_chars writes the fewest characters that read back as the same float,
// whatever the locale. Large round values can turn to exponent form: 100000 gives "1e+05". The
// buffer has room for any float in this form.
std::string counterText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

namespace {

void show(const Ref<SceneObject>& o) {
    if (o) o->setActive(true);
}

// One row of the tag table: the prompt (null for the potions' fixed "???") and the row's steps.
struct TagRow {
    const texts::Texts* prompt;
    void (*act)(Raycast&, SceneObject&);
};

// The exact, case-sensitive tags the game reacts to. "Untagged" has no row: the clearing ray of the
// same frame hides the prompt and empties the flags.
const std::unordered_map<std::string_view, TagRow>& tagTable() {
    // Built once, on first use. The keys are views of string literals, so they stay valid for the
    // whole run.
    static const std::unordered_map<std::string_view, TagRow> table = {
        {"Padlock", {&texts::padlock, [](Raycast& r, SceneObject& o) {
             // A padlock and a door with a key exclude each other: each row drops the other's
             // flag, so the later one seen counts. The other flags add up.
             r.doorLookWithKey = false;
             r.padLock = o.get<Padlock>();
             r.padlock = true;
             show(r.pickUpB);
         }}},
        {"Item", {&texts::item, [](Raycast& r, SceneObject& o) {
             r.item = true;
             r.pickupItem = &o;
             Item* worldItem = o.get<Item>();
             // An object tagged "Item" that has no Item component is still remembered as a target
             // and gets the use button.
             if (!worldItem) {
                 show(r.pickUpB);
                 return;
             }
             // This row only turns the cut button on; hidePrompt turns it off.
             if (worldItem->item && worldItem->item->name == "Apple" && !worldItem->isFalseCutButton) show(r.cutButton);
             // A fruit still hanging cannot be picked up, only cut.
             if (!worldItem->isFruit)
                 show(r.pickUpB);
             else if (r.pickUpB)
                 r.pickUpB->setActive(!worldItem->isNoCut);
         }}},
        {"Dialog", {&texts::dialog, [](Raycast& r, SceneObject& o) {
             r.dialogBox = true;
             show(r.pickUpB);
             r.dialogTrigger = o.get<DialogTrigger>();
         }}},
        {"Plita", {&texts::plita, [](Raycast& r, SceneObject& o) {
             r.plita = true;
             show(r.pickUpB);
             r.plitaOn = o.get<PlitaOn>();
         }}},
        {"Coins", {&texts::coins, [](Raycast& r, SceneObject& o) {
             r.coins = true;
             show(r.pickUpB);
             r.coinsM = o.get<Coins>();
         }}},
        {"MB", {&texts::magicBall, [](Raycast& r, SceneObject& o) {
             r.magicb = true;
             // The "Heal" row stores into healGM too, so with both flags set it holds whichever
             // object was seen last.
             r.healGM = &o;
             show(r.pickUpB);
         }}},
        {"Stre", {nullptr, [](Raycast& r, SceneObject& o) {
             r.stren = true;
             show(r.pickUpB);
             r.magicPotion = o.get<MagicPotionScript>();
         }}},
        {"DoorPlanks", {&texts::planks, [](Raycast& r, SceneObject& o) {
             r.planksD = true;
             show(r.pickUpB);
             r.doorPlanks = &o;
         }}},
        {"Went", {&texts::vent, [](Raycast& r, SceneObject& o) {
             r.went = true;
             show(r.pickUpB);
             r.ventGM = o.get<Vent>();
         }}},
        {"CartReader", {&texts::cartReader, [](Raycast& r, SceneObject&) {
             r.cardReader = true;
             show(r.pickUpB);
         }}},
        {"DoorLookWithKey", {&texts::door, [](Raycast& r, SceneObject& o) {
             r.padlock = false;
             r.doorLookWithKey = true;
             show(r.pickUpB);
             // The search goes up the hierarchy because the tagged object that is hit may be a
             // part below the one with the component. The reference is null if none is found.
             r.doorIsLocker = o.getInParent<LockedDoor>();
         }}},
        {"Door", {&texts::door, [](Raycast& r, SceneObject& o) {
             r.doorBool = true;
             r.doorAnim = o.getInParent<Animator>();
             show(r.pickUpB);
         }}},
        {"TriggerKick", {&texts::push, [](Raycast& r, SceneObject&) {
             r.kick = true;
             show(r.pickUpB);
         }}},
        {"Potion", {nullptr, [](Raycast& r, SceneObject&) {
             // The flag is all that is kept here; the potion object itself is not remembered.
             r.potion = true;
             show(r.pickUpB);
         }}},
        {"Dirt", {&texts::ground, [](Raycast& r, SceneObject& o) {
             r.dirtB = true;
             show(r.pickUpB);
             r.dirt = o.get<Dirt>();
         }}},
        {"Heal", {&texts::magicBall, [](Raycast& r, SceneObject& o) {
             r.heal = true;
             r.healGM = &o;
             show(r.pickUpB);
         }}},
        {"MainDoorEscape", {&texts::door, [](Raycast& r, SceneObject&) {
             r.exitDoormain = true;
             show(r.pickUpB);
         }}},
        {"MainBtn", {&texts::button, [](Raycast& r, SceneObject& o) {
             r.mainBtn = true;
             show(r.pickUpB);
             r.lighyButton = o.getInParent<LighyButton>();
         }}},
    };
    return table;
}

}  // namespace

void Raycast::onStart() {
    // These are static and outlive the level's objects, so without this a new level would begin
    // with the last one's switches on.
    OneR = TwoR = ThreeR = FourR = FiveR = false;
    if (SceneObject* canvas = world().findByName("Canvas_[dont_rename]")) uiElementsFade = canvas->get<UIElementsFade>();
    enemy = world().findByTag("AI");
    // Must be loaded before the first onFrame, which writes Coins to the store and would otherwise
    // save 0 over the player's balance.
    Coins = prefs(world()).getInt(prefs_keys::Coins);
    if (CoinsTxt) CoinsTxt->text = std::to_string(Coins);
    language = prefs(world()).getString(prefs_keys::Language);
}

void Raycast::onFrame() {
    // The member is the authority while a level runs: a balance written only to the store is
    // overwritten on the next frame. Standing before the pause test, this also saves coins changed
    // while time is stopped.
    prefs(world()).setInt(prefs_keys::Coins, Coins);

    // Any scale other than 1 returns to 1, so presses alternate between 1 and 10.
    if (input(world()).keyDown(Key::Q)) world().setTimeScale(world().timeScale() == 1.0f ? 10.0f : 1.0f);

    // Paused or under the death panel: the panel is what the player reads, so nothing shows
    // through it; what is in sight is named again once time runs.
    if (world().timeScale() == 0.0f) {
        // Only the display goes; the flags keep their targets through the pause.
        hidePrompt();
        return;
    }

    if (!camera) return;
    const Ray ray = camera->viewportPointToRay({0.5f, 0.5f}, 1.0f);
    RaycastHit hit;
    const bool struck = physics::raycast(world(), ray.origin, ray.direction, hit, range);
    if (auto* dd = DebugDraw::active(world())) {
        dd->ray(ray.origin, ray.direction, struck ? hit.distance : range, Color{1, 0.2f, 0.2f, 1});
        if (struck) dd->cross(hit.point, 0.08f, Color{1, 1, 1, 1});
    }
    // The first hit must be used before the second cast, which writes into the same variable.
    if (struck)
        if (SceneObject* o = hit.object()) recognise(*o);
    // The second ray reaches far beyond the targeting range: only an untagged surface ends what
    // the view has gathered, so sky, far targets and unknown tags leave the prompt as it was.
    if (physics::raycast(world(), ray.origin, ray.direction, hit, 500.0f))
        if (SceneObject* o = hit.object(); o && o->compareTag("Untagged")) clearTargets();
}

void Raycast::recognise(SceneObject& hit) {
    auto it = tagTable().find(hit.tag());
    // Leaving before the prompt is touched keeps the previous target's name on screen for a tag
    // without a row.
    if (it == tagTable().end()) return;
    if (textItemName) textItemName->setActive(true);
    if (ItemName) {
        if (it->second.prompt) {
            // When the language code chooses nothing, the label keeps its old text, but the row's
            // step below still runs.
            if (auto* chosen = lang::choose(language, *it->second.prompt)) ItemName->text = std::string(*chosen);
        } else {
            ItemName->text = std::string(texts::unknownPotion);
        }
    }
    it->second.act(*this, hit);
}

void Raycast::clearTargets() {
    // The references keep their last objects, so a set reference does not mean its target is in
    // view; the flag has to be tested.
    doorBool = coins = stren = potion = dirtB = plita = doorLookWithKey = cardReader = padlock = magicb = heal = item =
        exitDoormain = went = planksD = dialogBox = mainBtn = kick = false;
    hidePrompt();
}

void Raycast::hidePrompt() {
    for (auto* o : {textItemName.get(), cutButton.get(), pickUpB.get()})
        if (o) o->setActive(false);
}

// The flags are left as they are, so targets gathered before the disabling are still remembered
// afterwards.
void Raycast::onDisable() { hidePrompt(); }

void Raycast::Paneloff() {
    // Each panel is tested by itself, so a scene that sets only one of them still gets its half of
    // the swap.
    if (deadPanelChange) deadPanelChange->setActive(false);
    if (deadPanelNoChnage) deadPanelNoChnage->setActive(true);
}
