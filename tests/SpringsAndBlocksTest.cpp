// Spring boxes, breakable blocks and crumbling blocks in the running game: the launch speeds of the
// three flavours and who a spring reaches, the 0.35 s between firings, the hero launched by a real
// tap, a block broken by a tap with the hero on it, and a crumbling block giving way under the hero.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Code/App/StateDump.h"
#include "Code/App/WorldBuilder.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "GameHarness.h"
#include "GameQueries.h"

#include <nlohmann/json.hpp>

namespace {

// Tolerance for launch speeds read straight after the launch. Heights and durations gathered over
// frames use wider ones, stated where they are checked.
constexpr double kEps = 1e-9;

// The harness is declared before the builder, so it is constructed first and destroyed last. Both
// exist by the time SetUp enters the game, which happens anew for each test.
class SpringsAndBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        WorldBuilder::EnterGame();
        // With the camera still, a tap can be given in level coordinates: the tests aim at {116,
        // 416} to hit the middle of a box placed at {100, 400}.
        WorldBuilder::HoldCameraStill();
    }

    GameHarness h;
    WorldBuilder world;
};

// Upward speed is negative. By v^2 / 500 the three speeds stand for rises of 118.4, 214.4 and
// 502.4 units. The flavour 7 is no known one and takes the last branch.
TEST_F(SpringsAndBlocks, EachFlavourLaunchesTheHeroAtItsSpeedAndAnyOtherValueIsMythic) {
    struct Case {
        int flavor;
        double speed;
    };
    const std::vector<Case> cases = {
        {SpringBox::NORMAL, 243.310501212},
        {SpringBox::SUPER, 327.414110875},
        {SpringBox::MYTHIC, 501.198563446},
        {7, 501.198563446},
    };
    double x = 16;
    for (const Case& c : cases) {
        SpringBox& spring = world.AddSpringBox({x, 400}, c.flavor);
        Player& hero = WorldBuilder::PlaceHeroOn(spring, x);
        // The tap handler is called directly and no frame runs before the check, so gravity has
        // not yet taken anything off the launch speed.
        spring.OnTap();
        EXPECT_EQ(hero._m_nMovementState, Character::FALLING) << c.flavor;
        EXPECT_NEAR(hero._m_dDownwardVelocity, -c.speed, kEps) << c.flavor;
        // The next spring stands 64 further right, leaving 32 free units between the boxes, so the
        // hero is clear of the earlier ones.
        x += 64;
    }
}

TEST_F(SpringsAndBlocks, ASpringReachesCharactersUpTo8AboveItsTopAndInsideItsSidesAndSharesTheLaunch) {
    // Box x 100 to 132, top 400.
    SpringBox& spring = world.AddSpringBox({100, 400}, SpringBox::NORMAL);
    struct Case {
        std::string what;
        Vec2D ballPos;
        bool launched;
    };
    // The ball is 32 x 32. At y 360 its bottom is at 392, just within reach, and at 359 it is not.
    // At x 68.5 its right edge is at 100.5, so it covers only half a unit of the box and is passed
    // over. At x 70 it covers 2 units and is launched.
    const std::vector<Case> cases = {
        {"bottom 8 above the top", {100, 400 - 8 - 32}, true},
        {"bottom 9 above the top", {100, 400 - 9 - 32}, false},
        {"over only the outer unit at the left", {100 - 31.5, 368}, false},
        {"over only the outer unit at the right", {131.5, 368}, false},
        {"2 over the left side", {100 - 30, 368}, true},
    };
    for (const Case& c : cases) {
        RollerBall& ball = world.AddStarBall(c.ballPos, RollerBall::STOPPED);
        // A new ball stands on a whole unit; these cases lie between.
        ball.SetPos(c.ballPos);
        // No game time passes between the cases, so the spring is made ready by hand. Otherwise
        // the first firing would block those after it and the later cases would test the delay.
        spring._m_dTimeSinceLastActivation = SpringBox::_dDelayBetweenBounce;
        spring.OnTap();
        EXPECT_EQ(ball._m_dDownwardVelocity < 0, c.launched) << c.what;
        LevelObjectManager::Instance->FreeLevelObject(ball._m_nID);
    }

    // The hero on a star ball on the spring: both launched, the launch energy shared.
    RollerBall& ball = world.PlaceOn(world.AddStarBall({100, 368}, RollerBall::STOPPED), spring, 100);
    Player& hero = WorldBuilder::PlaceHeroOn(ball, 100);
    spring._m_dTimeSinceLastActivation = SpringBox::_dDelayBetweenBounce;
    spring.OnTap();
    EXPECT_NEAR(ball._m_dDownwardVelocity, -243.310501212 / std::sqrt(2.0), kEps);
    EXPECT_NEAR(hero._m_dDownwardVelocity, -172.0465, 1e-4);
}

