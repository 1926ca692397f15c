// The character's own step, played frame by frame on the headless game: walking, falling, landing,
// stepping up, turning, being boxed in, and what a character does when the ground under it is freed.

#include <gtest/gtest.h>

#include "tests/CharacterWorld.h"

namespace {
constexpr double kNear = 1e-9;

TEST(CharacterSolver, WalksAtItsSpeedAlongAFloor) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    TestWalker& walker = w.AddWalkerOn(floor, 32);
    w.Step(64);
    EXPECT_EQ(walker._m_v2dPos, Vec2D(77, 384));
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(walker.IsWalkingOn(floor));
}

TEST(CharacterSolver, WalksOffAnEdgeAndFallsWithGravityFromThatFrame) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 128);
    TestWalker& walker = w.AddWalkerOn(floor, 83);
    w.Step(64);
    // The left edge reaches the floor's end exactly at the end of the frame: no stop, then no support.
    EXPECT_EQ(walker._m_v2dPos, Vec2D(128, 384));
    EXPECT_EQ(walker._m_nMovementState, Character::FALLING);
    EXPECT_EQ(walker._m_dForwardVelocity, 45);
    EXPECT_EQ(walker._m_dDownwardVelocity, 250.0 / 64);
    w.Step(16);
    // 250/4096 times (1 + 2 + ... + 16).
    EXPECT_EQ(walker._m_v2dPos, Vec2D(139.25, 384 + 250.0 / 4096 * 136));
}

TEST(CharacterSolver, FallsFromRestLandsAndReportsTheFloorOnce) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 300});
    walker._m_dForwardVelocity = 0;
    // After n frames it has fallen 250/4096 * n(n-1)/2; the 84 units to the floor take 53 frames.
    w.Step(52);
    EXPECT_EQ(walker._m_nMovementState, Character::FALLING);
    EXPECT_EQ(walker._m_v2dPos, Vec2D(100, 300 + 250.0 / 4096 * (52 * 51 / 2)));
    w.Step(1);
    EXPECT_NEAR(walker._m_v2dPos.y, 384, kNear);
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(walker.IsWalkingOn(floor));
    EXPECT_EQ(walker._m_dForwardVelocity, 45);
    EXPECT_EQ(walker._m_dDownwardVelocity, 0);
    EXPECT_GT(walker._m_v2dPos.x, 100);  // walked on for the rest of the frame
    w.Step(20);
    EXPECT_EQ(floor.walkOns, 1);
}

TEST(CharacterSolver, StepsUpLowRisesAndTurnsBackAtHigherOnes) {
    struct Case {
        double rise;
        bool stepsUp;
    };
    for (const Case& c : {Case{4, true}, Case{8, true}, Case{8.0625, false}}) {
        SCOPED_TRACE(c.rise);
        CharacterWorld w;
        TestSolid& low = w.AddFloor(0, 448, 160);
        TestSolid& step = w.AddFloor(160, 448 - c.rise, 160);
        TestWalker& walker = w.AddWalkerOn(low, 83);
        w.Step(64);
        // Touching the step at the end of the frame is no stop yet.
        EXPECT_EQ(walker._m_v2dPos, Vec2D(128, 384));
        EXPECT_EQ(step.reactions, 0);
        w.Step(1);
        EXPECT_EQ(step.reactions, 1);
        if (c.stepsUp) {
            // Up by the rise, nudged 0.0001 onto it, then the whole frame's walk.
            EXPECT_NEAR(walker._m_v2dPos.x, 128.0001 + CharacterWorld::kWalkPerStep, kNear);
            EXPECT_EQ(walker._m_v2dPos.y, 384 - c.rise);
            EXPECT_EQ(walker._m_dMovementDirectionCoefficient, 1);
            EXPECT_TRUE(walker.IsWalkingOn(step));
        } else {
            EXPECT_EQ(walker._m_v2dPos, Vec2D(128 - CharacterWorld::kWalkPerStep, 384));
            EXPECT_EQ(walker._m_dMovementDirectionCoefficient, -1);
            EXPECT_TRUE(walker.IsWalkingOn(low));
        }
    }
}

TEST(CharacterSolver, TurnsAtAWallAndResetsItsBoost) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    TestSolid& wall = w.AddSolid({168, 384}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
    TestWalker& walker = w.AddWalkerOn(floor, 100);
    w.Step(51);
    EXPECT_EQ(walker._m_v2dPos.x, 100 + 51 * CharacterWorld::kWalkPerStep);
    walker._m_dCurrentHorizontalBoostMultiple = 1.5;
    const double before = walker._m_v2dPos.x;
    w.Step(1);
    EXPECT_EQ(wall.reactions, 1);
    EXPECT_EQ(walker._m_dMovementDirectionCoefficient, -1);
    EXPECT_EQ(walker.GetHorizontalBoostMultiplier(), 1);
    // Up to the wall with the boost, back for the rest of the frame without it.
    const double reach = 168 - 32 - before;
    const double share = reach / (1.5 * CharacterWorld::kWalkPerStep);
    EXPECT_NEAR(walker._m_v2dPos.x, 136 - (1 - share) * CharacterWorld::kWalkPerStep, kNear);
}

