// Switches and switch blocks in the running game: who fires a switch and when, the blocks a firing
// flips (its colour, its room), the fade, the 2 s guard of a moving switch, a switch moved onto two
// characters, a carried character, catching and the overlap flag, reset, the records, the state dump,
// and switches outliving the star balls they remember.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Code/App/StateDump.h"
#include "Code/App/WorldBuilder.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"
#include "GameHarness.h"
#include "GameQueries.h"

#include <nlohmann/json.hpp>

namespace {

// The length of one frame in seconds. Times and distances in these tests are multiples of it: at
// 45 units a second a walker covers 0.703125 in a frame.
constexpr double kStep = 1.0 / 64;
constexpr double kEps = 1e-9;

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// Each firing asks for one switch sound, so this running total serves as the number of firings,
// also where two of them leave the blocks as they were.
int SwitchSounds() {
    return Played(SoundEffectsManager::SWITCH);
}

// The hero out of the way and still, for worlds of star balls.
void ParkHero() {
    // The hero is moved far below the floor and disabled, so he can neither touch a switch nor get
    // in a ball's way.
    WorldBuilder::Enable(WorldBuilder::PlaceHero({0, 2000}), false);
}

// The right edge of the drawn image. For a walker going right it is the side that meets a switch
// first.
double Right(const LevelObject& o) {
    return o.GetVisualBoundingRect().v2dLowerRight.x;
}

// A started game on the game screen with the camera still, and two rooms to hold objects.
struct SwitchWorld {
    // The harness member is already constructed when this body runs, so there is a game to enter.
    // Holding the camera still keeps scrolling from moving or dropping the objects under test.
    SwitchWorld() {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
    }

    // Hands the object to the room and returns the same object, so that making and placing fit in
    // one expression. Which blocks a switch flips depends on the room, so one that is left out of
    // its room flips nothing.
    template <class T>
    T& In(Room& room, T& object) {
        room.TakeLevelObject(object);
        return object;
    }
    // The frame the platform is displaying for the sprite, so the checks are about what the player
    // sees and not about the sprite's own bookkeeping.
    int Frame(const AnimatedSprite& sprite) {
        return h.Platform().Display().GetFrame(sprite._m_DisplayObject);
    }

    // The harness comes first on purpose: members are destroyed in reverse order, so the rooms go
    // while the game they belong to still exists.
    GameHarness h;
    WorldBuilder world;
    Room roomA{nullptr, 480};
    Room roomB{nullptr, 480};
};

class Switches : public ::testing::Test, public SwitchWorld {};

// The green block shares the room and the yellow one in the other room shares the colour, so each
// shows that one of the two conditions alone is not enough for a flip.
TEST_F(Switches,
       TheHeroWalkingThroughAYellowSwitchFlipsTheYellowBlocksOfItsRoomOnceAsHeEntersItsInnerSquare) {
    world.AddFloor({0, 448}, 320);
    Switch& sw = In(roomA, world.AddSwitch({160, 416}, Switch::YELLOW));
    SwitchBlock& solidYellow = In(roomA, world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true));
    SwitchBlock& passableYellow = In(roomA, world.AddSwitchBlock({96, 96}, SwitchBlock::YELLOW, false));
    SwitchBlock& green = In(roomA, world.AddSwitchBlock({160, 96}, SwitchBlock::GREEN, true));
    SwitchBlock& otherRoom = In(roomB, world.AddSwitchBlock({224, 96}, SwitchBlock::YELLOW, true));
    Player& hero = WorldBuilder::PlaceHeroWalking(100, 448, 1);
    WorldBuilder::Finish();

    // The inner square starts at x 165, 5 inside the orb.
    int firedInFrame = -1;
    // He needs about 143 frames for the 100 units to x 200. The limit of 200 frames ends the loop
    // if he gets stuck.
    for (int frame = 0; frame < 200 && hero.GetPos().x < 200; ++frame) {
        // Taken before the step, so that the two comparisons pin the firing to the very frame in
        // which his right side passes 165. Touching the orb's edge at 160 is not enough.
        const double rightBefore = Right(hero);
        h.Step(1);
        if (firedInFrame < 0 && SwitchSounds() == 1) {
            firedInFrame = frame;
            EXPECT_LT(rightBefore, 165);
            EXPECT_GE(Right(hero), 165);
            EXPECT_TRUE(sw.IsCharacterOnSwitch(hero));
        }
    }
    ASSERT_GE(firedInFrame, 0);
    // 192 is the right side of the orb, so he has gone through the whole switch and the sound
    // count covers both entering and leaving.
    EXPECT_GT(hero.GetPos().x, 192) << "the hero walked out of the switch";
    EXPECT_EQ(SwitchSounds(), 1) << "walking on and out fires nothing more";
    EXPECT_FALSE(sw.IsCharacterOnSwitch(hero));
    EXPECT_FALSE(solidYellow._m_bCurrentlySolid);
    EXPECT_TRUE(passableYellow._m_bCurrentlySolid);
    EXPECT_TRUE(green._m_bCurrentlySolid);
    EXPECT_TRUE(otherRoom._m_bCurrentlySolid);
    // Not even a fade has begun, which rules out blocks that were flipped and flipped back.
    EXPECT_FALSE(green._m_bTransitioning || otherRoom._m_bTransitioning);
}

