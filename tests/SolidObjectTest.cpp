// What a solid answers a character: where it stops a move, what the stopped character does, how a
// moving solid pushes and carries characters, and how a pushed character slides along it.

#include <gtest/gtest.h>

#include "Code/Math/Line2D.h"
#include "tests/CharacterWorld.h"

namespace {
// Absolute tolerance for results that come from a division or from many added steps. Positions
// that come out as whole units are compared exactly instead.
constexpr double kNear = 1e-9;

TEST(SolidObject, StopsAMovingCharacterWhereTheRulesSay) {
    // The solid spans x 100..164, y 400..432; the character is 32 x 64.
    struct Case {
        const char* name;
        Character::MovementState state;
        Vec2D pos;
        bool walksOnSolid;
        Vec2D move;
        double expected;
    };
    // Each fraction is the free gap divided by the move. Walking right from x 60, the front edge
    // is at 92 and the solid starts at 100, so 8 of 16 gives 0.5. At y 336.00005 the feet reach
    // only 0.00005 below the top, too little to count as a hit. On its own support a walker is
    // stopped once its rear edge reaches the end: from x 150 that is 14 of 20, or 0.7, and from x
    // 80 going left the right edge at 112 has 12 of 20, or 0.6.
    const Case cases[] = {
        {"no horizontal move", Character::WALKING, {40, 368}, false, {1e-7, 0}, 1},
        {"into the left side", Character::WALKING, {60, 368}, false, {16, 0}, 0.5},
        {"into the right side", Character::WALKING, {170, 368}, false, {-12, 0}, 0.5},
        {"spans overlap too little", Character::WALKING, {60, 336.00005}, false, {16, 0}, 1},
        {"over the top of another's support", Character::WALKING, {110, 336}, false, {100, 0}, 1},
        {"own support's right end", Character::WALKING, {150, 336}, true, {20, 0}, 0.7},
        {"own support's left end", Character::WALKING, {80, 336}, true, {-20, 0}, 0.6},
        {"own support, end not reached", Character::WALKING, {120, 336}, true, {20, 0}, 1},
        {"falling onto it", Character::FALLING, {110, 300}, false, {0, 72}, 0.5},
        {"climbing into it", Character::CLIMBING, {110, 440}, false, {0, -16}, 0.5},
    };
    CharacterWorld w;
    TestSolid& solid = w.AddSolid({100, 400}, {64, 32});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWalker& walker = w.Add<TestWalker>(c.pos);
        EnterMovementState(walker, c.state, c.walksOnSolid ? &solid : nullptr);
        // The facing has to agree with the sign of the move, since the walker is set up by hand
        // here and no step turns it. A move of 0 counts as facing right.
        walker._m_dMovementDirectionCoefficient = c.move.x < 0 ? -1 : 1;
        const Line2D line(walker._m_v2dPos, walker._m_v2dPos + c.move);
        EXPECT_NEAR(solid.GetPercentOfCharacterMovementAllowed(line, walker), c.expected, kNear);
        // The world and the solid are shared by the cases, so the walker is freed before the next
        // one is placed.
        LevelObjectManager::Instance->FreeLevelObject(walker._m_nID);
    }
}

