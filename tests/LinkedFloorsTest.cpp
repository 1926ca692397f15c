// Linked crystal floors in the running game: the random length of their records along their own
// axis, the pieces they are drawn from, the room-wide answers that pushing aside asks, and the
// linked drag through real touches: floors ahead first, the retry after a short move, riders, no
// thud, and the side-step round an obstacle clipping the floor's edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Code/App/Scenes.h"
#include "Code/App/WorldBuilder.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/Renderable.h"
#include "GameHarness.h"
#include "GameQueries.h"
#include "tests/TestRooms.h"

namespace {

using LO = LevelObject;
using Piece = WorldBuilder::Piece;
constexpr double kEps = 1e-9;

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

class LinkedFloors : public ::testing::Test {
protected:
    void SetUp() override {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
        ground = &world.AddFloor({0, 448}, 320);
        WorldBuilder::PlaceHeroOn(*ground, 140);
    }

    LinkedFloor& Linked(const Vec2D& pos, double length, LO::Draggability drag = LO::NOT_DRAGGABLE,
                        bool vertical = false) {
        return world.AddLinkedFloor(pos, length, vertical, {.drag = drag}, room.get());
    }
    // The room's own plain pieces, so that its snapshot holds them.
    LevelObject& InRoom(LevelObject& object) {
        room->AddLevelObject(object);
        return object;
    }

    // A finger put down at `at`, moved by `by` in one touch move, lifted: three frames.
    void Drag(const Vec2D& at, const Vec2D& by) {
        h.Touch(plat::TouchPhase::BEGAN, at.x, at.y);
        h.Step();
        h.Touch(plat::TouchPhase::MOVED, at.x + by.x, at.y + by.y);
        h.Step();
        h.Touch(plat::TouchPhase::ENDED, at.x + by.x, at.y + by.y);
        h.Step();
    }

    // Empties the world above the ground for the next case of a table.
    void ClearCase() {
        for (LevelObject* object : Objects().GetAllLevelObjects()) {
            if (object != ground && !object->_m_bIsCharacter) {
                Objects().FreeLevelObject(object->_m_nID);
            } else if (object->_m_nType == LO::ROLLER_BALL) {
                Objects().FreeLevelObject(object->_m_nID);
            }
        }
        room = std::make_unique<Room>(nullptr, 480);
        WorldBuilder::PlaceHeroOn(*ground, 140);
    }