TEST_F(Switches, AToggleFadesOver0Point3SecondsAndASecondToggleRestartsTheFade) {
    SwitchBlock& toPassable = world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true);
    SwitchBlock& toSolid = world.AddSwitchBlock({96, 96}, SwitchBlock::GREEN, false);
    ParkHero();
    WorldBuilder::Finish();
    // One frame before the opacities are read. At rest a solid block shows at 1 and a pass-through
    // one at 0.4.
    h.Step(1);
    EXPECT_DOUBLE_EQ(toPassable._m_RectSprite->GetAlpha(), 1);
    EXPECT_DOUBLE_EQ(toSolid._m_RectSprite->GetAlpha(), 0.4);
    toPassable.Toggle();
    toSolid.Toggle();
    // The solidity changes at the moment of the toggle. The fade is for the eye, and characters
    // are affected before it has run.
    EXPECT_FALSE(toPassable._m_bIsSolid);
    EXPECT_TRUE(toSolid._m_bIsSolid && !toSolid._m_bIsOverlappableByCharacters);
    struct Case {
        int frames;  // since the toggle, of 1/64 s
        double towardSolid;
        double towardPassable;
        bool fading;
    };
    // The opacity goes in a straight line between 0.4 and 1 over 0.3 s. After 8 frames, 0.125 s,
    // the change is 0.6 x 0.125 / 0.3 = 0.25, which gives 0.65 going up and 0.75 going down.
    const std::vector<Case> cases = {
        {8, 0.65, 0.75, true},         // 0.125 s
        {16, 0.9, 0.5, true},          // 0.25 s
        {19, 0.99375, 0.40625, true},  // 0.296875 s
        {20, 1, 0.4, false},           // past 0.3 s: held at the end
        {40, 1, 0.4, false},
    };
    int stepped = 0;
    for (const Case& c : cases) {
        // The frame numbers in the table count from the toggle, so each case steps just the
        // difference to the one before.
        h.Step(c.frames - stepped);
        stepped = c.frames;
        EXPECT_NEAR(toSolid._m_RectSprite->GetAlpha(), c.towardSolid, kEps) << c.frames;
        EXPECT_NEAR(toPassable._m_RectSprite->GetAlpha(), c.towardPassable, kEps) << c.frames;
        EXPECT_EQ(toSolid._m_bTransitioning, c.fading) << c.frames;
    }

    // Halfway, 0.15 s in, either way: 0.7.
    toSolid.Toggle();
    // The update is called directly because 0.15 s is not a whole number of frames (9.6). The
    // second toggle comes in mid-fade and still gives 0.7 after another 0.15 s, so the timer
    // started anew.
    toSolid.Update(0.15);
    EXPECT_NEAR(toSolid._m_RectSprite->GetAlpha(), 0.7, kEps);
    toSolid.Toggle();
    toSolid.Update(0.15);
    EXPECT_NEAR(toSolid._m_RectSprite->GetAlpha(), 0.7, kEps);
    // Lets the running fade finish (0.3125 s), so the next part starts from a solid block at rest.
    h.Step(20);

    // Twice within 0.3 s: back in the first state, the fade counted from the second toggle.
    toSolid.Toggle();
    h.Step(8);
    toSolid.Toggle();
    EXPECT_TRUE(toSolid._m_bCurrentlySolid);
    EXPECT_EQ(toSolid._m_dTransitionTimer, 0);
    h.Step(8);
    // 0.4 + 0.25: the new fade starts from the faint end and does not carry on from the 0.75 that
    // was showing when the second toggle came.
    EXPECT_NEAR(toSolid._m_RectSprite->GetAlpha(), 0.65, kEps);
}

// One floor and one switch for every way of coming in. The room holds a green block and no yellow
// one, so the sounds and the sprite are the signs of a firing.
TEST(SwitchFiring, EveryCharacterFiresAnEnabledSwitchHoweverItComesInAndAnimatesWithoutBlocksToo) {
    struct Case {
        std::string what;
        bool switchEnabled;
        std::function<void(SwitchWorld&)> bringIn;
        int firings;
    };
    const std::vector<Case> cases = {
        {"the hero walking in", true, [](SwitchWorld&) { WorldBuilder::PlaceHeroWalking(100, 448, 1); }, 1},
        {"the hero walking in from the right", true,
         [](SwitchWorld&) { WorldBuilder::PlaceHeroWalking(230, 448, -1); }, 1},
        {"the hero falling in", true,
         [](SwitchWorld&) {
             WorldBuilder::PlaceHero({160, 300});
         },
         1},
        {"a star ball rolling in", true,
         [](SwitchWorld& w) {
             w.world.AddStarBall({100, 416}, RollerBall::RIGHT);
             ParkHero();
         },
         1},
        {"the hero walking through a disabled switch", false,
         [](SwitchWorld&) { WorldBuilder::PlaceHeroWalking(100, 448, 1); }, 0},
    };
    for (const Case& c : cases) {
        // A new world for each case, because the sound total and the objects would otherwise carry
        // over.
        SwitchWorld w;
        w.world.AddFloor({0, 448}, 320);
        // The wall stands on the right end of the floor and turns walkers back, so that none falls
        // off during the more than 250 frames a case can run.
        w.world.AddWall({288, 300}, 148);
        WorldPiece piece;
        piece.enabled = c.switchEnabled;
        Switch& sw = w.In(w.roomA, w.world.AddSwitch({160, 416}, Switch::YELLOW, piece));
        // The room holds no yellow block: the switch still animates and sounds.
        SwitchBlock& green = w.In(w.roomA, w.world.AddSwitchBlock({32, 96}, SwitchBlock::GREEN, true));
        c.bringIn(w);
        WorldBuilder::Finish();
        int firedAt = -1;
        for (int frame = 0; frame < 160; ++frame) {
            w.h.Step(1);
            if (firedAt < 0 && SwitchSounds() > 0) {
                firedAt = frame;
                // Two more frames bring the new sequence onto the display before it is read. For a
                // yellow switch frames 9 to 16 are the firing sequence and 1 to 8 the resting one.
                w.h.Step(2);
                const int shown = w.Frame(*sw._m_AnimSprite);
                EXPECT_TRUE(shown >= 9 && shown <= 16) << c.what << ": the firing sequence, frame " << shown;
            }
        }
        // Counted after the loop and not at the first sound, so a second firing while the
        // character stays inside or walks out would fail too.
        EXPECT_EQ(SwitchSounds(), c.firings) << c.what;
        EXPECT_TRUE(green._m_bCurrentlySolid) << c.what;
        // Skipped for the disabled switch, which never fired and has no sequence to come back
        // from.
        if (firedAt >= 0) {
            // 8 frames there and back at 80 ms, then at rest again.
            w.h.Step(100);
            // The sequence takes at most 16 x 80 ms = 1.28 s, and the 100 frames last 1.56 s, so
            // it has ended by now.
            const int shown = w.Frame(*sw._m_AnimSprite);
            EXPECT_TRUE(shown >= 1 && shown <= 8) << c.what << ": at rest again, frame " << shown;
        }
    }
}

