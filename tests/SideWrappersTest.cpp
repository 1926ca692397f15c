// Side wrappers: where they stand and how they follow the camera, a walker carried round both screen
// edges with the rest of its step, the arrival checks (a step to walk onto, a step too high, a faller,
// a pass-through platform, a character at the arrival spot pushed on or standing in the way), a star
// ball knocking a climber off, and the pushes of the world into a wrapper.

#include <gtest/gtest.h>

#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/SolidObjects/SideWrapper.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "tests/CharacterWorld.h"

namespace {

constexpr double kEps = 1e-6;

SideWrapper& Wrapper(SideWrapper::WrapperSide side) {
    for (LevelObject* object : LevelObjectManager::Instance->GetAllLevelObjects()) {
        if (auto* wrapper = dynamic_cast<SideWrapper*>(object); wrapper && wrapper->_m_nSide == side) {
            return *wrapper;
        }
    }
    ADD_FAILURE() << "no side wrapper";
    std::abort();
}

// Something characters pass through but may stand on, like a ledge.
class TestPlatform : public LevelObject {
public:
    TestPlatform(const Vec2D& pos, const Vec2D& size) : LevelObject(pos, NOT_DRAGGABLE) {
        _m_nType = LEDGE;
        _m_bIsNonSolidPlatform = true;
        SetRectsFromSize_(size);
    }
};

}  // namespace

TEST(SideWrappers, StandJustOffBothEdgesAndFollowTheCameraButNotAReset) {
    CharacterWorld w;
    LevelObjectManager::Instance->InitObjectsScrollInStatus();  // as a room does once it is loaded
    SideWrapper& left = Wrapper(SideWrapper::LEFT);
    SideWrapper& right = Wrapper(SideWrapper::RIGHT);
    EXPECT_EQ(left.GetPos(), Vec2D(-52, -200));
    EXPECT_EQ(right.GetPos(), Vec2D(340, -200));
    EXPECT_EQ(left.GetVisualBoundingRect(), Rect::New(-200, 680, -52, -20));
    EXPECT_EQ(right.GetInteractionBoundingRect(), Rect::New(-200, 680, 340, 372));
    EXPECT_EQ(left._m_bScrolledInState, LevelObject::SCROLLED_IN);

    ScrollingManager::Instance->SetCurrentUpperY(-100);
    w.Step();
    EXPECT_EQ(left.GetPos(), Vec2D(-52, -300));
    EXPECT_EQ(right.GetPos(), Vec2D(340, -300));

    left.Reset();
    EXPECT_EQ(left.GetPos(), Vec2D(-52, -300));
}

TEST(SideWrappers, AWalkerLeavingAtOneEdgeComesBackAtTheOtherWithTheRestOfItsStep) {
    {
        SCOPED_TRACE("leaving left: stopped with its left edge at -20, on at 307");
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(-64, 448, 448);
        TestWalker& walker = w.AddWalkerOn(floor, 0);
        walker._m_dMovementDirectionCoefficient = -1;
        w.Step(32);  // 22.5 units: 20 to the wrapper, 2.5 after arriving
        EXPECT_NEAR(walker.GetPos().x, 304.5, kEps);
        EXPECT_EQ(walker.GetPos().y, 384);
        EXPECT_EQ(walker._m_dMovementDirectionCoefficient, -1);
        EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
        EXPECT_TRUE(walker.IsWalkingOn(floor));
    }
    {
        SCOPED_TRACE("leaving right where its floor ends: the wrapper wins the tie with the floor's end");
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 308);
        TestWalker& walker = w.AddWalkerOn(floor, 300);
        w.Step(12);  // 8.4375 units: 8 to the wrapper
        EXPECT_NEAR(walker.GetPos().x, -19 + 0.4375, kEps);
        EXPECT_EQ(walker._m_dMovementDirectionCoefficient, 1);
        EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
        EXPECT_TRUE(walker.IsWalkingOn(floor));
    }
}