    GameHarness h;
    WorldBuilder world;
    std::unique_ptr<Room> room = std::make_unique<Room>(nullptr, 480);
    Floor* ground = nullptr;
};

// ---- records ---------------------------------------------------------------------------------------

std::optional<int> LoadRecord(const std::vector<std::string>& fields) {
    ObjectRecordReader reader(fields);
    return LO::LoadObject(reader, 480, BackgroundManager::HOUSE, false);
}

TEST_F(LinkedFloors, ARecordsRandomLengthShiftsTheFloorAlongItsOwnLengthOnly) {
    // Base 32 at (64, -96): the draw decides the length, the part of the range left over the shift.
    struct Case {
        const char* what;
        std::string range;
        std::string alignment;
        std::string orientation;
        std::map<double, double> shiftByLength;
    };
    const std::vector<Case> cases = {
        // Draws 0-7 add nothing, 8-23 add 16, 24-32 add 32; centred in what is left.
        {"range 32, centred, lying", "32", "1", "1", {{32, 16}, {48, 8}, {64, 0}}},
        {"range 32, centred, standing", "32", "1", "2", {{32, 16}, {48, 8}, {64, 0}}},
        {"orientation 5 stands too", "32", "3", "5", {{32, 32}, {48, 16}, {64, 0}}},
        // Draws 24 and 25 round to 32, past the range, and so add 16 as 8-23 do.
        {"range 25, centred", "25", "1", "1", {{32, 12.5}, {48, 4.5}}},
        {"range 32, at the start", "32", "2", "2", {{32, 0}, {48, 0}, {64, 0}}},
    };
    for (const Case& c : cases) {
        std::set<double> seen;
        for (int i = 0; i < 60; ++i) {
            const std::optional<int> id =
                LoadRecord({"23", "64", "-96", "32", c.range, c.alignment, "0", c.orientation, "0"});
            ASSERT_TRUE(id) << c.what;
            const auto& floor = static_cast<const LinkedFloor&>(*Objects().GetLevelObject(*id));
            const double length = floor._m_dLength;
            ASSERT_TRUE(c.shiftByLength.count(length)) << c.what << ": length " << length;
            seen.insert(length);
            const double shift = c.shiftByLength.at(length);
            const bool standing = c.orientation != "1";
            EXPECT_EQ(floor.GetPos(), standing ? Vec2D(64, 384 + shift) : Vec2D(64 + shift, 384)) << c.what;
            EXPECT_EQ(floor.GetVisualBoundingRect().GetDimensions(),
                      standing ? Vec2D(32, length) : Vec2D(length, 32))
                << c.what;
            Objects().FreeLevelObject(*id);
        }
        EXPECT_EQ(seen.size(), c.shiftByLength.size()) << c.what << ": every length is drawn";
    }
}

TEST_F(LinkedFloors, ARecordIsReadExactlyAndOneThatCannotBeTrustedMakesNothing) {
    struct Case {
        std::vector<std::string> fields;
        std::optional<double> length;  // nothing: refused
        bool inverse = false;
        bool linkAfterScrollOff = false;
    };
    const std::vector<Case> cases = {
        // The length goes to the nearest 16, halves away from zero.
        {{"23", "0", "-32", "24", "0", "1", "0", "1", "0"}, 32},
        {{"23", "0", "-32", "23", "0", "1", "0", "1", "0"}, 16},
        {{"23", "0", "-32", "64", "0", "4", "1", "1", "1"}, 64, true, true},
        {{"23", "0", "-32", "64", "0", "1", "0", "2", "1"}, 64, false, true},
        {{"23", "0", "-32", "64", "-16", "1", "0", "1", "0"}, std::nullopt},
        {{"23", "0", "-32", "-64", "0", "1", "0", "1", "0"}, std::nullopt},
        {{"23", "0", "-32", "64", "0", "1", "0", "1"}, std::nullopt},  // a field short
    };
    for (const Case& c : cases) {
        const std::optional<int> id = LoadRecord(c.fields);
        ASSERT_EQ(id.has_value(), c.length.has_value()) << c.fields[3] << " " << c.fields[4];
        if (!id) {
            continue;
        }
        const auto& floor = static_cast<const LinkedFloor&>(*Objects().GetLevelObject(*id));
        EXPECT_EQ(floor._m_dLength, *c.length);
        EXPECT_EQ(floor._m_bInverseLinked, c.inverse);
        EXPECT_EQ(floor._m_bLinkDragAfterScrollOff, c.linkAfterScrollOff);
        EXPECT_EQ(floor._m_nDraggability, LO::NOT_DRAGGABLE);
        EXPECT_FALSE(floor._m_bEnabled);
    }
    // A record of length 0 makes a floor with nothing to draw, and drawing it is safe.
    const std::optional<int> empty = LoadRecord({"23", "0", "-32", "0", "0", "1", "0", "1", "0"});
    ASSERT_TRUE(empty);
    Objects().GetLevelObject(*empty)->LoadVisuals();
    EXPECT_TRUE(Objects().GetLevelObject(*empty)->GetEnabledSprites().empty());
}

// ---- pieces ----------------------------------------------------------------------------------------

TEST_F(LinkedFloors, PiecesLieAlongTheFloorTurnedForStandingFloorsAndFollowItExactly) {
    using P = LinkedFloor;
    struct Case {
        double length;
        std::vector<P::PiecePlace> pieces;
    };
    const std::vector<Case> cases = {
        {16, {{P::HALF, 0}}},
        {32, {{P::START_END, 0}, {P::FAR_END, 16}}},
        {48, {{P::START_END, 0}, {P::HALF, 16}, {P::FAR_END, 32}}},
        {64, {{P::START_END, 0}, {P::FULL, 16}, {P::FAR_END, 48}}},
        {80, {{P::START_END, 0}, {P::FULL, 16}, {P::HALF, 48}, {P::FAR_END, 64}}},
    };
    const std::map<P::Piece, Vec2D> imageSize = {
        {P::START_END, {16, 32}}, {P::FULL, {32, 32}}, {P::HALF, {16, 32}}, {P::FAR_END, {16, 32}}};
    const Vec2D at{40.25, 100.5};  // not whole units: the pieces keep the exact position
    for (const Case& c : cases) {
        EXPECT_EQ(P::GetPieceLayout(c.length), c.pieces) << c.length;
        for (const bool vertical : {false, true}) {
            LinkedFloor& floor = Linked({40, 100}, c.length, LO::NOT_DRAGGABLE, vertical);
            floor.SetPos(at);
            floor.SetVisualsToPosition();
            const std::vector<Renderable*> enabled = floor.GetEnabledSprites();
            const std::vector<Renderable*> disabled = floor.GetDisabledSprites();
            ASSERT_EQ(enabled.size(), c.pieces.size()) << c.length << " " << vertical;
            ASSERT_EQ(disabled.size(), c.pieces.size());
            for (size_t i = 0; i < c.pieces.size(); ++i) {
                const P::PiecePlace& piece = c.pieces[i];
                const Vec2D size = imageSize.at(piece.nPiece);
                // A standing 16-long piece turns about its centre into its 32 by 16 slot.
                const Vec2D expected = !vertical                 ? at + Vec2D(piece.dOffset, 0)
                                       : piece.nPiece == P::FULL ? at + Vec2D(0, piece.dOffset)
                                                                 : at + Vec2D(8, piece.dOffset - 8);
                for (const Renderable* sprite : {enabled[i], disabled[i]}) {
                    EXPECT_EQ(sprite->GetSize(), size) << c.length << " piece " << i;
                    EXPECT_EQ(sprite->GetPos(), expected) << c.length << " " << vertical << " piece " << i;
                    EXPECT_EQ(sprite->GetRotation(), vertical ? 90 : 0);
                    EXPECT_EQ(SpriteManager::Instance->GetRenderableLayer(sprite),
                              SpriteManager::LEVEL_OBJECTS);
                }
            }
            Objects().FreeLevelObject(floor._m_nID);
        }
    }
}

TEST_F(LinkedFloors, EveryPieceFadesWithTheFloorAndLeavesItsLayerWhenTheFloorIsFreed) {
    for (const double length : {16.0, 80.0}) {
        const int before = SpriteManager::Instance->GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS);
        LinkedFloor& floor = Linked({40, 100}, length);
        const int pieces = int(floor.GetEnabledSprites().size());
        EXPECT_EQ(SpriteManager::Instance->GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS),
                  before + 2 * pieces);
        floor.SetEnabled(false, 0.25, false);
        h.Step(8);  // half the fade
        for (const Renderable* sprite : floor.GetDisabledSprites()) {
            EXPECT_NEAR(sprite->GetAlpha(), 0.5, 1e-6) << length;
        }
        Objects().FreeLevelObject(floor._m_nID);
        EXPECT_EQ(SpriteManager::Instance->GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS), before);
    }
}

