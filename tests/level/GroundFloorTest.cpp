// The ground floor's five Respawn variants: each keeps one card and one hammer, the card where the
// padlocked door guards it and the hammer where the rotten door does, lying still once they settle.
// And every dialog spot of the level has its line in all six languages.
#include "friend/Respawn.h"
#include "inventory/DialogTrigger.h"

#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

struct Room {
    const char* name;
    float x0, x1, z0, z1;
    bool holds(Vec3 p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1 && p.y > 0 && p.y < 3; }
};
constexpr Room kKitchen{"the kitchen", 3.1f, 9.9f, 10.1f, 16.9f};
constexpr Room kStoreroom{"the storeroom", 3.1f, 7.4f, 19.6f, 25.9f};

}  // namespace

TEST(GroundFloor, EveryRespawnVariantLeavesTheCardInTheKitchenAndTheHammerInTheStoreroom) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed < 60 && seen.size() < 5; ++seed) {
        MemoryPrefs prefs;
        World world{seed};
        world.system<PrefsSystem>().use(prefs);
        std::string error;
        ASSERT_TRUE(loadScene(world, contentDir() + "/scenes/Act1NewHouse.json", &error)) << error;
        SceneObject* respawn = world.findPath("House/Respawn");
        ASSERT_TRUE(respawn);
        const int kept = Respawn::keptVariant(respawn->get<Respawn>()->RespawnCounter);
        for (int s = 0; s < 60; ++s) world.step(1.0f / 60);  // removal is done and the items have settled
        SCOPED_TRACE("variant " + std::to_string(kept));
        for (int v = 1; v <= 5; ++v)
            EXPECT_EQ(world.findPath("House/Respawn/Variant" + std::to_string(v)) != nullptr, v == kept) << v;
        SceneObject* card = world.findPath("House/Respawn/Variant" + std::to_string(kept) + "/Card");
        SceneObject* hammer = world.findPath("House/Respawn/Variant" + std::to_string(kept) + "/Hammer");
        ASSERT_TRUE(card && hammer);
        EXPECT_TRUE(kKitchen.holds(card->transform().position())) << kKitchen.name;
        EXPECT_TRUE(kStoreroom.holds(hammer->transform().position())) << kStoreroom.name;
        seen.insert(kept);
        world.clear();
    }
    EXPECT_EQ(seen.size(), 5u) << "every variant was drawn at least once";
}

TEST(GroundFloor, EveryDialogSpotSpeaksAllSixLanguages) {
    MemoryPrefs prefs;
    World world{1};
    world.system<PrefsSystem>().use(prefs);
    std::string error;
    ASSERT_TRUE(loadScene(world, contentDir() + "/scenes/Act1NewHouse.json", &error)) << error;
    int spots = 0;
    world.forEachObject([&](SceneObject& o) {
        const DialogTrigger* d = o.get<DialogTrigger>();
        if (!d) return;
        ++spots;
        SCOPED_TRACE(o.name());
        EXPECT_EQ(o.tag(), "Dialog");
        for (const std::string* line : {&d->english, &d->russian, &d->polish, &d->indonesian, &d->ukran, &d->spanish})
            EXPECT_FALSE(line->empty());
        EXPECT_NE(d->russian, d->english);
        EXPECT_NE(d->spanish, d->english);
    });
    EXPECT_GE(spots, 10) << "a hint at each puzzle of the ground floor";
    world.clear();
}
