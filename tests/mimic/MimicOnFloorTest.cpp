// The mimic as a player meets it: dropped on a floor and driven across it, with real physics.
#include "mimic/Movement.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"
#include "tests/mimic/MimicTestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace engine;
using namespace mimic_test;

namespace {

// The collider is added without a size of its own, so the box gets its extent from the transform's
// scale. The batch stays open until the function ends, so layer, position, scale and collider are
// all set within it.
void addBox(World& w, Vec3 at, Vec3 size, int layer = 0) {
    auto batch = w.deferCreation();
    SceneObject* box = w.createObject("Box");
    box->setStatic(true);
    box->setLayer(layer);
    box->transform().setPosition(at);
    box->transform().setLocalScale(size);
    box->add<BoxCollider>();
}

// The box is 0.2 thick with its centre at −0.1, which puts its top at height 0, the foot height
// the tests expect. It reaches 100 along z, well past the distance the moving body covers here.
void addFloor(World& w) {
    auto batch = w.deferCreation();
    SceneObject* floor = w.createObject("Floor");
    floor->setStatic(true);
    floor->transform().setPosition(Vec3(0, -0.1f, 0));
    floor->transform().setLocalScale(Vec3(200, 0.2f, 200));
    floor->add<BoxCollider>();
}

// Passing true makes a mimic that plants by itself. The world owns it; the caller gets a plain
// pointer.
Mimic* dropMimic(World& w, Vec3 at) {
    Mimic* m = makeMimic(w, at, true);
    auto batch = w.deferCreation();
    m->object().add<Movement>();
    return m;
}

}  // namespace

TEST(MimicOnFloor, PlantsGroupsOfFourAheadAndWithdrawsThemBehindAsItMoves) {
    World w(21);
    addFloor(w);
    Mimic* m = dropMimic(w, Vec3(0, 2, 0));
    input(w).setScriptedAxes(0, 1);  // forward, +Z

    std::map<Leg*, float> lastTarget;  // growTarget seen in the last frame; absent while pooled
    size_t strandObjects = 0;
    int groups = 0, releases = 0, releasesBehind = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        w.step(kFrame);
        const Vec3 body = m->transform().position();
        // The limit applies to the count, not to the active objects: a withdrawing strand leaves
        // the count before it is pooled.
        ASSERT_LE(m->legCount, 20) << "frame " << frame;
        auto strands = strandsOf(*m);
        ASSERT_GE(strands.size(), strandObjects) << "the pool never shrinks";
        strandObjects = strands.size();

        std::map<std::tuple<float, float, float>, int> planted;  // foot → strands planted this frame
        std::map<Leg*, float> seen;
        for (Leg* l : strands) {
            // Pooled strands are left out of seen, so one that comes back later has no earlier
            // entry and counts as newly planted.
            if (!l->object().activeSelf()) continue;
            seen[l] = l->growTarget;
            auto before = lastTarget.find(l);
            // The second condition catches a strand that was pooled and reused between two looks:
            // it was never seen inactive, but its target jumped from 0 back to 1.
            bool isNew = before == lastTarget.end() || (before->second == 0 && l->growTarget == 1);
            if (isNew) {
                // Exact floats can serve as the key because the strands of a group are given the
                // identical foot.
                ++planted[{l->footPosition.x, l->footPosition.y, l->footPosition.z}];
                // The very first group goes where the reset's random velocity points.
                if (glm::length(m->velocity) > 1) {
                    EXPECT_GT(glm::dot(l->footPosition - body, m->velocity), 0.0f) << "planted ahead, frame " << frame;
                }
                EXPECT_NEAR(l->footPosition.y, 0.0f, 0.01f) << "on the floor, frame " << frame;
            } else if (before->second == 1 && l->growTarget == 0) {
                ++releases;
                // The comparison adds 1 when the foot lies behind the body along z, the direction
                // of travel.
                releasesBehind += l->footPosition.z < body.z;
            }
        }
        for (auto& [foot, count] : planted) {
            EXPECT_EQ(count, 4) << "a whole group at one foot, frame " << frame;
            ++groups;
        }
        // Replacing the whole map, not merging into it, is what drops the strands that are pooled
        // in this frame.
        lastTarget = std::move(seen);
    }
    const Vec3 body = m->transform().position();
    EXPECT_GT(body.z, 50.0f);
    EXPECT_NEAR(body.y, 0.8f, 0.05f) << "kept at its height above the floor";
    // Lower bounds on groups and releases keep the checks inside the loop from passing merely
    // because little was planted.
    EXPECT_GT(groups, 15);
    EXPECT_GT(releases, 40);
    EXPECT_GE(releasesBehind, releases * 9 / 10) << "strands let go behind the moving body";
    // The total is 28 and not 20 because strands that have left the count stay active while they
    // finish withdrawing, and new groups may be planted meanwhile.
    EXPECT_LE(strandObjects, size_t(20 + 2 * 4)) << "the pool holds what was alive at once, no more";
}

