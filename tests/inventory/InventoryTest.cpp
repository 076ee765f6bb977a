/*
 * Follows items from the world into the two slots and hands and back out again. Most tests pick up
 * through the real path, where the view sets the targeting flag, Use fills the first free slot and
 * the matching hand model is shown; others call AddItem directly, which needs no view. Drop then
 * empties the slot, hides the model and builds a new world item from the kind's template at the
 * spawn point. Slot 0 belongs to the right hand and slot 1 to the left throughout.
 */
#include "inventory/InventoryManager.h"
#include "inventory/QuickslotInventory.h"
#include "platform/ui/Image.h"
#include "tests/interaction/InteractionFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using fixture::House;

namespace {

constexpr Vec3 kNear{0, 1.6f, 2};

// Looks at an item lying ahead and uses it, then looks away at a bare wall behind.
void pickUp(House& h, const std::string& kind) {
    // Each pick-up uses the same spot, and the view is still on it when the helper returns. The
    // closing frame must therefore have removed this item before another is placed there.
    h.item(kind, kNear);
    h.lookAt(kNear);
    h.raycast->Use();
    h.frame();  // the taken item goes at the end of the frame
}

// Finds items lying in the world, whether placed or dropped, by comparing definition pointers and
// not names. Anything tagged "Item" must carry an Item component, and the kind must be one the
// house created, since the map lookup would otherwise insert a null definition.
std::vector<SceneObject*> copiesOf(House& h, const std::string& kind) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : h.world.findAllByTag("Item"))
        if (o->get<Item>()->item == h.kinds[kind]) out.push_back(o);
    return out;
}

}  // namespace

TEST(Inventory, TheFirstPickUpGoesToTheRightHandAndSlot0TheSecondToTheLeftAndSlot1) {
    House h;
    pickUp(h, "A");
    EXPECT_EQ(h.slot[0]->item, h.kinds["A"]);
    EXPECT_TRUE(h.hands["A"].right->activeSelf());
    EXPECT_FALSE(h.hands["A"].left->activeSelf());
    EXPECT_TRUE(copiesOf(h, "A").empty()) << "the world item is taken";

    pickUp(h, "B");
    EXPECT_EQ(h.slot[1]->item, h.kinds["B"]);
    EXPECT_TRUE(h.hands["B"].left->activeSelf());
    EXPECT_FALSE(h.hands["B"].right->activeSelf());
    EXPECT_EQ(h.slot[0]->item, h.kinds["A"]);
}

// A drop does not bring back the object that was picked up; it builds a new one, so the slot's
// amount is lost and the copy starts with the template's.
TEST(Inventory, DroppingSlot0ThrowsAFreshCopyOfItsTemplateAheadAndFreesTheRightHand) {
    House h;
    // The body faces +X while pickUp turns the camera towards +Z. The drop point hangs on the
    // camera but the throw follows the player, so the two directions can be told apart below.
    h.player->transform().setEulerAngles({0, 90, 0});  // facing +X
    pickUp(h, "A");
    pickUp(h, "B");
    // An unusual amount, so that both the reset to 0 and the copy's own amount of 1 are visible.
    h.slot[0]->amount = 7;

    h.inventory->Drop(0);
    EXPECT_TRUE(h.slot[0]->isEmpty);
    EXPECT_EQ(h.slot[0]->item, nullptr);
    EXPECT_EQ(h.slot[0]->amount, 0);
    EXPECT_FALSE(h.hands["A"].right->activeSelf());
    EXPECT_TRUE(h.hands["B"].left->activeSelf()) << "the left hand keeps B";
    EXPECT_EQ(h.inventory->oldSlot.get(), h.slot[0]);
    EXPECT_EQ(h.inventory->SpawnItem, h.kinds["A"]->itemPrefab());

    auto copies = copiesOf(h, "A");
    ASSERT_EQ(copies.size(), 1u);
    SceneObject* copy = copies[0];
    Vec3 start = copy->transform().position();
    EXPECT_NEAR(glm::distance(start, h.spawnPoint->transform().position()), 0, 1e-4);
    EXPECT_EQ(copy->get<Item>()->amount, 1) << "the copy's amount comes from the template";
    // At 4 units per second, 0.1 s gives the expected 0.4 along X, with almost nothing along Z.
    h.world.runGameSeconds(0.1);
    Vec3 moved = copy->transform().position() - start;
    // 200 for one step of 0.02 s on a body of 1 kg: 4 units per second.
    EXPECT_NEAR(moved.x, 0.4f, 0.05f) << "thrown along the player's facing";
    EXPECT_NEAR(moved.z, 0, 0.05f);

    pickUp(h, "C");
    EXPECT_EQ(h.slot[0]->item, h.kinds["C"]);
    EXPECT_TRUE(h.hands["C"].right->activeSelf());
}

