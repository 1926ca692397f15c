// Group movement: the steps a group moves in, the cut at blockers, the block-hit sound once per
// stop, characters pushed and carried by a moving group and the back-out when one ends up inside an
// object, and the push test and push-aside of blockers that barely reach into a path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "tests/GroupTestSupport.h"

namespace {

// An object that neither blocks nor pushes characters: a group of them can run a character over.
class PlainBlock : public LevelObject {
public:
    PlainBlock(const Vec2D& pos, const Vec2D& size) : LevelObject(pos, FREE_MOVEMENT) {
        SetRectsFromSize_(size);
        FinishConstruction_(FREE_MOVEMENT, false);
    }
};

}  // namespace

// A group's move is split so that its larger component, x in these cases, stays within 11.999 and
// the other is scaled with it. For (24, -6) the factor 11.999 / 24 gives (11.999, -2.99975) twice
// and leaves (0.002, -0.0005) for the last step. The length of such a full step is about 12.37, so
// it is not the length that is capped.
TEST(GroupMovement, AGroupMovesInStepsOfAtMost11_999AndASingleObjectInOne) {
    struct Case {
        const char* name;
        bool grouped;
        Vec2D move;
        std::vector<Vec2D> steps;
    };
    const Case cases[] = {
        {"group", true, {30, 0}, {{11.999, 0}, {11.999, 0}, {6.002, 0}}},
        {"group, diagonal", true, {24, -6}, {{11.999, -2.99975}, {11.999, -2.99975}, {0.002, -0.0005}}},
        {"single", false, {30, 0}, {{30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        ProbeSolid& first = w.Add<ProbeSolid>(Vec2D{100, 200}, Vec2D{32, 32}, LevelObject::FREE_MOVEMENT);
        // A grouped partner stands flush against the first block's right side at 132. Ungrouped it
        // has to be elsewhere, here at y 300, or it would stand in the single block's path and cut
        // its move of 30.
        const Vec2D secondStart = c.grouped ? Vec2D(132, 200) : Vec2D(132, 300);
        ProbeSolid& second = w.Add<ProbeSolid>(secondStart, Vec2D{32, 32}, LevelObject::FREE_MOVEMENT);
        if (c.grouped) {
            Objects().CreateGroup({first._m_nID, second._m_nID}, LevelObject::FREE_MOVEMENT);
        }
        const Vec2D made = Objects().AttemptObjectMovement(first._m_nID, c.move, 0.3);

        ExpectNear(made, c.move);
        // An assertion that ends the test, because the loop below indexes the recorded steps by
        // the expected count and would read past their end if fewer had been made.
        ASSERT_EQ(first.steps.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            ExpectNear(first.steps[i].first, c.steps[i]);
            // Every step takes a whole step's time, the short last one too.
            EXPECT_NEAR(first.steps[i].second, c.grouped ? 0.3 * 11.999 / std::fabs(c.move.x) : 0.3, 1e-12);
        }
        ExpectNear(second._m_v2dPos, secondStart + (c.grouped ? c.move : Vec2D()));
    }
}

// The first member alone could make the whole move: its right side is at 132, 42 short of the
// wall. The second one's is at 164, so its 10 units of room hold for both, although the move is
// requested through the first.
TEST(GroupMovement, TheGroupStopsAtItsMembersFirstBlockerUnlessAllMayOverlap) {
    for (const bool overlappable : {false, true}) {
        SCOPED_TRACE(overlappable);
        CharacterWorld w;
        TestSolid& first = w.AddSolid({100, 200}, {32, 32}, LevelObject::FREE_MOVEMENT);
        TestSolid& second = w.AddSolid({132, 232}, {32, 32}, LevelObject::FREE_MOVEMENT);
        w.AddSolid({174, 0}, {32, 300});  // 10 beyond the second member only
        // Both members get the same flag, so the cases cover a group in which all may overlap and
        // one in which none may, not a mixed one.
        first._m_bIsOverlappableByNonCharacters = second._m_bIsOverlappableByNonCharacters = overlappable;
        Objects().CreateGroup({first._m_nID, second._m_nID}, LevelObject::FREE_MOVEMENT);

        const Vec2D made = Objects().AttemptObjectMovement(first._m_nID, {30, 6}, 0.3);
        // The wall cuts only the axis it blocks: x goes from 30 to 10 while the 6 downwards are
        // made in full.
        const Vec2D expected = overlappable ? Vec2D(30, 6) : Vec2D(10, 6);
        ExpectNear(made, expected);
        ExpectNear(first._m_v2dPos, Vec2D(100, 200) + expected);
        ExpectNear(second._m_v2dPos, Vec2D(132, 232) + expected);
    }
}

TEST(GroupMovement, ABlockedDragSoundsOnceAHardStopAndNeverForASoftOne) {
    // The expected hits are a running total since the start of the case, not the hits of this one
    // attempt.
    struct Attempt {
        Vec2D move;
        bool dragged;
        int hitsAfter;
    };
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
    };
    // The block touches the wall on its right; (-5, 0) moves it free and (5, 0) back into contact.
    const Case cases[] = {
        {"hard stop, repeated", {{{20, 0}, true, 1}, {{20, 0}, true, 1}}},
        {"a free move re-arms",
         {{{20, 0}, true, 1}, {{-5, 0}, true, 1}, {{5, 0}, true, 1}, {{20, 0}, true, 2}}},
        {"too short, then hard", {{{12, 0}, true, 0}, {{20, 0}, true, 0}}},
        {"too slow (26 units/s)", {{{13, 0}, true, 0}}},
        {"not dragged, then dragged", {{{20, 0}, false, 0}, {{20, 0}, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& block = w.AddSolid({100, 200}, {32, 32}, LevelObject::HORIZONTAL);
        w.AddSolid({132, 100}, {32, 300});
        // Hits are counted from here, so sounds requested earlier do not matter.
        const int before = BlockHits();
        for (const Attempt& a : c.attempts) {
            // The flag is set by hand because these attempts call the manager directly, with no
            // touch that could start a drag.
            block._m_bInUserDraggingMovement = a.dragged;
            Objects().AttemptObjectMovement(block._m_nID, a.move, 0.5);
            EXPECT_EQ(BlockHits() - before, a.hitsAfter);
        }
    }
}

TEST(GroupMovement, AGroupPushesAndCarriesCharactersThroughItsMembers) {
    struct Case {
        const char* name;
        bool blockedBehind;
        Vec2D made;
    };
    // The column's right side is at 232 and the walker starts at 240, so the first 8 units only
    // close the gap. A free walker is then pushed the other 12. With the wall at 280 the walker,
    // 32 wide, has 8 units of room, which limits the whole group to 8 + 8 = 16.
    const Case cases[] = {
        {"pushed all the way", false, {20, 0}},
        {"pushed up to a wall", true, {16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& ground = w.AddFloor(0, 448, 320);
        // A column of two blocks 8 left of a walker; a platform block carrying a rider.
        TestSolid& upper = w.AddSolid({200, 384}, {32, 32}, LevelObject::FREE_MOVEMENT);
        TestSolid& lower = w.AddSolid({200, 416}, {32, 32}, LevelObject::FREE_MOVEMENT);
        TestSolid& deck = w.AddSolid({168, 352}, {64, 32}, LevelObject::FREE_MOVEMENT);
        if (c.blockedBehind) {
            w.AddSolid({280, 384}, {32, 64}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
        }
        TestWalker& walker = w.AddWalkerOn(ground, 240);
        TestWalker& rider = w.AddWalkerOn(deck, 176);
        Objects().CreateGroup({upper._m_nID, lower._m_nID, deck._m_nID}, LevelObject::FREE_MOVEMENT);

        // The move is requested through the lower block, yet the deck with its rider and the upper
        // block must make it as well.
        const Vec2D made = Objects().AttemptObjectMovement(lower._m_nID, {20, 0}, CharacterWorld::kStep);

        ExpectNear(made, c.made);
        ExpectNear(upper._m_v2dPos, Vec2D(200, 384) + c.made);
        // The walker ends flush against the column, whose right side was at 232 before the move.
        // The rider below is carried the full distance from where he stood.
        ExpectNear(walker._m_v2dPos, Vec2D(232, 384) + c.made);
        ExpectNear(rider._m_v2dPos, Vec2D(176, 288) + c.made);
        EXPECT_TRUE(rider.IsWalkingOn(deck));
    }
}

// The second block's right side goes from 164 to 194, into the walker who starts at 180. The
// blocks do not push him, so he ends up inside.
TEST(GroupMovement, AGroupThatWouldLeaveACharacterInsideItIsBackedOut) {
    for (const bool grouped : {true, false}) {
        SCOPED_TRACE(grouped);
        CharacterWorld w;
        PlainBlock& first = w.Add<PlainBlock>(Vec2D{100, 200}, Vec2D{32, 32});
        PlainBlock& second = w.Add<PlainBlock>(Vec2D{132, 200}, Vec2D{32, 32});
        TestWalker& walker = w.Add<TestWalker>(Vec2D{180, 180});
        if (grouped) {
            Objects().CreateGroup({first._m_nID, second._m_nID}, LevelObject::FREE_MOVEMENT);
        }
        const Vec2D made = Objects().AttemptObjectMovement(second._m_nID, {30, 0}, 0.3);

        // Only a group of several is taken back; a single object is left where it went.
        const Vec2D expected = grouped ? Vec2D() : Vec2D(30, 0);
        // The group loses its whole move, not just the step that met the walker: a first step of
        // 11.999 would have ended clear of him at 175.999, and still the movement made is zero.
        ExpectNear(made, expected);
        ExpectNear(first._m_v2dPos, Vec2D(100, 200));
        ExpectNear(second._m_v2dPos, Vec2D(132, 200) + expected);
        EXPECT_EQ(walker._m_v2dPos, Vec2D(180, 180));
    }
}

// Each strip is 0.1 thick and starts 0.1 outside its side. It is also 0.1 shorter at both ends, so
// a neighbour that touches the block only at a corner is not in it: one starting at x 132 lies
// beyond the upper strip's end at 131.9. The rects are given as top, bottom, left, right.
TEST(GroupMovement, BlockingStripsLieJustBeyondEachSide) {
    CharacterWorld w;
    TestSolid& block = w.AddSolid({100, 200}, {32, 64});
    EXPECT_EQ(LevelObjectManager::GetBlockingRect_(block, LevelObjectManager::UP),
              Rect::New(199.8, 199.9, 100.1, 131.9));
    EXPECT_EQ(LevelObjectManager::GetBlockingRect_(block, LevelObjectManager::DOWN),
              Rect::New(264.1, 264.2, 100.1, 131.9));
    EXPECT_EQ(LevelObjectManager::GetBlockingRect_(block, LevelObjectManager::LEFT),
              Rect::New(200.1, 263.9, 99.8, 99.9));
    EXPECT_EQ(LevelObjectManager::GetBlockingRect_(block, LevelObjectManager::RIGHT),
              Rect::New(200.1, 263.9, 132.1, 132.2));
    // A direction of 0 names no side, so there is no strip.
    EXPECT_EQ(LevelObjectManager::GetBlockingRect_(block, 0), std::nullopt);
}

// The pushing object is a 96 by 32 floor at x 100..196, y 0..32 pushing RIGHT; blockers stand just
// beyond its right side.
TEST(GroupMovement, OnlyBlockersReachingAtMost8_01IntoThePathThatMayMoveThatWayArePushedAside) {
    struct Extra {
        Vec2D pos;
        Vec2D size;
        LevelObject::Draggability d;
        bool character = false;
    };
    // The reach into the path is measured from the end that is nearer to getting clear. A blocker
    // at y 28 to 60 needs only 4 downwards to leave the floor's span of 0 to 32, while one at y 4
    // to 28 would need 28 either way.
    struct Case {
        const char* name;
        Vec2D blockerPos;
        Vec2D blockerSize;
        LevelObject::Draggability blockerDraggability;
        std::vector<Extra> extras;
        bool canPush;
        Vec2D blockerAfter;  // after the push, when it can be made
    };
    // A power of two, so that 200 + 120 + 2e is exact: that chain ends 0.000244 beyond the
    // screen's edge at 320, the other one 0.000061 beyond it.
    const double e = 1.0 / 8192;  // 0.000122: more than the screen-edge tolerance of 0.0001
    const Case cases[] = {
        {"above, reaching 8.01", {196, 0.01}, {32, 8}, LevelObject::VERTICAL, {}, true, {196, -8}},
        {"below", {196, 28}, {32, 32}, LevelObject::FREE_MOVEMENT, {}, true, {196, 32}},
        {"reaching 8.02", {196, 0.02}, {32, 8}, LevelObject::VERTICAL, {}, false, {}},
        {"too deep from both ends", {196, 4}, {32, 24}, LevelObject::VERTICAL, {}, false, {}},
        {"sideways only", {196, -28}, {32, 32}, LevelObject::HORIZONTAL, {}, false, {}},
        {"not draggable", {196, -28}, {32, 32}, LevelObject::NOT_DRAGGABLE, {}, false, {}},
        {"pushes a free block above it",
         {196, -28},
         {32, 32},
         LevelObject::VERTICAL,
         {{{200, -60}, {32, 32}, LevelObject::FREE_MOVEMENT}},
         true,
         {196, -32}},
        {"chain stands past the screen's edge",
         {196, -28},
         {32, 32},
         LevelObject::VERTICAL,
         {{{200, -60}, {120 + 2 * e, 32}, LevelObject::FREE_MOVEMENT}},
         false,
         {}},
        {"chain stands just within tolerance",
         {196, -28},
         {32, 32},
         LevelObject::VERTICAL,
         {{{200, -60}, {120 + e / 2, 32}, LevelObject::FREE_MOVEMENT}},
         true,
         {196, -32}},
        {"chain reaches a character",
         {196, -28},
         {32, 32},
         LevelObject::VERTICAL,
         {{{200, -92}, {32, 64}, LevelObject::NOT_DRAGGABLE, true}},
         false,
         {}},
        {"a character in the strip",
         {196, -28},
         {32, 32},
         LevelObject::VERTICAL,
         {{{196.15, 10}, {32, 64}, LevelObject::NOT_DRAGGABLE, true}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddSolid({100, 0}, {96, 32}, LevelObject::HORIZONTAL, LevelObject::FLOOR);
        TestSolid& blocker = w.AddSolid(c.blockerPos, c.blockerSize, c.blockerDraggability);
        std::vector<LevelObject*> others;
        for (const Extra& x : c.extras) {
            if (x.character) {
                others.push_back(&w.Add<TestWalker>(x.pos, x.size));
            } else {
                others.push_back(&w.AddSolid(x.pos, x.size, x.d));
            }
        }
        // Kept to show both that the test moves nothing and how far the push takes the chain.
        std::vector<Vec2D> before;
        for (const LevelObject* o : others) {
            before.push_back(o->_m_v2dPos);
        }

        EXPECT_EQ(LevelObjectManager::CheckIfCanPushObjectsOutOfWay(floor, LevelObjectManager::RIGHT),
                  c.canPush);
        // The test's trial moves leave everything exactly where it was.
        EXPECT_EQ(blocker._m_v2dPos, c.blockerPos);
        for (size_t i = 0; i < others.size(); ++i) {
            EXPECT_EQ(others[i]->_m_v2dPos, before[i]);
        }
        // The push is made only after the test has allowed it.
        if (!c.canPush) {
            continue;
        }
        LevelObjectManager::PushObjectsOutOfWay(floor, LevelObjectManager::RIGHT);
        ExpectNear(blocker._m_v2dPos, c.blockerAfter);
        for (size_t i = 0; i < others.size(); ++i) {
            // Whatever stands on the blocker is moved by the same amount: 4 up in the chain cases.
            ExpectNear(others[i]->_m_v2dPos, before[i] + (c.blockerAfter - c.blockerPos));
        }
        // The call only clears the way; the floor's own move is left to the caller.
        EXPECT_EQ(floor._m_v2dPos, Vec2D(100, 0));
    }
}
