// The wand spells and the mimic's slowing attack, cast through real rays at real colliders and
// bodies: a door in its frame, a plank barricade, the friend on a baked floor.
#include "player/CameraController.h"
#include "player/PlayerController.h"

#include "friend/EnemyAIController.h"
#include "interaction/Raycast.h"
#include "inventory/Planka.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Builds a fixed object: a copy made by a spell's template.
class MarkerTemplate : public Template {
public:
    explicit MarkerTemplate(std::string name) : name_(std::move(name)) {}
    // Makes a bare object whose name lets a test find the copy with named(). It sets no position,
    // so a position checked later must come from the spell.
    SceneObject* build(World& world, SceneObject* parent) const override { return world.createObject(name_, parent); }
    std::string describe() const override { return "marker " + name_; }

private:
    std::string name_;
};

// The player at the origin facing +z with the wand rig; ahead of them, 6 units away, whatever the
// test puts there. The friend stands off to the side until a test moves him into the line.
struct SpellsTest : ::testing::Test {
    // Owns the objects that the pointers below refer to; SetUp fills those in afresh for each
    // test.
    World world{3};
    SceneObject* player = nullptr;
    PlayerController* pc = nullptr;
    Animator* cameraAnim = nullptr;
    Animator* pivot = nullptr;
    SceneObject *wandR = nullptr, *wandL = nullptr, *tipR = nullptr, *tipL = nullptr, *eff = nullptr,
               *effect = nullptr;
    SceneObject* friendObject = nullptr;
    Animator* friendAnim = nullptr;
    Raycast* raycast = nullptr;
    Label* message = nullptr;
    ClipPlayer* ending = nullptr;
    SceneObject *aura = nullptr, *friendCam = nullptr;

    SceneObject* solid(const char* name, Vec3 at, Vec3 size, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        // Sets a world position even under a parent: the door leaf stays at z = 6 although its
        // frame also stands at z = 6.
        o->transform().setPosition(at);
        o->add<BoxCollider>()->size = size;
        return o;
    }

    void SetUp() override {
        // The flag is static and outlives each World, so it is cleared both here and in TearDown.
        // Left true, it would keep MagicEye from working in a later test.
        PlayerController::isFriendDead = false;
        SceneObject* floor = solid("Floor", {0, -0.5f, 0}, {60, 1, 60});
        floor->setStatic(true);
        // Baked while the static floor is the only object, and before the friend is made, so his
        // NavAgent has a surface to stand on from the start.
        world.system<NavSystem>().bake();

        auto batch = world.deferCreation();
        friendObject = world.createObject("Friend");
        friendObject->setTag("AI");
        // Well to the side of the ray along +z, so a spell cast straight ahead misses him.
        friendObject->transform().setPosition({8, 0, 0});
        friendObject->add<NavAgent>();
        friendAnim = friendObject->add<Animator>();
        auto* capsule = friendObject->add<CapsuleCollider>();
        // A centre at half the height puts the capsule's lower end at the object's origin, so he
        // stands on the floor at y = 0.
        capsule->center = {0, 0.9f, 0};
        capsule->height = 1.8f;
        // Only his isKicked is read here: his own patrol and chase stay off.
        friendObject->add<EnemyAIController>()->setEnabled(false);

        player = world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition({0, 0.92f, 0});
        auto* mover = player->add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        pc = player->add<PlayerController>();
        player->add<CameraController>();
        SceneObject* pivotObject = world.createObject("Pivot", player);
        // Puts the camera about 0.9 + 0.7 = 1.6 above the floor, the height at which the spell
        // rays travel.
        pivotObject->transform().setLocalPosition({0, 0.7f, 0});
        pivot = pivotObject->add<Animator>();
        SceneObject* cam = world.createObject("Camera", pivotObject);
        cam->setTag("MainCamera");
        pc->cameraRaycast = cam->add<Camera>();
        cameraAnim = cam->add<Animator>();
        raycast = cam->add<Raycast>();
        message = world.createObject("Message")->add<Label>();
        raycast->txt = message;

        wandR = world.createObject("WandModel", cam);
        wandR->transform().setLocalPosition({0.3f, -0.3f, 0.5f});
        tipR = world.createObject("Tip", wandR);
        tipR->transform().setLocalPosition({0, 0, 0.4f});
        wandL = world.createObject("WandModelL", cam);
        wandL->transform().setLocalPosition({-0.3f, -0.3f, 0.5f});
        tipL = world.createObject("Tip", wandL);
        tipL->transform().setLocalPosition({0, 0, 0.4f});
        // This tip alone is turned, so the test can tell whether the glow copied the tip's
        // rotation or merely its position.
        tipL->transform().setLocalRotation(quat::euler({0, 30, 0}));
        // Both hands start empty. A test has to activate a wand before Magic will do anything.
        wandR->setActive(false);
        wandL->setActive(false);
        eff = world.createObject("Eff", cam);
        effect = world.createObject("Glow", eff);
        effect->setActive(false);
        aura = world.createObject("Aura");
        aura->setActive(false);
        friendCam = world.createObject("FriendCamera", friendObject);
        friendCam->setActive(false);
        ending = world.createObject("Ending")->add<ClipPlayer>();
        ending->clips = {"FadeEnding2"};

        pc->cameraAnim = cameraAnim;
        pc->cameraPivot = pivot;
        pc->wandsInHand = {wandR, wandL};
        pc->wandH = wandR;
        pc->wandHL = wandL;
        pc->eff = eff;
        pc->effPos1 = tipR;
        pc->effPos2 = tipL;
        pc->effect = effect;
        // These names are the ones tests search for to learn whether an impact or a lifeless body
        // has appeared.
        pc->magicHitPrefab = std::make_shared<MarkerTemplate>("MagicHit");
        pc->friendRagdoll = std::make_shared<MarkerTemplate>("FriendRagdoll");
        pc->fadeEnding2 = ending;
        pc->raycast = raycast;
        pc->animatorfriend = friendAnim;
        pc->aura = aura;
        pc->friendCamera = friendCam;
    }
    void TearDown() override { PlayerController::isFriendDead = false; }

