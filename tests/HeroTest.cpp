// The hero: how he starts, walking on floors at his own speed, the death line below the screen and
// his lives, the respawn paths, the sequence his movement picks (rules and transition ends as tables,
// then played through), facing, and his sheets following pause, speed and free.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/App/WorldBuilder.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "GameHarness.h"

namespace {

using P = Player;
// The length of one harness frame, 15.625 ms. As a power of two it is exact in binary, and so is
// the walk of 45 / 64 = 0.703125 units per frame, which lets positions after many frames be
// compared with EXPECT_EQ.
constexpr double kStep = 1.0 / 64;

// Looked up on each call, so it answers the hero of the harness that is alive at the moment. There
// must be one: the manager answers null once he has been freed, and this would dereference it.
Player& Hero() {
    return *LevelObjectManager::Instance->GetPlayer();
}

// Finds the display node behind a sheet. The node must still exist, because the result of the
// lookup is dereferenced unchecked.
const plat::Node& Sheet(GameHarness& h, const AnimatedSprite* sheet) {
    return *h.Platform().Display().Get(sheet->_m_DisplayObject);
}

std::string SequenceOf(GameHarness& h, const AnimatedSprite* sheet) {
    const plat::Node& node = Sheet(h, sheet);
    // A negative index means that no sequence is set. The empty name then fails a comparison
    // instead of indexing out of range.
    return node.sequence >= 0 ? node.sequences[node.sequence].name : "";
}

// The game running with the hero walking on the floor at x, or falling from pos.
void StartOn(LevelObject& floor, double x) {
    WorldBuilder::EnterGame();
    WorldBuilder::PlaceHeroOn(floor, x);
}
void StartAt(const Vec2D& pos) {
    WorldBuilder::EnterGame();
    WorldBuilder::PlaceHero(pos);
}

// No frame is run, so these are the values he is set up with. He starts at y 9999, far below the
// death line, which is why each test here that steps the game first places him on a floor or at a
// position.
TEST(Hero, StartsFallingStraightDownWithTenLivesAndTheFallSequence) {
    GameHarness h;
    const Player& hero = Hero();
    EXPECT_EQ(hero._m_nType, LevelObject::PLAYER);
    EXPECT_EQ(hero._m_nMovementState, Character::FALLING);
    // He has no forward speed while his normal one is 45: he falls straight down and gets the
    // normal speed when he lands.
    EXPECT_EQ(hero._m_dForwardVelocity, 0);
    EXPECT_EQ(hero._m_dNormalForwardVelocity, 45);
    EXPECT_EQ(hero.GetLivesLeft(), 10);
    EXPECT_FALSE(hero.IsDead());
    EXPECT_TRUE(hero._m_bEnabled);
    EXPECT_TRUE(hero._m_bVisualsLoaded);
    EXPECT_TRUE(hero._m_vObjectTypeInteractions[LevelObject::NIGHTMARE]);
    // Top, bottom, left and right: he is 32 wide and 64 high with his upper-left corner at (32,
    // 9999).
    EXPECT_EQ(hero._m_VisualBoundingRect, Rect::New(9999, 9999 + 64, 32, 64));
    EXPECT_EQ(hero.GetCurrentAnimState(), P::ANIM_FALL);
    EXPECT_EQ(SequenceOf(h, hero.GetMainAnimSprite()), "fall");
    EXPECT_TRUE(Sheet(h, hero.GetMainAnimSprite()).visible);
    // Climbing has a sheet of its own, and only the sheet that holds the current sequence is
    // shown.
    EXPECT_FALSE(Sheet(h, hero.GetClimbAnimSprite()).visible);
    EXPECT_EQ(SpriteManager::Instance->GetRenderableLayer(hero.GetMainAnimSprite()),
              SpriteManager::CHARACTERS);
    EXPECT_EQ(SpriteManager::Instance->GetRenderableLayer(hero.GetClimbAnimSprite()),
              SpriteManager::CHARACTERS);
}

// The hero keeps his fractional position and only the sheets are rounded: 77 + 0.703125 is shown
// at 78. His y is the floor's top less his height, 448 - 64 = 384.
TEST(Hero, WalksAtHisDefaultSpeedAndHisSheetsFollowAtWholeUnits) {
    GameHarness h;
    WorldBuilder world;
    Floor& floor = world.AddFloor({0, 448}, 320);
    StartOn(floor, 32);
    h.Step(64);
    // 45 units a second for one second.
    EXPECT_EQ(Hero().GetPos(), Vec2D(77, 384));
    EXPECT_EQ(Hero()._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(Hero().IsWalkingOn(floor));
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_WALK);
    h.Step(1);  // x 77.703125
    EXPECT_EQ(Hero().GetMainAnimSprite()->GetPos(), Vec2D(78, 384));
    EXPECT_EQ(Hero().GetClimbAnimSprite()->GetPos(), Vec2D(78, 384));
}

// In 128 frames he walks 90 units, from 100 to 190, and while his left side goes from 128 to 160
// he stands over both floors. A single frame lost at the joint would leave him 0.703125 short.
TEST(Hero, CrossesTheJointOfTwoFloorsWithoutStopping) {
    GameHarness h;
    WorldBuilder world;
    Floor& left = world.AddFloor({0, 448}, 160);
    Floor& right = world.AddFloor({160, 448}, 160);
    StartOn(left, 100);
    h.Step(128);
    EXPECT_EQ(Hero().GetPos(), Vec2D(190, 384));
    EXPECT_TRUE(Hero().IsWalkingOn(right));
}

// The line itself still belongs to the living: placed at 488 he survives the frame, at 489 he
// loses one life.
TEST(Hero, DiesOnceWhenHisTopPassesEightBelowTheVisibleBottom) {
    struct Case {
        double top;
        bool dead;
        int lives;
    };
    // Camera at 0: the visible screen ends at 480, the death line lies at 488.
    for (const Case& c : {Case{488, false, 10}, Case{489, true, 9}}) {
        SCOPED_TRACE(c.top);
        GameHarness h;
        StartAt({32, c.top});
        EXPECT_EQ(Player::GetCurrentDeathThreshold(), 488);
        h.Step(1);
        EXPECT_EQ(Hero().IsDead(), c.dead);
        EXPECT_EQ(Hero().GetLivesLeft(), c.lives);
        if (c.dead) {
            const Vec2D where = Hero().GetPos();
            // Neither a second death nor another update of the dead hero may take a further life,
            // so the count stays at 9.
            Hero().CauseDeath();
            Hero().Update(kStep);
            EXPECT_EQ(Hero().GetLivesLeft(), 9);
            EXPECT_EQ(Hero().GetPos(), where);  // a dead hero does not move
        }
    }
}

// Death takes the life, from 3 to 2, and the respawn leaves the count alone. Each value that the
// respawn has to reset is first moved off its default, so that a reset that did not happen shows:
// the speeds, the camera, the sequence and the parallax offset.
TEST(Hero, RespawnsWithHisLivesAtTheLastEntrance) {
    struct Case {
        const char* name;
        bool ladder;
        bool restorePoint;
    };
    const std::vector<Case> cases = {
        {"no entrance ladder yet: the climb starts over", false, false},
        {"an entrance ladder with backgrounds recorded", true, true},
        // The camera never reached the ladder: nothing to restore, and nothing breaks.
        {"an entrance ladder without a restore point", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        Player& hero = Hero();
        hero._m_dNormalForwardVelocity = 60;  // an area's speed
        hero._m_dDownwardVelocity = 120;
        StartAt({100, 200});
        hero.SetLives(3);
        hero.CauseDeath();
        ScrollingManager::Instance->SetCurrentUpperY(-200);
        RoomManager& rooms = *RoomManager::Instance;
        // The backgrounds drawn, then moved off what a restore point records.
        BackgroundManager& backgrounds = *BackgroundManager::Instance;
        // The house is drawn before the offset is read, so the value kept here is the one that the
        // restore point below records.
        backgrounds.StartRenderingOnBackground(BackgroundManager::HOUSE);
        backgrounds.Update(kStep);
        const double recordedOffset =
            SpriteManager::Instance->GetCurrentParallaxOffset(SpriteManager::BACKGROUND_3);
        if (c.ladder) {
            // A plain object is enough for the ladder: the room manager gets just a handle to it
            // and, for the restore point, its ID as the key. The level object manager takes over
            // the object itself.
            const int ladderID = LevelObjectManager::Instance->RegisterLevelObject(
                std::make_unique<LevelObject>(Vec2D(64, 100), LevelObject::NOT_DRAGGABLE));
            rooms._m_pLastEntranceLadderPassed = LevelObjectManager::Instance->GetHandle(ladderID);
            if (c.restorePoint) {
                rooms._m_mEntranceLaddersToRestorePointIDs[ladderID] = backgrounds.CreateRestorePoint();
            }
        }
        // Set directly to something other than falling. Without a ladder the respawn must leave it
        // as it is, with one it must change to the fall.
        hero._m_CurrentAnimState = P::ANIM_WALK;
        // Any value other than the recorded one will do; it makes a restored offset
        // distinguishable from one left alone.
        SpriteManager::Instance->SetCurrentParallaxOffset(SpriteManager::BACKGROUND_3, 1234);

        hero.Respawn();
        EXPECT_FALSE(hero.IsDead());
        EXPECT_EQ(hero.GetLivesLeft(), 2);
        // Back where the game placed him, falling at the default speeds.
        EXPECT_EQ(hero.GetPos(), Vec2D(32, 9999));
        EXPECT_EQ(hero._m_nMovementState, Character::FALLING);
        EXPECT_EQ(hero._m_dDownwardVelocity, 0);
        EXPECT_EQ(hero._m_dNormalForwardVelocity, 45);
        EXPECT_EQ(rooms.m_nRoomResets, 1);
        EXPECT_EQ(rooms.m_nPlayerPlacements, 1);
        if (!c.ladder) {
            EXPECT_EQ(ScrollingManager::Instance->GetCurrentUpperY(), 0);
            // The backgrounds start over from the house.
            EXPECT_EQ(backgrounds.GetState(), BackgroundManager::NOT_STARTED);
            EXPECT_EQ(hero.GetCurrentAnimState(), P::ANIM_WALK);
        } else {
            // The camera shows him on its scroll line.
            EXPECT_EQ(ScrollingManager::Instance->GetCurrentUpperY(), 9999 - 190);
            EXPECT_EQ(backgrounds.GetState(), BackgroundManager::WAITING_FOR_NEXT_BACKGROUND_START);
            EXPECT_EQ(hero.GetCurrentAnimState(), P::ANIM_FALL);
            EXPECT_EQ(SequenceOf(h, hero.GetMainAnimSprite()), "fall");
        }
        if (c.ladder) {
            // Restored exactly where recorded, or left where the camera's move put it.
            const double offset =
                SpriteManager::Instance->GetCurrentParallaxOffset(SpriteManager::BACKGROUND_3);
            if (c.restorePoint) {
                EXPECT_EQ(offset, recordedOffset);
            } else {
                // Without a restore point the exact offset is not fixed here, only that it is not
                // the recorded one.
                EXPECT_NE(offset, recordedOffset);
            }
        }
    }
}

// The letters name the rules in the order in which they are tried, and no value means that the
// current sequence plays on. The order matters where two rules match: landing without moving fits
// both c and d, and c wins, so the landing is still shown. Rule h starts only from idle, otherwise
// the first step after a landing would cut its transition short.
TEST(Hero, AnimationRulesPickTheFirstMatchingSequence) {
    constexpr int W = Character::WALKING, F = Character::FALLING, C = Character::CLIMBING;
    const Vec2D start(100, 100);
    // y grows downwards, so a smaller y is a rise. The last position differs from the start by
    // half the tolerance of 0.000001 and has to count as standing still.
    const Vec2D up(100.5, 99), down(100.5, 101), level(100.5, 100), still(100.0000005, 100);
    struct Case {
        const char* name;
        int state;
        int prev;
        P::PlayerAnimState anim;
        Vec2D after;
        std::optional<P::PlayerAnimState> expected;
    };
    const std::vector<Case> cases = {
        {"a: launched from walking", F, W, P::ANIM_WALK, up, P::ANIM_WALK_JUMP_TRANS},
        {"b: the top of a jump", F, F, P::ANIM_JUMP, down, P::ANIM_JUMP_FALL_TRANS},
        {"b: sinking before the jump sequence began", F, F, P::ANIM_WALK_JUMP_TRANS, down,
         P::ANIM_JUMP_FALL_TRANS},
        {"b needs a jump: plain falling plays on", F, F, P::ANIM_FALL, down, std::nullopt},
        {"c: landing", W, F, P::ANIM_FALL, level, P::ANIM_JUMP_WALK_TRANS},
        {"c before d: landing without moving", W, F, P::ANIM_FALL, start, P::ANIM_JUMP_WALK_TRANS},
        {"d: standing still (x within 0.000001)", W, W, P::ANIM_WALK, still, P::ANIM_IDLE},
        {"d: already idle", W, W, P::ANIM_IDLE, start, std::nullopt},
        {"e: climbing", C, W, P::ANIM_WALK, up, P::ANIM_CLIMB},
        {"e: already climbing", C, C, P::ANIM_CLIMB, up, std::nullopt},
        {"f: walking off an edge", F, W, P::ANIM_WALK, down, P::ANIM_WALK_FALL_TRANS},
        {"f: off an edge level in the first step", F, W, P::ANIM_WALK, level, P::ANIM_WALK_FALL_TRANS},
        {"g: letting go of a ladder", F, C, P::ANIM_CLIMB, up, P::ANIM_WALK_FALL_TRANS},
        {"h: moving again after standing", W, W, P::ANIM_IDLE, level, P::ANIM_WALK},
        {"h: the landing sequence is not cut short", W, W, P::ANIM_JUMP_WALK_TRANS, level, std::nullopt},
        {"h: already walking", W, W, P::ANIM_WALK, level, std::nullopt},
        {"rising while falling plays on", F, F, P::ANIM_JUMP, up, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is passed as plain values: movement state now and before, current sequence,
        // position before and after the step. No game has to run for it.
        EXPECT_EQ(Player::GetNextAnimState({c.state, c.prev, c.anim, start, c.after}), c.expected);
    }
}

// No value means that the transition's last frame stays until a movement rule takes over. A hero
// already sinking when walkJumpTrans ends must not start the jump sequence; rule b of the table
// above takes him on to jumpFallTrans instead.
TEST(Hero, TransitionsEndOnlyWhileTheMovementStillFits) {
    constexpr int W = Character::WALKING, F = Character::FALLING;
    const Vec2D start(100, 100);
    const Vec2D up(100, 99), down(100, 101);
    struct Case {
        const char* name;
        int state;
        P::PlayerAnimState anim;
        Vec2D after;
        std::optional<P::PlayerAnimState> expected;
    };
    const std::vector<Case> cases = {
        {"walkJumpTrans while rising: jump", F, P::ANIM_WALK_JUMP_TRANS, up, P::ANIM_JUMP},
        {"walkJumpTrans after the top: its frame stays", F, P::ANIM_WALK_JUMP_TRANS, down, std::nullopt},
        {"jumpFallTrans while sinking: fall", F, P::ANIM_JUMP_FALL_TRANS, down, P::ANIM_FALL},
        {"jumpFallTrans after a new launch: stays", F, P::ANIM_JUMP_FALL_TRANS, up, std::nullopt},
        {"jumpWalkTrans while walking: walk", W, P::ANIM_JUMP_WALK_TRANS, start, P::ANIM_WALK},
        {"jumpWalkTrans once he fell again: stays", F, P::ANIM_JUMP_WALK_TRANS, down, std::nullopt},
        {"walkFallTrans while falling: fall", F, P::ANIM_WALK_FALL_TRANS, up, P::ANIM_FALL},
        {"walkFallTrans after landing: stays", W, P::ANIM_WALK_FALL_TRANS, start, std::nullopt},
        {"an endless sequence has no end", W, P::ANIM_WALK, start, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same state is passed as current and previous, so these cases say nothing about an
        // end that falls together with a change of state.
        EXPECT_EQ(Player::GetAnimStateAfterTransition({c.state, c.state, c.anim, start, c.after}),
                  c.expected);
    }
}

// Runs frames until the hero's sequence changes, at most `limit`; answers the frames run.
int StepUntilAnimChanges(GameHarness& h, int limit) {
    const P::PlayerAnimState before = Hero().GetCurrentAnimState();
    for (int i = 1; i <= limit; ++i) {
        h.Step(1);
        if (Hero().GetCurrentAnimState() != before) {
            return i;
        }
    }
    // One more than the limit, so that a sequence that never changed cannot be taken for one that
    // changed in the last frame.
    return limit + 1;
}

TEST(Hero, SequencesFollowAWalkOffAnEdgeALandingAndStandingStill) {
    GameHarness h;
    WorldBuilder world;
    // The ledge ends at 128 and the lower floor is 64 below it. He lands with his top at 448,
    // still above the death line of 488.
    Floor& ledge = world.AddFloor({0, 448}, 128);
    world.AddFloor({0, 512}, 320);
    StartOn(ledge, 83);
    h.Step(64);  // 45 units: his left edge reaches the floor's end
    EXPECT_EQ(Hero()._m_nMovementState, Character::FALLING);
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_WALK_FALL_TRANS);
    // The one-frame transition lasts 70 ms: its end shows on the fifth frame of 15.625 ms.
    EXPECT_EQ(StepUntilAnimChanges(h, 10), 5);
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_FALL);
    EXPECT_EQ(SequenceOf(h, Hero().GetMainAnimSprite()), "fall");

    // How long the fall takes is not checked. 64 frames are just an upper limit, and the checks
    // below fail if he has not landed by then.
    StepUntilAnimChanges(h, 64);
    EXPECT_EQ(Hero()._m_nMovementState, Character::WALKING);
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_JUMP_WALK_TRANS);
    EXPECT_EQ(StepUntilAnimChanges(h, 10), 5);
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_WALK);