// The hand follows the slot, not the order of picking up: with slot 0 still taken by A, the third
// item goes to slot 1 and so to the left hand.
TEST(Inventory, DroppingSlot1ThenPickingUpRefillsTheLeftHand) {
    House h;
    pickUp(h, "A");
    pickUp(h, "B");
    h.inventory->Drop(1);
    EXPECT_FALSE(h.hands["B"].left->activeSelf());
    EXPECT_TRUE(h.hands["A"].right->activeSelf());
    pickUp(h, "C");
    EXPECT_EQ(h.slot[1]->item, h.kinds["C"]);
    EXPECT_TRUE(h.hands["C"].left->activeSelf());
}

TEST(Inventory, WithBothSlotsFullAPickUpDoesNothingAndSaysNothing) {
    House h;
    pickUp(h, "A");
    pickUp(h, "B");
    Item* c = h.item("C", kNear);
    h.lookAt(kNear);
    h.raycast->Use();
    h.frame();
    EXPECT_FALSE(h.hands["C"].right->activeSelf());
    EXPECT_FALSE(h.hands["C"].left->activeSelf());
    EXPECT_EQ(copiesOf(h, "C").size(), 1u);
    // The same object, not merely one of the same kind: the refused item was never taken and
    // rebuilt.
    EXPECT_EQ(&c->object(), copiesOf(h, "C")[0]);
    EXPECT_EQ(h.message->text, "");
}

// Removal waits for the end of the frame, so at the second Use the item still exists and its flag
// is still set. Without a check for an item already taken, it would fill slot 1 as well.
TEST(Inventory, TwoUsesInOneFrameTakeTheItemOnce) {
    House h;
    h.item("A", kNear);
    h.lookAt(kNear);
    h.raycast->Use();
    h.raycast->Use();  // the button and the key E in the same frame
    h.frame();
    EXPECT_EQ(h.slot[0]->item, h.kinds["A"]);
    EXPECT_TRUE(h.slot[1]->isEmpty);
    EXPECT_FALSE(h.hands["A"].left->activeSelf());

    h.raycast->Use();  // the flag is still set but the item is gone
    EXPECT_TRUE(h.slot[1]->isEmpty);
}

// Both drops happen with no frame between them, and each must clear its own hand and leave its own
// copy. Dropping from an empty slot must not create another.
TEST(Inventory, BeingCaughtWithBothHandsFullLeavesTwoItemsAtTheDropPoint) {
    House h;
    pickUp(h, "A");
    pickUp(h, "B");
    h.inventory->Drop(0);
    h.inventory->Drop(1);
    EXPECT_TRUE(h.slot[0]->isEmpty);
    EXPECT_TRUE(h.slot[1]->isEmpty);
    for (auto& [kind, m] : h.hands) {
        EXPECT_FALSE(m.right->activeSelf()) << kind;
        EXPECT_FALSE(m.left->activeSelf()) << kind;
    }
    EXPECT_EQ(copiesOf(h, "A").size(), 1u);
    EXPECT_EQ(copiesOf(h, "B").size(), 1u);
    h.inventory->Drop(0);  // an empty slot
    EXPECT_EQ(copiesOf(h, "A").size(), 1u);
}

TEST(Inventory, ACopyPlacedByHandIsNotThrownAndMakesNoImpactSound) {
    House h;
    auto kind = h.kinds["A"];
    // The template is replaced before the drop, because Drop builds from whatever template the
    // definition holds at that moment. The flag true marks its copies as placed by hand.
    kind->setItemPrefab(std::make_shared<fixture::ItemTemplate>(kind, true));
    h.box("Floor", "Untagged", {0, -0.5f, 0})->transform().setLocalScale({20, 1, 20});
    h.inventory->AddItem(kind, 1);
    h.inventory->Drop(0);
    SceneObject* copy = copiesOf(h, "A").at(0);
    // Without gravity, movement could come only from a throw, which at 4 units per second would
    // carry the copy 0.8 in the 0.2 s below.
    copy->get<PhysicsBody>()->useGravity = false;
    Vec3 start = copy->transform().position();
    h.world.runGameSeconds(0.2);
    EXPECT_NEAR(glm::distance(copy->transform().position(), start), 0, 1e-3);
    EXPECT_FALSE(copy->get<AudioSource>()->isPlaying());
}

TEST(Inventory, AThrownItemSoundsWhenItLands) {
    House h;
    // Centred at -0.5 and one metre thick, the floor has its top at height 0. The copy starts at
    // 0.6 and rests with its centre at 0.15, so it falls 0.45.
    h.box("Floor", "Untagged", {0, -0.5f, 0})->transform().setLocalScale({20, 1, 20});
    h.inventory->AddItem(h.kinds["A"], 1);
    h.inventory->Drop(0);
    SceneObject* copy = copiesOf(h, "A").at(0);
    EXPECT_FALSE(copy->get<AudioSource>()->isPlaying()) << "stopped when created";
    h.world.runGameSeconds(0.6);  // lands after about 0.3 s; the sound lasts a second
    EXPECT_TRUE(copy->get<AudioSource>()->isPlaying());
}