    void frames(int n) { world.runFrames(n); }
    void seconds(double s) { world.runGameSeconds(s); }
    // The door leaf, in a frame, straight ahead across the view.
    SceneObject* doorAhead(const char* tag = "DoorLookWithKey") {
        auto batch = world.deferCreation();
        SceneObject* frame = world.createObject("DoorFrame");
        frame->transform().setPosition({0, 0, 6});
        // The leaf is 0.1 thick, so its face towards the player is at z = 5.95, where a ray should
        // meet it.
        SceneObject* leaf = solid("Leaf", {0, 1.1f, 6}, {1.2f, 2.2f, 0.1f}, frame);
        leaf->setTag(tag);
        return leaf;
    }
    SceneObject* named(const char* name) const { return world.findByName(name); }
};

}  // namespace

TEST_F(SpellsTest, TheSpellsAreOperationsAndFieldsOfThePlayerControllerForScenes) {
    const TypeInfo* t = Registry::instance().find("PlayerController");
    ASSERT_NE(t, nullptr);
    for (const char* op : {"Magic", "Magic3", "ending2", "MagicEye", "MagicOff", "mimicAtt", "mimicAtt2", "Crouch"})
        EXPECT_NE(t->op(op), nullptr) << op;
    for (const char* f : {"cameraRaycast", "wandsInHand", "colors", "dlwk", "planka", "friend", "hit2", "IsmimicAtt"})
        EXPECT_NE(t->field(f), nullptr) << f;
    // The argument type is registered along with the operation; here it is the number of the
    // spell.
    EXPECT_EQ(t->op("Magic")->arg, "int");
}

TEST_F(SpellsTest, WithNoWandInHandTheSpellButtonsDoNothing) {
    SceneObject* leaf = doorAhead();
    frames(2);
    pc->Magic(1);
    // Longer than the 0.3 s flight, so an impact that was merely delayed would show up as well.
    seconds(1);
    EXPECT_EQ(pc->dlwk, nullptr);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(named("MagicHit"), nullptr);
    EXPECT_EQ(leaf->get<PhysicsBody>(), nullptr);
    EXPECT_FALSE(cameraAnim->isTriggerSet("magic"));
}