    // With no speed he remains in the walking state but his x no longer changes, which is what
    // makes rule d pick idle. Giving the speed back lets rule h start the walk again.
    Hero()._m_dForwardVelocity = 0;
    h.Step(1);
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_IDLE);
    EXPECT_EQ(SequenceOf(h, Hero().GetMainAnimSprite()), "idle");
    Hero()._m_dForwardVelocity = 45;
    h.Step(1);
    EXPECT_EQ(Hero().GetCurrentAnimState(), P::ANIM_WALK);
}

TEST(Hero, ALaunchFromWalkingPlaysTheWholeJump) {
    GameHarness h;
    WorldBuilder world;
    Floor& floor = world.AddFloor({0, 448}, 320);
    StartOn(floor, 32);
    h.Step(8);
    // Negative is upwards, so the next frame sees him falling and rising, which is rule a.
    Character::BounceMultipleCharacters({&Hero()}, -200);
    std::vector<P::PlayerAnimState> seen;
    // Keeps each sequence once, however many frames it lasts, and ends when he walks again or
    // after 200 frames. The walk before the launch is not recorded; if the first frame still
    // showed it, the loop would end at once and the comparison fail.
    for (int i = 0; i < 200 && (seen.empty() || seen.back() != P::ANIM_WALK); ++i) {
        h.Step(1);
        if (seen.empty() || seen.back() != Hero().GetCurrentAnimState()) {
            seen.push_back(Hero().GetCurrentAnimState());
        }
    }
    const std::vector<P::PlayerAnimState> expected = {P::ANIM_WALK_JUMP_TRANS, P::ANIM_JUMP,
                                                      P::ANIM_JUMP_FALL_TRANS, P::ANIM_FALL,
                                                      P::ANIM_JUMP_WALK_TRANS, P::ANIM_WALK};
    EXPECT_EQ(seen, expected);
}