TEST_F(SpringsAndBlocks, ASpringFiresAtMostOnceEvery0Point35SecondsOfGameTimeEvenWithNobodyOnIt) {
    SpringBox& spring = world.AddSpringBox({100, 400}, SpringBox::SUPER);
    struct Case {
        int framesBetween;  // of 1/64 s
        int firings;
    };
    // 19 frames are 0.296875 s, 23 are 0.359375 s.
    const std::vector<Case> cases = {{19, 1}, {23, 2}};
    for (const Case& c : cases) {
        // Half a second is longer than the delay, so each case begins with a spring that is ready
        // whatever the one before did.
        h.Step(32);
        // The number of sounds played is a running total, so each case compares it with its own
        // starting value. With nobody on the spring, the sound is the sign that it fired.
        const int before = Played(SoundEffectsManager::SPRING);
        h.Tap(116, 416);
        h.Step(1);
        // A tap is acted on in the following frame, and that same frame already counts towards the
        // delay. The second tap therefore comes after 1 + 18 = 19 frames or 1 + 22 = 23, on either
        // side of the 22.4 that make 0.35 s.
        ASSERT_EQ(spring._m_dTimeSinceLastActivation, 1.0 / 64) << c.framesBetween;
        h.Step(c.framesBetween - 1);
        h.Tap(116, 416);
        h.Step(1);
        EXPECT_EQ(Played(SoundEffectsManager::SPRING) - before, c.firings) << c.framesBetween;
    }

    // A reset leaves a resting spring resting.
    h.Step(32);
    const int before = Played(SoundEffectsManager::SPRING);
    h.Tap(116, 416);
    h.Step(1);
    // The reset comes one frame after a firing. If it made the spring ready again, the second tap
    // would be heard as a second firing.
    spring.Reset();
    h.Tap(116, 416);
    h.Step(1);
    EXPECT_EQ(Played(SoundEffectsManager::SPRING) - before, 1);
}

TEST_F(SpringsAndBlocks, ATappedNormalSpringLaunchesTheHero118UnitsHigh) {
    Floor& floor = world.AddFloor({0, 448}, 320);
    SpringBox& spring = world.AddSpringBox({144, 416}, SpringBox::NORMAL);
    Player& hero = WorldBuilder::PlaceHeroOn(spring, 144);
    // Without forward speed the hero goes straight up and stays over the spring.
    hero._m_dForwardVelocity = 0;
    WorldBuilder::Finish();
    h.Step(2);
    // This is the y of the hero's position, not of the soles. Only the difference from the highest
    // point is used, so the offset cancels out.
    const double feet = hero.GetPos().y;
    h.Tap(160, 432);
    h.Step(1);
    EXPECT_EQ(Played(SoundEffectsManager::SPRING), 1);
    double highest = feet;
    // The top of the flight comes after 243.3 / 250 = 0.97 s, about 62 frames, so 128 frames are
    // enough to see it. As y grows downwards, the highest point is the smallest value.
    for (int i = 0; i < 128; ++i) {
        h.Step(1);
        highest = std::min(highest, hero.GetPos().y);
    }
    // v^2 / 500 under gravity 250: 118.4, give or take the stepping.
    EXPECT_NEAR(feet - highest, 118.4, 2.0);
    (void)floor;
}