// The ball lies still and the switch passes over it, leaves it and returns. Such a switch would
// fire at each pass without the guard.
TEST_F(Switches, AMovingSwitchIgnoresTheCharacterThatFiredItFor2Seconds) {
    world.AddFloor({0, 448}, 320);
    RollerBall& ball = world.AddStarBall({144, 416}, RollerBall::STOPPED);
    // Right at 90 u/s from x 100 to 220 and back: the inner square covers the ball for x 117 to 171.
    Switch& sw = In(roomA, world.AddSwitch({100, 416}, Switch::YELLOW));
    // The switch starts at x 100 with 120 units to its right and none to its left. One way takes
    // 1.33 s, so a full round is 2.67 s.
    sw.AddObjectMover(ObjectMover::HORIZONTAL, 90, true, true, 120, 0);
    SwitchBlock& block = In(roomA, world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true));
    ParkHero();
    WorldBuilder::Finish();

    std::vector<double> firedAt;
    std::vector<double> firedWithSwitchAt;
    bool backOnItInsideTheGuard = false;
    // 224 frames are 3.5 s, enough for the second trip to the right to reach the ball again and
    // too short for the switch to come back from the right end once more.
    for (int frame = 1; frame <= 224; ++frame) {
        const int before = SwitchSounds();
        h.Step(1);
        if (SwitchSounds() > before) {
            firedAt.push_back(frame * kStep);
            firedWithSwitchAt.push_back(sw.GetPos().x);
        }
        const double t = frame * kStep;
        // The window lies between the return to the ball at 1.878 s and the end of the guard at
        // about 2.189 s. It proves that the switch was on the ball while it had to keep quiet.
        if (t > 1.9 && t < 2.15 && sw.IsCharacterOnSwitch(ball)) {
            backOnItInsideTheGuard = true;
        }
    }
    // Reached at 0.189 s going out and at 1.878 s coming back (inside the guard, quiet), then going
    // out again after the turn at x 100, more than 2 s later; each time in the step that brings the
    // inner square to the ball.
    ASSERT_EQ(firedAt.size(), 2u);
    // A firing is noticed at the end of the frame it happens in, hence a tolerance of one and a
    // half frames.
    EXPECT_NEAR(firedAt[0], 0.189, 1.5 * kStep);
    EXPECT_GT(firedAt[1], firedAt[0] + 2);
    EXPECT_LT(firedAt[1], 2.95);
    // The place matters as well as the time. When the guard runs out at about 2.189 s the switch
    // is still over the ball, near x 143, and must not fire late. Both firings have to happen just
    // as the inner square arrives, at x 117.
    for (const double x : firedWithSwitchAt) {
        EXPECT_GE(x, 117);
        EXPECT_LT(x, 117 + 90 * kStep);
    }
    EXPECT_TRUE(backOnItInsideTheGuard);
    EXPECT_TRUE(block._m_bCurrentlySolid) << "flipped twice";
}