// His right side starts at 64 and the wall stands at 96. Of the 45 units walked in 64 frames about
// 13 therefore remain for the way back, enough to see him turned. Mirroring changes the x scale
// alone, and the hidden climbing sheet is turned as well.
TEST(Hero, TurningAtAWallMirrorsBothSheetsAtOnce) {
    GameHarness h;
    WorldBuilder world;
    Floor& floor = world.AddFloor({0, 448}, 320);
    world.AddWall({96, 384}, 64);
    StartOn(floor, 32);
    h.Step(64);  // 32 units to the wall, then back
    EXPECT_EQ(Hero()._m_dMovementDirectionCoefficient, -1);
    EXPECT_EQ(Sheet(h, Hero().GetMainAnimSprite()).xScale, -1);
    EXPECT_EQ(Sheet(h, Hero().GetClimbAnimSprite()).xScale, -1);
    EXPECT_EQ(Sheet(h, Hero().GetMainAnimSprite()).yScale, 1);
}

// A star ball's size and kind with nothing of its own: what the hero does to it is all his.
class StandInStarBall : public Character {
public:
    // The order matters: the bounding rects are refreshed after the size is set, and the rect from
    // before a push is copied from the refreshed one. Copied earlier, it would not match the
    // ball's size.
    explicit StandInStarBall(const Vec2D& pos) : Character(pos) {
        _m_nType = ROLLER_BALL;
        _m_v2dSize = {32, 32};
        RefreshBoundingRects();
        _m_prePushingRect = _m_InteractionBoundingRect;
        SetEnabled(true, 0, true);
    }
};