// ---- what pushing aside asks ------------------------------------------------------------------------

TEST_F(LinkedFloors, TheRoomsLinkedFloorsDecideWhetherOneCanBePushedAside) {
    struct Case {
        std::vector<LO::Draggability> others;  // the room's other linked floors
        bool sideways, upAndDown;
    };
    const std::vector<Case> cases = {
        {{}, false, false},
        {{LO::NOT_DRAGGABLE, LO::NOT_DRAGGABLE}, false, false},
        {{LO::HORIZONTAL}, true, false},
        {{LO::VERTICAL}, false, true},
        {{LO::NOT_DRAGGABLE, LO::FREE_MOVEMENT}, true, true},
    };
    for (const Case& c : cases) {
        const std::string what = "with " + std::to_string(c.others.size()) + " others, sideways " +
                                 std::to_string(c.sideways) + ", up and down " + std::to_string(c.upAndDown);
        // The plain floor P is dragged right; the linked floor L reaches 6 into its path from below.
        Floor& pushing = world.AddFloor({100, 300}, 64, {.drag = LO::HORIZONTAL});
        LinkedFloor& blocker = Linked({168, 326}, 32);
        double x = 16;
        for (const LO::Draggability d : c.others) {
            Linked({x, 100}, 32, d);
            x += 64;
        }
        EXPECT_EQ(blocker.CanBeMovedOnDraggabilityAxis(LO::HORIZONTAL), c.sideways) << what;
        EXPECT_EQ(blocker.CanBeMovedOnDraggabilityAxis(LO::VERTICAL), c.upAndDown) << what;
        EXPECT_EQ(blocker.CanBePushedOutOfWay({5, 0}), c.sideways) << what;
        EXPECT_EQ(blocker.CanBePushedOutOfWay({0, -5}), c.upAndDown) << what;
        EXPECT_EQ(blocker.CanBePushedOutOfWay({5, -5}), c.sideways && c.upAndDown) << what;
        EXPECT_TRUE(blocker.CanBePushedOutOfWay({0, 0})) << what;

        Drag({132, 316}, {10, 0});
        EXPECT_EQ(pushing.GetPos().x, c.upAndDown ? 110 : 104) << what;
        EXPECT_EQ(blocker.GetPos().y != 326, c.upAndDown) << what << ": pushed aside";
        EXPECT_EQ(blocker.GetPos().x, 168) << what;
        ClearCase();
    }
}