TEST_F(SpellsTest, ALeftHandWandBlastsADoorOutOfItsFrameAsAFallingBodyThatCanNoLongerBeTargeted) {
    SceneObject* leaf = doorAhead();
    wandL->setActive(true);  // the left hand only
    frames(2);
    pc->Magic(1);
    // The target is remembered during the call itself, while the effects on the door wait for the
    // impact.
    EXPECT_EQ(pc->dlwk, leaf);
    EXPECT_TRUE(effect->activeSelf()) << "the glow flies for 0.3 s";
    EXPECT_EQ(pc->whatIsSpell, 1);
    EXPECT_TRUE(cameraAnim->isTriggerSet("magic"));
    EXPECT_NEAR(glm::distance(eff->transform().position(), tipL->transform().position()), 0, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(eff->transform().rotation(), tipL->transform().rotation())), 1, 1e-4f)
        << "and its turn";
    EXPECT_NEAR(pc->hit2.point.z, 6 - 0.05f, 1e-3f) << "the ray met the leaf's near face";

    seconds(0.2);
    EXPECT_EQ(leaf->get<PhysicsBody>(), nullptr) << "nothing happens before the impact";
    // Brings the total to 0.35 s. Together with the check at 0.2 s this brackets the impact at 0.3
    // s.
    seconds(0.15);
    EXPECT_FALSE(effect->activeSelf());
    SceneObject* hit = named("MagicHit");
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->transform().position().z, 6 - 0.05f, 1e-3f);
    PhysicsBody* body = leaf->get<PhysicsBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->collisionDetection, CollisionDetection::ContinuousDynamic);
    // The tag is what marks the leaf as a target, so losing it keeps later rays from choosing it
    // again.
    EXPECT_EQ(leaf->tag(), "Untagged");
    EXPECT_EQ(leaf->parent(), nullptr) << "out of its frame";
    EXPECT_NEAR(leaf->transform().position().y, 1.1f, 0.05f) << "where it stood";

    seconds(2);
    // The centre stood at 1.1, so anything under 0.8 means the leaf has left its upright position.
    EXPECT_LT(leaf->transform().position().y, 0.8f) << "it fell";
    EXPECT_GT(leaf->transform().position().z, 6.2f) << "pushed away from the player";
}

TEST_F(SpellsTest, ASecondBlastOfADoorAlreadyBlastedDoesNothingMore) {
    SceneObject* leaf = doorAhead();
    wandR->setActive(true);
    frames(2);
    pc->Magic(1);
    seconds(4);  // fallen and at rest
    const Vec3 rest = leaf->transform().position();
    // Aimed at the empty sky: nothing new is remembered, so the same door would be blasted again.
    player->transform().setRotation(quat::euler({-60, 0, 0}));
    // The ray meets nothing, so dlwk still holds the old leaf and this blast reaches a door that
    // already has its body. It must neither add a second body nor push the first.
    pc->Magic(1);
    seconds(1);
    EXPECT_EQ(pc->dlwk, leaf);
    EXPECT_EQ(leaf->getAll<PhysicsBody>().size(), 1u);
    EXPECT_NEAR(glm::distance(leaf->transform().position(), rest), 0, 0.01f);
}

TEST_F(SpellsTest, AnAnimatedLeafKeepsItsKinematicBodyAndFallsLikeANewOne) {
    SceneObject* leaf = doorAhead();
    {
        auto batch = world.deferCreation();
        // A body that is already there is reused and its isKinematic switched off. If it stayed
        // kinematic, the leaf would hang in place instead of falling.
        leaf->add<PhysicsBody>()->isKinematic = true;
    }
    wandR->setActive(true);
    frames(2);
    pc->Magic(1);
    seconds(2);
    EXPECT_FALSE(leaf->get<PhysicsBody>()->isKinematic);
    EXPECT_LT(leaf->transform().position().y, 0.8f);
}

TEST_F(SpellsTest, SpellOneAtPlanksKnocksThemOffAsTheHammerDoes) {
    Planka* planks = nullptr;
    SceneObject* board = nullptr;
    {
        auto batch = world.deferCreation();
        SceneObject* barricade = world.createObject("Barricade");
        barricade->transform().setPosition({0, 1, 5});
        // Centred at 1.62 and 0.2 high, the board covers 1.52 to 1.72 and so lies across the ray
        // from the camera.
        board = solid("Board", {0, 1.62f, 5}, {1.4f, 0.2f, 0.05f}, barricade);
        board->setTag("DoorPlanks");
        planks = barricade->add<Planka>();
        planks->planka = board;
    }
    wandR->setActive(true);
    frames(2);
    pc->Magic(1);
    // The ray hits the board, but the Planka component sits on the barricade above it, so the
    // search has to go up to the parent.
    EXPECT_EQ(pc->planka, planks) << "found on the board's parent";
    seconds(0.5);
    ASSERT_NE(board->get<PhysicsBody>(), nullptr);
    EXPECT_EQ(board->tag(), "Untagged");
    seconds(5);
    // The impact comes at 0.3 s and the clearing 5 s after it, at 5.3 s; 5.5 s have passed here.
    // The reference then reads as null.
    EXPECT_EQ(pc->planka, nullptr) << "the barricade is cleared away 5 s later";
}