// The move is made in a single call with no frame in between, so each character is handled on its
// own even when both are reached at once.
TEST_F(Switches, ASwitchMovedOntoTwoCharactersInOneMoveFiresTwice) {
    world.AddFloor({0, 448}, 320);
    RollerBall& lower = world.AddStarBall({144, 416}, RollerBall::STOPPED);
    RollerBall& upper = WorldBuilder::PlaceOn(world.AddStarBall({144, 384}, RollerBall::STOPPED), lower, 144);
    // The inner square spans y 405 to 427: both balls.
    Switch& sw = In(roomA, world.AddSwitch({100, 400}, Switch::YELLOW));
    SwitchBlock& block = In(roomA, world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true));
    ParkHero();
    WorldBuilder::Finish();
    h.Step(1);
    // Before the move the inner square ends at x 127 and the balls begin at 144, so nothing has
    // fired yet.
    ASSERT_EQ(SwitchSounds(), 0);

    // 40 to the right puts the inner square at x 145 to 167, inside both balls (144 to 176).
    Objects().AttemptObjectMovement(sw._m_nID, {40, 0}, kStep);
    EXPECT_EQ(SwitchSounds(), 2);
    EXPECT_TRUE(block._m_bCurrentlySolid) << "flipped and flipped back";
    // Two flips leave the block as solid as before. The running fade is what shows that it was
    // flipped at all.
    EXPECT_TRUE(block._m_bTransitioning);
    EXPECT_TRUE(sw.IsCharacterOnSwitch(lower) && sw.IsCharacterOnSwitch(upper));
    h.Step(4);
    EXPECT_EQ(SwitchSounds(), 2) << "both stay inside";
}

// Here the character is moved and not the switch. The carry just makes a note of him, and the
// switch fires when it is next updated.
TEST_F(Switches, ACharacterCarriedIntoASwitchFiresItAtTheSwitchsNextUpdate) {
    Floor& carrier = world.AddFloor({40, 300}, 96, {LevelObject::HORIZONTAL});
    RollerBall& ball = WorldBuilder::PlaceOn(world.AddStarBall({60, 268}, RollerBall::STOPPED), carrier, 60);
    Switch& sw = In(roomA, world.AddSwitch({100, 268}, Switch::GREEN));
    SwitchBlock& block = In(roomA, world.AddSwitchBlock({200, 96}, SwitchBlock::GREEN, false));
    ParkHero();
    WorldBuilder::Finish();
    h.Step(1);

    // The ball's right side goes from 92 to 112 and so passes the inner square's left side at 105.
    Objects().AttemptObjectMovement(carrier._m_nID, {20, 0}, kStep);
    EXPECT_NEAR(ball.GetPos().x, 80, kEps) << "carried";
    EXPECT_EQ(SwitchSounds(), 0) << "not during the carry";
    // The note is kept as a handle and not as a pointer, so it can still be told apart from
    // another object if the ball is freed before the update.
    EXPECT_EQ(sw._m_pCharacterToActivateNextUpdate, ball.GetHandle());
    h.Step(1);
    EXPECT_EQ(SwitchSounds(), 1);
    EXPECT_TRUE(block._m_bCurrentlySolid);
    // An ID of 0 means that no character is waiting. The note is cleared on firing, or the next
    // update would fire again.
    EXPECT_EQ(sw._m_pCharacterToActivateNextUpdate.id, 0);
    h.Step(8);
    EXPECT_EQ(SwitchSounds(), 1);
}

// A block that turns solid around someone may not hold him fast. It marks him and itself as
// overlapping, lets him walk out, and limits him again from then on.
TEST_F(Switches, ABlockTurningSolidAroundTheHeroCatchesHimAndBlocksHimOnceHeIsOut) {
    world.AddFloor({0, 448}, 320);
    world.AddWall({272, 300}, 148);
    SwitchBlock& block = In(roomA, world.AddSwitchBlock({160, 416}, SwitchBlock::YELLOW, false));
    Player& hero = WorldBuilder::PlaceHeroWalking(150, 448, 1);
    WorldBuilder::Finish();
    // He already stands partly inside the block, so this shows that being inside counts for
    // nothing as long as it is pass-through.
    h.Step(1);
    EXPECT_FALSE(hero._m_bInsideSolidSwitchBlocks) << "a pass-through block catches nothing";

    block.Toggle();
    // Both flags are set within the toggle itself, before another frame runs. In the next frame he
    // would otherwise meet a solid block from the inside.
    EXPECT_TRUE(hero._m_bInsideSolidSwitchBlocks);
    EXPECT_TRUE(block._m_bOverlappingObjectsWhileSolid);
    EXPECT_TRUE(DumpedState(block)["overlap"]);
    // He walks on out of it, to the wall, and back: the block now stops him at its right side.
    double leftmostOnTheWayBack = 1e9;
    bool turnedAtTheWall = false;
    // 400 frames are 6.25 s, time enough to reach the wall, come back to the block and turn there.
    for (int frame = 0; frame < 400; ++frame) {
        h.Step(1);
        if (hero._m_dMovementDirectionCoefficient < 0) {
            turnedAtTheWall = true;
        }
        if (turnedAtTheWall) {
            // Recorded from the turn at the wall onwards, because on the way out he was inside the
            // block and further left than 192.
            leftmostOnTheWayBack = std::min(leftmostOnTheWayBack, hero.GetPos().x);
        }
    }
    EXPECT_TRUE(turnedAtTheWall);
    EXPECT_FALSE(hero._m_bInsideSolidSwitchBlocks);
    EXPECT_FALSE(block._m_bOverlappingObjectsWhileSolid);
    // Turned at the block's right side within a step.
    EXPECT_GE(leftmostOnTheWayBack, 192);
    // The block's right side is 160 + 32 = 192. He may stop short of it by less than one frame's
    // walk, about 0.7.
    EXPECT_LT(leftmostOnTheWayBack, 192 + 45 * kStep);
    EXPECT_EQ(DumpedState(block), (nlohmann::json{{"solid", true}, {"overlap", false}}));
}

