// Touch control through the real input path: what a touch grabs (reach, the leftmost rule, only
// enabled draggable objects, nothing while paused), how a drag moves the held object and is kept on
// the screen, when a touch is also a tap and which objects a tap reaches, and what lets go of a hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/App/WorldBuilder.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "GameHarness.h"
#include "GameQueries.h"

namespace {

using plat::TouchPhase;
using OMM = ObjectManipulationManager;

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

OMM& Touches() {
    return *OMM::Instance;
}

class TouchControl : public ::testing::Test {
protected:
    // The camera is kept at 0, so that screen and world points agree.
    void SetUp() override {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
    }

    // A touch that starts, waits `frames` frames and ends at `end`.
    void TouchAndRelease(const Vec2D& start, const Vec2D& end, int frames = 1) {
        h.Touch(TouchPhase::BEGAN, start.x, start.y);
        h.Step(frames);
        h.Touch(TouchPhase::ENDED, end.x, end.y);
        h.Step(1);
    }
    // The ID a touch at the point grabs (0 for none); the touch is then let go far from its start.
    int GrabbedAt(const Vec2D& point) {
        h.Touch(TouchPhase::BEGAN, point.x, point.y);
        h.Step(1);
        const int grabbed = Touches().GetCurrentlyManipulatedObjectID();
        h.Touch(TouchPhase::ENDED, point.x + 100, point.y);
        h.Step(1);
        return grabbed;
    }

    GameHarness h;
    WorldBuilder world;
};

TEST_F(TouchControl, GrabsTheNearestEnabledDraggableWithinReachAndTheLeftmostUnderTheFinger) {
    // x 100 to 164, y 200 to 232.
    const LevelObject& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    world.AddFloor({100, 300}, 64, {.drag = LevelObject::NOT_DRAGGABLE});
    world.AddFloor({100, 400}, 64, {.drag = LevelObject::FREE_MOVEMENT, .enabled = false});
    // Two overlapping draggables: x 200 to 264 and x 220 to 284, both y 100 to 132.
    const LevelObject& under = world.AddFloor({200, 100}, 64, {.drag = LevelObject::VERTICAL});
    const LevelObject& over = world.AddFloor({220, 100}, 64, {.drag = LevelObject::VERTICAL});

    struct Case {
        std::string what;
        Vec2D point;
        int expected;
    };
    const std::vector<Case> cases = {
        {"16.01 right of the right edge", {164 + 16.01, 216}, floor._m_nID},
        {"16.02 right of the right edge", {164 + 16.02, 216}, 0},
        {"16.01 above the top", {120, 200 - 16.01}, floor._m_nID},
        {"inside", {150, 216}, floor._m_nID},
        {"a floor that cannot be dragged", {130, 316}, 0},
        {"a disabled floor", {130, 416}, 0},
        {"under both: the left edge farther left wins", {240, 116}, under._m_nID},
        {"right of the first, inside the second", {270, 116}, over._m_nID},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrabbedAt(c.point), c.expected) << c.what;
    }
}

TEST_F(TouchControl, DragMovesTheHeldObjectAlongItsAxisAndTheFirstMovementFlagClears) {
    LevelObject& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    h.Touch(TouchPhase::BEGAN, 120, 216);
    h.Step(1);
    EXPECT_EQ(Touches().GetTouchEventUser(), OMM::GAME);
    EXPECT_TRUE(Touches().IsFirstDragMovement());
    // Only the last move of a frame counts; the vertical part is dropped by the axis.
    h.Touch(TouchPhase::MOVED, 125, 230);
    h.Touch(TouchPhase::MOVED, 130, 240);
    h.Step(1);
    EXPECT_EQ(floor.GetPos(), Vec2D(110, 200));
    EXPECT_FALSE(Touches().IsFirstDragMovement());
    h.Touch(TouchPhase::MOVED, 100, 240);
    h.Step(1);
    EXPECT_EQ(floor.GetPos(), Vec2D(80, 200));
    h.Touch(TouchPhase::ENDED, 100, 240);
    h.Step(1);
    EXPECT_EQ(Touches().GetTouchEventUser(), OMM::NO_TOUCH_ACTIVE);
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), 0);
}