TEST_F(SpringsAndBlocks, ATapBreaksABlockOnceAndTheHeroOnItFallsWhenTheBreakEnds) {
    BreakableBlock& block = world.AddBreakableBlock({144, 400});
    Player& hero = WorldBuilder::PlaceHeroOn(block, 144);
    hero._m_dForwardVelocity = 0;
    WorldBuilder::Finish();
    h.Step(1);
    EXPECT_EQ(DumpedState(block)["break_state"], "solid");
    h.Tap(160, 416);
    h.Step(1);
    EXPECT_EQ(block._m_nCurrentState, BreakingBlock::BREAKING);
    EXPECT_EQ(DumpedState(block)["break_state"], "breaking");
    EXPECT_EQ(Played(SoundEffectsManager::BLOCK_BREAK), 1);
    // A second tap during the break must neither restart the sequence nor play the sound again.
    h.Tap(160, 416);
    h.Step(1);
    EXPECT_EQ(Played(SoundEffectsManager::BLOCK_BREAK), 1);
    // Still solid while breaking: the hero stands on it for the 189 ms of the sequence.
    int frames = 2;
    while (block._m_nCurrentState == BreakingBlock::BREAKING && frames < 64) {
        EXPECT_TRUE(hero.IsWalkingOn(block));
        h.Step(1);
        ++frames;
    }
    EXPECT_EQ(block._m_nCurrentState, BreakingBlock::BROKEN);
    EXPECT_EQ(DumpedState(block)["break_state"], "broken");
    EXPECT_NEAR(frames / 64.0, 0.189, 2.5 / 64);
    EXPECT_TRUE(block._m_bDestroyed);
    EXPECT_FALSE(block._m_bIsSolid);
    // The hero loses his footing only in the frames after the block has stopped being solid, so he
    // is given two.
    h.Step(2);
    EXPECT_EQ(hero._m_nMovementState, Character::FALLING);

    // A reset has to bring back the taps as well as the state, or the restored block could not be
    // broken again.
    block.Reset();
    EXPECT_EQ(block._m_nCurrentState, BreakingBlock::SOLID);
    EXPECT_TRUE(block._m_bReceivesTaps);
    EXPECT_FALSE(block._m_bDestroyed);
}

TEST_F(SpringsAndBlocks, ABlockSetOffBeforeItsVisualsLoadStillBreaks) {
    // Built with false, so the block has no loaded visuals to time its break by. The break must
    // still last 0.189 s: 12 frames are 0.1875 s, just short of it, and the 13th ends it.
    WorldBuilder bare(false);
    BreakableBlock& block = bare.AddBreakableBlock({144, 400});
    block.OnTap();
    h.Step(12);  // 0.1875 s
    EXPECT_EQ(block._m_nCurrentState, BreakingBlock::BREAKING);
    h.Step(1);
    EXPECT_EQ(block._m_nCurrentState, BreakingBlock::BROKEN);
}

TEST_F(SpringsAndBlocks, ACrumblingBlockGivesWay0Point9333SecondsAfterTheHeroStepsOnIt) {
    world.AddFloor({0, 448}, 144);
    CrumblingBlock& block = world.AddCrumblingBlock({144, 448});
    world.AddFloor({176, 448}, 144);
    Player& hero = WorldBuilder::PlaceHeroWalking(100, 448, 1);
    // Both the current and the normal speed are set, so the hero walks at the same known 45 units
    // a second before and after he reaches the block.
    hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity = Character::_m_dDefaultWalkingSpeed;
    WorldBuilder::Finish();
    int frames = 0;
    // The hero's right edge starts at 132 and has 12 units to go to the block at 144. The limit of
    // 256 frames, 4 s, keeps a hero who never arrives from hanging the test.
    while (!block._m_bHasBeenWalkedOn && frames < 256) {
        h.Step(1);
        ++frames;
    }
    ASSERT_TRUE(block._m_bHasBeenWalkedOn);
    const double xAtWalkOn = hero.GetPos().x;
    int countdown = 0;
    while (block._m_nCurrentState == BreakingBlock::SOLID && countdown < 256) {
        h.Step(1);
        ++countdown;
    }
    // 42/45 s is 59.7 frames of 1/64 s; by then the hero has walked 42.
    EXPECT_EQ(countdown, 60);
    EXPECT_NEAR(hero.GetPos().x - xAtWalkOn, 42, 1);
    EXPECT_EQ(Played(SoundEffectsManager::FLOOR_CRUMBLE), 1);
    int breaking = 0;
    while (block._m_nCurrentState == BreakingBlock::BREAKING && breaking < 64) {
        h.Step(1);
        ++breaking;
    }
    EXPECT_NEAR(breaking / 64.0, 0.350, 2.5 / 64);
    EXPECT_TRUE(block._m_bDestroyed);

    // A reset mid-countdown brings it back whole with no countdown running.
    block.Reset();
    // The walk-on is reported by hand this time. After 30 frames, 0.47 s, about half the countdown
    // has run when the reset comes.
    block.OnWalkOnThis(hero);
    h.Step(30);
    block.Reset();
    EXPECT_FALSE(block._m_bHasBeenWalkedOn);
    EXPECT_EQ(block._m_dTimeSinceWalkedOn, 0);
    EXPECT_EQ(block._m_nCurrentState, BreakingBlock::SOLID);
    EXPECT_TRUE(block._m_bIsSolid);
}