// The wall spans x from 1.9 to 2.1 and height 0 to 2, and the line from the body at 0.8 to the
// foot at x = 4 passes x = 2 at height 0.4. A blocked strand lets go in its first step, with no
// strands anchored and its minimum duration not yet over.
TEST(MimicOnFloor, AStrandEndsOnTheGroundNearItsFootAndWithdrawsAtOnceWhenBlocked) {
    for (bool wall : {false, true}) {
        World w(9);
        addFloor(w);
        if (wall) addBox(w, Vec3(2, 1, 0), Vec3(0.2f, 2, 2));
        Mimic* m = makeMimic(w, Vec3(0, 0.8f, 0));
        m->RequestLeg(Vec3(4, 0, 0), 40, 6.3f, 5, m, 100);
        Leg* l = strandsOf(*m).at(0);
        EXPECT_NEAR(l->handles[7].y, 0.0f, 0.01f);
        // The end point is offset sideways from the foot by exactly finalFootDistance, so only x
        // and z are measured.
        EXPECT_NEAR(glm::length(Vec2(l->handles[7].x - 4, l->handles[7].z)), l->finalFootDistance, 1e-3f);
        w.step(kFrame);
        EXPECT_EQ(l->growTarget, wall ? 0.0f : 1.0f) << (wall ? "a wall between foot and body" : "open floor");
    }
}

TEST(MimicOnFloor, CollidersOnTheIgnoreRaycastLayerNeitherCarryAFootNorBlockAStrand) {
    const int ignore = physics::layerIndex("Ignore Raycast");
    // A negative index would mean the layer name is unknown, and the boxes would then not test
    // what they are meant to.
    ASSERT_GE(ignore, 0);
    World w(9);
    addBox(w, Vec3(0, -0.1f, 0), Vec3(200, 0.2f, 200), ignore);  // a floor the rays pass through
    addBox(w, Vec3(2, 1, 0), Vec3(0.2f, 2, 2), ignore);          // a wall between foot and body
    Mimic* m = makeMimic(w, Vec3(0, 0.8f, 0));
    m->RequestLeg(Vec3(4, 0, 0), 40, 6.3f, 5, m, 100);
    Leg* l = strandsOf(*m).at(0);
    EXPECT_EQ(l->handles[7], Vec3(0)) << "no ground under the foot";
    w.step(kFrame);
    // This has to be checked before the planter below takes its first step, because a mimic's
    // reset removes the live strands of other mimics.
    EXPECT_EQ(l->growTarget, 1.0f) << "nothing between foot and body";

    Mimic* planter = makeMimic(w, Vec3(0, 0.8f, 0), true);
    w.step(kFrame);
    auto strands = strandsOf(*planter);
    ASSERT_EQ(strands.size(), 4u);
    EXPECT_EQ(strands[0]->footPosition, Vec3(0)) << "the planting ray finds no ground either";
}

// The wall is 0.2 thick around z = 0, so the face towards the body, which stands at z = −1.5, is
// at −0.1.
TEST(MimicOnFloor, AFootBehindAWallIsPlantedAtTheWall) {
    World w(9);
    addFloor(w);
    addBox(w, Vec3(0, 1, 0), Vec3(30, 2, 0.2f));  // a wall along x, crossing every line ahead (+Z)
    Mimic* m = makeMimic(w, Vec3(0, 0.8f, -1.5f), true);
    // Planting is held off for one step because the first step runs the reset, which would
    // overwrite the velocity set below with a random one.
    m->canCreateLeg = false;
    w.step(kFrame);
    m->velocity = Vec3(0, 0, 3);
    m->canCreateLeg = true;
    w.step(kFrame);
    auto strands = strandsOf(*m);
    ASSERT_EQ(strands.size(), 4u);
    EXPECT_NEAR(strands[0]->footPosition.z, -0.1f, 0.01f) << "the line from the body meets the wall's near face";
}

TEST(MimicOnFloor, TheContentTemplatesMakeACreatureOfTubes) {
    World w(4);
    addFloor(w);
    TemplateRef mimic = templateFile("templates/mimic.json");
    SceneObject* o = w.instantiate(*mimic, Vec3(0, 0.8f, 0));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag(), "Mimic");
    Mimic* m = o->get<Mimic>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(o->get<Movement>(), nullptr) << "the summoned mimic walks by its agent alone";
    w.runGameSeconds(2);
    EXPECT_EQ(m->maxLegs, 20);
    EXPECT_GE(m->legCount, 8);
    int tubes = 0;
    for (Leg* l : strandsOf(*m)) {
        if (!l->object().activeSelf()) continue;
        EXPECT_GE(l->legHeight, l->legMinHeight);
        EXPECT_LE(l->legHeight, l->legMaxHeight);
        // Without this check a strand whose heights were all zero would pass the two range checks
        // above.
        EXPECT_GT(l->legMaxHeight, 0.0f) << "the template sets the strand's shape";
        const auto* line = l->object().get<LineRenderer>();
        const auto* mesh = l->object().get<ProceduralMesh>();
        ASSERT_NE(line, nullptr);
        ASSERT_NE(mesh, nullptr);
        // The size is unsigned, so an empty line would wrap around in the subtraction below. For a
        // full line of 42 points the formula gives 41 × 8 + 1 = 329 vertices.
        if (line->points.size() >= 2) {
            EXPECT_EQ(mesh->vertices.size(), (line->points.size() - 1) * 8 + 1);
            ++tubes;
        }
    }
    // Counting the tubes makes sure the vertex check really ran on enough strands.
    EXPECT_GE(tubes, 8);
}