// The character is placed already touching the solid, and the reaction is called directly, without
// a step. Its position and state at that moment therefore decide which face was hit.
TEST(SolidObject, ReactsToAFallingOrClimbingCharacterItStopped) {
    // The solid spans x 100..164, y 400..432.
    struct Case {
        const char* name;
        Character::MovementState state;
        Vec2D pos;
        double justJumped;
        Character::MovementState stateAfter;
        double forwardAfter;
        double downwardAfter;
        double boostAfter;
    };
    // Feet at 336 + 64 = 400 touch the top, a head at 432 touches the bottom, and a right edge at
    // 68 + 32 = 100 touches the left side. At {68, 336} both the side and the top are touched in a
    // single point, and the side wins: forward speed drops to 0 and the boost to 1, while the fall
    // goes on at 100. A jump time above 0 keeps a character that has just been launched from being
    // caught by the surface it is leaving.
    const Case cases[] = {
        {"lands on its top", Character::FALLING, {110, 336}, 0, Character::WALKING, 45, 0, 2},
        {"launched, not made to walk", Character::FALLING, {110, 336}, 0.001, Character::FALLING, 10, 100, 2},
        {"bounces off its bottom", Character::FALLING, {110, 432}, 0, Character::FALLING, 10, -100, 2},
        {"hits its side", Character::FALLING, {68, 380}, 0, Character::FALLING, 0, 100, 1},
        {"meets its corner exactly", Character::FALLING, {68, 336}, 0, Character::FALLING, 0, 100, 1},
        {"drops off a ladder", Character::CLIMBING, {110, 432}, 0, Character::FALLING, 45, 100, 2},
    };
    CharacterWorld w;
    TestSolid& solid = w.AddSolid({100, 400}, {64, 32});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWalker& walker = w.Add<TestWalker>(c.pos);
        EnterMovementState(walker, c.state);
        // The starting values 10, 100 and 2 differ from the values a reaction writes (45 or 0, 0
        // or -100, and 1), so an untouched field can be told from a rewritten one.
        walker._m_dForwardVelocity = 10;
        walker._m_dDownwardVelocity = 100;
        walker._m_dJustJumpedTime = c.justJumped;
        walker.SetHorizontalBoostMultiplier(2);
        solid.HandleInterruptingPhysicsChanges(walker);
        EXPECT_EQ(walker._m_nMovementState, c.stateAfter);
        EXPECT_EQ(walker._m_dForwardVelocity, c.forwardAfter);
        EXPECT_EQ(walker._m_dDownwardVelocity, c.downwardAfter);
        EXPECT_EQ(walker.GetHorizontalBoostMultiplier(), c.boostAfter);
        // Landing must also register the solid as the support. In the other outcomes no such link
        // may appear.
        EXPECT_EQ(walker.IsWalkingOn(solid), c.stateAfter == Character::WALKING);
        LevelObjectManager::Instance->FreeLevelObject(walker._m_nID);
    }
}

// The walker, 32 wide, straddles the joint at 160 while its x lies between 128 and 160. Neither
// the end of the first floor nor the side of the second may hold it up there.
TEST(SolidObject, AWalkerCrossesTheJointOfTwoFloorsWithoutStopping) {
    CharacterWorld w;
    TestSolid& a = w.AddFloor(0, 448, 160);
    TestSolid& b = w.AddFloor(160, 448, 160);
    TestWalker& walker = w.AddWalkerOn(a, 100);
    w.Step(128);
    // 128 steps carry it 90 units, from 100 to 190, which puts it wholly on the second floor. Any
    // stop at the joint would leave it short of that.
    EXPECT_NEAR(walker._m_v2dPos.x, 190, kNear);
    EXPECT_EQ(walker._m_v2dPos.y, 384);
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(walker.IsWalkingOn(b));
    // One walk-on for each floor means the support changed hands once and did not flip back and
    // forth while both floors were underfoot.
    EXPECT_EQ(a.walkOns, 1);
    EXPECT_EQ(b.walkOns, 1);
}