TEST(CharacterSolver, BoxedInBetweenTwoWallsStaysPutWithoutHanging) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    w.AddSolid({68, 384}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
    w.AddSolid({132, 384}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
    TestWalker& walker = w.AddWalkerOn(floor, 100);
    for (int frame = 0; frame < 128; ++frame) {
        w.Step(1);
        ASSERT_EQ(walker._m_v2dPos, Vec2D(100, 384)) << "frame " << frame;
        // Stuck again and again: the one-unit look back is blocked by the wall behind.
        ASSERT_EQ(walker._m_dMovementDirectionCoefficient, 1) << "frame " << frame;
        ASSERT_TRUE(walker._m_bStuckLastFrame);
    }
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
}

TEST(CharacterSolver, TiedStopsGoToTheKindOfHigherPriority) {
    // A floor and a wall stacked in the walker's way stop it at the same fraction.
    for (const bool wallFirst : {false, true}) {
        SCOPED_TRACE(wallFirst);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        TestSolid* upper = nullptr;
        TestSolid* lower = nullptr;
        if (wallFirst) {
            lower = &w.AddSolid({168, 416}, {32, 32}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
            upper = &w.AddSolid({168, 352}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::FLOOR);
        } else {
            upper = &w.AddSolid({168, 352}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::FLOOR);
            lower = &w.AddSolid({168, 416}, {32, 32}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
        }
        w.AddWalkerOn(floor, 130);
        w.Step(10);
        EXPECT_EQ(lower->reactions, 1);
        EXPECT_EQ(upper->reactions, 0);
    }
}

TEST(CharacterSolver, AStopJustPastAWallsFaceStillStops) {
    // Within the side rule's tolerance the walker's edge may lie a hair inside the wall, which makes
    // the stop fraction slightly negative; taken as "not stopped" it would walk on into the wall.
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    TestSolid& wall = w.AddSolid({168, 384}, {32, 64});
    TestWalker& walker = w.AddWalkerOn(floor, 136 + 9e-7);
    w.Step(1);
    EXPECT_EQ(wall.reactions, 1);
    EXPECT_EQ(walker._m_dMovementDirectionCoefficient, -1);
    EXPECT_NEAR(walker._m_v2dPos.x, 136 - CharacterWorld::kWalkPerStep, 1e-5);
}

TEST(CharacterSolver, BoostDecaysFasterWalkingThanFalling) {
    struct Case {
        bool onFloor;
        int frames;
        double boost;
    };
    for (const Case& c :
         {Case{true, 21, 1.015625}, Case{true, 22, 1}, Case{false, 32, 1.5}, Case{false, 64, 1}}) {
        SCOPED_TRACE(testing::Message() << c.onFloor << " " << c.frames);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        TestWalker& walker = c.onFloor ? w.AddWalkerOn(floor, 0) : w.Add<TestWalker>(Vec2D{0, 0});
        walker._m_dForwardVelocity = 0;
        walker._m_dNormalForwardVelocity = 0;
        walker.SetHorizontalBoostMultiplier(2);
        w.Step(c.frames);
        EXPECT_EQ(walker.GetHorizontalBoostMultiplier(), c.boost);
    }
}

TEST(CharacterSolver, RisingStraightUpItDriftsForwardOnceTheWayIsClear) {
    for (const bool wallAhead : {false, true}) {
        SCOPED_TRACE(wallAhead);
        CharacterWorld w;
        if (wallAhead) {
            w.AddSolid({132, 0}, {32, 400});
        }
        TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 200});
        walker._m_dForwardVelocity = 0;
        walker._m_dDownwardVelocity = -200;
        w.Step(1);
        // 0.2 of the normal speed, so that a character launched beside a ledge drifts onto it.
        EXPECT_EQ(walker._m_dForwardVelocity, wallAhead ? 0 : 9);
    }
}

TEST(CharacterSolver, FallingSpeedStopsAtTheTerminalVelocity) {
    CharacterWorld w;
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 0});
    walker._m_dForwardVelocity = 0;
    w.Step(76);  // 250 * 76/64 = 296.875
    EXPECT_EQ(walker._m_dDownwardVelocity, 296.875);
    w.Step(1);
    EXPECT_EQ(walker._m_dDownwardVelocity, 300);
    w.Step(40);
    EXPECT_EQ(walker._m_dDownwardVelocity, 300);
}

