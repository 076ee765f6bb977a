// The navigation mesh joins every room the friend patrols and every place a caught player wakes:
// a path between any two of them arrives, rather than stopping at a doorway the bake shut.
#include "platform/nav/NavSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// The level as it loads, with the mesh baked as the scene loader bakes it.
class HouseNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        world.system<PrefsSystem>().use(prefs);
        std::string error;
        ASSERT_TRUE(loadScene(world, contentDir() + "/scenes/Act1NewHouse.json", &error)) << error;
        bakeNavigation(world);
    }
    MemoryPrefs prefs;
    World world{1};
};

}  // namespace

TEST_F(HouseNavigation, EveryPlaceOfTheFriendsRoundsReachesEveryOther) {
    auto& nav = world.system<NavSystem>();
    ASSERT_TRUE(nav.hasMesh());
    const char* places[] = {
        "House/HousePoints/HallSouth",         "House/HousePoints/HallNorth",
        "House/HousePoints/LivingRoom",        "House/HousePoints/Fireside",
        "Upstairs/FriendPoints/Landing",      "Upstairs/FriendPoints/Corridor",
        "Upstairs/FriendPoints/MasterBedroom", "Upstairs/FriendPoints/GuestBedroom",
        "Upstairs/FriendPoints/StoreRoom",    "Upstairs/MasterBedroom/PlayerDeadNight[dont_rename]",
        "Upstairs/GuestBedroom/friendPos",
    };
    for (const char* from : places)
        for (const char* to : places) {
            SceneObject* a = world.findPath(from);
            SceneObject* b = world.findPath(to);
            ASSERT_TRUE(a && b) << from << " or " << to;
            Vec3 goal = b->transform().position();
            std::vector<Vec3> path = nav.mesh().findPath(a->transform().position(), goal);
            ASSERT_FALSE(path.empty()) << from << " to " << to;
            Vec3 end = path.back();
            EXPECT_LT(std::hypot(end.x - goal.x, end.z - goal.z), 0.6f)
                << from << " to " << to << ": the path stops at " << end.x << ", " << end.y << ", " << end.z;
        }
}
// The front and back doors never open: the garden and the house meet only through the passages,
// so a way planned from the garden to a room ends outside the house.
TEST_F(HouseNavigation, TheShutDoorsKeepTheGardenAndTheHouseApart) {
    auto& nav = world.system<NavSystem>();
    struct Case {
        Vec3 from, to;
    } cases[] = {{{0, 0.1f, 5}, {0, 0.1f, 12}}, {{0, 0.1f, 30}, {0, 0.1f, 24}}};
    for (const Case& c : cases) {
        std::vector<Vec3> path = nav.mesh().findPath(c.from, c.to);
        ASSERT_FALSE(path.empty());
        bool inside = std::any_of(path.begin(), path.end(), [](Vec3 p) { return p.z > 10.1f && p.z < 25.9f; });
        EXPECT_FALSE(inside) << "from z " << c.from.z << ": the path enters the house at " << path.back().z;
    }
}