// A walker can touch two level floors but is registered on one. The drag claims it for the dragged
// floor only if the finger has moved sideways and the floor can move that way.
TEST(SolidObject, SideDragPicksUpWalkersStandingLevelOnIt) {
    struct Case {
        const char* name;
        LevelObject::Draggability draggability;
        Vec2D fingerMove;
        bool pickedUp;
    };
    // The free drag of {5, 3} shows that a vertical part does no harm. With {0, -5} there is no
    // sideways part, and a vertical solid ignores the 5 it is given.
    const Case cases[] = {
        {"horizontal drag", LevelObject::HORIZONTAL, {5, 0}, true},
        {"free drag", LevelObject::FREE_MOVEMENT, {5, 3}, true},
        {"finger moved only up", LevelObject::FREE_MOVEMENT, {0, -5}, false},
        {"vertical solid", LevelObject::VERTICAL, {5, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& dragged = w.AddFloor(0, 448, 160, c.draggability);
        TestSolid& neighbour = w.AddFloor(160, 448, 160);
        // Straddling the joint, registered on the neighbour.
        TestWalker& walker = w.AddWalkerOn(neighbour, 140);
        // The finger's start and current points are passed in. Only their difference varies
        // between cases, and nothing has been moved yet when the support is checked.
        dragged.OnPreDrag({50, 50}, Vec2D{50, 50} + c.fingerMove);
        EXPECT_EQ(walker.IsWalkingOn(dragged), c.pickedUp);
    }
}

// The walker's right edge, 168 + 32 = 200, lies on the wall's left face, and its height range 350
// to 414 is within the wall's 300 to 500. Of the push {10, 6} the 10 is blocked and the 6 remains.
TEST(SolidObject, ACharacterPushedIntoItSlidesAlongItsFace) {
    CharacterWorld w;
    TestSolid& wall = w.AddSolid({200, 300}, {32, 200});
    TestWalker& walker = w.Add<TestWalker>(Vec2D{168, 350});
    // With the last argument true the slide is only worked out and returned. This call comes
    // first, so that the unchanged position proves nothing was moved before the real slide below.
    EXPECT_EQ(wall.HandleCharacterPushingIntoThis(walker, {10, 6}, {}, true), Vec2D(0, 6));
    EXPECT_EQ(walker._m_v2dPos, Vec2D(168, 350));
    EXPECT_EQ(wall.HandleCharacterPushingIntoThis(walker, {10, 6}, {}, false), Vec2D(0, 6));
    EXPECT_EQ(walker._m_v2dPos, Vec2D(168, 356));
}

TEST(SolidObject, MovedIntoACharacterPushesItUnlessSomethingStandsBehind) {
    for (const bool blockedBehind : {false, true}) {
        SCOPED_TRACE(blockedBehind);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        // The wall covers x 200 to 232 and the walker starts at 240, which leaves a gap of 8. The
        // optional second wall at 280 leaves another 8 behind the walker's right edge at 272,
        // hence 8 + 8 = 16.
        TestSolid& wall = w.AddSolid({200, 384}, {32, 64}, LevelObject::HORIZONTAL, LevelObject::WALL);
        if (blockedBehind) {
            w.AddSolid({280, 384}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
        }
        TestWalker& walker = w.AddWalkerOn(floor, 240);
        CharacterWorld::StartPushes();
        // The returned vector is the part of the request that was really made, so it can be
        // shorter than {20, 0} and has to match the wall's new position.
        const Vec2D made =
            LevelObjectManager::Instance->AttemptObjectMovement(wall._m_nID, {20, 0}, CharacterWorld::kStep);
        // 8 units free, then the walker is pushed the rest, or only as far as the wall behind it.
        const double expected = blockedBehind ? 16 : 20;
        EXPECT_EQ(made, Vec2D(expected, 0));
        EXPECT_EQ(wall._m_v2dPos.x, 200 + expected);
        // The walker ends with its left edge on the wall's right edge, 232 + expected, with
        // neither a gap nor an overlap, and its height is unchanged.
        EXPECT_EQ(walker._m_v2dPos, Vec2D(232 + expected, 384));
    }
}

// Platform and rider have to move by the same amount in each direction. When the rider is held up,
// the platform is held up with it instead of moving into it.
TEST(SolidObject, CarriesItsRidersAndPushesThemUp) {
    struct Case {
        const char* name;
        Vec2D move;
        bool ceiling;
        Vec2D made;
    };
    const Case cases[] = {
        {"sideways", {10, 0}, false, {10, 0}},
        {"down", {0, 10}, false, {0, 10}},
        {"up", {0, -10}, false, {0, -10}},
        {"up under a ceiling", {0, -20}, true, {0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& platform = w.AddFloor(64, 448, 128, LevelObject::FREE_MOVEMENT);
        if (c.ceiling) {
            // The ceiling's underside is at 342 + 32 = 374 and the rider's head at 384, so an
            // upward request of 20 is cut to 10 for both.
            w.AddSolid({96, 342}, {32, 32});  // 10 above the rider's head
        }
        TestWalker& rider = w.AddWalkerOn(platform, 100);
        CharacterWorld::StartPushes();
        const Vec2D made = LevelObjectManager::Instance->AttemptObjectMovement(platform._m_nID, c.move,
                                                                               CharacterWorld::kStep);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(platform._m_v2dPos, Vec2D(64, 448) + c.made);
        EXPECT_EQ(rider._m_v2dPos, Vec2D(100, 384) + c.made);
        EXPECT_TRUE(rider.IsWalkingOn(platform));
    }
}

TEST(SolidObject, RidersHeldBackByOthersAreCarriedTheWholeWayLater) {
    // The rear rider is listed first: in the first pass the front one holds it to 4 of the 10.
    CharacterWorld w;
    TestSolid& platform = w.AddFloor(64, 448, 160, LevelObject::HORIZONTAL);
    // The order of these two lines matters. With a gap of only 136 - 132 = 4 between the riders,
    // the rear one can finish its 10 only after the front one has moved, which a single pass in
    // this order would miss.
    TestWalker& rear = w.AddWalkerOn(platform, 100);
    TestWalker& front = w.AddWalkerOn(platform, 136);
    CharacterWorld::StartPushes();
    LevelObjectManager::Instance->AttemptObjectMovement(platform._m_nID, {10, 0}, CharacterWorld::kStep);
    EXPECT_EQ(rear._m_v2dPos.x, 110);
    EXPECT_EQ(front._m_v2dPos.x, 146);
}

// Block and walker overlap by 2 in x (130 to 132) before the move. Such an overlap neither stops
// the block nor pushes the walker, so the full 10 is made.
TEST(SolidObject, PassesThroughACharacterItAlreadyOverlapped) {
    CharacterWorld w;
    TestSolid& block = w.AddSolid({100, 300}, {32, 32}, LevelObject::HORIZONTAL);
    TestWalker& walker = w.Add<TestWalker>(Vec2D{130, 290});
    CharacterWorld::StartPushes();
    EXPECT_EQ(
        LevelObjectManager::Instance->AttemptObjectMovement(block._m_nID, {10, 0}, CharacterWorld::kStep),
        Vec2D(10, 0));
    EXPECT_EQ(walker._m_v2dPos, Vec2D(130, 290));
}

// The block's lower right corner and the walker's upper left corner meet at {132, 332}, so a
// diagonal move enters both axes at once. Giving way along one axis is enough: 4 sideways, or 4
// down if vertical is preferred, and the block still makes its whole move.
TEST(SolidObject, MeetingACharacterAtACornerPushesSidewaysUnlessVerticalIsPreferred) {
    for (const bool preferVertical : {false, true}) {
        SCOPED_TRACE(preferVertical);
        CharacterWorld w;
        TestSolid& block = w.AddSolid({100, 300}, {32, 32}, LevelObject::FREE_MOVEMENT);
        TestWalker& walker = w.Add<TestWalker>(Vec2D{132, 332});
        CharacterWorld::StartPushes();
        const Vec2D made = block.HandleCharacterInteractionFromThisMovement(
            {4, 4}, CharacterWorld::kStep, {block._m_nID}, false, preferVertical);
        EXPECT_EQ(made, Vec2D(4, 4));
        EXPECT_EQ(walker._m_v2dPos, preferVertical ? Vec2D(132, 336) : Vec2D(136, 332));
    }
}

TEST(SolidObject, ATestOnlyMovePushesAndCarriesNobody) {
    CharacterWorld w;
    TestSolid& platform = w.AddFloor(64, 448, 160, LevelObject::FREE_MOVEMENT);
    TestWalker& rider = w.AddWalkerOn(platform, 100);
    // This walker stands against the platform's right end, 64 + 160 = 224, and reaches from 420 to
    // 484 across its top. A real move of 10 would have to push it.
    TestWalker& inTheWay = w.Add<TestWalker>(Vec2D{224, 420});
    CharacterWorld::StartPushes();
    EXPECT_EQ(platform.HandleCharacterInteractionFromThisMovement({10, 0}, CharacterWorld::kStep,
                                                                  {platform._m_nID}, true),
              Vec2D(10, 0));
    EXPECT_EQ(rider._m_v2dPos, Vec2D(100, 384));
    EXPECT_EQ(inTheWay._m_v2dPos, Vec2D(224, 420));
    // The trial still has to report how far the move could go, but no test clone may be left in
    // the level afterwards.
    EXPECT_EQ(LevelObjectManager::Instance->GetNumTestClones(), 0);
}
}  // namespace