// While anything is inside it, a solid block stops nothing, also not a third object that was never
// inside. It begins to block again once it is clear.
TEST_F(Switches, ABlockThatTurnedSolidOverAFloorLimitsNoMoveUntilTheFloorIsClear) {
    // The floor reaches 14 into the block.
    Floor& under = world.AddFloor({40, 200}, 64, {LevelObject::HORIZONTAL});
    SwitchBlock& block = world.AddSwitchBlock({90, 200}, SwitchBlock::YELLOW, false);
    Floor& mover = world.AddFloor({160, 200}, 64, {LevelObject::HORIZONTAL});
    ParkHero();
    WorldBuilder::Finish();
    h.Step(1);

    // The argument does not mean solid. Like a plain Toggle, the call changes to the other state,
    // and the same call near the end of this test makes the block pass-through again.
    block.Toggle(true);
    EXPECT_TRUE(under._m_bInsideSolidSwitchBlocks);
    EXPECT_TRUE(block._m_bOverlappingObjectsWhileSolid);
    // Overlapping, the block stops neither a floor moved into it nor the floor inside it.
    EXPECT_EQ(Objects().AttemptObjectMovement(mover._m_nID, {-40, 0}, kStep), Vec2D(-40, 0));
    // Brings the floor back to x 160, so that the same move can be tried again when the block is
    // clear.
    Objects().AttemptObjectMovement(mover._m_nID, {40, 0}, kStep);
    // Moves the floor from 40 to 10, so its right side is at 74, left of the block at 90. The
    // overlap flags are brought up to date in the step that follows, not by the move.
    EXPECT_EQ(Objects().AttemptObjectMovement(under._m_nID, {-30, 0}, kStep), Vec2D(-30, 0));
    h.Step(1);
    EXPECT_FALSE(block._m_bOverlappingObjectsWhileSolid) << "clear once the floor left";
    EXPECT_FALSE(under._m_bInsideSolidSwitchBlocks);
    // The same 40 units as before, but now the floor stops at the block's right side: 160 - 122 =
    // 38.
    const Vec2D made = Objects().AttemptObjectMovement(mover._m_nID, {-40, 0}, kStep);
    EXPECT_TRUE(made.ApproxEqual({-38, 0})) << made;

    // A block that is made solid over the floor catches it as it appears.
    SwitchBlock& madeOver = world.AddSwitchBlock({20, 190}, SwitchBlock::GREEN, true);
    // The new block covers x 20 to 52 and the floor now lies from 10 to 74. The catch happens when
    // the block is made, with no toggle and no frame.
    EXPECT_TRUE(madeOver._m_bOverlappingObjectsWhileSolid);
    EXPECT_TRUE(under._m_bInsideSolidSwitchBlocks);

    // A pass-through block is dragged through anything.
    block.Toggle(true);
    // From x 90 to 150 it goes straight into the other floor, which now starts at 122, and the
    // full 60 units are made.
    EXPECT_EQ(Objects().AttemptObjectMovement(block._m_nID, {60, 0}, kStep), Vec2D(60, 0));
}

// A reset restores the solidity at once and leaves the fade timer alone, so a fade in progress
// runs on and ends at the opacity of the restored state.
TEST_F(Switches, AResetPutsABlockBackAtOnceAndLetsARunningFadeFinishTowardIt) {
    struct Case {
        bool initiallySolid;
        int toggles;
    };
    // Odd counts leave the block in the other state, which the reset has to change. With an even
    // count it is already back, and the reset must leave it so.
    const std::vector<Case> cases = {{true, 1}, {false, 1}, {true, 2}, {false, 3}};
    ParkHero();
    double x = 0;
    for (const Case& c : cases) {
        SwitchBlock& block = world.AddSwitchBlock({x, 96}, SwitchBlock::GREEN, c.initiallySolid);
        // The blocks are 32 wide, so a spacing of 40 keeps them from touching each other.
        x += 40;
        WorldBuilder::Finish();
        for (int i = 0; i < c.toggles; ++i) {
            block.Toggle();
        }
        // 10 frames are 0.156 s, about half of the fade, so each reset comes while the block is
        // still changing.
        h.Step(10);
        const double timer = block._m_dTransitionTimer;
        block.Reset();
        EXPECT_EQ(block._m_bCurrentlySolid, c.initiallySolid) << c.toggles;
        EXPECT_EQ(block._m_bIsSolid, c.initiallySolid) << c.toggles;
        EXPECT_EQ(block._m_dTransitionTimer, timer) << c.toggles << ": no fade starts";
        // 30 frames since the last toggle, 0.47 s, is well past the 0.3 s of the fade.
        h.Step(20);
        EXPECT_DOUBLE_EQ(block._m_RectSprite->GetAlpha(), c.initiallySolid ? 1 : 0.4) << c.toggles;
    }

    // A block back to solid over the hero catches him.
    world.AddFloor({0, 448}, 320);
    SwitchBlock& block = world.AddSwitchBlock({160, 416}, SwitchBlock::YELLOW, true);
    // The block is made pass-through so that the hero can be placed inside it, and the reset then
    // brings back its solid start.
    block.Toggle(true);
    Player& hero = WorldBuilder::PlaceHeroWalking(150, 448, 1);
    WorldBuilder::Enable(hero);
    // Cleared by hand, so that the flag seen after the reset can have been set by nothing else.
    hero._m_bInsideSolidSwitchBlocks = false;
    block.Reset();
    EXPECT_TRUE(hero._m_bInsideSolidSwitchBlocks);
}