TEST(SideWrappers, TheArrivalSpotDecidesWhetherTheWrapHappens) {
    struct Case {
        const char* name;
        // A solid put at the arrival spot (size 0 for none) and a pass-through platform (likewise).
        Vec2D solidPos, solidSize, platformPos, platformSize;
        bool falling;
        double expectedX, expectedY, expectedDirection, expectedForward;
    };
    // The walker leaves at the left from x 0 on a floor with its top at 448 and walks 22.5 units.
    const Case cases[] = {
        {"a step 8 high: arrives standing on it", {304, 440}, {64, 32}, {}, {}, false, 304.5, 376, -1, 45},
        {"a step 16 high: turned back as by a wall", {304, 432}, {64, 32}, {}, {}, false, -17.5, 384, 1, 45},
        {"a ledge 16 high never stands in the way", {}, {}, {300, 432}, {64, 32}, false, 304.5, 384, -1, 45},
        {"a ledge 8 high: arrives on its top", {}, {}, {300, 440}, {64, 32}, false, 304.5, 376, -1, 45},
        {"falling onto a solid at the arrival: loses its forward speed",
         {300, 0},
         {64, 400},
         {},
         {},
         true,
         -20,
         -1,
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(-64, 448, 448);
        if (c.solidSize.x > 0) {
            w.AddSolid(c.solidPos, c.solidSize);
        }
        if (c.platformSize.x > 0) {
            w.Add<TestPlatform>(c.platformPos, c.platformSize);
        }
        TestWalker& walker = w.AddWalkerOn(floor, 0);
        walker._m_dMovementDirectionCoefficient = -1;
        if (c.falling) {
            walker.SetPos({0, 100});
            walker.BeginFalling();
        }
        w.Step(32);
        EXPECT_NEAR(walker.GetPos().x, c.expectedX, kEps);
        if (c.expectedY >= 0) {
            EXPECT_NEAR(walker.GetPos().y, c.expectedY, kEps);
            EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
        } else {
            EXPECT_EQ(walker._m_nMovementState, Character::FALLING);
        }
        EXPECT_EQ(walker._m_dMovementDirectionCoefficient, c.expectedDirection);
        EXPECT_EQ(walker._m_dForwardVelocity, c.expectedForward);
    }
}

TEST(SideWrappers, ACharacterAtTheArrivalSpotIsPushedOnWhenItCanGoTheWholeWay) {
    struct Case {
        const char* name;
        bool wallBehindBall;
        bool wraps;
        double expectedBallX;
    };
    // The ball rests on the walker's floor at x 300; the walker arrives at 307, so the ball must go
    // 25 to the left. With a wall 8 away it cannot, and at 32 high it is too high to step onto.
    const Case cases[] = {
        {"room to go", false, true, 275},
        {"boxed in", true, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(-64, 448, 448);
        if (c.wallBehindBall) {
            w.AddSolid({260, 352}, {32, 96});
        }
        RollerBall& ball = w.world.AddStarBall({300, 416}, RollerBall::STOPPED);
        Character::HaveCharacterWalkOnSupport(floor, ball);
        TestWalker& walker = w.AddWalkerOn(floor, -20);
        walker._m_dMovementDirectionCoefficient = -1;

        EXPECT_EQ(Wrapper(SideWrapper::LEFT).AttemptWrapTouchingCharacter_(walker), c.wraps);
        EXPECT_EQ(walker.GetPos(), Vec2D(c.wraps ? 307 : -20, 384));
        EXPECT_NEAR(ball.GetPos().x, c.expectedBallX, kEps);
        EXPECT_EQ(ball.GetPos().y, 416);
    }
}

TEST(SideWrappers, AStarBallArrivingWhereTheHeroClimbsKnocksHimOffAndDoesNotWrap) {
    CharacterWorld w;
    RollerBall& ball = w.world.AddStarBall({-20, 416}, RollerBall::LEFT);
    TestWalker& climber = w.Add<TestWalker>(Vec2D{310, 400});
    climber.BeginClimbing(nullptr);
    ball.BeginWalking(nullptr);

    EXPECT_FALSE(Wrapper(SideWrapper::LEFT).AttemptWrapTouchingCharacter_(ball));
    EXPECT_EQ(climber._m_nMovementState, Character::FALLING);
    EXPECT_EQ(climber.GetPos(), Vec2D(310, 400));
    EXPECT_EQ(ball.GetPos(), Vec2D(-20, 416));
}

TEST(SideWrappers, AWorldPushIntoAWrapperWrapsButATestPushPassesThrough) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(-64, 448, 448);
    TestWalker& walker = w.AddWalkerOn(floor, 0);
    walker._m_dForwardVelocity = 0;

    CharacterWorld::StartPushes();
    EXPECT_EQ(walker.AttemptPushing({-30, 0}, {}, true), Vec2D(-30, 0));
    EXPECT_EQ(walker.GetPos(), Vec2D(0, 384));
    EXPECT_EQ(LevelObjectManager::Instance->GetNumTestClones(), 0);

    CharacterWorld::StartPushes();
    walker.AttemptPushing({-30, 0});
    EXPECT_EQ(walker.GetPos(), Vec2D(307, 384));
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
}

TEST(SideWrappers, ACharacterRisingStraightUpAgainstAWrapperIsCarriedRoundAndDriftsOn) {
    CharacterWorld w;
    TestWalker& walker = w.Add<TestWalker>(Vec2D{-20, 300});
    walker._m_dMovementDirectionCoefficient = -1;
    walker._m_dForwardVelocity = 0;
    walker._m_dDownwardVelocity = -128;
    w.Step();
    EXPECT_EQ(walker.GetPos(), Vec2D(307, 298));
    EXPECT_EQ(walker._m_dForwardVelocity, 45 * Character::_m_dObjectCrestingForwardSpeedCoefficient);
}