TEST(CharacterSolver, OnlyASolidSupportHoldsAWalkerOnceItSinksAway) {
    for (const bool solidSupport : {true, false}) {
        SCOPED_TRACE(solidSupport);
        CharacterWorld w;
        w.AddFloor(0, 448, 320);
        LevelObject& support = solidSupport ? static_cast<LevelObject&>(w.AddFloor(100, 300, 64))
                                            : w.Add<TestWalker>(Vec2D{100, 236}, Vec2D{64, 64});
        TestWalker& walker = w.AddWalkerOn(support, 110);
        walker._m_dDownwardVelocity = 5;
        support.Translate({0, 1.5});
        walker.UpdateMovementState();
        EXPECT_EQ(walker._m_nMovementState, solidSupport ? Character::WALKING : Character::FALLING);
        EXPECT_EQ(walker.IsWalkingOn(support), solidSupport);
        EXPECT_EQ(walker._m_dDownwardVelocity, solidSupport ? 5 : 0);
    }
}

TEST(CharacterSolver, AFreedSupportReadsAsNothingAndTheWalkerFalls) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    TestWalker& walker = w.AddWalkerOn(floor, 100);
    w.Step(2);
    ASSERT_TRUE(walker.IsWalkingOn(floor));
    const LevelObjectHandle link = walker._m_pPlatformWalkingOn;
    LevelObjectManager::Instance->FreeLevelObject(floor._m_nID);
    // The freed floor's ID goes to the next object; the old link must not name it.
    TestSolid& other = w.AddFloor(0, 2000, 320);
    ASSERT_EQ(other._m_nID, link.id);
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(walker._m_pPlatformWalkingOn.Get(), nullptr);
    w.Step(1);
    EXPECT_EQ(walker._m_nMovementState, Character::FALLING);
    w.Step(30);
    EXPECT_GT(walker._m_v2dPos.y, 384);
}
}  // namespace

// Every way into a state does that state's resets, whichever state it comes from; a character
// launched a moment ago is not made to walk.
TEST(CharacterSolver, EnteringAStateDoesItsResetsFromAnyState) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    TestSolid& ladder = w.AddSolid({200, 300}, {32, 96});
    struct Expected {
        Character::MovementState state;
        const LevelObject* platform;
        const LevelObject* ladder;
        double forward;
        double downward;
        double boost;
    };
    struct Case {
        const char* name;
        void (*enter)(Character&, LevelObject& floor, LevelObject& ladder);
        Expected after;
    };
    const Case cases[] = {
        {"walking",
         [](Character& c, LevelObject& f, LevelObject&) { c.BeginWalking(&f); },
         {Character::WALKING, &floor, nullptr, 45, 0, 3}},
        {"falling",
         [](Character& c, LevelObject&, LevelObject&) { c.BeginFalling(); },
         {Character::FALLING, nullptr, nullptr, 10, 100, 3}},
        {"climbing",
         [](Character& c, LevelObject&, LevelObject& l) { c.BeginClimbing(&l); },
         {Character::CLIMBING, nullptr, &ladder, 0, 0, 1}},
        {"launched",
         [](Character& c, LevelObject&, LevelObject&) { c.Launch(-200); },
         {Character::FALLING, nullptr, nullptr, 10, -200, 3}},
        {"launched, then landing",
         [](Character& c, LevelObject& f, LevelObject&) {
             c.Launch(-200);
             c.BeginWalking(&f);
         },
         {Character::FALLING, nullptr, nullptr, 10, -200, 3}},
    };
    for (const Character::MovementState from :
         {Character::WALKING, Character::FALLING, Character::CLIMBING}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " from " << from);
            TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 384});
            EnterMovementState(walker, from, from == Character::CLIMBING ? &ladder : &floor);
            walker._m_dForwardVelocity = 10;
            walker._m_dDownwardVelocity = 100;
            walker.SetHorizontalBoostMultiplier(3);
            c.enter(walker, floor, ladder);
            EXPECT_EQ(walker._m_nMovementState, c.after.state);
            EXPECT_EQ(walker._m_pPlatformWalkingOn.Get(), c.after.platform);
            EXPECT_EQ(walker._m_pLadderClimbingOn.Get(), c.after.ladder);
            EXPECT_EQ(walker._m_dForwardVelocity, c.after.forward);
            EXPECT_EQ(walker._m_dDownwardVelocity, c.after.downward);
            EXPECT_EQ(walker.GetHorizontalBoostMultiplier(), c.after.boost);
            LevelObjectManager::Instance->FreeLevelObject(walker._m_nID);
        }
    }
}