// Each block has a coloured image and one for the disabled state, and the two fade across each
// other. A pass-through block never goes above 0.4 in either, so a change of the enabled state
// does not make it look solid.
TEST_F(Switches, EnableFadesOfAPassThroughBlockReachOnlyItsFaintOpacity) {
    struct Look {
        double colouredAlpha;
        bool colouredShown;
        double inactiveAlpha;
        bool inactiveShown;
    };
    struct Case {
        bool solid;
        bool enabling;
        Look start, half, end;  // the fade of 0.5 s at 0, 0.25 and 0.5 s
    };
    // For a pass-through block both images change together, from 0.4 and 0 over 0.2 each to 0 and
    // 0.4. A solid block being disabled keeps its coloured image at 1 until the end while the
    // other fades in, so it is not seen through halfway.
    const std::vector<Case> cases = {
        {false, false, {0.4, true, 0, true}, {0.2, true, 0.2, true}, {0, false, 0.4, true}},
        {false, true, {0, true, 0.4, true}, {0.2, true, 0.2, true}, {0.4, true, 0, false}},
        {true, false, {1, true, 0, true}, {1, true, 0.5, true}, {0, false, 1, true}},
    };
    ParkHero();
    double x = 0;
    for (const Case& c : cases) {
        WorldPiece piece;
        // Made in the opposite state, so that SetEnabled has a change to fade.
        piece.enabled = !c.enabling;
        SwitchBlock& block = world.AddSwitchBlock({x, 96}, SwitchBlock::YELLOW, c.solid, piece);
        x += 40;
        WorldBuilder::Finish();
        h.Step(1);
        block.SetEnabled(c.enabling, 0.5, false);
        // These frame counts are steps from one look to the next: 0, then 16, then 16 more, which
        // is 0, 0.25 and 0.5 s.
        for (const auto& [frames, look] : {std::pair{0, c.start}, {16, c.half}, {16, c.end}}) {
            h.Step(frames);
            const std::string when = std::string(c.solid ? "solid" : "pass-through") +
                                     (c.enabling ? " enabling" : " disabling") + " after " +
                                     std::to_string(frames);
            EXPECT_EQ(block._m_RectSprite->GetVisible(), look.colouredShown) << when;
            EXPECT_EQ(block._m_DisabledRectSprite->GetVisible(), look.inactiveShown) << when;
            // A hidden image's opacity does not show.
            if (look.colouredShown) {
                EXPECT_NEAR(block._m_RectSprite->GetAlpha(), look.colouredAlpha, kEps) << when;
            }
            if (look.inactiveShown) {
                EXPECT_NEAR(block._m_DisabledRectSprite->GetAlpha(), look.inactiveAlpha, kEps) << when;
            }
        }
    }
}

// The edges belong to the block: sharing a side or a single corner counts as being inside, while a
// gap of 0.01 does not.
TEST_F(Switches, ARectTouchingASolidBlockIsInsideOneAndPassThroughBlocksCountForNothing) {
    world.AddSwitchBlock({100, 100}, SwitchBlock::YELLOW, true);
    world.AddSwitchBlock({200, 100}, SwitchBlock::GREEN, false);
    struct Case {
        const char* what;
        Rect rect;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"overlapping the solid block", Rect({110, 110}, {120, 120}), true},
        {"touching its left side", Rect({90, 110}, {100, 120}), true},
        {"touching its lower right corner", Rect({132, 132}, {140, 140}), true},
        {"0.01 left of it", Rect({90, 110}, {99.99, 120}), false},
        {"inside the pass-through block", Rect({210, 110}, {220, 120}), false},
    };
    for (const Case& c : cases) {
        // The question is about the rectangle alone and goes to all blocks of the world. No frame
        // has to run first, since it uses where they are now.
        EXPECT_EQ(SwitchBlock::IsRectInsideSolidSwitchBlock(c.rect), c.inside) << c.what;
    }
}

