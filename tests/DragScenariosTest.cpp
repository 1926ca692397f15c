// Dragging through the real input path: touches injected into the platform, queued by the frame
// handler and handled by the touch control, with the world answering as a player would see it.

#include <gtest/gtest.h>

#include "Code/App/InputScript.h"
#include "Code/App/Scenes.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "GameHarness.h"

namespace {

using LO = LevelObject;

LevelObject* Add(int id) {
    LevelObject* obj = LevelObjectManager::Instance->GetLevelObject(id);
    obj->SetEnabled(true, 0, true);
    return obj;
}

LevelObject* AddFloor(double x, double y, double length, LO::Draggability drag = LO::NOT_DRAGGABLE) {
    return Add(LevelObjectManager::Instance->AddFloor({x, y}, drag, true, length, false, BackgroundManager::HOUSE));
}

LevelObject* AddWall(double x, double y, double height, LO::Draggability drag = LO::NOT_DRAGGABLE) {
    return Add(LevelObjectManager::Instance->AddWall({x, y}, drag, true, height, false, BackgroundManager::HOUSE));
}

class DragScenarios : public ::testing::Test {
protected:
    void SetUp() override {
        InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
        ScrollingManager::Instance->_m_dAutoScrollRate = 0;  // screen and world points stay equal
        // The hero waits far below, out of the way, unless a test places him.
    }
    void Ready() { LevelObjectManager::Instance->InitObjectsScrollInStatus(); }
    // A finger pressed at from, moved in the given steps (one frame each) and lifted.
    void Drag(const Vec2D& from, const std::vector<Vec2D>& steps) {
        Vec2D at = from;
        h.Touch(plat::TouchPhase::BEGAN, at.x, at.y);
        h.Step();
        for (const Vec2D& step : steps) {
            at += step;
            h.Touch(plat::TouchPhase::MOVED, at.x, at.y);
            h.Step();
        }
        h.Touch(plat::TouchPhase::ENDED, at.x, at.y);
        h.Step();
    }

    GameHarness h;
};

TEST_F(DragScenarios, AStraightDragKeepsToTheAxisAndStopsAtABlocker) {
    LevelObject* floor = AddFloor(64, 200, 64, LO::HORIZONTAL);
    AddWall(200, 120, 96);  // reaches 16 below the floor's top: it blocks, too deep to push aside
    Ready();
    Drag({96, 216}, {{20, 15}});
    EXPECT_EQ(floor->GetPos(), Vec2D(84, 200));  // x only
    Drag({116, 216}, {{60, 0}});
    EXPECT_EQ(floor->GetPos(), Vec2D(136, 200));  // stopped against the wall's face at x 200
}

TEST_F(DragScenarios, ABlockerReachingAtMost8IntoThePathIsPushedAside) {
    LevelObject* floor = AddFloor(64, 200, 64, LO::HORIZONTAL);
    // Its bottom lies 8 below the floor's top, and it may slide up and down: it is pushed up out of the way.
    LevelObject* block = AddFloor(160, 176, 32, LO::VERTICAL);
    Ready();
    Drag({96, 216}, {{40, 0}});
    EXPECT_EQ(floor->GetPos(), Vec2D(104, 200));
    EXPECT_EQ(block->GetPos(), Vec2D(160, 168));  // lifted just clear of the floor's top
}

TEST_F(DragScenarios, AFreeDragSlidesDownAlongABlockersFace) {
    LevelObject* block = AddFloor(64, 100, 32, LO::FREE_MOVEMENT);
    AddWall(112, 132, 64);  // in the way of the down-right drag, below the block's start
    Ready();
    Drag({80, 116}, {{40, 40}});
    // Across until it meets the wall's face at x 112, then down along the face for the whole 40.
    EXPECT_EQ(block->GetPos(), Vec2D(80, 140));
}

TEST_F(DragScenarios, TheHeroRidesADraggedFloor) {
    LevelObject* floor = AddFloor(64, 300, 160, LO::HORIZONTAL);
    Player* hero = LevelObjectManager::Instance->GetPlayer();
    hero->SetPos({100, 236});
    hero->_m_dMovementDirectionCoefficient = 1;
    Ready();
    h.Step(8);  // lands and walks
    ASSERT_EQ(hero->_m_nMovementState, Character::WALKING);
    const double x = hero->GetPos().x;
    h.Touch(plat::TouchPhase::BEGAN, 150, 316);
    h.Step();
    const double afterGrab = hero->GetPos().x;
    EXPECT_EQ(afterGrab, x + 45.0 / 64);
    h.Touch(plat::TouchPhase::MOVED, 170, 316);
    h.Step();
    EXPECT_EQ(floor->GetPos().x, 84);
    EXPECT_EQ(hero->GetPos().x, afterGrab + 20 + 45.0 / 64);  // carried 20, walked one step
}

TEST_F(DragScenarios, TheHeroClimbsALadderAndWalksOffItsTop) {
    AddFloor(0, 448, 320);
    LevelObject* ladder = Add(LevelObjectManager::Instance->AddLadder({160, 352}, LO::NOT_DRAGGABLE, true, 96,
                                                                      BackgroundManager::HOUSE));
    Player* hero = LevelObjectManager::Instance->GetPlayer();
    hero->SetPos({115, 384});
    hero->BeginWalking(nullptr);
    hero->_m_dMovementDirectionCoefficient = 1;
    hero->UpdateMovementState();
    Ready();
    h.Step(64);  // 45 units at 45 a second: in line with the ladder
    EXPECT_EQ(hero->GetPos(), Vec2D(160, 384));
    h.Step();
    ASSERT_EQ(hero->_m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(hero->_m_pLadderClimbingOn.Get(), ladder);
    // 96 up at 45 a second: the top is reached during frame 201, and he walks on along it.
    h.Step(135);
    EXPECT_EQ(hero->_m_nMovementState, Character::CLIMBING);
    h.Step();
    EXPECT_EQ(hero->_m_nMovementState, Character::WALKING);
    EXPECT_TRUE(hero->IsWalkingOn(*ladder));
    EXPECT_NEAR(hero->GetPos().y, 288, 1e-9);
}

TEST_F(DragScenarios, ThePlaygroundScriptDragsTheGroupJoinsTheLaddersAndTheHeroClimbs) {
    ASSERT_TRUE(StartScene("playground"));
    std::string error;
    auto script = InputScript::Load(std::string(GAME_TEST_DATA_DIR) + "/playground-drags.txt", error);
    ASSERT_TRUE(script) << error;
    for (long f = 1; f <= 300; ++f) {
        script->InjectFrame(h.Platform(), f);
        h.Step();
    }
    LevelObjectManager* m = LevelObjectManager::Instance;
    auto kindAt = [&](const Vec2D& p, LO::LevelObjectType kind) -> LevelObject* {
        LevelObjectManager::QueryOptions o;
        o.nType = kind;
        auto found = m->GetLevelObjectsOnPoint(p, o);
        return found.empty() ? nullptr : found.front();
    };
    // The group of three slid 72 to the right, and the loose ladder sits on the fixed one.
    ASSERT_NE(kindAt({170, 110}, LO::FLOOR), nullptr);
    EXPECT_EQ(kindAt({170, 110}, LO::FLOOR)->GetPos(), Vec2D(168, 96));
    ASSERT_NE(kindAt({280, 300}, LO::LADDER), nullptr);
    EXPECT_EQ(kindAt({280, 300}, LO::LADDER)->GetPos(), Vec2D(272, 224));
    EXPECT_EQ(m->GetPlayer()->_m_nMovementState, Character::CLIMBING);
}

}  // namespace