// The position of the first active object in wands becomes colorsWand, which picks the entry of
// colors given to the light, the image and the tip. With no variant active the index is left
// alone.
TEST_F(SpellsTest, TheWandColourComesFromTheFirstActiveVariantAndStaysWhenNoneIs) {
    const Color violet{0.6f, 0.4f, 1, 1}, green{0.2f, 1, 0.4f, 1}, red{1, 0.1f, 0.1f, 1};
    std::vector<SceneObject*> variants;
    Light* light = nullptr;
    Image* image = nullptr;
    MeshRenderer* tip = nullptr;
    {
        auto batch = world.deferCreation();
        for (int i = 0; i < 4; ++i) {
            variants.push_back(world.createObject("Variant", wandR));
            variants.back()->setActive(false);
        }
        light = tipR->add<Light>();
        image = world.createObject("WandButton")->add<Image>();
        tip = tipR->add<MeshRenderer>();
    }
    pc->wands = {variants[0], variants[1], variants[2], variants[3]};
    pc->colors = {violet, green, red, green};
    pc->light = light;
    pc->image = image;
    pc->images = {tip};
    pc->colorsWand = 1;  // the scene's value
    wandR->setActive(true);
    frames(2);

    struct Cast {
        int active;  // variant shown, -1 for none
        int index;
        Color colour;
    };
    // Traced in order: nothing active keeps the starting index 1, green; variant 2 gives red;
    // nothing active keeps 2, still red; variants 0 and 3 together give 0, violet. The order
    // matters because the third case relies on the second.
    for (const Cast& c : {Cast{-1, 1, green}, Cast{2, 2, red}, Cast{-1, 2, red}, Cast{0, 0, violet}}) {
        // When case 0 is shown, variant 3 is switched on as well, to prove that the first active
        // one wins.
        for (int i = 0; i < 4; ++i) variants[size_t(i)]->setActive(i == c.active || (c.active == 0 && i == 3));
        pc->Magic(1);
        EXPECT_EQ(pc->colorsWand, c.index) << "variant " << c.active;
        for (Color got : {light->color, image->color, tip->color}) {
            EXPECT_FLOAT_EQ(got.r, c.colour.r) << "variant " << c.active;
            EXPECT_FLOAT_EQ(got.g, c.colour.g) << "variant " << c.active;
        }
        // Lets the 0.3 s flight finish before the next cast.
        seconds(0.4);
    }
}

TEST_F(SpellsTest, SpellTwoReplacesTheFriendWithHisLifelessBodyAndTheSecondEndingFollows15SecondsLater) {
    // Brings him into the line of the ray, in place of the door used by other tests.
    friendObject->transform().setPosition({0, 0, 6});
    wandR->setActive(true);
    frames(2);
    pc->Magic(2);
    EXPECT_EQ(pc->friend_, friendObject);
    // Saved before the impact, because the body must appear where he stood at that time.
    const Vec3 where = friendObject->transform().position();
    seconds(0.35);
    EXPECT_TRUE(PlayerController::isFriendDead);
    EXPECT_FALSE(friendObject->activeSelf());
    EXPECT_EQ(pc->friend_, nullptr);
    SceneObject* body = named("FriendRagdoll");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::distance(body->transform().position(), where), 0, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(body->transform().rotation(), quat::identity)), 1, 1e-5f) << "unrotated";

    // The ending is counted from the impact at 0.3 s, so it is due at 15.3 s. This check is at
    // 0.35 + 14.8 = 15.15 s and the next at 15.45 s.
    seconds(14.8);
    EXPECT_EQ(ending->lastPlayed(), "");
    seconds(0.3);
    EXPECT_EQ(ending->lastPlayed(), "FadeEnding2");
}

TEST_F(SpellsTest, SpellTwoThatMissesTheFriendKillsNoOneAndLeadsToNoEnding) {
    doorAhead("Untagged");
    wandR->setActive(true);
    frames(2);
    pc->Magic(2);
    // Well past 15.3 s, when the ending would have played after a hit.
    seconds(20);
    EXPECT_EQ(pc->friend_, nullptr);
    EXPECT_FALSE(PlayerController::isFriendDead);
    EXPECT_TRUE(friendObject->activeSelf());
    EXPECT_EQ(ending->lastPlayed(), "");
    EXPECT_EQ(pc->dlwk, nullptr) << "spell 2 remembers no door";
}