TEST_F(Switches, RecordsGiveTheFlavourAndForBlocksTheSolidFlagWhichOnly1Sets) {
    struct Case {
        std::vector<std::string> fields;
        int flavor;
        bool solid;  // blocks only
    };
    // The fields are type, x, y relative to the height passed in, flavour and, for blocks, the
    // solid flag. A flavour of 7 is accepted and kept as it is. The flag counts as set for 1, so a
    // 2 gives a pass-through block.
    const std::vector<Case> cases = {
        {{"15", "40", "-32", "2", "1"}, SwitchBlock::GREEN, true},
        {{"15", "40", "-32", "1", "0"}, SwitchBlock::YELLOW, false},
        {{"15", "40", "-32", "7", "2"}, 7, false},
        {{"14", "40", "-32", "2"}, Switch::GREEN, false},
        {{"14", "40", "-32", "7"}, 7, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = c.fields;
        // A marker behind the record. Reading it next proves that the loader took exactly its own
        // fields, as one field too many or too few would shift every record that follows.
        fields.push_back("END");
        ObjectRecordReader reader(fields);
        const std::optional<int> id = LevelObject::LoadObject(reader, 480, BackgroundManager::HOUSE, true);
        ASSERT_TRUE(id.has_value()) << c.fields[3];
        EXPECT_EQ(reader.ReadText(), "END");
        LevelObject& object = *Objects().GetLevelObject(*id);
        EXPECT_EQ(object._m_nDraggability, LevelObject::NOT_DRAGGABLE);
        // -32 + 480 = 448, the height passed in plus the record's y.
        EXPECT_EQ(object.GetPos(), Vec2D(40, 448));
        // The type decides which class the object is, and the casts below depend on it.
        if (object._m_nType == LevelObject::SWITCH_BLOCK) {
            const auto& block = static_cast<SwitchBlock&>(object);
            EXPECT_EQ(block._m_nFlavor, c.flavor);
            EXPECT_EQ(block._m_bCurrentlySolid, c.solid);
            EXPECT_EQ(block._m_bInitialSolid, c.solid);
        } else {
            const auto& sw = static_cast<Switch&>(object);
            EXPECT_EQ(static_cast<int>(sw._m_nFlavor), c.flavor);
            // The square that counts for touching is 5 smaller than the orb on every side: 40 + 5
            // = 45 and 72 - 5 = 67 across, 448 + 5 = 453 and 480 - 5 = 475 down.
            EXPECT_EQ(sw.GetInteractionBoundingRect(), Rect({45, 453}, {67, 475}));
        }
        // Each object is freed before the next is loaded, as they all lie at the same place.
        Objects().FreeLevelObject(*id);
    }
}

// A star ball freed while a switch remembers it, its ID handed straight to a new ball: the switch
// must neither touch the freed one nor take the new one for it.
TEST(SwitchesOutliveTheirCharacters, AFreedStarBallIsForgottenAndItsIDsNewOwnerIsAStranger) {
    // A switch can remember a character in three places, and each case fills one of them.
    struct Case {
        std::string holder;
        bool moving;
        std::function<void(Switch&, RollerBall&)> remember;
    };
    const std::vector<Case> cases = {
        {"the presence list", false,
         [](Switch& sw, RollerBall& ball) { sw.HandleInterruptingPhysicsChanges(ball); }},
        {"the recent list of a moving switch", true,
         [](Switch& sw, RollerBall& ball) {
             // Firing puts the ball on the presence list as well. Clearing that leaves the recent
             // list as the one place under test.
             sw.ActivateSwitch_(ball);
             sw._m_vCharactersOnSwitch.clear();
         }},
        {"the put-off firing", false,
         [](Switch& sw, RollerBall& ball) { sw.HandlePassOverCharacterInteraction(ball); }},
    };
    for (const Case& c : cases) {
        SwitchWorld w;
        w.world.AddFloor({0, 448}, 320);
        Switch& sw = w.In(w.roomA, w.world.AddSwitch({160, 416}, Switch::YELLOW));
        // The recent list belongs to the guard of a moving switch, so this case needs a mover.
        if (c.moving) {
            // Slow enough to stay over the ball for the whole test.
            sw.AddObjectMover(ObjectMover::HORIZONTAL, 1, true, true, 4, 4);
        }
        SwitchBlock& block = w.In(w.roomA, w.world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true));
        ParkHero();
        // A ball out of the switch's reach, made known to it, then freed; at once its ID goes to a
        // new ball inside the switch, which fires it as any newcomer does.
        RollerBall& old = w.world.AddStarBall({160, 100}, RollerBall::STOPPED);
        const int id = old._m_nID;
        c.remember(sw, old);
        // Taken after the ball was made known, because that can already sound and flip the block.
        // What follows is measured as a change from here.
        const int soundsBefore = SwitchSounds();
        const bool solidBefore = block._m_bCurrentlySolid;
        Objects().FreeLevelObject(id);
        RollerBall& newcomer = w.world.AddStarBall({160, 416}, RollerBall::STOPPED);
        // The test rests on the ID being used again. With a different one the newcomer would be a
        // stranger anyway and nothing would be shown.
        ASSERT_EQ(newcomer._m_nID, id) << c.holder;
        WorldBuilder::Finish();
        w.h.Step(8);
        // Exactly one more: the newcomer is not taken for the old ball, which would keep the
        // switch quiet, and the old ball adds no firing of its own.
        EXPECT_EQ(SwitchSounds(), soundsBefore + 1) << c.holder;
        EXPECT_NE(block._m_bCurrentlySolid, solidBefore) << c.holder;
        EXPECT_TRUE(sw.IsCharacterOnSwitch(newcomer)) << c.holder;
        EXPECT_EQ(DumpedState(sw)["pressed"], true) << c.holder;
        EXPECT_EQ(sw._m_pCharacterToActivateNextUpdate.id, 0) << c.holder;
    }
}

// A switch kept on screen when its room is dropped belongs to no room any more.
TEST_F(Switches, ASwitchOutlivingItsRoomStillSoundsAndFlipsNothing) {
    world.AddFloor({0, 448}, 320);
    // The room is held by a pointer so that it can be dropped while its switch and block live on.
    auto room = std::make_unique<Room>(nullptr, 480);
    Switch& sw = world.AddSwitch({160, 416}, Switch::YELLOW);
    SwitchBlock& block = world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true);
    room->TakeLevelObject(sw);
    room->TakeLevelObject(block);
    Player& hero = WorldBuilder::PlaceHeroWalking(100, 448, 1);
    WorldBuilder::Finish();
    // The objects stay with the object manager, so the references to the switch and the block are
    // still good. What has to go is the switch's tie to the room, as the hero reaches it after
    // this.
    room.reset();
    for (int frame = 0; frame < 120; ++frame) {
        h.Step(1);
    }
    EXPECT_TRUE(hero.GetPos().x > 165);
    EXPECT_EQ(SwitchSounds(), 1);
    // The block has the switch's colour and once shared its room, but a switch without a room has
    // no blocks to flip.
    EXPECT_TRUE(block._m_bCurrentlySolid);
}

