// Star balls: how a record makes one, falling at the default speed and rolling at its own once
// landed, the spin of its image, bouncing off a wall and off the hero, the hero's kick and its
// boxed-in turn, two balls swapping their motion, the spacing of the bounce sound, the reset, and
// updating on after the camera has left it when its record asks for that.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Code/App/WorldBuilder.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Renderables/RectSprite.h"
#include "tests/CharacterWorld.h"

namespace {

// Tolerance for positions and angles summed up over many frames. Where a value is compared with
// EXPECT_EQ instead, the test expects an exact result.
constexpr double kEps = 1e-6;
constexpr double kRollPerStep = 90.0 / 64;  // a ball rolling at 90: 1.40625 a frame

// The sound manager's list is counted from its beginning, so this is a running total. An unchanged
// value after more frames shows that those frames were silent.
int Bounces() {
    const auto& played = SoundEffectsManager::Instance->m_vRequestedSoundEffects;
    return static_cast<int>(std::count(played.begin(), played.end(), SoundEffectsManager::BALL_BOUNCE));
}

// A ball already rolling (or lying) on the support.
RollerBall& AddBallOn(LevelObject& support, double x, int direction, double multiplier = 1) {
    // The ball is 32 high, so subtracting 32 from the support's top rests its underside on it.
    // PlaceOn then puts it on the support at x, so there is no fall and no landing sound to
    // disturb the bounce counts.
    WorldBuilder world(false);
    return world.PlaceOn(world.AddStarBall({x, support.GetPos().y - 32}, direction, multiplier), support, x);
}

// The turn going forward from one angle to the other, from 0 up to but not including 360. Adding
// 360 before the remainder keeps a turn that passes through zero positive: from 350 to 10 gives
// 20, where a plain subtraction gives -340.
double AngleBetween(double from, double to) {
    return std::fmod(to - from + 360, 360);
}

}  // namespace

// The y in the record is relative to the height passed to LoadObject: -32 + 448 = 416. The
// direction field 3 comes out as -1 and the multiplier 2 doubles the default 45 to 90.
TEST(StarBalls, ARecordMakesADisabledBallAtTheRoundedPositionAndResetRestoresItsStart) {
    CharacterWorld w;
    ObjectRecordReader reader({"13", "10.4", "-32", "3", "2", "1"});
    const std::optional<int> id = LevelObject::LoadObject(reader, 448, 0, false);
    ASSERT_TRUE(id);
    auto& ball = static_cast<RollerBall&>(*LevelObjectManager::Instance->GetLevelObject(*id));
    EXPECT_EQ(ball._m_nType, LevelObject::ROLLER_BALL);
    EXPECT_EQ(ball.GetPos(), Vec2D(10, 416));
    // The start position keeps the fraction that the live position lost in rounding, so after
    // Reset the ball stands at 10.4 and not at 10.
    EXPECT_EQ(ball._m_v2dInitialPos, Vec2D(10.4, 416));
    EXPECT_EQ(ball.GetVisualBoundingRect(), Rect::New(416, 448, 10, 42));
    EXPECT_EQ(ball._m_dMovementDirectionCoefficient, -1);
    EXPECT_EQ(ball._m_dForwardVelocity, 45);  // until its first landing
    EXPECT_EQ(ball._m_dNormalForwardVelocity, 90);
    EXPECT_TRUE(ball._m_bPostScrollOutUpdate);
    EXPECT_FALSE(ball._m_bCanClimbLadders);
    EXPECT_FALSE(ball._m_bEnabled);
    EXPECT_EQ(ball._m_nMovementState, Character::FALLING);
    const auto& characters = LevelObjectManager::Instance->GetCharacters();
    EXPECT_NE(std::find(characters.begin(), characters.end(), &ball), characters.end());

    // Direction, speeds and sound timer are all changed first, so that the checks after Reset
    // cannot pass on values left over from loading.
    ball._m_dMovementDirectionCoefficient = 1;
    ball._m_dForwardVelocity = ball._m_dNormalForwardVelocity = 0;
    ball._m_dTimeSinceLastBounceSound = 5;
    ball.BeginWalking(nullptr);
    ball.Reset();
    EXPECT_EQ(ball.GetPos(), Vec2D(10.4, 416));
    EXPECT_EQ(ball._m_dMovementDirectionCoefficient, -1);
    EXPECT_EQ(ball._m_dForwardVelocity, 45);
    EXPECT_EQ(ball._m_dNormalForwardVelocity, 90);
    EXPECT_EQ(ball._m_dPrevNormalForwardVelocity, 90);
    EXPECT_EQ(ball._m_dTimeSinceLastBounceSound, 0);
    EXPECT_EQ(ball._m_nMovementState, Character::FALLING);

    struct Bad {
        const char* name;
        std::vector<std::string> fields;
    };
    // Each record is wrong in a single field. Loading must then return no ID and leave the reader
    // marked as failed.
    for (const Bad& bad : {Bad{"unknown direction", {"13", "0", "0", "4", "1", "0"}},
                           Bad{"negative multiplier", {"13", "0", "0", "2", "-1", "0"}},
                           Bad{"multiplier not a number", {"13", "0", "0", "2", "fast", "0"}}}) {
        SCOPED_TRACE(bad.name);
        ObjectRecordReader badReader(bad.fields);
        EXPECT_FALSE(LevelObject::LoadObject(badReader, 0, 0, false));
        EXPECT_TRUE(badReader.Failed());
    }
}