TEST_F(SpringsAndBlocks, TheCrumbleCountdownRunsOnGameTimeThreeTimesAsFastUnderFastForwardAndNotWhilePaused) {
    struct Case {
        std::string what;
        bool fastForward;
        bool paused;
        int frames;  // of 1/64 s from the walk-on to the crumble; -1 for none within 4 s
    };
    const std::vector<Case> cases = {
        {"at the game's speed", false, false, 60},
        {"fast-forward", true, false, 20},
        {"paused", false, true, -1},
    };
    // The hero is only handed to the block as the one who stepped on it. He is not placed there,
    // so the countdown does not depend on his staying.
    Player& hero = *LevelObjectManager::Instance->GetPlayer();
    double x = 16;
    for (const Case& c : cases) {
        WorldBuilder bare(false);
        CrumblingBlock& block = bare.AddCrumblingBlock({x, 400});
        x += 64;
        InGameScreen().m_bFastForwardHeld = c.fastForward;
        if (c.paused) {
            InGameScreen().m_bPauseToggleOn = true;
            GameStateManager::Instance->OnPauseGame();
        }
        // One frame runs first, so that the new speed or the pause is in force before the
        // countdown begins.
        h.Step(1);
        block.OnWalkOnThis(hero);
        int frames = 0;
        while (block._m_nCurrentState == BreakingBlock::SOLID && frames < 256) {
            h.Step(1);
            ++frames;
        }
        // A block still solid after 256 frames counts as -1. Under fast-forward each frame is
        // worth three, so 59.7 / 3 = 19.9 frames become 20.
        EXPECT_EQ(block._m_nCurrentState == BreakingBlock::SOLID ? -1 : frames, c.frames) << c.what;
        if (c.paused) {
            EXPECT_EQ(block._m_dTimeSinceWalkedOn, 0) << c.what;
            InGameScreen().m_bPauseToggleOn = false;
            GameStateManager::Instance->OnResumeGame();
        }
        // The held button is released after each case, as the screen's state outlives the block
        // and would speed up the next one.
        InGameScreen().m_bFastForwardHeld = false;
    }
}

TEST_F(SpringsAndBlocks, ABlockFreedMidBreakRaisesNoCallback) {
    BreakableBlock& block = world.AddBreakableBlock({144, 400});
    // The ID is copied before the block is freed, since the reference may not be used afterwards.
    const int id = block._m_nID;
    WorldBuilder::Finish();
    block.OnTap();
    h.Step(2);
    LevelObjectManager::Instance->FreeLevelObject(id);
    // The freed ID is reused at once; the old block's end of break must not reach the new one.
    BreakableBlock& other = world.AddBreakableBlock({144, 400});
    // Half a second is well past the 0.189 s of the old break, of which two frames had run, so a
    // callback left behind would have arrived by now.
    h.Step(32);
    EXPECT_EQ(other._m_nCurrentState, BreakingBlock::SOLID);
    EXPECT_FALSE(other._m_bDestroyed);
}

}  // namespace