TEST_F(TouchControl, ClipDraggingToScreenKeepsTheGroupWithinTheScreenWidth) {
    // x 251 to 315: 5 units from the right edge.
    LevelObject& floor = world.AddFloor({251, 200}, 64, {.drag = LevelObject::FREE_MOVEMENT});
    struct Case {
        Vec2D movement;
        Vec2D expected;
    };
    const std::vector<Case> cases = {
        {{8, 3}, {5, 3}},  // the y is never cut
        {{5, 0}, {5, 0}}, {{-251, 0}, {-251, 0}}, {{-260, -4}, {-251, -4}}, {{-2, 0}, {-2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OMM::ClipDraggingToScreen(floor._m_nID, c.movement), c.expected) << c.movement;
    }

    // Through a drag: 8 to the right moves it 5.
    h.Touch(TouchPhase::BEGAN, 283, 216);
    h.Step(1);
    h.Touch(TouchPhase::MOVED, 291, 216);
    h.Step(1);
    EXPECT_EQ(floor.GetPos(), Vec2D(256, 200));
    h.Touch(TouchPhase::MOVED, 300, 216);
    h.Step(1);
    EXPECT_EQ(floor.GetPos(), Vec2D(256, 200));
}

TEST_F(TouchControl, WhilePausedATouchGrabsNothingAndItsMovesDoNothing) {
    LevelObject& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    SpringBox& spring = world.AddSpringBox({200, 200}, SpringBox::NORMAL);
    InGameScreen().m_bPauseToggleOn = true;
    h.Touch(TouchPhase::BEGAN, 120, 216);
    h.Step(1);
    EXPECT_EQ(Touches().GetTouchEventUser(), OMM::NO_TOUCH_ACTIVE);
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), 0);
    h.Touch(TouchPhase::MOVED, 150, 216);
    h.Step(1);
    EXPECT_EQ(floor.GetPos(), Vec2D(100, 200));
    h.Touch(TouchPhase::ENDED, 150, 216);
    h.Step(1);
    // A short touch is still a tap, but only the interface may take it.
    TouchAndRelease({216, 216}, {216, 216});
    EXPECT_EQ(spring.m_nTapCount, 0);

    InGameScreen().m_bPauseToggleOn = false;
    TouchAndRelease({216, 216}, {216, 216});
    EXPECT_EQ(spring.m_nTapCount, 1);
}

TEST_F(TouchControl, ATouchIsATapWithin6Point01UnitsAndHalfASecondAndCountsOnceWithThePlatformsTap) {
    SpringBox& spring = world.AddSpringBox({100, 200}, SpringBox::NORMAL);
    struct Case {
        std::string what;
        double endDistance;
        int frames;  // of 1/64 s between start and end
        int taps;
    };
    const std::vector<Case> cases = {
        {"in place, at once", 0, 1, 1},
        {"6.01 away after 0.5 s", 6.01, 32, 1},
        {"6.02 away", 6.02, 1, 0},
        {"in place after 0.515625 s", 0, 33, 0},
    };
    for (const Case& c : cases) {
        const int before = spring.m_nTapCount;
        // From 124 the distances come out exact.
        TouchAndRelease({124, 216}, {124 + c.endDistance, 216}, c.frames);
        EXPECT_EQ(spring.m_nTapCount - before, c.taps) << c.what;
    }

    // A short touch and two more taps of the same frame count once; a tap one frame (1/64 s) later
    // counts again.
    const int before = spring.m_nTapCount;
    h.Touch(TouchPhase::BEGAN, 116, 216);
    h.Touch(TouchPhase::ENDED, 116, 216);
    h.Tap(116, 216);
    h.Tap(116, 216);
    h.Step(1);
    EXPECT_EQ(spring.m_nTapCount - before, 1);
    h.Tap(116, 216);
    h.Step(1);
    EXPECT_EQ(spring.m_nTapCount - before, 2);
}

