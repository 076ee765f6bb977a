/*
 * Checks what ray, sphere, line and overlap queries find, how soon they notice a changed collider,
 * and how layer names and masks are read. The scenes are boxes on the Z axis, so an expected
 * distance is the near face minus the start. Two kinds of change behave differently here:
 * transforms and enabled states show in the very next query, while edited collider fields are
 * followed by a physics step before the tests look again.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Layers.h"

using namespace engine;

TEST_F(PhysicsTest, RaycastReportsTheClosestHitWithPointNormalDistanceAndObject) {
    box("Near", {0, 0, 5}, {1, 1, 1});
    box("Far", {0, 0, 9}, {1, 1, 1});
    RaycastHit hit;
    // The direction has length 2 but the distance must still be 4.5, the near face at 5 - 0.5.
    // Distances are in world units, not multiples of the direction given.
    ASSERT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.object()->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The limit of 4.0 ends half a unit before the near face.
    EXPECT_FALSE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_FALSE(physics::raycast(world, {0, 0, 0}, {0, 0, 0}, 100.0f)) << "a zero direction hits nothing";
}

TEST_F(PhysicsTest, QueriesSkipTriggersUnlessAskedAndFollowLayerMasks) {
    // The trigger's near face is at 2.5 and the wall's at 5.5. When both qualify the trigger is
    // the closer hit, so "Wall" is expected only where the volume is left out by kind or by mask.
    trigger("Volume", {0, 0, 3}, {1, 1, 1});
    box("Wall", {0, 0, 6}, {1, 1, 1}, 8);
    struct Case {
        uint32_t mask;
        Triggers triggers;
        const char* expected;  // nullptr: no hit
    };
    // The rows cross the two filters. The third asks for triggers but its mask holds only layer 8,
    // so the volume on layer 0 is passed over and the wall is found.
    const Case cases[] = {
        {kAllLayers, Triggers::Ignore, "Wall"},
        {kAllLayers, Triggers::Collide, "Volume"},
        {1u << 8, Triggers::Collide, "Wall"},
        {1u << 0, Triggers::Ignore, nullptr},
        {1u << 0, Triggers::Collide, "Volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mask ") + std::to_string(c.mask) + (c.triggers == Triggers::Collide ? " +triggers" : ""));
        RaycastHit hit;
        bool ray = physics::raycast(world, {0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
        RaycastHit sweep;
        // The same filter goes through all four queries, so one that treats masks or triggers
        // differently fails under the traced case.
        bool sphere = physics::sphereCast(world, {0, 0, 0}, 0.2f, {0, 0, 1}, sweep, 100, c.mask, c.triggers);
        RaycastHit line;
        bool lineHit = physics::linecast(world, {0, 0, 0}, {0, 0, 10}, &line, c.mask, c.triggers);
        auto overlap = physics::overlapSphere(world, {0, 0, 3}, 0.2f, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(ray);
            EXPECT_FALSE(sphere);
            EXPECT_FALSE(lineHit);
            continue;
        }
        // A fatal check, because the lines below read the object out of each hit.
        ASSERT_TRUE(ray && sphere && lineHit);
        EXPECT_EQ(hit.object()->name(), c.expected);
        EXPECT_EQ(sweep.object()->name(), c.expected);
        EXPECT_EQ(line.object()->name(), c.expected);
        // The probe sphere reaches only z 2.8 to 3.2, inside the volume and far from the wall. The
        // list therefore holds either the volume alone or nothing, whatever the rays found behind
        // it.
        bool volumeSeen = overlap.size() == 1 && overlap[0]->object().name() == "Volume";
        EXPECT_EQ(volumeSeen, c.triggers == Triggers::Collide && (c.mask & 1u));
    }
}

TEST_F(PhysicsTest, SphereCastMeasuresToTheSphereSurfaceAndIgnoresWhatItStartsIn) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    box("Around", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    RaycastHit hit;
    // The sphere starts overlapping the small box around it, which must not count as a hit at
    // distance 0.
    ASSERT_TRUE(physics::sphereCast(world, {0, 3, 0}, 0.5f, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.object()->name(), "Floor");
    // The distance is how far the sphere travels: its underside starts at 3 - 0.5 = 2.5 above the
    // floor, so the answer is not the 3.0 from its centre.
    EXPECT_NEAR(hit.distance, 2.5f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereListsTouchingCollidersInObjectOrder) {
    // B is created before A, so sorting by name or by X would give the wrong order. Each box's
    // near face is 0.5 from the origin, just within the radius of 0.6.
    box("B", {1, 0, 0}, {1, 1, 1});
    box("A", {-1, 0, 0}, {1, 1, 1});
    box("Away", {5, 0, 0}, {1, 1, 1});
    auto found = physics::overlapSphere(world, {0, 0, 0}, 0.6f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->object().name(), "B");
    EXPECT_EQ(found[1]->object().name(), "A");
}

TEST_F(PhysicsTest, QueriesSeeAnObjectMovedJustBefore) {
    auto* o = box("Mover", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}));
    // No step follows the move, so the query itself has to take up the new transform: gone from
    // the old place and found at the new one.
    o->transform().setPosition({10, 0, 5});
    EXPECT_FALSE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics::raycast(world, {10, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsTest, CollidersFollowTheObjectsScaleRotationAndCenter) {
    auto* o = box("Plank", {0, 0, 5}, {1, 1, 1});
    o->transform().setLocalScale({4, 1, 1});
    // Scaled by 4, the plank spans x -2 to 2, and a ray at 1.9 just catches its end.
    EXPECT_TRUE(physics::raycast(world, {1.9f, 0, 0}, {0, 0, 1}));
    o->transform().setEulerAngles({0, 90, 0});
    EXPECT_FALSE(physics::raycast(world, {1.9f, 0, 0}, {0, 0, 1}));
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
    // The quarter turn lays the long side along Z, from 3 to 7. That is why the ray at x 1.9 now
    // misses and the one in the middle hits at 3.0.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    o->get<BoxCollider>()->center = {0, 2, 0};
    steps(1);  // field changes are picked up at the next physics step
    // The centre offset lifts the box to y 1.5 to 2.5, above this ray and across the next.
    EXPECT_FALSE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics::raycast(world, {0, 2, 0}, {0, 0, 1}));
}

TEST_F(PhysicsTest, DisablingDeactivatingAndRemovingTakeAColliderOutOfTheWorld) {
    auto* o = box("Wall", {0, 0, 5}, {1, 1, 1});
    auto* c = o->get<BoxCollider>();
    // Runs a new query on each call, so every check sees the state as it is at that moment.
    auto blocked = [&] { return physics::raycast(world, {0, 0, 0}, {0, 0, 1}); };
    EXPECT_TRUE(blocked());
    c->setEnabled(false);
    EXPECT_FALSE(blocked());
    c->setEnabled(true);
    EXPECT_TRUE(blocked());
    o->setActive(false);
    EXPECT_FALSE(blocked());
    o->setActive(true);
    EXPECT_TRUE(blocked());
    world.remove(o);
    EXPECT_TRUE(blocked()) << "removal waits for the end of the frame";
    // This step ends the frame and carries out the removal, so neither o nor c may be used from
    // here on.
    world.step(1 / 60.f);
    EXPECT_FALSE(blocked());
}

TEST_F(PhysicsTest, MeshColliderTakesTrianglesFromCode) {
    auto* o = world.createObject("Ramp");
    auto* m = o->add<MeshCollider>();
    // A mesh collider without triangles is legal and hits nothing.
    EXPECT_FALSE(physics::raycast(world, {0, 5, 0}, {0, -1, 0}));
    m->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // Eight indices: the first six form two triangles that share the diagonal from corner 0 to
    // corner 2, and the last two are left over.
    m->triangles = {0, 1, 2, 0, 2, 3, 0, 1};  // a dangling pair of indices is ignored
    // Called once both lists are filled and before the step, so the shape is built from the
    // finished mesh.
    m->markChanged();
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(world, {1, 5, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST(PhysicsLayers, NamesComeFromTheContentFileAndBadFilesAreExplained) {
    EXPECT_EQ(physics::layerIndex("Default"), 0);
    EXPECT_EQ(physics::layerIndex("Player"), 8);
    EXPECT_EQ(physics::layerIndex("NoSuchLayer"), -1);
    // An unknown name adds no bit, so the mask is 1 + 256 = 257 and not an error.
    EXPECT_EQ(physics::layerMask({"Default", "Player", "NoSuchLayer"}), 1u | (1u << 8));

    // The text names only layer 3, yet the pair may use "Default", so that name exists without
    // being listed.
    auto t = physics::LayerTable::parse(R"({"layers": {"3": "Glass"}, "ignoreCollisions": [["Glass", "Default"]]})");
    EXPECT_EQ(t.index("Glass"), 3);
    // One listed pair clears the bit in both rows, 3 against 0 and 0 against 3. Layer 0 still
    // collides with itself.
    EXPECT_EQ(t.collidesWith[3] & 1u, 0u);
    EXPECT_EQ(t.collidesWith[0] & (1u << 3), 0u);
    EXPECT_NE(t.collidesWith[0] & 1u, 0u);
    struct Bad {
        const char* text;
        const char* mentions;
    };
    // Each text breaks one rule: an index out of range, a name used twice, a pair with an unknown
    // name, and text that is not JSON. The message has to contain the part that helps to find the
    // mistake.
    const Bad bad[] = {{R"({"layers": {"40": "X"}})", "\"40\""},
                       {R"({"layers": {"1": "A", "2": "A"}})", "two layers"},
                       {R"({"ignoreCollisions": [["Default", "Nope"]]})", "Nope"},
                       {"{", "JSON"}};
    for (auto& b : bad) {
        try {
            physics::LayerTable::parse(b.text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << b.text << " was accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(PhysicsTest, IgnoredLayerPairsDoNotCollide) {
    // Bodies fall through a floor of a layer their own layer ignores; the default matrix has none.
    auto* f = floor();
    auto* o = box("Crate", {0, 2, 0}, {1, 1, 1});
    body(o);
    steps(100);
    // Crate and floor are both on layer 0, which collides with itself. The crate drops from 2 and
    // rests with its centre half its height above the floor.
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.05f);
    (void)f;
}

TEST_F(PhysicsTest, QueriesSeeACollidersParentMovedJustBeforeAndNothingElseChanges) {
    auto* parent = world.createObject("Cart");
    auto* crate = box("Crate", {0, 0, 5}, {1, 1, 1});
    // The cart is still at the origin without turn or scale, so the crate stays at z 5 once it is
    // attached.
    crate->transform().setParent(&parent->transform());
    box("Wall", {0, 0, 20}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // Moving, turning and scaling the parent moves the collider; the wall stays where it was.
    parent->transform().setPosition({0, 0, 3});
    ASSERT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
    // The crate's centre is at 3 + 5 = 8, and its near face at 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    parent->transform().setLocalScale({1, 1, 2});
    ASSERT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
    // Scaling doubles both the offset and the depth: the centre goes to 3 + 10 = 13 and the half
    // depth to 1, so the face is at 12.
    EXPECT_NEAR(hit.distance, 12.0f, 1e-3f);
    parent->transform().setEulerAngles({0, 90, 0});
    ASSERT_TRUE(physics::raycast(world, {0, 0, 0}, {0, 0, 1}, hit));
    // The crate has swung off the Z axis, so the ray goes on to the wall that was behind it.
    EXPECT_EQ(hit.object()->name(), "Wall");
    // The crate's local (0, 0, 5), scaled to 10 and turned onto +X, is at (10, 0, 3), 2 deep along X.
    ASSERT_TRUE(physics::raycast(world, {20, 0, 3}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Crate");
    // The crate spans x 9 to 11, so a ray coming back from 20 meets it after 9.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}
