/*
 * Checks what the friend can see, first by calling FieldOfViewCheck by hand and then by letting
 * its timer run. A check takes the first collider within the radius on the target layers, compares
 * its direction with half the cone, and looks for an obstruction in between. The controller owns
 * the radius and the obstruction mask and changes both between patrol and chase. The tests of
 * sight alone therefore switch it off, and the last test leaves it on to watch the change.
 */
#include "tests/friend/EnemyAIFixture.h"

#include "platform/core/Math.h"

using namespace engine;
using enemy_fixture::EnemyAITest;
using enemy_fixture::bit;
using enemy_fixture::kCurtainLayer;
using enemy_fixture::kPlayerLayer;
using enemy_fixture::kWallLayer;

namespace {

struct SightCase {
    const char* what;
    Vec3 player;
    bool seen;
};

}  // namespace

TEST_F(EnemyAITest, SightSeesThePlayerOnlyInsideTheConeWithinReachAndWithNothingBetween) {
    start();
    ai->setEnabled(false);  // sight alone: he stays where he is
    // He stands at z = -4 facing +z, with 45 degrees to each side. {3, 0.9, 1} is 3 across and 5
    // ahead, about 32 degrees off, and so inside; {4, 0.9, -4} is square to his side. The last
    // spot is 10.5 away because the capsule's radius of 0.4 counts towards the overlap, and its
    // surface must also lie beyond 10.
    const SightCase cases[] = {
        {"straight ahead", {0, 0.9f, 2}, true},
        {"ahead and to the side, inside the cone", {3, 0.9f, 1}, true},
        {"behind him", {0, 0.9f, -8}, false},
        {"beside him, outside a 90-degree cone", {4, 0.9f, -4}, false},
        {"ahead but beyond the reach of 10", {0, 0.9f, 6.5f}, false},
    };
    for (const SightCase& c : cases) {
        movePlayer(c.player);
        // With the controller off nobody else hands the patrol mask to the sight.
        fov->obstructionMask = ai->obstructionMask;
        fov->FieldOfViewCheck();
        EXPECT_EQ(fov->canSeePlayer, c.seen) << c.what;
    }
    solid("Column", {0, 1.5f, 0}, {1, 3, 1}, kWallLayer, false);
    movePlayer({0, 0.9f, 4});
    fov->FieldOfViewCheck();
    EXPECT_FALSE(fov->canSeePlayer) << "a column between them on the obstruction layers";
    fov->obstructionMask = bit(kCurtainLayer);
    fov->FieldOfViewCheck();
    EXPECT_TRUE(fov->canSeePlayer) << "the column's layer is not among the obstruction layers";
}

TEST_F(EnemyAITest, ThePlayerExactlyAtHalfTheConeIsNotSeen) {
    start({3, 0.9f, 0});
    ai->setEnabled(false);
    const Vec3 toPlayer = player->transform().position() - friendObject->transform().position();
    const float offAxis = angleBetween(friendObject->transform().forward(), normalized(toPlayer));
    // The angle is that of the whole cone, so twice the offset puts the player exactly on its
    // edge. The comparison is strict: the edge itself is outside, and 0.005 degrees more to each
    // side lets the player in.
    fov->angle = 2 * offAxis;
    fov->FieldOfViewCheck();
    EXPECT_FALSE(fov->canSeePlayer) << "on the edge of the cone";
    fov->angle = 2 * offAxis + 0.01f;
    fov->FieldOfViewCheck();
    EXPECT_TRUE(fov->canSeePlayer) << "just inside it";
}

TEST_F(EnemyAITest, OnlyTheFirstColliderOfTheOverlapIsExamined) {
    // Created before the player, so the query lists it first; it lies behind the friend.
    SceneObject* decoy = solid("Decoy", {0, 0.9f, -7}, {0.5f, 0.5f, 0.5f}, kPlayerLayer, false);
    start({0, 0.9f, 2});
    ai->setEnabled(false);
    fov->FieldOfViewCheck();
    EXPECT_FALSE(fov->canSeePlayer) << "the first collider is behind him, so the player ahead is not seen";
    decoy->transform().setPosition({1, 0.9f, 0});
    fov->FieldOfViewCheck();
    EXPECT_TRUE(fov->canSeePlayer) << "the first collider is in view; the verdict is about it";
    // The decoy is still in view and would go on answering for the player if it stayed active.
    decoy->setActive(false);
    movePlayer({0, 0.9f, -7});
    fov->FieldOfViewCheck();
    EXPECT_FALSE(fov->canSeePlayer) << "with the decoy gone the player behind him is the one examined";
}

TEST_F(EnemyAITest, SightIsCheckedFiveTimesASecondStartingAFifthOfASecondAfterCreation) {
    start({0, 0.9f, 2});
    EXPECT_FALSE(fov->canSeePlayer);
    // 11 frames are 0.183 s and 13 are 0.217 s, so the first check falls in between. The second is
    // due at 0.4 s, frame 24: frame 14 still shows the old verdict and frame 26 the new one.
    frames(11);
    EXPECT_FALSE(fov->canSeePlayer) << "no check before 0.2 s";
    frames(2);
    EXPECT_TRUE(fov->canSeePlayer);
    movePlayer({0, 0.9f, -8});
    frame();
    EXPECT_TRUE(fov->canSeePlayer) << "the verdict stands until the next check";
    frames(12);
    EXPECT_FALSE(fov->canSeePlayer);
}

TEST_F(EnemyAITest, PatrolSightIsShortAndBlockedByCurtainsWhileAChaseSeesFurtherAndThroughThem) {
    start({0, 0.9f, 2});
    lookAndAct();
    ASSERT_EQ(ai->mystate, EnemyAIController::State::Chase);
    EXPECT_EQ(fov->radius, 14);
    EXPECT_EQ(fov->obstructionMask, ai->defoul);

    SceneObject* curtain = wall(kCurtainLayer, "Curtain");
    // Beyond the patrol's reach of 10 and within the chase's 14, so both the wider radius and the
    // looser mask are needed to keep the player in sight.
    movePlayer({0, 0.9f, 9});  // 13 away, behind the curtain
    lookAndAct();
    EXPECT_TRUE(fov->canSeePlayer);
    EXPECT_EQ(ai->mystate, EnemyAIController::State::Chase) << "the chase goes on through the curtain";

    // Back on patrol, the same place is out of reach; and nearer, the curtain hides the player.
    movePlayer({0, 0.9f, -12});
    lookAndAct();
    ASSERT_EQ(ai->mystate, EnemyAIController::State::Patrol);
    EXPECT_EQ(fov->radius, 10);
    EXPECT_EQ(fov->obstructionMask, ai->obstructionMask);
    ai->navMeshAgent->setEnabled(false);  // keep him where he is
    friendObject->transform().setPosition(enemy_fixture::kFriendStart);
    // 9 is within the patrol's reach, which leaves the curtain as the only thing that can hide the
    // player; taking it away below confirms that.
    movePlayer({0, 0.9f, 5});  // 9 away, behind the curtain
    lookAndAct();
    EXPECT_FALSE(fov->canSeePlayer);
    world.remove(curtain);
    lookAndAct();
    EXPECT_TRUE(fov->canSeePlayer);
}