// The slot finds the hand holder by the name stored in the definition. ItemInHand is that holder
// ("HandA"), not the model below it, and a name that matches no holder clears the reference and
// hides the drop button.
TEST(Inventory, ChangeItemInHandShowsTheSlotsItemAndItsDropButton) {
    House h;
    SceneObject* dropButton = h.world.createObject("Drop");
    dropButton->setActive(false);
    h.slot[0]->dropBtn = dropButton;
    h.slot[0]->ChangeItemInHand();
    EXPECT_FALSE(dropButton->activeSelf()) << "an empty slot does nothing";

    h.inventory->AddItem(h.kinds["A"], 1);
    h.slot[0]->ChangeItemInHand();
    EXPECT_TRUE(dropButton->activeSelf());
    EXPECT_TRUE(h.hands["A"].right->activeSelf());
    EXPECT_EQ(h.slot[0]->ItemInHand->name(), "HandA");

    // The slot shares this definition object, so the new name takes effect at the next call
    // without adding the item again.
    h.kinds["A"]->nameInHand = "NoSuchHolder";
    h.hands["A"].right->setActive(false);
    h.slot[0]->ChangeItemInHand();
    EXPECT_FALSE(dropButton->activeSelf());
    EXPECT_FALSE(h.slot[0]->ItemInHand);
}

// Tapping must respect the hand the item is already in: slot 1 resolves to the left holder
// "HandBL", not "HandB". A second copy in the other hand would otherwise remain after the drop.
TEST(Inventory, TappingASlotWhoseItemIsInHandAddsNoSecondCopyAndItsDropEmptiesTheHands) {
    House h;
    SceneObject* dropButtons[2];
    for (int i = 0; i < 2; ++i) {
        dropButtons[i] = h.world.createObject("Drop");
        dropButtons[i]->setActive(false);
        h.slot[i]->dropBtn = dropButtons[i];
    }
    pickUp(h, "A");
    pickUp(h, "B");
    for (int i : {0, 1}) {
        h.slot[i]->ChangeItemInHand();
        EXPECT_TRUE(dropButtons[i]->activeSelf()) << "slot " << i;
    }
    EXPECT_FALSE(h.hands["A"].left->activeSelf()) << "A stays in the right hand only";
    EXPECT_FALSE(h.hands["B"].right->activeSelf()) << "B stays in the left hand only";
    EXPECT_EQ(h.slot[0]->ItemInHand->name(), "HandA");
    EXPECT_EQ(h.slot[1]->ItemInHand->name(), "HandBL");

    h.inventory->Drop(0);
    EXPECT_FALSE(h.hands["A"].right->activeSelf());
    EXPECT_FALSE(h.hands["A"].left->activeSelf());
    EXPECT_FALSE(dropButtons[0]->activeSelf()) << "an empty slot offers no drop";
    EXPECT_TRUE(dropButtons[1]->activeSelf());
    h.inventory->Drop(1);
    for (const char* k : {"A", "B"}) {
        EXPECT_FALSE(h.hands[k].right->activeSelf()) << k;
        EXPECT_FALSE(h.hands[k].left->activeSelf()) << k;
    }
    EXPECT_FALSE(dropButtons[1]->activeSelf());
}

// Selecting an empty slot leaves both sprites untouched, not even resetting them to plain. With
// items present, one slot is marked and the other unmarked. The method names count from one, so
// Slot2Select marks index 1.
TEST(Inventory, SelectingASlotMarksItOnlyWhenItCarriesAnItem) {
    House h;
    auto* q = h.world.createObject("Quickslots")->add<QuickslotInventory>();
    q->inventoryManager = h.inventory;
    q->selectedSprite = "selected";
    q->notSelectedSprite = "plain";
    q->inventorySlot = {h.slot[0], h.slot[1]};
    Image* images[2];
    for (int i = 0; i < 2; ++i) {
        images[i] = h.slot[i]->object().add<Image>();
        images[i]->sprite = "scene";
    }
    q->Slot1Select();
    EXPECT_EQ(images[0]->sprite, "scene");
    EXPECT_EQ(images[1]->sprite, "scene");
    h.inventory->AddItem(h.kinds["A"], 1);
    h.inventory->AddItem(h.kinds["B"], 1);
    q->Slot2Select();
    EXPECT_EQ(images[0]->sprite, "plain");
    EXPECT_EQ(images[1]->sprite, "selected");
    q->Slot1Select();
    EXPECT_EQ(images[0]->sprite, "selected");
    EXPECT_EQ(images[1]->sprite, "plain");
}
