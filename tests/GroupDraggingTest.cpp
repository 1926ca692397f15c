// Dragging a group: the draggability axis lock, straight drags that push blockers aside and go on,
// diagonal drags that slide along a blocker and round its end, and the block-hit sound of a drag
// played through the real touch path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "tests/GroupTestSupport.h"

TEST(GroupDragging, ADragIsHeldToTheObjectsAxis) {
    struct Case {
        const char* name;
        LevelObject::Draggability d;
        Vec2D drag;
        bool ignoreDraggability;
        Vec2D moved;
    };
    const Case cases[] = {
        {"horizontal, across", LevelObject::HORIZONTAL, {0, 10}, false, {0, 0}},
        {"horizontal, slanted", LevelObject::HORIZONTAL, {10, 7}, false, {10, 0}},
        {"vertical, slanted", LevelObject::VERTICAL, {10, 7}, false, {0, 7}},
        {"free", LevelObject::FREE_MOVEMENT, {10, 7}, false, {10, 7}},
        {"not draggable", LevelObject::NOT_DRAGGABLE, {10, 7}, false, {0, 0}},
        {"not draggable, ignored", LevelObject::NOT_DRAGGABLE, {10, 7}, true, {10, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& block = w.AddSolid({100, 200}, {32, 32}, c.d);
        Objects().AttemptObjectDragging(block._m_nID, c.drag, CharacterWorld::kStep, c.ignoreDraggability);
        ExpectNear(block._m_v2dPos, Vec2D(100, 200) + c.moved);
    }
}

TEST(GroupDragging, AStraightDragPushesABlockerThatBarelyReachesInAsideAndGoesOn) {
    struct Case {
        const char* name;
        double floorX;
        Vec2D floorAfter;  // after one drag movement of (20, 0)
    };
    // The block's bottom reaches 4 below the floor's top. A floor already touching it only pushes
    // it: the way is clear from the next drag movement on.
    const Case cases[] = {
        {"8 short of the block", 0, {20, 100}},
        {"touching the block", 8, {8, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddSolid({c.floorX, 100}, {96, 32}, LevelObject::HORIZONTAL, LevelObject::FLOOR);
        TestSolid& block = w.AddSolid({104, 72}, {32, 32}, LevelObject::VERTICAL);
        Objects().AttemptObjectDragging(floor._m_nID, {20, 0}, CharacterWorld::kStep);
        ExpectNear(floor._m_v2dPos, c.floorAfter);
        ExpectNear(block._m_v2dPos, {104, 68});
    }
}

TEST(GroupDragging, ADiagonalDragSlidesAlongABlockerAndOnPastItsEnd) {
    struct Step {
        Vec2D movement;
        double time;
    };
    struct Case {
        const char* name;
        Rect blocker;
        Vec2D drag;
        Vec2D end;
        std::vector<Step> steps;  // the block's real moves, over a drag of 0.3 s
    };
    const Case cases[] = {
        // 0.4 of the drag brings it to the wall, the slide up uses the rest of the y.
        {"into a tall wall",
         Rect::New(-100, 100, 40, 72),
         {20, -10},
         {8, -10},
         {{{8, -4}, 0.12}, {{0, -6}, 0.3}}},
        // The slide stops at the wall's end after 8 of 18 and the rest runs on diagonally; the slide
        // takes its share of the whole drag's time.
        {"past the wall's end",
         Rect::New(-100, 20, 40, 72),
         {20, 30},
         {14.0 + 2.0 / 3, 30},
         {{{8, 12}, 0.12}, {{0, 8}, 0.3 * 8 / 18}, {{20.0 / 3, 10}, 0.1}}},
        // Upper-left corner on the blocker's lower-right one: a nearly vertical drag goes up its side.
        {"from a corner", Rect::New(-32, 0, -32, 0), {-1, -10}, {0, -10}, {{{0, -10}, 0.3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        w.AddSolid(c.blocker.v2dUpperLeft, c.blocker.GetDimensions());
        ProbeSolid& block = w.Add<ProbeSolid>(Vec2D{0, 0}, Vec2D{32, 32}, LevelObject::FREE_MOVEMENT);
        Objects().AttemptObjectDragging(block._m_nID, c.drag, 0.3);

        ExpectNear(block._m_v2dPos, c.end);
        ASSERT_EQ(block.steps.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            ExpectNear(block.steps[i].first, c.steps[i].movement);
            EXPECT_NEAR(block.steps[i].second, c.steps[i].time, 1e-9);
        }
    }
}

TEST(GroupDragging, AGroupSlidesAsOneAlongTheBlockerOfItsMemberThatMeetsIt) {
    CharacterWorld w;
    TestSolid& upper = w.AddSolid({0, 0}, {32, 32}, LevelObject::FREE_MOVEMENT);
    TestSolid& lower = w.AddSolid({0, 32}, {32, 32}, LevelObject::FREE_MOVEMENT);
    w.AddSolid({40, 50}, {32, 150});  // beside the lower block only
    Objects().CreateGroup({upper._m_nID, lower._m_nID}, LevelObject::FREE_MOVEMENT);

    // 0.4 of the drag to the wall, a slide of 2 up past the wall's top (2/18 of the rest), then the
    // remaining 0.5333 of the drag diagonally over it.
    Objects().AttemptObjectDragging(upper._m_nID, {20, -30}, 0.3);
    const Vec2D end{8 + 20 * 0.6 * 8 / 9, -12 - 2 - 30 * 0.6 * 8 / 9};
    ExpectNear(upper._m_v2dPos, end);
    ExpectNear(lower._m_v2dPos, end + Vec2D(0, 32));
}

TEST(GroupDragging, AFingerDragIntoAWallSoundsOncePerStopAndNotOnItsFirstMovement) {
    CharacterWorld w;
    TestSolid& block = w.AddSolid({100, 200}, {32, 32}, LevelObject::HORIZONTAL);
    w.AddSolid({172, 100}, {32, 300});  // 40 to the right of the block
    block.SetEnabled(true, 0, true);
    ScrollingManager& camera = *ScrollingManager::Instance;
    Vec2D finger = camera.WorldCoordsToScreenCoords(block._m_VisualBoundingRect.GetCenter());
    const int before = BlockHits();
    auto drag = [&](double dx) {
        finger.x += dx;
        w.h.Touch(plat::TouchPhase::MOVED, finger.x, finger.y);
        w.Step();
        return BlockHits() - before;
    };

    w.h.Touch(plat::TouchPhase::BEGAN, finger.x, finger.y);
    w.Step();
    EXPECT_EQ(drag(20), 0);
    EXPECT_EQ(drag(30), 0);  // 20 of it to the wall
    EXPECT_EQ(drag(20), 1);
    EXPECT_EQ(drag(20), 1);
    EXPECT_EQ(block._m_v2dPos, Vec2D(140, 200));
    EXPECT_EQ(drag(-20), 1);
    EXPECT_EQ(drag(20), 1);  // back to the wall, not stopped
    EXPECT_EQ(drag(20), 2);
    EXPECT_EQ(drag(-20), 2);
    EXPECT_EQ(drag(20), 2);  // against the wall again, the stop not yet judged
    w.h.Touch(plat::TouchPhase::ENDED, finger.x, finger.y);
    w.Step();

    // A new drag that starts against the wall stays silent until the block has moved.
    finger = camera.WorldCoordsToScreenCoords(block._m_VisualBoundingRect.GetCenter());
    w.h.Touch(plat::TouchPhase::BEGAN, finger.x, finger.y);
    w.Step();
    EXPECT_EQ(drag(20), 2);
    EXPECT_EQ(drag(20), 2);
    EXPECT_EQ(drag(-20), 2);
    EXPECT_EQ(drag(20), 2);
    EXPECT_EQ(drag(20), 3);
}

// A bug class: a character cutting a free drag on one axis turned it sideways, and the turned step
// went on into a fixed solid that the first cut had never met.
TEST(GroupDragging, ADragCutByACharacterNeverEndsInsideASolid) {
    const auto overlaps = [](const LevelObject& a, const LevelObject& b) {
        return a._m_VisualBoundingRect.GetExpandedRect(-1e-6).IntersectsRect(b._m_VisualBoundingRect);
    };
    {
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        TestSolid& fixed = w.AddSolid({0, 322}, {32, 32});
        TestSolid& block = w.AddSolid({56, 331}, {32, 32}, LevelObject::FREE_MOVEMENT);
        w.AddWalkerOn(floor, 5);
        Objects().AttemptObjectDragging(block._m_nID, {-35, 38}, CharacterWorld::kStep);
        // Down onto the walker's head and left against the fixed solid.
        ExpectNear(block._m_v2dPos, {32, 352});
        EXPECT_FALSE(overlaps(block, fixed));
    }
    // Random worlds of the same make: a walker on a floor, fixed solids over it, a free block dragged
    // about among them.
    std::mt19937 random(8);
    std::uniform_real_distribution<double> x(0, 288), y(330, 390), move(-40, 40);
    for (int world = 0; world < 200; ++world) {
        SCOPED_TRACE(world);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        w.AddWalkerOn(floor, x(random));
        std::vector<TestSolid*> fixed;
        for (int i = 0; i < 6; ++i) {
            fixed.push_back(&w.AddSolid({x(random), y(random) - 40}, {32, 32}));
        }
        TestSolid& block = w.AddSolid({x(random), y(random)}, {32, 32}, LevelObject::FREE_MOVEMENT);
        const auto clear = [&] {
            return std::none_of(fixed.begin(), fixed.end(),
                                [&](const TestSolid* f) { return overlaps(block, *f); }) &&
                   !overlaps(block, floor);
        };
        if (!clear()) {
            continue;
        }
        for (int drag = 0; drag < 20; ++drag) {
            Objects().AttemptObjectDragging(block._m_nID, {move(random), move(random)},
                                            CharacterWorld::kStep);
            ASSERT_TRUE(clear()) << block._m_v2dPos;
        }
    }
}

// A bug class: a member already inside a blocker counted as touching none of its sides, was handled
// as touching its lower-left corner and got a share of 0, so no diagonal drag could free it.
TEST(GroupDragging, AnObjectOverlappingABlockerSlidesOutAlongTheFingersMovement) {
    const Vec2D drags[] = {{10, 7}, {-10, 7}, {10, -7}, {-10, -7}};
    for (const Vec2D& drag : drags) {
        SCOPED_TRACE(testing::Message() << drag);
        CharacterWorld w;
        w.AddSolid({100, 100}, {32, 32});
        TestSolid& block = w.AddSolid({120, 110}, {32, 32}, LevelObject::FREE_MOVEMENT);
        Objects().AttemptObjectDragging(block._m_nID, drag, CharacterWorld::kStep);
        ExpectNear(block._m_v2dPos, Vec2D(120, 110) + drag);
    }
}

// A bug class: a finger movement of absurd size swept the whole of it for blockers and never came
// back. Such a movement, or one that is not a number, moves nothing.
TEST(GroupDragging, AnAbsurdOrNonFiniteDragMovesNothingAndReturns) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<Vec2D>> drags = {{{0, 1e12}}, {{0, 1e308}, {0, -1e308}}, {{1e12, 1e12}},
                                                   {{0, inf}},  {{std::nan(""), 5}},       {{-inf, 0}}};
    for (const LevelObject::Draggability d : {LevelObject::VERTICAL, LevelObject::FREE_MOVEMENT}) {
        for (const std::vector<Vec2D>& movements : drags) {
            SCOPED_TRACE(testing::Message() << d << " " << movements.front());
            CharacterWorld w;
            w.AddFloor(0, 448, 320);
            TestSolid& block = w.AddSolid({100, 200}, {32, 32}, d);
            for (const Vec2D& movement : movements) {
                Objects().AttemptObjectDragging(block._m_nID, movement, CharacterWorld::kStep);
            }
            EXPECT_EQ(block._m_v2dPos, Vec2D(100, 200));
        }
    }
}

// The same through the finger: a touch that jumps 1e12 down the screen.
TEST(GroupDragging, AFingerJumpingAnAbsurdDistanceMovesNothing) {
    CharacterWorld w;
    TestSolid& block = w.AddSolid({100, 200}, {32, 32}, LevelObject::VERTICAL);
    block.SetEnabled(true, 0, true);
    const Vec2D finger =
        ScrollingManager::Instance->WorldCoordsToScreenCoords(block._m_VisualBoundingRect.GetCenter());
    w.h.Touch(plat::TouchPhase::BEGAN, finger.x, finger.y);
    w.Step();
    w.h.Touch(plat::TouchPhase::MOVED, finger.x, finger.y + 1e12);
    w.Step();
    w.h.Touch(plat::TouchPhase::MOVED, finger.x, finger.y + 10);
    w.Step();
    w.h.Touch(plat::TouchPhase::ENDED, finger.x, finger.y + 10);
    w.Step();
    EXPECT_EQ(block._m_v2dPos.x, 100);
    EXPECT_LE(std::fabs(block._m_v2dPos.y - 200), 10);
}
