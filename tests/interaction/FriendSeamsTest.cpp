/*
 * Checks calling a component's operation by name, and the use of the final potion in a house
 * without the final friend. The first test needs only a bare world with a vent, the second the
 * full interaction scene.
 */
#include "interaction/FriendSeams.h"
#include "inventory/Vent.h"
#include "tests/interaction/InteractionFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using fixture::House;

TEST(FriendSeams, AnOperationIsReachedByTypeAndNameAndAMissingOneDoesNothing) {
    World w;
    SceneObject* o = w.createObject("Cover");
    auto* vent = o->add<Vent>();
    vent->ventOpen = w.createObject("Open");
    // Starts inactive so that the effect of OpenVent can be seen.
    vent->ventOpen->setActive(false);
    EXPECT_EQ(seams::componentNamed(*o, "Vent"), vent);
    EXPECT_EQ(seams::componentNamed(*o, "EnemyAIController"), nullptr);
    // The result tells whether the operation was carried out: an unknown name or a null component
    // gives false without any error.
    EXPECT_FALSE(seams::call(vent, "Kick"));
    EXPECT_FALSE(seams::call(nullptr, "PotionEnd"));
    EXPECT_TRUE(seams::call(vent, "OpenVent"));
    EXPECT_TRUE(vent->ventOpen->activeSelf());
}

TEST(FriendSeams, TheFinalPotionHidesThePromptAndShowsTheSmokeEvenWithoutTheFinalFriend) {
    House h;
    SceneObject* smoke = h.world.createObject("Smoke");
    smoke->setActive(false);
    h.raycast->smokeEndPotion = smoke;
    SceneObject* kickButton = h.box("Body", "TriggerKick", {1.5f, 1.6f, 2});
    // Gives the raycast the push target whose tag the potion is expected to clear.
    h.raycast->korpusBtn = kickButton;
    h.box("Potion", "Potion", {-1.5f, 1.6f, 2});
    h.lookAt({1.5f, 1.6f, 2});
    EXPECT_EQ(h.promptText->text, "push");
    h.lookAt({-1.5f, 1.6f, 2});
    EXPECT_EQ(h.promptText->text, "???");
    h.raycast->Use();
    EXPECT_TRUE(smoke->activeSelf());
    EXPECT_FALSE(h.prompt->activeSelf());
    EXPECT_FALSE(h.useButton->activeSelf());
    EXPECT_EQ(kickButton->tag(), "Untagged") << "the push is offered once";
}