TEST_F(LinkedFloors, OverlappingLinkedFloorsSlideThroughEachOtherAndTouchingOnesBlock) {
    struct Case {
        const char* what;
        double otherX;
        bool otherLinked;
        double allowedX;  // of a move of 10 to the right
    };
    // The moving floor lies from 100 to 164.
    const std::vector<Case> cases = {
        {"a linked floor overlapping by 16", 148, true, 10},
        {"a linked floor touching", 164, true, 0},
        {"a linked floor 4 ahead", 168, true, 4},
        // Any other overlapped solid still counts as an overlap: the whole move is let through.
        {"a plain floor overlapping by 16", 148, false, 10},
        {"a plain floor touching", 164, false, 0},
    };
    for (const Case& c : cases) {
        LinkedFloor& moving = Linked({100, 300}, 64);
        if (c.otherLinked) {
            Linked({c.otherX, 300}, 64);
        } else {
            world.AddFloor({c.otherX, 300}, 64);
        }
        EXPECT_EQ(moving.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(c.allowedX, 0)) << c.what;
        EXPECT_EQ(moving.GetAllowedNonSlidingMovement({10, 0}).v2dMovement, Vec2D(c.allowedX, 0)) << c.what;
        ClearCase();
    }
}

// ---- the linked drag --------------------------------------------------------------------------------

TEST_F(LinkedFloors, EveryLinkedFloorOfTheRoomMovesByTheHeldFloorsMoveWhateverItsOwnDraggability) {
    struct Placed {
        Vec2D pos;
        double length;
        LO::Draggability drag;
        bool vertical;
    };
    struct Case {
        const char* what;
        std::vector<Placed> floors;  // the first is held
        Vec2D drag;
        Vec2D moved;  // of every floor
    };
    const std::vector<Case> cases = {
        {"alone", {{{100, 300}, 64, LO::HORIZONTAL, false}}, {10, 0}, {10, 0}},
        // The front floor lies in the held one's way and is dragged first, so neither stops the other.
        {"rear held, 4 behind the front",
         {{{100, 300}, 64, LO::HORIZONTAL, false}, {{168, 300}, 64, LO::NOT_DRAGGABLE, false}},
         {10, 0},
         {10, 0}},
        {"front held, the rear follows",
         {{{168, 300}, 64, LO::HORIZONTAL, false}, {{100, 300}, 64, LO::NOT_DRAGGABLE, false}},
         {-10, 0},
         {-10, 0}},
        {"a red floor drags a fixed and a green one sideways",
         {{{100, 300}, 64, LO::HORIZONTAL, false},
          {{16, 200}, 48, LO::NOT_DRAGGABLE, false},
          {{200, 120}, 64, LO::VERTICAL, true}},
         {10, 7},
         {10, 0}},
        {"a green floor drags a red one up",
         {{{100, 300}, 64, LO::VERTICAL, true}, {{200, 200}, 64, LO::HORIZONTAL, false}},
         {7, -10},
         {0, -10}},
        {"a chain of three, all ahead of the held one",
         {{{16, 300}, 32, LO::HORIZONTAL, false},
          {{52, 300}, 32, LO::NOT_DRAGGABLE, false},
          {{88, 300}, 32, LO::NOT_DRAGGABLE, false}},
         {12, 0},
         {12, 0}},
    };
    for (const Case& c : cases) {
        std::vector<LinkedFloor*> floors;
        std::vector<Vec2D> starts;
        for (const Placed& p : c.floors) {
            floors.push_back(&Linked(p.pos, p.length, p.drag, p.vertical));
            starts.push_back(p.pos);
        }
        const Rect held = floors[0]->GetVisualBoundingRect();
        const int hits = Played(SoundEffectsManager::BLOCK_HIT);
        Drag(held.GetCenter(), c.drag);
        for (size_t i = 0; i < floors.size(); ++i) {
            EXPECT_TRUE(floors[i]->GetPos().ApproxEqual(starts[i] + c.moved, kEps))
                << c.what << ": floor " << i << " at " << floors[i]->GetPos().ToString();
        }
        EXPECT_EQ(Played(SoundEffectsManager::BLOCK_HIT), hits) << c.what;
        ClearCase();
    }
}