StandInStarBall& AddBall(const Vec2D& pos) {
    // The builder is a temporary and gone after this statement. The ball outlives it, so the
    // callers may go on using the reference.
    return WorldBuilder().Register(std::make_unique<StandInStarBall>(pos));
}

TEST(Hero, KicksAStarBallThatRollsIntoHisSideAndCarriesOneThatDrops) {
    struct Case {
        const char* name;
        double heroX;
        double ballX;
        double ballDirection;
        double expectedDirection;
    };
    // Neither can step onto the other (rises of 32 and 64), so the ball is kicked away.
    for (const Case& c :
         {Case{"ball on his right", 32, 100, -1, 1}, Case{"ball on his left", 160, 100, 1, -1}}) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        WorldBuilder world;
        Floor& floor = world.AddFloor({0, 448}, 320);
        StandInStarBall& ball = AddBall({c.ballX, 416});
        ball._m_dMovementDirectionCoefficient = c.ballDirection;
        floor.HaveCharacterWalkOnThis(ball);
        StartOn(floor, c.heroX);
        Hero()._m_dForwardVelocity = 0;  // he stands, the ball comes to him
        h.Step(64);
        EXPECT_EQ(ball._m_dMovementDirectionCoefficient, c.expectedDirection);
        EXPECT_EQ(ball._m_dForwardVelocity, 90);
        // The kick raises the normal speed along with the current one. Since landing sets a
        // character to its normal speed, a kicked ball would otherwise fall back to 45 after its
        // next drop.
        EXPECT_EQ(ball._m_dNormalForwardVelocity, 90);
        // The kick turns the ball only; the hero keeps facing right in both cases.
        EXPECT_EQ(Hero()._m_dMovementDirectionCoefficient, 1);
    }

    GameHarness h;
    WorldBuilder world;
    Floor& floor = world.AddFloor({0, 448}, 320);
    // Straight above him, with its lower side at 332 and his head at 384. With no forward speed it
    // drops the 52 units onto him without drifting off.
    StandInStarBall& ball = AddBall({32, 300});
    ball._m_dForwardVelocity = 0;
    StartOn(floor, 32);
    Hero()._m_dForwardVelocity = 0;
    h.Step(64);
    EXPECT_EQ(ball._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(ball.IsWalkingOn(Hero()));
    EXPECT_NEAR(ball.GetPos().y, 384 - 32, 1e-6);
    EXPECT_EQ(ball._m_dForwardVelocity, 45);  // landing gives it its normal speed, no kick
}