TEST(StarBalls, ARollingBallFallsAtTheDefaultSpeedThenRollsAtItsOwnAndSpins) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    RollerBall& ball = WorldBuilder().AddStarBall({100, 352}, RollerBall::RIGHT, 2);
    // Both images are dereferenced further down, so the test stops here if either is missing.
    ASSERT_TRUE(ball._m_RectSprite && ball._m_DisabledSprite);
    w.Step(10);
    // In the air the ball moves sideways at the default 45 a second, although its multiplier of 2
    // gives it 90 on the ground.
    EXPECT_EQ(ball.GetPos().x, 100 + 10 * CharacterWorld::kWalkPerStep);
    EXPECT_EQ(ball._m_nMovementState, Character::FALLING);
    EXPECT_EQ(ball._m_RectSprite->GetRotation(), 0);

    // 64 units of fall: n(n-1)/2 x 250/4096 passes 64 during frame 47.
    w.Step(36);
    // After 46 frames the fall is 46 x 45 / 2 x 250/4096 = 63.2, still short of the floor. One
    // frame more would make it 66.0, so the next step is the landing.
    EXPECT_EQ(ball._m_nMovementState, Character::FALLING);
    w.Step();
    EXPECT_EQ(ball._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(ball.IsWalkingOn(floor));
    EXPECT_NEAR(ball.GetPos().y, 416, kEps);
    // The landing is where the ball changes from the default speed to its own.
    EXPECT_EQ(ball._m_dForwardVelocity, 90);
    EXPECT_EQ(Bounces(), 1);  // the landing

    // Position and angle are taken after the landing, so the next 64 frames measure rolling alone.
    const double x = ball.GetPos().x;
    const double rotation = ball._m_RectSprite->GetRotation();
    w.Step(64);
    EXPECT_NEAR(ball.GetPos().x, x + 90, kEps);
    // 90 units on a circumference of 32 pi.
    EXPECT_NEAR(AngleBetween(rotation, ball._m_RectSprite->GetRotation()), 322.2887, 1e-3);
    // The image for the disabled state turns together with the normal one, so a change between
    // them shows no jump in the angle.
    EXPECT_NEAR(ball._m_DisabledSprite->GetRotation(), ball._m_RectSprite->GetRotation(), kEps);
    // The angular speed is in degrees a second: the part of the circumference rolled in a frame,
    // times 360, times 64 frames, about 322.29.
    EXPECT_NEAR(ball._m_dMostRecentWalkingAngularSpeed,
                kRollPerStep / RollerBall::_m_dCircumference * 360 * 64, kEps);
    EXPECT_EQ(Bounces(), 1);

    ball.Reset();
    EXPECT_EQ(ball._m_RectSprite->GetRotation(), 0);
}

// The ball is made touching the floor (416 + 32 = 448), so it lands within two frames, 0.03 s. The
// sound timer starts at 0 and has not reached the quarter second yet, unlike in the 47-frame fall
// of the test before.
TEST(StarBalls, ABallLandingInItsFirstQuarterSecondIsSilent) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    RollerBall& ball = w.world.AddStarBall({100, 416}, RollerBall::RIGHT);
    w.Step(2);
    EXPECT_TRUE(ball.IsWalkingOn(floor));
    EXPECT_EQ(Bounces(), 0);
}

TEST(StarBalls, ABallRollingIntoAWallTurnsBackWithABounce) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    w.AddSolid({200, 384}, {32, 64});
    RollerBall& ball = AddBallOn(floor, 100, RollerBall::RIGHT);
    w.Step(128);  // 90 units: 68 to the wall, 22 back
    // The wall is met partway through frame 97, since 68 / 0.703125 is 96.7. The result 146 is the
    // exact mirror of an unhindered 190 about 168, so the frame that meets the wall must spend its
    // remaining distance on the way back.
    EXPECT_NEAR(ball.GetPos().x, 146, kEps);
    EXPECT_EQ(ball._m_dMovementDirectionCoefficient, -1);
    EXPECT_EQ(Bounces(), 1);
}

TEST(StarBalls, TwoBallsMeetingHeadOnSwapTheirMotion) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    RollerBall& rolling = AddBallOn(floor, 100, RollerBall::RIGHT, 2);
    RollerBall& still = AddBallOn(floor, 200, RollerBall::STOPPED);
    // Contact comes in frame 49, which leaves about 15 frames in which the struck ball can be seen
    // to roll.
    w.Step(64);  // 68 units to the still ball at 90 a second
    EXPECT_NEAR(rolling.GetPos().x, 168, kEps);
    // Both speeds are swapped, the current one and the normal one. A ball that gave away just the
    // current speed would still have its old normal speed to return to.
    EXPECT_EQ(rolling._m_dForwardVelocity, 0);
    EXPECT_EQ(rolling._m_dNormalForwardVelocity, 0);
    EXPECT_EQ(still._m_dForwardVelocity, 90);
    EXPECT_EQ(still._m_dNormalForwardVelocity, 90);
    EXPECT_EQ(still._m_dMovementDirectionCoefficient, 1);
    EXPECT_GT(still.GetPos().x, 200);
    EXPECT_EQ(Bounces(), 1);  // the still one starting to roll
}