TEST_F(LinkedFloors, FloorsAheadComeFirstAndBatchesHoldEveryFloorOnceFrontmostFirst) {
    // Three in a row along x, 4 apart, and one elsewhere; dragged to the right.
    LinkedFloor& a = Linked({16, 300}, 32);
    LinkedFloor& b = Linked({52, 300}, 32);
    LinkedFloor& c = Linked({88, 300}, 32);
    LinkedFloor& d = Linked({200, 100}, 32);
    using List = std::vector<LinkedFloor*>;
    EXPECT_EQ(a.GetAllLinkedFloorsToDragFirst_({10, 0}), (List{&c, &b}));
    EXPECT_EQ(b.GetAllLinkedFloorsToDragFirst_({10, 0}), (List{&c}));
    EXPECT_EQ(c.GetAllLinkedFloorsToDragFirst_({10, 0}), List{});
    // A move that ends exactly on touching does not run into the floor.
    EXPECT_EQ(a.GetAllLinkedFloorsToDragFirst_({4, 0}), List{});
    EXPECT_EQ(a.FindDragBatches({10, 0}), (std::vector<List>{{&c, &b, &a}, {}, {}, {&d}}));
    EXPECT_EQ(c.FindDragBatches({-10, 0}), (std::vector<List>{{&a, &b, &c}, {}, {}, {&d}}));
}

TEST_F(LinkedFloors, AHeldFloorStoppedShortPutsTheRoomBackAndMovesEveryFloorByWhatItMade) {
    // The held floor H meets a wall after 6 of 10. J, in H's way and sliding over the wall's top,
    // made the whole 10 first; the room goes back and every floor moves 6, J carrying the hero.
    InRoom(world.AddWall({170, 316}, 64));
    LinkedFloor& held = Linked({100, 300}, 64, LO::HORIZONTAL);
    LinkedFloor& ahead = Linked({170, 284}, 64);
    LinkedFloor& elsewhere = Linked({16, 160}, 48);
    Player& hero = WorldBuilder::PlaceHeroOn(ahead, 180);
    h.Step();
    const double heroStart = hero.GetPos().x;
    h.Step();
    const double walk = hero.GetPos().x - heroStart;  // one frame's own walk

    const int hits = Played(SoundEffectsManager::BLOCK_HIT);
    h.Touch(plat::TouchPhase::BEGAN, 132, 316);
    h.Step();
    const double heroBefore = hero.GetPos().x;
    h.Touch(plat::TouchPhase::MOVED, 142, 316);
    h.Step();
    EXPECT_TRUE(held.GetPos().ApproxEqual({106, 300}, kEps)) << held.GetPos().ToString();
    EXPECT_TRUE(ahead.GetPos().ApproxEqual({176, 284}, kEps)) << ahead.GetPos().ToString();
    EXPECT_TRUE(elsewhere.GetPos().ApproxEqual({22, 160}, kEps)) << elsewhere.GetPos().ToString();
    EXPECT_NEAR(hero.GetPos().x - heroBefore, walk + 6, kEps);
    EXPECT_TRUE(hero.IsWalkingOn(ahead));
    EXPECT_EQ(Played(SoundEffectsManager::BLOCK_HIT), hits);
}