TEST_F(Switches, ASwitchFreedWhileItsFiringSequencePlaysLeavesNoCallbackBehind) {
    world.AddFloor({0, 448}, 320);
    Switch& sw = In(roomA, world.AddSwitch({160, 416}, Switch::YELLOW));
    WorldBuilder::PlaceHeroWalking(120, 448, 1);
    WorldBuilder::Finish();
    for (int frame = 0; frame < 120 && SwitchSounds() == 0; ++frame) {
        h.Step(1);
    }
    ASSERT_EQ(SwitchSounds(), 1);
    // 4 frames are 0.06 s, so the switch is freed with nearly all of its sequence still to play.
    h.Step(4);
    const int id = sw._m_nID;
    Objects().FreeLevelObject(id);
    // Its ID goes to a new switch, far from the hero, whose sequence must be left alone.
    Switch& next = In(roomA, world.AddSwitch({40, 100}, Switch::GREEN));
    // The shared ID is the point of the test: something left behind under the old number would now
    // reach this switch.
    ASSERT_EQ(next._m_nID, id);
    WorldBuilder::Finish();
    // 128 frames are 2 s, longer than the rest of the old sequence, so anything still waiting for
    // its end would have acted by then. Frames 17 to 24 are a green switch at rest.
    for (int frame = 0; frame < 128; ++frame) {
        h.Step(1);
        const int shown = Frame(*next._m_AnimSprite);
        ASSERT_TRUE(shown >= 17 && shown <= 24) << "frame " << shown;
    }
    EXPECT_EQ(SwitchSounds(), 1);
}

}  // namespace

TEST_F(Switches, ASwitchDraggedDownByTheFingerOntoTheWalkingHeroFiresOnceItsInnerSquareMeetsHim) {
    // Dragged in one big move or in several small ones, onto him or down in front of him as he walks
    // in; brought down so that only its outer band lies over his head, it does not fire.
    struct Case {
        std::string what;
        double heroX;
        std::vector<double> moves;  // screen units, one a frame
        int fired;
    };
    // The inner square's lower side starts at y 317 and the hero's head is at 384. Moving 70 down
    // brings it to 387, 3 into him. Moving 66 brings it to 383, just above, while the orb itself
    // ends at 388 and does overlap him.
    const std::vector<Case> cases = {
        {"one move onto him", 120, {90}, 1},
        {"small moves onto him", 120, {15, 15, 15, 15, 15, 15}, 1},
        {"down in front of him as he walks in", 40, {30, 30, 30}, 1},
        {"its inner square reaching 3 into his head", 120, {35, 35}, 1},
        {"only its outer band over his head", 120, {33, 33}, 0},
    };
    for (const Case& c : cases) {
        SwitchWorld w;
        w.world.AddFloor({0, 448}, 320);
        Switch& sw = w.In(w.roomA, w.world.AddSwitch({120, 290}, Switch::YELLOW, {LevelObject::VERTICAL}));
        SwitchBlock& block = w.In(w.roomA, w.world.AddSwitchBlock({32, 96}, SwitchBlock::YELLOW, true));
        Player& hero = WorldBuilder::PlaceHeroWalking(c.heroX, 448, 1);
        WorldBuilder::Finish();

        // The finger goes to the middle of the orb, in screen coordinates, since touches are given
        // in those.
        Vec2D finger = ScrollingManager::Instance->WorldCoordsToScreenCoords(sw.GetPos() + Vec2D(16, 16));
        double dropped = 0;
        w.h.Touch(plat::TouchPhase::BEGAN, finger.x, finger.y);
        w.h.Step(1);
        for (const double dy : c.moves) {
            finger.y += dy;
            dropped += dy;
            w.h.Touch(plat::TouchPhase::MOVED, finger.x, finger.y);
            // One frame for each touch, so that every entry in the list becomes a move of its own
            // instead of being joined with the next.
            w.h.Step(1);
        }
        w.h.Touch(plat::TouchPhase::ENDED, finger.x, finger.y);
        w.h.Step(1);
        // The switch has followed the finger by the full amount. If the drag had been cut short,
        // the case without a firing would pass for the wrong reason.
        ASSERT_NEAR(sw.GetPos().y, 290 + dropped, kEps) << c.what;
        // Long enough for the one walking in to reach it.
        for (int i = 0; i < 192 && SwitchSounds() == 0; ++i) {
            w.h.Step(1);
        }
        EXPECT_EQ(SwitchSounds(), c.fired) << c.what;
        // A single firing flips the yellow block to pass-through, and with none it stays solid.
        EXPECT_EQ(block._m_bCurrentlySolid, c.fired == 0) << c.what;
        // The switch that was dragged onto him has neither stopped him nor turned him round.
        EXPECT_GT(hero.GetPos().x, c.heroX) << c.what << ": he walks on";
    }
}