TEST_F(TouchControl, ATapReachesEverySpringBoxAndTheNearestBlockOnlyWhenNoSpringIsNearOrItLandsOnIt) {
    // Spring boxes at x 60 to 92 and 100 to 132, a block at x 140 to 172, all y 200 to 232.
    SpringBox& farSpring = world.AddSpringBox({60, 200}, SpringBox::NORMAL);
    SpringBox& spring = world.AddSpringBox({100, 200}, SpringBox::NORMAL);
    BreakableBlock& block = world.AddBreakableBlock({140, 200});
    // Blocks alone at x 100 to 132 and 140 to 172, y 400 to 432; a disabled spring box beside them.
    BreakableBlock& left = world.AddBreakableBlock({100, 400});
    BreakableBlock& right = world.AddBreakableBlock({140, 400});
    SpringBox& disabledSpring = world.AddSpringBox({60, 400}, SpringBox::NORMAL, {.enabled = false});

    struct Case {
        std::string what;
        Vec2D point;
        std::vector<int> counts;  // far spring, spring, block, left, right, disabled spring
    };
    const std::vector<Case> cases = {
        {"between the springs", {96, 216}, {1, 1, 0, 0, 0, 0}},
        {"between spring and block", {136, 216}, {0, 1, 0, 0, 0, 0}},
        {"on the block, the spring in reach", {145, 216}, {0, 1, 1, 0, 0, 0}},
        {"on the block's edge", {140, 216}, {0, 1, 1, 0, 0, 0}},
        {"nearer the left block", {134, 416}, {0, 0, 0, 1, 0, 0}},
        {"nearer the right block", {138, 416}, {0, 0, 0, 0, 1, 0}},
        {"beside the disabled spring", {96, 416}, {0, 0, 0, 1, 0, 0}},
    };
    const std::vector<int*> counters = {&farSpring.m_nTapCount, &spring.m_nTapCount,
                                        &block.m_nTapCount,     &left.m_nTapCount,
                                        &right.m_nTapCount,     &disabledSpring.m_nTapCount};
    for (const Case& c : cases) {
        for (int* counter : counters) {
            *counter = 0;
        }
        // A tapped block breaks and takes no more taps until it is whole again.
        for (BreakableBlock* whole : {&block, &left, &right}) {
            whole->Reset();
        }
        h.Tap(c.point.x, c.point.y);
        h.Step(1);
        std::vector<int> counts;
        for (const int* counter : counters) {
            counts.push_back(*counter);
        }
        EXPECT_EQ(counts, c.counts) << c.what;
    }
}

TEST_F(TouchControl, AHoldEndsWhenItsObjectIsDestroyedOrFreedOrASecondTouchStarts) {
    LevelObject& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    LevelObject& other = world.AddFloor({100, 300}, 64, {.drag = LevelObject::HORIZONTAL});
    SpringBox& spring = world.AddSpringBox({200, 400}, SpringBox::NORMAL);

    // Destroyed while held: the finger drags nothing unseen.
    h.Touch(TouchPhase::BEGAN, 120, 216);
    h.Step(1);
    ASSERT_EQ(Touches().GetCurrentlyManipulatedObjectID(), floor._m_nID);
    floor.Destroy();
    h.Touch(TouchPhase::MOVED, 150, 216);
    h.Step(1);
    EXPECT_EQ(floor.GetPos(), Vec2D(100, 200));
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), 0);
    EXPECT_EQ(Touches().GetTouchEventUser(), OMM::GAME);
    h.Touch(TouchPhase::ENDED, 150, 216);
    h.Step(1);

    // Freed while held: the touch stays the game's, and its moves do nothing.
    h.Touch(TouchPhase::BEGAN, 120, 316);
    h.Step(1);
    ASSERT_EQ(Touches().GetCurrentlyManipulatedObjectID(), other._m_nID);
    Objects().FreeLevelObject(other._m_nID);
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), 0);
    EXPECT_EQ(Touches().GetTouchEventUser(), OMM::GAME);
    h.Touch(TouchPhase::MOVED, 150, 316);
    h.Step(1);
    h.Touch(TouchPhase::ENDED, 150, 316);
    h.Step(1);

    // A second start ends the open touch without a tap, though the first began on a spring box and
    // never moved.
    const LevelObject& third = world.AddFloor({100, 100}, 64, {.drag = LevelObject::HORIZONTAL});
    h.Touch(TouchPhase::BEGAN, 216, 416);
    h.Step(1);
    h.Touch(TouchPhase::BEGAN, 120, 116);
    h.Step(1);
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), third._m_nID);
    h.Touch(TouchPhase::BEGAN, 300, 50);
    h.Step(1);
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), 0);
    h.Touch(TouchPhase::ENDED, 300, 150);
    h.Step(1);
    EXPECT_EQ(spring.m_nTapCount, 0);
}

TEST_F(TouchControl, AScreenSwitchDropsTheHold) {
    const LevelObject& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    h.Touch(TouchPhase::BEGAN, 120, 216);
    h.Step(1);
    ASSERT_EQ(Touches().GetCurrentlyManipulatedObjectID(), floor._m_nID);
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
    EXPECT_EQ(Touches().GetCurrentlyManipulatedObjectID(), 0);
    EXPECT_EQ(Touches().GetTouchEventUser(), OMM::NO_TOUCH_ACTIVE);
}

}  // namespace
