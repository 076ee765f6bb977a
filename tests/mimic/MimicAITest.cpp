// The summoned mimic from the content template, on a baked floor with a real player capsule: it
// stands, hunts over the mesh planting its legs on the floor ahead, and bursts on the player.
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "mimic/MimicAI.h"
#include "player/PlayerController.h"

#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

struct MimicAITest : ::testing::Test {
    World world{5};
    SceneObject* player = nullptr;
    PlayerController* pc = nullptr;
    SceneObject* mimic = nullptr;

    void SetUp() override {
        {
            auto batch = world.deferCreation();
            SceneObject* floor = world.createObject("Floor");
            floor->setStatic(true);
            floor->transform().setPosition({0, -0.5f, 0});
            floor->add<BoxCollider>()->size = {40, 1, 40};
        }
        NavBakeReport r = world.system<NavSystem>().bake();
        ASSERT_TRUE(r.ok) << r.error;
        auto batch = world.deferCreation();
        player = world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition({0, 0.92f, 8});
        auto* mover = player->add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        pc = player->add<PlayerController>();
    }

    void summon(Vec3 at = {0, 0, 0}) {
        mimic = world.instantiate(*templateFile("templates/mimic.json"), at);
        ASSERT_NE(mimic, nullptr);
    }
    Vec3 flat(Vec3 v) const { return {v.x, 0, v.z}; }
    int mimics() const { return int(world.findAllByTag("Mimic").size()); }
};

}  // namespace

TEST_F(MimicAITest, ItStandsTwoSecondsThenHuntsThePlayerOnTheMeshWithItsLegsPlantedOnTheFloorAhead) {
    summon();
    MimicAI* ai = mimic->get<MimicAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->player, player);
    EXPECT_FALSE(ai->meshAgent->enabled());

    world.runGameSeconds(1.95);
    EXPECT_LT(glm::length(flat(mimic->transform().position())), 1e-3f) << "it stands where it was placed";
    EXPECT_FALSE(ai->meshAgent->enabled());
    world.runGameSeconds(0.1);
    EXPECT_TRUE(ai->meshAgent->enabled());

    // Halfway there the player doubles back behind it, so legs must follow its turn, too.
    int plantedAhead = 0, planted = 0;
    bool turned = false;
    std::map<Leg*, Vec3> feet;  // each strand's foot as last seen: a new one is a new planting
    Ref<SceneObject> hunter = mimic;
    for (int frame = 0; frame < 60 * 12 && hunter; ++frame) {
        world.runFrames(1);
        if (!hunter) break;
        const Vec3 p = hunter->transform().position();
        if (!turned && p.z > 3) {
            player->transform().setPosition({0, 0.92f, -8});
            turned = true;
        }
        const Vec3 heading = flat(ai->meshAgent->velocity());
        std::vector<Leg*> strands;
        hunter->getAllInChildren<Leg>(strands);
        for (Leg* l : strands) {
            if (l->isRemoved) continue;
            // A foot whose line from the body meets the player's capsule stays on the capsule.
            if (glm::length(flat(l->footPosition - player->transform().position())) < 1) continue;
            EXPECT_NEAR(l->footPosition.y, 0, 0.02f) << "frame " << frame << ": a foot off the floor";
            auto seen = feet.find(l);
            if (seen != feet.end() && seen->second == l->footPosition) continue;
            feet[l] = l->footPosition;
            ++planted;
            if (glm::dot(flat(l->footPosition - p), heading) > 0) ++plantedAhead;
        }
    }
    EXPECT_TRUE(turned);
    EXPECT_FALSE(hunter) << "it reached the player";
    EXPECT_GT(planted, 0);
    EXPECT_GT(plantedAhead, planted * 3 / 4) << "legs go out towards the player it follows: " << plantedAhead << " of " << planted;
}

TEST_F(MimicAITest, TouchingThePlayerEvenInItsFirstTwoSecondsBurstsItAndSlowsThePlayer) {
    summon();
    world.runGameSeconds(0.5);
    player->transform().setPosition({0.5f, 0.92f, 0.8f});  // the player walks into it while it stands
    world.runFrames(3);  // a physics step, then the frame's end
    EXPECT_EQ(mimics(), 0) << "gone at the end of the frame";
    SceneObject* burst = world.findByName("MimicBurst");
    ASSERT_NE(burst, nullptr);
    EXPECT_LT(glm::length(burst->transform().position()), 1e-3f) << "left where the mimic stood";
    EXPECT_TRUE(pc->IsmimicAtt);
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 1.5f);

    world.runGameSeconds(9.1);
    EXPECT_FALSE(pc->IsmimicAtt);
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 4.5f);
    summon({0, 0, -6});  // the next chase may summon a new one, which hunts as the first did
    world.runGameSeconds(2.5);
    EXPECT_TRUE(mimic->get<MimicAI>()->meshAgent->enabled());
    EXPECT_GT(mimic->transform().position().z, -5.9f);
}