// The raycast component holds both the ball count and the language. With too few balls the call
// writes the message and returns before it touches the aura or the animators.
TEST_F(SpellsTest, TheMagicEyeNeedsOneMagicBallAndSaysSoInTheChosenLanguage) {
    frames(2);
    raycast->language = "Polski";
    pc->MagicEye();
    EXPECT_EQ(message->text, "Potrzebuję co najmniej 1 magicznej kuli");
    EXPECT_FALSE(aura->activeSelf());
    EXPECT_FALSE(pivot->getBool("magicEye"));
}

// The call switches everything over at once and schedules one return to normal 10.8 s later. The
// checks at 10.7 s and 10.9 s bracket that moment.
TEST_F(SpellsTest, TheMagicEyeShowsTheFriendsViewFor10Point8SecondsWhileHeAndTheLookStandStill) {
    raycast->mgsCaunter = 1;
    NavAgent* agent = friendObject->get<NavAgent>();
    frames(2);
    pc->MagicEye();
    EXPECT_TRUE(pivot->getBool("magicEye"));
    EXPECT_TRUE(friendAnim->getBool("magiceye"));
    // The agent and the CameraController are disabled for as long as the view lasts and must both
    // come back, or the friend could not walk and the player could not look around.
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(player->get<CameraController>()->enabled());
    EXPECT_TRUE(aura->activeSelf());
    EXPECT_TRUE(friendCam->activeSelf());

    seconds(10.7);
    EXPECT_TRUE(aura->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(pivot->getBool("magicEye"));
    EXPECT_FALSE(friendAnim->getBool("magiceye"));
    // The trigger is chosen at the end from the friend's isKicked: this one when it is false,
    // magiceyeKick when it is true.
    EXPECT_TRUE(friendAnim->isTriggerSet("magiceyeNoKick"));
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(player->get<CameraController>()->enabled());
    EXPECT_FALSE(aura->activeSelf());
    EXPECT_FALSE(friendCam->activeSelf());
    EXPECT_EQ(raycast->mgsCaunter, 1) << "no ball is spent";

    // The component is disabled in this fixture, so its field keeps the value set here until the
    // view ends and it is read.
    friendObject->get<EnemyAIController>()->isKicked = true;
    pc->MagicEye();
    seconds(11);
    EXPECT_TRUE(friendAnim->isTriggerSet("magiceyeKick"));
}

TEST_F(SpellsTest, TheMagicEyeDoesNothingWhileTheFriendIsDown) {
    raycast->mgsCaunter = 1;
    frames(2);
    // Set after the first frames, because the controller's start clears this flag. With one ball
    // in hand, the dead friend is the only reason left for the call to do nothing, and it gives no
    // message either.
    PlayerController::isFriendDead = true;
    pc->MagicEye();
    EXPECT_FALSE(aura->activeSelf());
    EXPECT_EQ(message->text, "");
}

TEST_F(SpellsTest, TheMimicsAttackSlowsFor9SecondsAndASecondAttackDoesNotLengthenIt) {
    frames(2);
    pc->Crouch();  // crouched, then attacked: the attack's 1.5, not 1.0
    pc->mimicAtt();
    EXPECT_TRUE(pc->IsmimicAtt);
    EXPECT_TRUE(cameraAnim->isTriggerSet("mimicAtt"));
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 1.5f);
    pc->Crouch();
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 1.5f) << "standing up during the attack";
    pc->Crouch();
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 1.0f) << "crouching during the attack";

    seconds(5);
    pc->mimicAtt();  // a second mimic, 5 s into the first attack
    // Now 8.9 s after the first attack, so the slowing still holds. The next 0.2 s cross the 9 s
    // mark.
    seconds(3.9);
    EXPECT_TRUE(pc->IsmimicAtt);
    seconds(0.2);
    EXPECT_FALSE(pc->IsmimicAtt) << "the first attack ends it at 9 s";
    EXPECT_TRUE(cameraAnim->isTriggerSet("mimicOff"));
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 2.0f) << "still crouched";
    pc->Crouch();
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 4.5f);
    // The second attack came at 5 s, so its own end falls at 14 s, and this wait reaches 14.1 s.
    // That late end must choose the speed from the current stance and leave the standing player at
    // 4.5.
    seconds(5);
    EXPECT_FALSE(pc->IsmimicAtt) << "and the second end, later, ends it again";
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 4.5f);
}