TEST_F(LinkedFloors, AFloorAboutToMoveTakesOnTheWalkerStandingLevelOnItAndNoOther) {
    struct Case {
        const char* what;
        double heroX;
        double carried;
    };
    // A plain floor (4 to 100) and a linked floor (100 to 164) share their top; the hero walks on
    // the plain one.
    for (const Case& c : {Case{"over the linked floor's start", 80, 10}, Case{"clear of it", 20, 0}}) {
        Linked({16, 160}, 64, LO::HORIZONTAL);
        Linked({100, 300}, 64);
        Floor& plain = world.AddFloor({4, 300}, 96);
        Player& hero = WorldBuilder::PlaceHeroOn(plain, c.heroX);
        h.Step();
        const double x0 = hero.GetPos().x;
        h.Step();
        const double walk = hero.GetPos().x - x0;
        h.Touch(plat::TouchPhase::BEGAN, 48, 176);
        h.Step();
        const double before = hero.GetPos().x;
        h.Touch(plat::TouchPhase::MOVED, 58, 176);
        h.Step();
        EXPECT_NEAR(hero.GetPos().x - before, walk + c.carried, kEps) << c.what;
        h.Touch(plat::TouchPhase::ENDED, 58, 176);
        h.Step();
        ClearCase();
    }
}

TEST_F(LinkedFloors, AFloorOfAFreedRoomOrAFreedFloorsReusedIDLinksToNothing) {
    // The room goes first: its floors link to nothing and a drag moves the held one alone.
    LinkedFloor& held = Linked({100, 300}, 64, LO::HORIZONTAL);
    LinkedFloor& other = Linked({16, 200}, 32);
    room.reset();
    Drag({132, 316}, {10, 0});
    EXPECT_EQ(held.GetPos().x, 110);
    EXPECT_EQ(other.GetPos().x, 16);
    ClearCase();

    // A freed floor's ID taken by a wall: the room's list no longer names it.
    LinkedFloor& kept = Linked({100, 300}, 64, LO::HORIZONTAL);
    const int freedID = Linked({16, 200}, 32)._m_nID;
    Objects().FreeLevelObject(freedID);
    Wall& wall = world.AddWall({16, 200}, 64);
    ASSERT_EQ(wall._m_nID, freedID);
    Drag({132, 316}, {10, 0});
    EXPECT_EQ(kept.GetPos().x, 110);
    EXPECT_EQ(wall.GetPos().x, 16);
}

// ---- the side-step ----------------------------------------------------------------------------------

TEST_F(LinkedFloors, AStraightDragSideStepsAnObstacleClippingTheFloorByAtMostTheAllowance) {
    struct Case {
        const char* what;
        bool vertical;
        Vec2D drag;
        std::vector<Vec2D> blocks;  // 32 by 32, not draggable
        std::optional<Vec2D> ball;  // a resting star ball
        Vec2D end;
    };
    // A lying red floor at (100, 300), 64 long, bottom 332, right 164; a standing green one at
    // (100, 200), 64 high, 32 wide.
    const std::vector<Case> cases = {
        // The side-step is part of what the held floor made, which is not the finger's move: the room
        // goes back and the floor is dragged again by that, lifting it onto the block's corner.
        {"a block 6 up the floor's side: lifted onto it", false, {10, 0}, {{168, 326}}, {}, {104, 294}},
        {"a block 9 up: stopped", false, {10, 0}, {{168, 323}}, {}, {104, 300}},
        {"a block hanging 6 down: lowered", false, {10, 0}, {{168, 274}}, {}, {104, 306}},
        {"lifted it would meet the ceiling: stopped",
         false,
         {10, 0},
         {{168, 326}, {100, 266}, {132, 266}},
         {},
         {104, 300}},
        {"a star ball in the way as well: stopped",
         false,
         {10, 0},
         {{168, 326}},
         Vec2D{168, 294},
         {104, 300}},
        {"up past a block 6 inside the right side: to the left", true, {0, -10}, {{126, 164}}, {}, {94, 196}},
        {"up past a block 6 inside the left side: to the right", true, {0, -10}, {{74, 164}}, {}, {106, 196}},
    };
    for (const Case& c : cases) {
        LinkedFloor& floor =
            c.vertical ? Linked({100, 200}, 64, LO::VERTICAL, true) : Linked({100, 300}, 64, LO::HORIZONTAL);
        for (const Vec2D& block : c.blocks) {
            world.AddFloor(block, 32);
        }
        if (c.ball) {
            world.AddStarBall(*c.ball, RollerBall::STOPPED);
        }
        Drag(floor.GetVisualBoundingRect().GetCenter(), c.drag);
        EXPECT_TRUE(floor.GetPos().ApproxEqual(c.end, kEps))
            << c.what << ": at " << floor.GetPos().ToString();
        ClearCase();
    }
}

