// Angel wings, scroll boosters and nightmares in the running game: aiming by finger with its snaps and
// arcs, the speeds a boost gives, one boost per pass, the flare and the sound spacing, carries against
// and along the arrow; the camera requests of scroll boosters and their re-arming; every way the hero
// can meet a nightmare's inner square, golden ones fading on a tap, blinking and facing their mover;
// and links that must not outlive a freed object whose ID comes back at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Code/App/StateDump.h"
#include "Code/App/WorldBuilder.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"
#include "GameHarness.h"
#include "GameQueries.h"

namespace {

// Tolerance for values that come out of arithmetic; values that are merely assigned are compared
// exactly.
constexpr double kEps = 1e-6;
// One frame of the harness. It is a power of two, so sums of frames are exact and times such as
// 0.5 s can be hit on the dot.
constexpr double kStep = 1.0 / 64;

using plat::TouchPhase;

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// The leading edge of something moving right, and so the edge that meets a wing's centre or a
// nightmare's square first.
double Right(const LevelObject& o) {
    return o._m_InteractionBoundingRect.v2dLowerRight.x;
}

// A started game on the game screen with the camera still, so that screen and world points agree.
struct StillGame {
    // Members are built before this body runs, so the harness is already up when the game is
    // entered.
    StillGame() {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
    }
    // Declared before the builder, so it is built first and destroyed last.
    GameHarness h;
    WorldBuilder world;
};

// One game per test, for tests whose cases can share it. Tests that need a fresh game for each
// case build a StillGame in their loop instead.
class WingsAndNightmares : public ::testing::Test {
protected:
    void SetUp() override {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
    }