// The change takes effect in the call itself, with no frame run and no transition played, and
// swaps which of the two sheets is visible.
TEST(Hero, SetAnimationToMoveStateShowsTheMatchingSheet) {
    GameHarness h;
    Player& hero = Hero();
    hero.SetAnimationToMoveState(Character::CLIMBING);
    EXPECT_EQ(hero.GetCurrentAnimState(), P::ANIM_CLIMB);
    EXPECT_FALSE(Sheet(h, hero.GetMainAnimSprite()).visible);
    EXPECT_TRUE(Sheet(h, hero.GetClimbAnimSprite()).visible);
    EXPECT_EQ(SequenceOf(h, hero.GetClimbAnimSprite()), "climb");
    hero.SetAnimationToMoveState(Character::WALKING);
    EXPECT_EQ(hero.GetCurrentAnimState(), P::ANIM_WALK);
    EXPECT_TRUE(Sheet(h, hero.GetMainAnimSprite()).visible);
    EXPECT_FALSE(Sheet(h, hero.GetClimbAnimSprite()).visible);
    EXPECT_EQ(SequenceOf(h, hero.GetMainAnimSprite()), "walk");
}

TEST(Hero, SheetsFollowPauseAndPhysicsSpeedAndGoWithHim) {
    GameHarness h;
    // The node's ID is copied because the hero and his sheets are freed below, and the last check
    // still needs it to ask the display whether the node is gone.
    const plat::NodeId main = Hero().GetMainAnimSprite()->_m_DisplayObject;
    LevelObjectManager::Instance->PauseAllObjects();
    EXPECT_FALSE(h.Platform().Display().IsPlaying(main));
    LevelObjectManager::Instance->UnPauseAllObjects();
    EXPECT_TRUE(h.Platform().Display().IsPlaying(main));
    LevelObjectManager::Instance->OnChangePhysicsSpeedMultiplier(3);
    EXPECT_EQ(Sheet(h, Hero().GetMainAnimSprite()).timeScale, 3);
    EXPECT_EQ(Sheet(h, Hero().GetClimbAnimSprite()).timeScale, 3);

    LevelObjectManager::Instance->FreeLevelObject(Hero()._m_nID);
    // Asked through the manager, as Hero() would dereference the null answer. Freeing him must
    // also take both sheets out of their layer and off the display.
    EXPECT_EQ(LevelObjectManager::Instance->GetPlayer(), nullptr);
    EXPECT_EQ(SpriteManager::Instance->GetNumRenderablesInLayer(SpriteManager::CHARACTERS), 0);
    EXPECT_FALSE(h.Platform().Display().Exists(main));
}

}  // namespace