TEST_F(LinkedFloors, ASideStepWithNothingBesideTheFloorIsRefusedAndATestStepLeavesItInPlace) {
    LinkedFloor& floor = Linked({100, 300}, 64);
    EXPECT_FALSE(floor.AvoidObstacleWhileStraightDragging(LevelObjectManager::RIGHT, true));
    EXPECT_FALSE(floor.AvoidObstacleWhileStraightDragging(LevelObjectManager::RIGHT));
    world.AddFloor({164, 326}, 32);
    EXPECT_TRUE(floor.AvoidObstacleWhileStraightDragging(LevelObjectManager::RIGHT, true));
    EXPECT_EQ(floor.GetPos(), Vec2D(100, 300));
    // A not-draggable floor still steps aside; only the drag after it needs the floor's own axis.
    EXPECT_TRUE(floor.AvoidObstacleWhileStraightDragging(LevelObjectManager::RIGHT));
    EXPECT_EQ(floor.GetPos(), Vec2D(100, 294));
}

// ---- in a room of the climb -----------------------------------------------------------------------

TEST(LinkedFloorsInAClimb, ARoomsLinkedFloorsLoadFromItsRecordsAndAreDraggedTogether) {
    GameHarness h;
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({"linked.rooms"}, &checked);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(RoomManager::Instance->LoadRoomsFromBytes(compiler.EmitRoomsFile(), "linked.rooms"));
    StartClimb(RoomManager::VERTICAL_DRAGGING);
    h.Step(4);
    const Room* room = RoomManager::Instance->GetCurrentRoom();
    ASSERT_TRUE(room && room->_m_pRoomTemplate->_m_sName == "Crystal Steps");
    ASSERT_TRUE(GameStateManager::Instance->IsGameActive());
    const std::vector<LevelObject*> floors = room->GetLevelObjectsOfType(LO::LINKED_FLOOR);
    ASSERT_EQ(floors.size(), 3u);
    const double bottom = room->GetRoomBottom();
    EXPECT_EQ(floors[0]->GetPos(), Vec2D(128, bottom - 320));
    EXPECT_EQ(floors[0]->_m_nDraggability, LO::HORIZONTAL);
    EXPECT_EQ(floors[1]->_m_nDraggability, LO::NOT_DRAGGABLE);
    // The standing floor's random extra moves it up or down its range, never sideways.
    const auto& tall = static_cast<const LinkedFloor&>(*floors[2]);
    EXPECT_TRUE(tall.IsVertical());
    EXPECT_EQ(tall.GetPos().x, 272);
    EXPECT_GE(tall.GetPos().y, bottom - 288);
    EXPECT_LE(tall.GetPos().y + tall._m_dLength, bottom - 288 + 64 + 32);

    std::vector<Vec2D> starts;
    for (const LevelObject* floor : floors) {
        starts.push_back(floor->GetPos());
    }
    const Vec2D grab =
        ScrollingManager::Instance->WorldCoordsToScreenCoords(floors[0]->GetVisualBoundingRect().GetCenter());
    h.Touch(plat::TouchPhase::BEGAN, grab.x, grab.y);
    h.Step();
    h.Touch(plat::TouchPhase::MOVED, grab.x + 12, grab.y + 5);
    h.Step();
    for (size_t i = 0; i < floors.size(); ++i) {
        EXPECT_TRUE(floors[i]->GetPos().ApproxEqual(starts[i] + Vec2D(12, 0), kEps))
            << i << " at " << floors[i]->GetPos().ToString();
    }
}

}  // namespace