// The floor the hero walks on in a game that keeps him.
TestSolid& AddHeroFloor() {
    // The world takes ownership through the unique_ptr. The returned reference is good for as long
    // as the floor stays registered.
    return WorldBuilder().Register(std::make_unique<TestSolid>(Vec2D{0, 448}, Vec2D{320, 32}));
}

TEST(StarBalls, TheHeroKicksAGroundedBallAwayUnlessItIsBoxedIn) {
    struct Case {
        const char* name;
        bool wallBehindBall;
        double heroX, heroBoost;
        int frames;
        double expectedBallDirection, expectedBallSpeed, expectedHeroDirection;
        int expectedBounces;
    };
    // Neither can step onto the other (rises of 32 and 64).
    const Case cases[] = {
        {"free: kicked away at 90, and it starts with a bounce", false, 100, 1, 128, 1, 90, 1, 1},
        {"boxed in by a wall: he turns back, his boost kept", true, 160, 2, 8, 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so neither the objects nor the counted sounds of one case
        // reach the next.
        GameHarness h;
        WorldBuilder::EnterGame();
        TestSolid& floor = AddHeroFloor();
        // The wall's left side at 232 touches the ball's right side (200 + 32), so the ball has no
        // room to move at all.
        if (c.wallBehindBall) {
            LevelObjectManager::Instance->RegisterLevelObject(
                std::make_unique<TestSolid>(Vec2D{232, 384}, Vec2D{32, 64}));
        }
        RollerBall& ball = AddBallOn(floor, 200, RollerBall::STOPPED);
        Player& hero = WorldBuilder::PlaceHeroOn(floor, c.heroX);
        hero.SetHorizontalBoostMultiplier(c.heroBoost);
        h.Step(c.frames);
        EXPECT_EQ(ball._m_dMovementDirectionCoefficient, c.expectedBallDirection);
        EXPECT_EQ(ball._m_dForwardVelocity, c.expectedBallSpeed);
        EXPECT_EQ(ball._m_dNormalForwardVelocity, c.expectedBallSpeed);
        EXPECT_EQ(hero._m_dMovementDirectionCoefficient, c.expectedHeroDirection);
        EXPECT_EQ(Bounces(), c.expectedBounces);
        if (c.wallBehindBall) {
            EXPECT_EQ(ball.GetPos().x, 200);
            // The check asks for a boost above 1 and not for the original 2, so it does not depend
            // on the boost keeping its exact size.
            EXPECT_GT(hero.GetHorizontalBoostMultiplier(), 1);
        }
    }
}

// Ball and hero approach each other at 45 each. The ball turns and leaves at 90, twice the speed
// it came with, so it draws away from the hero, who walks on in his old direction.
TEST(StarBalls, ABallRollingIntoTheWalkingHeroBouncesOffHim) {
    GameHarness h;
    WorldBuilder::EnterGame();
    TestSolid& floor = AddHeroFloor();
    RollerBall& ball = AddBallOn(floor, 200, RollerBall::LEFT);
    Player& hero = WorldBuilder::PlaceHeroOn(floor, 100);
    h.Step(64);
    EXPECT_EQ(ball._m_dMovementDirectionCoefficient, 1);
    EXPECT_EQ(ball._m_dForwardVelocity, 90);
    EXPECT_EQ(hero._m_dMovementDirectionCoefficient, 1);
    EXPECT_EQ(Bounces(), 1);
}

TEST(StarBalls, OnlyABallWhoseRecordSaysSoKeepsRollingOnceTheCameraHasLeftIt) {
    for (bool keepUpdating : {true, false}) {
        SCOPED_TRACE(keepUpdating ? "keeps updating" : "stops");
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        RollerBall& ball = w.world.AddStarBall({100, 416}, RollerBall::RIGHT, 1, keepUpdating);
        Character::HaveCharacterWalkOnSupport(floor, ball);
        // The camera is moved far from the ball, and the following step lets the ball notice that
        // it has been scrolled out. The assertion guards the rest: a ball still in view would roll
        // in both cases.
        ScrollingManager::Instance->SetCurrentUpperY(-1000);
        w.Step();
        ASSERT_EQ(ball._m_bScrolledInState, LevelObject::SCROLLED_OUT);
        // Measured once the ball is out of view, so the frame in which it left does not count.
        // From there 64 frames at 45 a second give either 45 units or none.
        const double x = ball.GetPos().x;
        w.Step(64);
        EXPECT_EQ(ball.GetPos().x, keepUpdating ? x + 45 : x);
    }
}