    GameHarness h;
    WorldBuilder world;
};

// ---- angel wings ----------------------------------------------------------------------------------

TEST_F(WingsAndNightmares, AFingerAimsTheWingsSnappingToTheMainDirectionsAndLimitedWingsKeepToTheirArc) {
    struct Case {
        std::string what;
        bool limited;
        // The arc runs from lower through growing angles to upper and may pass 360: 180 to 0 is
        // the upper half of the circle.
        double lower, upper;
        Vec2D finger;  // from the centre
        // In degrees, growing clockwise on screen from the right, so 90 is down and 270 is up.
        double aim;
    };
    // The snap reaches about 8 degrees to either side: (-8, 57) lies at 97.99 and becomes 90,
    // while (-9, 57) lies at 98.97 and stays. Outside a limited arc the nearer end is taken: 300
    // is 70 away from 10 but 130 away from 170, so it becomes 10.
    const std::vector<Case> cases = {
        {"85 snaps down", false, 0, 0, {5, 57}, 90},
        {"98 snaps down", false, 0, 0, {-8, 57}, 90},
        {"99 stays", false, 0, 0, {-9, 57}, 98.9726},
        {"355 snaps right", false, 0, 0, {57, -5}, 0},
        {"8 snaps right", false, 0, 0, {57, 8}, 0},
        {"9 stays", false, 0, 0, {57, 9}, 8.9726},
        {"172 snaps left", false, 0, 0, {-57, 8}, 180},
        {"277 snaps up", false, 0, 0, {7, -57}, 270},
        {"45 stays", false, 0, 0, {40, 40}, 45},
        {"upper half, down is as far from both ends: the upper one", true, 180, 0, {0, 57}, 0},
        {"upper half, 135 is nearer the lower end", true, 180, 0, {-40, 40}, 180},
        {"upper half, 225 lies on the arc", true, 180, 0, {-40, -40}, 225},
        {"upper half, the lower end itself", true, 180, 0, {-57, 0}, 180},
        {"a quarter, 300 is nearer its lower end", true, 10, 170, {20, -34.641}, 10},
        {"equal limits admit only themselves", true, 90, 90, {40, 40}, 90},
    };
    for (const Case& c : cases) {
        // The centre of these wings is (160, 216), from which the finger offsets are measured.
        // They start at 270, so an aim of another value must come from the drag.
        DirectionalBooster& wings = world.AddAngelWings({144, 200}, 270, c.limited, c.lower, c.upper);
        WorldBuilder::Finish();
        h.Touch(TouchPhase::BEGAN, 160, 216);
        h.Step(1);
        // The touch begins on the centre, where it has no direction yet; this move supplies one.
        h.Touch(TouchPhase::MOVED, 160 + c.finger.x, 216 + c.finger.y);
        h.Step(1);
        EXPECT_NEAR(wings._m_dCurrentDirection, c.aim, 1e-3) << c.what;
        EXPECT_NEAR(DumpedState(wings)["aim_angle"].get<double>(), c.aim, 1e-3) << c.what;
        h.Touch(TouchPhase::ENDED, 160 + c.finger.x, 216 + c.finger.y);
        h.Step(1);
        // Without this the next case's wings would lie on the same spot and two objects would
        // compete for the touch. The reference is dead from here on.
        Objects().FreeLevelObject(wings._m_nID);
    }
}

TEST_F(WingsAndNightmares, DisabledWingsCannotBeAimedAndAResetAimsThemAtTheirStart) {
    DirectionalBooster& off = world.AddAngelWings({144, 200}, 270, false, 0, 0, {.enabled = false});
    DirectionalBooster& on = world.AddAngelWings({144, 300}, 270);
    WorldBuilder::Finish();
    // Both get the same drag of (40, 40), which points at 45, so only the enabled flag can make
    // the outcomes differ.
    for (DirectionalBooster* wings : {&off, &on}) {
        const Vec2D centre = wings->_m_VisualBoundingRect.GetCenter();
        h.Touch(TouchPhase::BEGAN, centre.x, centre.y);
        h.Step(1);
        h.Touch(TouchPhase::MOVED, centre.x + 40, centre.y + 40);
        h.Step(1);
        h.Touch(TouchPhase::ENDED, centre.x + 40, centre.y + 40);
        h.Step(1);
    }
    EXPECT_EQ(off._m_dCurrentDirection, 270);
    EXPECT_NEAR(on._m_dCurrentDirection, 45, kEps);
    // The arrow images turn with the aim and sit 2.5 from the centre along it.
    EXPECT_NEAR(on._m_ArrowSprite->GetRotation(), 45, kEps);
    // The offset is 2.5 times the cosine of 45 degrees, about 1.77.
    EXPECT_NEAR(on._m_v2dArrowOffset.x, 2.5 / std::sqrt(2.0), kEps);
    // The reset must turn the image along with the direction at once, as no step follows before
    // the checks.
    on.Reset();
    EXPECT_EQ(on._m_dCurrentDirection, 270);
    EXPECT_NEAR(on._m_ArrowSprite->GetRotation(), 270, kEps);
}

TEST_F(WingsAndNightmares, ABoostGivesTheArrowsSpeedsAndTurnsOrDropsTheCharacterByItsState) {
    enum Start { WALKER, CLIMBER, FALLER, STOPPED_BALL };
    struct Case {
        std::string what;
        double direction;
        Start start;
        // Vertical speeds are positive downwards, so -300 is a rise and 280 a fall.
        double downwardBefore;
        double downward;
        // Expected factor on the forward speed: 1 plus 3 times the size of the arrow's sideways
        // part. At 315 degrees that is 1 + 3 x 0.7071 = 3.1213, and straight up or down it stays
        // 1.
        double multiplier;
        // 1 is right and -1 left. An arrow with no sideways part leaves the facing as it was.
        double facing;
        Character::MovementState state;
        // The boost works through the multiplier, so the hero's own forward speed must still read
        // 45 afterwards.
        double forward;
    };
    // The vertical part is 260 times the sine of the direction: at 315 degrees -183.85. It
    // replaces the old speed only when it is stronger the same way, so -300 survives a push of
    // -260 and 280 survives one of 260.
    const std::vector<Case> cases = {
        {"up: launched", 270, WALKER, 0, -260, 1, -1, Character::FALLING, 45},
        {"right: four times as fast, still walking", 0, WALKER, 0, 0, 4, 1, Character::WALKING, 45},
        {"up-right", 315, WALKER, 0, -183.847763, 3.121320, 1, Character::FALLING, 45},
        {"down: a walker walks on", 90, WALKER, 0, 260, 1, -1, Character::WALKING, 45},
        {"right: a climber lets go", 0, CLIMBER, 0, 0, 4, 1, Character::FALLING, 45},
        {"up: a steeper rise is kept", 270, FALLER, -300, -300, 1, -1, Character::FALLING, 45},
        {"down: a faster fall is kept", 90, FALLER, 280, 280, 1, -1, Character::FALLING, 45},
        {"left: a stopped star ball rolls off", 180, STOPPED_BALL, 0, 0, 4, -1, Character::WALKING, 67.5},
    };
    // Floor and ladder meet at 448, since 256 + 192 is 448; they serve all cases, unlike the
    // wings.
    Floor& floor = world.AddFloor({0, 448}, 320);
    Ladder& ladder = world.AddLadder({200, 256}, 192);
    for (const Case& c : cases) {
        DirectionalBooster& wings = world.AddAngelWings({16, 100}, c.direction);
        Character* who = nullptr;
        if (c.start == STOPPED_BALL) {
            who = &WorldBuilder::PlaceOn(world.AddStarBall({100, 416}, RollerBall::STOPPED), floor, 100);
        } else {
            Player& hero = *Objects().GetPlayer();
            // The last case's launch must not keep him from walking.
            hero._m_dJustJumpedTime = 0;
            // He faces left, so an arrow to the right has to turn him for its case to pass.
            WorldBuilder::PlaceHeroWalking(40, 448, -1);
            if (c.start == CLIMBER) {
                // A height of 300 lies between the ladder's ends at 256 and 448.
                hero.SetPos({200, 300});
                hero.BeginClimbing(&ladder);
            } else if (c.start == FALLER) {
                hero.BeginFalling();
            }
            // The hero is the same object in successive cases, so speed and multiplier are put
            // back here; otherwise the factor of 4 from one case would carry over into the next.
            hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity;
            hero._m_dDownwardVelocity = c.downwardBefore;
            hero.SetHorizontalBoostMultiplier(1);
            who = &hero;
        }
        // Set after the climb has begun, so that the expected facing of 1 can only come from the
        // arrow.
        if (c.start == CLIMBER) {
            who->_m_dMovementDirectionCoefficient = -1;
        }
        // Called directly, with no step in between, so gravity and walking do not blur the exact
        // speeds.
        wings.HandlePassOverCharacterInteraction(*who);
        EXPECT_NEAR(who->_m_dDownwardVelocity, c.downward, kEps) << c.what;
        EXPECT_NEAR(who->GetHorizontalBoostMultiplier(), c.multiplier, kEps) << c.what;
        EXPECT_EQ(who->_m_dMovementDirectionCoefficient, c.facing) << c.what;
        EXPECT_EQ(who->_m_nMovementState, c.state) << c.what;
        EXPECT_NEAR(who->_m_dForwardVelocity, c.forward, kEps) << c.what;
        // An upward arrow keeps it from landing on what it stands on at once.
        EXPECT_EQ(who->_m_dJustJumpedTime > 0, std::sin(c.direction * GeneralMath::dDegreesToRadians) < 0)
            << c.what;
        // Once per pass: a second meeting before it leaves the centre changes nothing.
        who->_m_dDownwardVelocity = 1;
        wings.HandlePassOverCharacterInteraction(*who);
        EXPECT_EQ(who->_m_dDownwardVelocity, 1) << c.what;
        // The counter must not move either, since a repeated meeting is no boost at all.
        EXPECT_EQ(wings.m_nBoostCount, 1) << c.what;
        // Only the star ball is made anew per case; the hero stays.
        if (c.start == STOPPED_BALL) {
            Objects().FreeLevelObject(who->_m_nID);
        }
        Objects().FreeLevelObject(wings._m_nID);
    }
}

TEST_F(WingsAndNightmares, WingsPointingUpThrowTheWalkingHero135UnitsHigh) {
    world.AddFloor({0, 448}, 320);
    DirectionalBooster& wings = world.AddAngelWings({200, 400}, 270);
    Player& hero = WorldBuilder::PlaceHeroWalking(100, 448, 1);
    WorldBuilder::Finish();
    int frames = 0;
    // From x 100 his right edge has 83 units to go to 215, about 118 frames at 45 units a second,
    // so the limit of 256 is reached only if something is broken.
    while (wings.m_nBoostCount == 0 && frames < 256) {
        h.Step(1);
        ++frames;
    }
    ASSERT_EQ(wings.m_nBoostCount, 1);
    // Stopped where he touched the centre, then launched from there.
    EXPECT_NEAR(Right(hero), 215, 1.0);
    const double feet = 448;
    double highest = feet;
    // The top comes after 260 / 250 = 1.04 s, some 67 frames, well inside these 128.
    for (int i = 0; i < 128; ++i) {
        h.Step(1);
        // Heights grow downwards, so the highest point is the smallest y.
        highest = std::min(highest, hero._m_InteractionBoundingRect.v2dLowerRight.y);
    }
    // 260^2 / (2 x 250), give or take the stepping.
    EXPECT_NEAR(feet - highest, 135.2, 2.5);
    // Rising through the centre belongs to the pass that launched him and must not boost him
    // again.
    EXPECT_EQ(wings.m_nBoostCount, 1);
}

TEST_F(WingsAndNightmares, AWalkerIsBoostedOncePerPassAndAgainWhenHeComesBack) {
    world.AddFloor({0, 448}, 320);
    // The wall stands right of the wings and turns him round, which makes the second pass.
    world.AddWall({288, 320}, 128);
    DirectionalBooster& wings = world.AddAngelWings({200, 400}, 0);
    Player& hero = WorldBuilder::PlaceHeroWalking(100, 448, 1);
    WorldBuilder::Finish();
    int frames = 0;
    while (wings.m_nBoostCount == 0 && frames < 256) {
        h.Step(1);
        ++frames;
    }
    ASSERT_EQ(wings.m_nBoostCount, 1);
    EXPECT_EQ(hero._m_nMovementState, Character::WALKING);
    // The arrow gives a factor of 4; the bound leaves a little room for change within the frame.
    EXPECT_GT(hero.GetHorizontalBoostMultiplier(), 3.9);
    // Through the centre, to the wall and back: the way back is a new pass.
    while (hero._m_dMovementDirectionCoefficient > 0 && frames < 512) {
        // Checked on the whole way to the wall, both while he is still on the centre and after he
        // has left it.
        EXPECT_EQ(wings.m_nBoostCount, 1);
        h.Step(1);
        ++frames;
    }
    // The frame counter runs on through the three loops, so the limits of 256, 512 and 768 are
    // totals since the start.
    while (wings.m_nBoostCount == 1 && frames < 768) {
        h.Step(1);
        ++frames;
    }
    EXPECT_EQ(wings.m_nBoostCount, 2);
    // He came back facing left, so facing right again shows that the second boost really acted on
    // him.
    EXPECT_EQ(hero._m_dMovementDirectionCoefficient, 1);
}

TEST_F(WingsAndNightmares, BoostsWithinHalfASecondOfTheLastSoundPlayNone) {
    DirectionalBooster& wings = world.AddAngelWings({144, 100}, 0);
    std::vector<RollerBall*> balls;
    // One character is boosted only once per pass, so each of the four boosts gets a ball of its
    // own. They stand clear of the wings, and only the direct calls below boost them.
    for (const double x : {16.0, 64.0, 232.0, 280.0}) {
        balls.push_back(&world.AddStarBall({x, 300}, RollerBall::STOPPED));
    }
    struct Case {
        int framesBefore;  // of 1/64 s
        int sounds;        // so far
    };
    // The spacing starts at creation; 32 frames are exactly 0.5 s.
    const std::vector<Case> cases = {{16, 0}, {16, 1}, {1, 1}, {31, 2}};
    // Traced in frames since creation: at 16 the boost is silent, at 32 exactly half a second has
    // gone and it sounds, at 33 it is silent, and at 64 it is 32 after the last sound and sounds
    // again. The bound itself therefore counts as far enough apart.
    for (size_t i = 0; i < cases.size(); ++i) {
        h.Step(cases[i].framesBefore);
        wings.HandlePassOverCharacterInteraction(*balls[i]);
        EXPECT_EQ(Played(SoundEffectsManager::DIRECTIONAL_BOOSTER), cases[i].sounds) << i;
    }
    // Silent boosts are boosts all the same.
    EXPECT_EQ(wings.m_nBoostCount, 4);
}

TEST_F(WingsAndNightmares, TheWingsGrowFadeAndComeBackOverTheFlare) {
    DirectionalBooster& wings = world.AddAngelWings({144, 100}, 0);
    RollerBall& ball = world.AddStarBall({16, 300}, RollerBall::STOPPED);
    WorldBuilder::Finish();
    wings.HandlePassOverCharacterInteraction(ball);
    struct Case {
        int frames;  // since the boost
        double scale;
        double alpha;
        bool flaring;
    };
    // Growth runs from 1 to 3.5 over 0.75 s, and fading begins at 0.5 s. At 0.75 s the size jumps
    // back to 1 and the wings fade in over 0.45 s, so at 56 frames, 0.875 s, alpha is 0.125 / 0.45
    // = 0.278. All ends at 1.2 s, which is 76.8 frames, hence 77.
    const std::vector<Case> cases = {
        {32, 1 + 2.5 * 0.5 / 0.75, 1, true},
        {40, 1 + 2.5 * 0.625 / 0.75, 1 - 0.125 / 0.7, true},
        {56, 1, 0.125 / 0.45, true},
        {77, 1, 1, false},
    };
    int done = 0;
    for (const Case& c : cases) {
        // The table counts frames from the boost, so only the difference to the row before is
        // stepped.
        h.Step(c.frames - done);
        done = c.frames;
        EXPECT_NEAR(wings._m_WingsSprite->GetScale().x, c.scale, 1e-6) << c.frames;
        EXPECT_NEAR(wings._m_WingsSprite->GetAlpha(), c.alpha, 1e-3) << c.frames;
        EXPECT_EQ(wings._m_bExpandingWings, c.flaring) << c.frames;
        EXPECT_EQ(DumpedState(wings)["flaring"], c.flaring) << c.frames;
    }
}

TEST(WingsAndNightmaresPerCase, AHeroCarriedAgainstTheArrowStopsAtTheCentreAndAlongItIsCarriedOn) {
    struct Case {
        double direction;
        bool passes;
    };
    for (const Case& c : std::vector<Case>{{180, false}, {0, true}}) {
        // A new game for each case, so neither the mover nor the boost of the first reaches the
        // second.
        StillGame g;
        Floor& ride = g.world.AddFloor({100, 448}, 64);
        Objects().AddObjectMoverToObject(ride._m_nID, ObjectMover::HORIZONTAL, 30, true, false, 0, 0);
        DirectionalBooster& wings = g.world.AddAngelWings({200, 400}, c.direction);
        Player& hero = WorldBuilder::PlaceHeroOn(ride, 110);
        // With no walking speed of his own, only the moving floor can bring him to the wings.
        hero._m_dForwardVelocity = 0;
        WorldBuilder::Finish();
        double rightmost = Right(hero);
        // His right edge starts at 142 and needs 73 units at 30 a second, about 156 frames, so the
        // limit of 160 is close; a slower floor or a longer way needs more.
        for (int i = 0; i < 160 && wings.m_nBoostCount == 0; ++i) {
            g.h.Step(1);
            // The largest value is kept because he may turn back, and his last position would then
            // hide how far he got.
            rightmost = std::max(rightmost, Right(hero));
        }
        ASSERT_EQ(wings.m_nBoostCount, 1) << c.direction;
        // Eight more frames of riding are 3.75 units, enough to carry him from 215 beyond 217 if
        // nothing holds him.
        for (int i = 0; i < 8; ++i) {
            g.h.Step(1);
            rightmost = std::max(rightmost, Right(hero));
        }
        if (c.passes) {
            EXPECT_GT(rightmost, 217) << c.direction;
        } else {
            // The near edge of the centre is at 215. Being carried past it would mean that the
            // arrow failed to stop him.
            EXPECT_LE(rightmost, 215 + kEps) << c.direction;
            EXPECT_EQ(hero._m_dMovementDirectionCoefficient, -1);
        }
    }
}

TEST_F(WingsAndNightmares, AStarBallFreedWhileOnTheCentreIsForgottenAndItsReusedIDIsBoosted) {
    DirectionalBooster& wings = world.AddAngelWings({144, 400}, 180);
    // Standing on the centre: boosted once, and held in the list while it stays there.
    RollerBall& first = world.AddStarBall({144, 400}, RollerBall::STOPPED);
    const int id = first._m_nID;
    wings.HandlePassOverCharacterInteraction(first);
    // The list of recently boosted characters is what prevents a second boost, so the ball has to
    // be on it before it is freed.
    ASSERT_TRUE(wings.IsRecentlyBoosted(first));
    // The first reference is dead after this; only the saved number is used.
    Objects().FreeLevelObject(id);
    RollerBall& second = world.AddStarBall({144, 400}, RollerBall::STOPPED);
    // The rest proves something only if the number comes back at once, hence the hard stop.
    ASSERT_EQ(second._m_nID, id);
    // Freeing the ball has to clear its entry; left behind, the entry would make the new ball pass
    // for one already boosted.
    EXPECT_FALSE(wings.IsRecentlyBoosted(second));
    h.Step(1);
    // The counter belongs to the wings and so covers both balls.
    EXPECT_EQ(wings.m_nBoostCount, 2);
    EXPECT_EQ(second._m_dMovementDirectionCoefficient, -1);
    // Taken off the centre with no step of its own (as by a portal), it is free to be boosted anew.
    second.SetPos({16, 300});
    h.Step(1);
    EXPECT_FALSE(wings.IsRecentlyBoosted(second));
}

// ---- scroll boosters -------------------------------------------------------------------------------

TEST(WingsAndNightmaresPerCase, AScrollBoosterAsksTheCameraToBringItsHeightToTheScrollLineUnlessItIsThere) {
    struct Case {
        std::string what;
        // Negative heights ask for a scroll up, positive ones for a scroll down.
        double height;
        double top;
        double camera;
        // Empty when no request is expected.
        std::optional<double> target;
        bool down;
    };
    // The aim is top plus height less 190: -300 - 200 - 190 = -690, and 300 + 100 - 190 = 210. A
    // camera already past its aim gets no request, apart from a few units of slack: 4 beyond still
    // yields one, 6 beyond does not.
    const std::vector<Case> cases = {
        {"up 200 from -300", -200, -300, -520, -690, false},
        {"up, the camera already higher", -200, -300, -700, std::nullopt, false},
        {"down 100 from 300", 100, 300, 0, 210, true},
        // So near, the camera takes it for a plain scroll.
        {"down, the camera 4 below its aim", 100, 300, 214, 210, false},
        {"down, the camera 6 below its aim", 100, 300, 216, std::nullopt, false},
    };
    for (const Case& c : cases) {
        StillGame g;
        ScrollingManager::Instance->SetCurrentUpperY(c.camera);
        ScrollBooster& booster = g.world.AddScrollBooster({144, c.top}, c.height);
        // The hero put down on it, low on the screen so that the camera does not follow him.
        WorldBuilder::PlaceHero({144, c.top - 1});
        WorldBuilder::Finish();
        g.h.Step(1);
        // Firing and asking are separate: the booster counts as fired and activated even where the
        // camera needs no request.
        EXPECT_EQ(booster.m_nFireCount, 1) << c.what;
        EXPECT_TRUE(booster._m_bActivated) << c.what;
        EXPECT_EQ(ScrollingManager::Instance->_m_dSmoothScrollTarget, c.target) << c.what;
        // The flag is compared only where a request exists.
        if (c.target) {
            EXPECT_EQ(ScrollingManager::Instance->_m_bSmoothScrollDown, c.down) << c.what;
        }
    }
}

TEST(WingsAndNightmaresPerCase, ADownwardScrollBoosterArmsAgainOnlyOnceTheCameraIsMoreThan96AboveItsAim) {
    // Height 100 from a top of 300: it asks for 210.
    struct Case {
        double camera;
        bool armed;
    };
    // The cameras stand at 115 and 113, which is 95 and 97 above the aim of 210, one unit to
    // either side of the limit.
    for (const Case& c : std::vector<Case>{{210 - 95, false}, {210 - 97, true}}) {
        StillGame g;
        ScrollBooster& booster = g.world.AddScrollBooster({144, 300}, 100);
        // From 268 the hero, 64 high, reaches down to 332 and so covers the booster's top at 300;
        // one step sets it off.
        WorldBuilder::PlaceHero({144, 268});
        WorldBuilder::Finish();
        g.h.Step(1);
        ASSERT_TRUE(booster._m_bActivated);
        // The hero out of its way, low on the screen.
        ScrollingManager::Instance->CancelSmoothScrollRequest();
        // This has to follow the cancelling, or the pending scroll would move the camera off the
        // height under test.
        ScrollingManager::Instance->SetCurrentUpperY(c.camera);
        WorldBuilder::PlaceHero({16, c.camera + 300});
        g.h.Step(1);
        EXPECT_EQ(!booster._m_bActivated, c.armed) << c.camera;
        EXPECT_EQ(DumpedState(booster)["activated"], !c.armed) << c.camera;
        // Arming again must not fire it, since the hero now stands at x 16, well to the left of
        // it.
        EXPECT_EQ(booster.m_nFireCount, 1) << c.camera;
    }
}

TEST_F(WingsAndNightmares, OnlyTheHeroSetsAScrollBoosterOffOnceWhetherHeWalksInOrItMovesOntoHim) {
    world.AddFloor({0, 448}, 320);
    ScrollBooster& walkedInto = world.AddScrollBooster({200, 416}, -100);
    ScrollBooster& moving = world.AddScrollBooster({40, 300}, -100);
    // At 45 units a second it covers 90 in the 128 frames below, enough to get from 300 to the
    // hero's head at 384.
    Objects().AddObjectMoverToObject(moving._m_nID, ObjectMover::VERTICAL, 45, true, false, 0, 0);
    // The ball starts right on the first booster and rolls over the third, so both would show it
    // if balls could set them off.
    RollerBall& ball = world.AddStarBall({200, 416}, RollerBall::RIGHT);
    ScrollBooster& ballsWay = world.AddScrollBooster({250, 416}, -100);
    Player& hero = WorldBuilder::PlaceHeroWalking(130, 448, 1);
    // Both speeds are zeroed so that he stands still, and only the booster's own movement can
    // bring the two together.
    hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity = 0;
    hero.SetPos({32, 384});
    WorldBuilder::Finish();
    h.Step(128);
    EXPECT_EQ(moving.m_nFireCount, 1);
    EXPECT_EQ(ballsWay.m_nFireCount, 0);
    // Shows that the ball really crossed the booster at 250; without this a count of 0 would prove
    // nothing.
    EXPECT_GT(ball.GetPos().x, 282);
    // Now the hero walks through the first one.
    hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity = Character::_m_dDefaultWalkingSpeed;
    // From 130 his right edge starts at 162, and 160 frames at 45 a second take it 112 units
    // further, past the booster's far edge at 232.
    hero.SetPos({130, 384});
    h.Step(160);
    EXPECT_GT(Right(hero), 232);
    // Exactly one, although he overlapped it for many frames and the ball had started on it.
    EXPECT_EQ(walkedInto.m_nFireCount, 1);
    walkedInto.Reset();
    EXPECT_FALSE(walkedInto._m_bActivated);
}

// ---- nightmares ------------------------------------------------------------------------------------

TEST(WingsAndNightmaresPerCase, TheHeroDiesOnReachingTheInnerSquareHoweverTheyMeetButNotInTheOuterBand) {
    enum Way { WALKS, FALLS, IT_MOVES, PUT_DOWN, CARRIED };
    struct Case {
        std::string what;
        Way way;
        Vec2D nightmare;
        bool dies;
        double rightEdge;  // where the hero stops, or 0 when not checked
    };
    // The hero is 32 by 64 with his feet on 448; a nightmare at (200, 400) has its square at x 208 to
    // 224, y 408 to 424.
    const std::vector<Case> cases = {
        {"walking through the outer band over his head", WALKS, {200, 358}, false, 0},
        {"walking into the square", WALKS, {200, 400}, true, 208},
        {"falling onto it", FALLS, {200, 400}, true, 0},
        {"it rides into him", IT_MOVES, {200, 400}, true, 0},
        {"put down on it", PUT_DOWN, {200, 400}, true, 0},
        {"carried into it on a moving floor", CARRIED, {200, 400}, true, 208},
    };
    for (const Case& c : cases) {
        StillGame g;
        Nightmare& nightmare = g.world.AddNightmare(c.nightmare, false);
        Player* hero = nullptr;
        // Each way sets up who moves: the hero by himself, by gravity or by his floor, or the
        // nightmare.
        switch (c.way) {
            case WALKS:
                g.world.AddFloor({0, 448}, 320);
                hero = &WorldBuilder::PlaceHeroWalking(100, 448, 1);
                break;
            case FALLS:
                g.world.AddFloor({0, 448}, 320);
                // At x 196 to 228 he covers the whole width of the square, and his feet start at
                // 364, above its top at 408.
                hero = &WorldBuilder::PlaceHero({196, 300});
                break;
            case IT_MOVES:
                g.world.AddFloor({0, 448}, 320);
                hero = &WorldBuilder::PlaceHeroWalking(100, 448, 1);
                // He stands still with his right edge at 132, and the nightmare comes left at 45 a
                // second, so its square needs 76 units, about 109 frames.
                hero->_m_dForwardVelocity = 0;
                Objects().AddObjectMoverToObject(nightmare._m_nID, ObjectMover::HORIZONTAL, 45, false, false,
                                                 0, 0);
                break;
            case PUT_DOWN:
                g.world.AddFloor({0, 448}, 320);
                // At x 190 to 222 he overlaps the square before the first step, a meeting without
                // any movement towards it.
                hero = &WorldBuilder::PlaceHeroWalking(190, 448, 1);
                break;
            case CARRIED: {
                // A short moving floor takes the place of the long one. His right edge rides from
                // 142 to 208 at 30 a second, about 141 frames.
                Floor& ride = g.world.AddFloor({100, 448}, 64);
                Objects().AddObjectMoverToObject(ride._m_nID, ObjectMover::HORIZONTAL, 30, true, false, 0, 0);
                hero = &WorldBuilder::PlaceHeroOn(ride, 110);
                hero->_m_dForwardVelocity = 0;
                break;
            }
        }
        WorldBuilder::Finish();
        int frames = 0;
        // Stops at the death, so the position checked below is the one where he met the square.
        // The survivor runs the full 200 frames.
        while (!hero->IsDead() && frames < 200) {
            g.h.Step(1);
            ++frames;
        }
        EXPECT_EQ(hero->IsDead(), c.dies) << c.what;
        // One death costs one life, no more.
        EXPECT_EQ(hero->GetLivesLeft(), c.dies ? Player::_m_nStartingLives - 1 : Player::_m_nStartingLives)
            << c.what;
        if (c.rightEdge != 0) {
            // He is stopped at the near side of the square rather than inside it.
            EXPECT_NEAR(Right(*hero), c.rightEdge, 1e-3) << c.what;
        }
        if (c.way == PUT_DOWN) {
            // The overlap has to be noticed in the very first step.
            EXPECT_EQ(frames, 1) << c.what;
        }
        if (!c.dies) {
            // He has to have passed the nightmare completely, whose right edge is 232; a hero
            // stuck in front of it would also be alive.
            EXPECT_GT(hero->GetPos().x, 232) << c.what;
        }
    }
}

TEST_F(WingsAndNightmares, AStarBallRollsThroughANightmareAndADraggedFloorPassesOverIt) {
    world.AddFloor({0, 448}, 320);
    world.AddNightmare({150, 416}, false);
    RollerBall& ball = world.AddStarBall({60, 416}, RollerBall::RIGHT);
    Floor& dragged = world.AddFloor({40, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    // It spans y 190 to 222, right across the way of the floor dragged at 200.
    world.AddNightmare({120, 190}, true);
    WorldBuilder::Finish();
    h.Step(200);
    // The nightmare at 150 ends at 182, so the ball has come out on the other side.
    EXPECT_GT(ball.GetPos().x, 190);
    h.Touch(TouchPhase::BEGAN, 70, 204);
    h.Step(1);
    // Twenty moves of 6 units make 120, so the floor sweeps across the nightmare instead of
    // jumping it and has to end at 40 + 120 = 160.
    for (int i = 1; i <= 20; ++i) {
        h.Touch(TouchPhase::MOVED, 70 + 6 * i, 204);
        h.Step(1);
    }
    h.Touch(TouchPhase::ENDED, 190, 204);
    h.Step(1);
    EXPECT_NEAR(dragged.GetPos().x, 160, kEps);
}

TEST_F(WingsAndNightmares, AGoldenNightmareFadesOnATapStillKillingAndComesBackOnAReset) {
    world.AddFloor({0, 448}, 320);
    Nightmare& golden = world.AddNightmare({200, 400}, true);
    Player& hero = WorldBuilder::PlaceHeroWalking(150, 448, 1);
    // He stands with his right edge at 182, short of the nightmare, and is needed only for the
    // second half.
    hero._m_dForwardVelocity = 0;
    WorldBuilder::Finish();
    h.Step(1);
    EXPECT_EQ(DumpedState(golden)["golden"], true);
    EXPECT_EQ(DumpedState(golden)["fading"], false);
    h.Tap(216, 416);
    h.Step(1);
    ASSERT_EQ(golden._m_nCurrentState, Nightmare::BREAKING);
    // The step after the tap has already advanced the timer by one frame, which is why the count
    // below starts at 1.
    ASSERT_EQ(golden._m_dFadeOutTimer, kStep);
    EXPECT_EQ(Played(SoundEffectsManager::NIGHTMARE_DESTROY), 1);
    EXPECT_EQ(DumpedState(golden)["fading"], true);
    struct Case {
        int frames;  // since the tap
        double alpha;
        bool destroyed;
    };
    // 0.35 s is 22.4 frames: the 23rd ends the fade.
    const std::vector<Case> cases = {{8, 1 - 0.125 / 0.35, false},
                                     {16, 1 - 0.25 / 0.35, false},
                                     {22, 1 - 22 * kStep / 0.35, false},
                                     {23, 1 - 22 * kStep / 0.35, true}};
    int done = 1;
    for (const Case& c : cases) {
        h.Step(c.frames - done);
        done = c.frames;
        EXPECT_NEAR(golden._m_AnimSprite->GetAlpha(), c.alpha, 1e-3) << c.frames;
        EXPECT_EQ(golden._m_bDestroyed, c.destroyed) << c.frames;
        if (c.frames == 8) {
            // A second tap during the fade is taken and does nothing.
            h.Tap(216, 416);
        }
    }
    // The second tap neither sounds nor restarts the fade, or the 23rd frame would not have ended
    // it.
    EXPECT_EQ(Played(SoundEffectsManager::NIGHTMARE_DESTROY), 1);
    EXPECT_FALSE(hero.IsDead());
    EXPECT_EQ(golden._m_nCurrentState, Nightmare::BROKEN);

    golden.Reset();
    // State, flag and opacity come back in the call itself; no step has run yet.
    EXPECT_EQ(golden._m_nCurrentState, Nightmare::SOLID);
    EXPECT_FALSE(golden._m_bDestroyed);
    EXPECT_EQ(golden._m_AnimSprite->GetAlpha(), 1);

    // Fading, it still kills the hero who walks into it.
    h.Tap(216, 416);
    // His right edge is now at 206, 2 units short of the square: about 3 frames of walking, well
    // before the fade is over.
    hero.SetPos({174, 384});
    hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity;
    int frames = 0;
    // The limit stays below the 23 frames of a full fade, so a death can only come from a
    // nightmare still fading.
    while (!hero.IsDead() && frames < 22) {
        h.Step(1);
        ++frames;
    }
    EXPECT_TRUE(hero.IsDead());
    // Confirms that it was still in the middle of its fade when he died.
    EXPECT_EQ(golden._m_nCurrentState, Nightmare::BREAKING);
}

TEST(WingsAndNightmaresPerCase, ATapBesideANightmareAndABlockGoesToTheGoldenOneOrElseToTheBlock) {
    struct Case {
        bool golden;
        bool blockBreaks;
    };
    // Only a golden nightmare answers a tap. A plain one leaves it to the block, although the
    // block is further away.
    for (const Case& c : std::vector<Case>{{false, true}, {true, false}}) {
        StillGame g;
        Nightmare& nightmare = g.world.AddNightmare({100, 300}, c.golden);
        BreakableBlock& block = g.world.AddBreakableBlock({140, 300});
        WorldBuilder::Finish();
        g.h.Step(1);
        // 2 from the nightmare, 6 from the block.
        g.h.Tap(134, 316);
        g.h.Step(1);
        EXPECT_EQ(block._m_nCurrentState == BreakingBlock::BREAKING, c.blockBreaks) << c.golden;
        // Exactly one of the two may react, so a tap handled by both would fail here.
        EXPECT_EQ(nightmare._m_nCurrentState == Nightmare::BREAKING, !c.blockBreaks) << c.golden;
    }
}

TEST_F(WingsAndNightmares, ANightmareBlinksWhenItsTimerRunsOutAndWaits3To15SecondsForTheNext) {
    Nightmare& nightmare = world.AddNightmare({100, 300}, false);
    WorldBuilder::Finish();
    // The first wait may be shorter than 3 seconds; that lower limit holds only for the waits
    // after a blink.
    EXPECT_GE(nightmare._m_dBlinkTimer, 0);
    EXPECT_LT(nightmare._m_dBlinkTimer, 15);
    // Leaves a single frame to go, so the next step starts the blink whatever the drawn wait was.
    nightmare._m_dBlinkTimer = kStep;
    h.Step(1);
    ASSERT_TRUE(nightmare._m_bBlinking);
    // A pause holds the blink where it is.
    InGameScreen().m_bPauseToggleOn = true;
    GameStateManager::Instance->OnPauseGame();
    // Half a second is longer than the whole blink of 0.28 s, so an animation that ran on would be
    // over by now.
    h.Step(32);
    EXPECT_TRUE(nightmare._m_bBlinking);
    InGameScreen().m_bPauseToggleOn = false;
    GameStateManager::Instance->OnResumeGame();
    // Seven frames of 40 ms.
    h.Step(24);
    EXPECT_FALSE(nightmare._m_bBlinking);
    // The blink takes 17.92 frames and ends with the 18th, so up to 6 of the 24 frames have
    // already been taken off the new wait: at least 3 - 6/64 = 2.906.
    EXPECT_GE(nightmare._m_dBlinkTimer, 3 - 6 * kStep);
    EXPECT_LT(nightmare._m_dBlinkTimer, 15);
}

TEST_F(WingsAndNightmares, ANightmareFreedMidBlinkRaisesNoCallbackOnTheObjectThatGetsItsID) {
    Nightmare& first = world.AddNightmare({100, 300}, false);
    const int id = first._m_nID;
    WorldBuilder::Finish();
    first._m_dBlinkTimer = kStep;
    // The first frame starts the blink and the second leaves it running, so the object is freed
    // with its animation unfinished.
    h.Step(2);
    ASSERT_TRUE(first._m_bBlinking);
    Objects().FreeLevelObject(id);
    Nightmare& second = world.AddNightmare({100, 300}, false);
    // The case means something only when the second object really has the first one's number.
    ASSERT_EQ(second._m_nID, id);
    // Far longer than the test runs, so the second nightmare cannot blink by itself.
    second._m_dBlinkTimer = 100;
    WorldBuilder::Finish();
    // Half a second goes beyond the point where the first one's blink would have ended.
    h.Step(32);
    EXPECT_FALSE(second._m_bBlinking);
    // A stray end of blink would have drawn a new wait of 3 to 15 seconds; a plain countdown
    // leaves 99.5.
    EXPECT_NEAR(second._m_dBlinkTimer, 100 - 32 * kStep, kEps);
}

TEST_F(WingsAndNightmares, ANightmareOnASidewaysMoverFacesItsWay) {
    struct Case {
        bool startsRight;
        double facing;  // the x scale before the first turn
    };
    // The images face left at scale 1, so a start to the right needs -1. Starting at 40 and 200
    // keeps the two nightmares, which share the game, apart.
    for (const Case& c : std::vector<Case>{{true, -1}, {false, 1}}) {
        Nightmare& nightmare = world.AddNightmare({c.startsRight ? 40.0 : 200.0, 100}, true);
        Objects().AddObjectMoverToObject(nightmare._m_nID, ObjectMover::HORIZONTAL, 45, c.startsRight, true,
                                         8, 8);
        WorldBuilder::Finish();
        // Checked before the first step: the facing has to be right from the start and not only
        // after a turn.
        EXPECT_EQ(nightmare._m_AnimSprite->GetScale().x, c.facing) << c.startsRight;
        // The second image has to be mirrored too, or the nightmare would flip whenever the two
        // are exchanged.
        EXPECT_EQ(nightmare._m_DisabledSprite->GetScale().x, c.facing) << c.startsRight;
        // 8 at 45 a second: turned within 12 frames.
        h.Step(14);
        EXPECT_EQ(nightmare._m_AnimSprite->GetScale().x, -c.facing) << c.startsRight;
    }
}

}  // namespace
