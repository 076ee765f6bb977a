/*
 * Looks at the body and then at the potion, uses the potion, and checks that the smoke appears,
 * the prompt and button vanish and the push is withdrawn.
 */
#include "tests/interaction/InteractionFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using fixture::House;

TEST(FinalPotionUse, TheFinalPotionHidesThePromptAndShowsTheSmokeEvenWithoutTheFinalFriend) {
    House h;
    SceneObject* smoke = h.world.createObject("Smoke");
    smoke->setActive(false);
    h.raycast->smokeEndPotion = smoke;
    SceneObject* kickButton = h.box("Body", "TriggerKick", {1.5f, 1.6f, 2});
    h.raycast->korpusBtn = kickButton;
    h.box("Potion", "Potion", {-1.5f, 1.6f, 2});
    // Shows that the push is on offer before the potion takes it away.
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
