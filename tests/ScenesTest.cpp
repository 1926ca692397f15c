// The scenes built in code: each starts an active game, and the walk scene plays out as its numbers say.

#include <gtest/gtest.h>

#include "Code/App/Scenes.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "GameHarness.h"

namespace {

TEST(Scenes, EveryListedSceneStartsAnActiveGameWithAStillCamera) {
    ASSERT_FALSE(ListScenes().empty());
    for (const SceneInfo& info : ListScenes()) {
        GameHarness h;
        ASSERT_TRUE(StartScene(info.name)) << info.name;
        h.Step(10);
        EXPECT_TRUE(GameStateManager::Instance->IsGameActive()) << info.name;
        if (info.name != "climb") {  // the climb's camera rises at its rooms' speed
            EXPECT_EQ(ScrollingManager::Instance->_m_dAutoScrollRate, 0) << info.name;
        }
        EXPECT_FALSE(LevelObjectManager::Instance->GetPlayer()->IsDead()) << info.name;
    }
    GameHarness h;
    EXPECT_FALSE(StartScene("no-such-scene"));
}

TEST(Scenes, BackgroundScenesDrawTheirPictureBehindTheRoom) {
    struct Case {
        const char* scene;
        int front;
        bool back;
    };
    using BM = BackgroundManager;
    const std::vector<Case> cases = {
        {"background-house", BM::HOUSE, false},
        {"background-rooftops", BM::ROOF_TOPS, false},
        {"background-downtown", BM::DOWNTOWN, false},
        {"background-mountains", BM::MOUNTAINS, false},
        {"background-sky", BM::SKY, false},
        {"background-space", BM::SPACE, false},
        {"background-celestial", BM::CELESTIAL, false},
        {"background-transition", BM::HOUSE, true},
    };
    for (const Case& c : cases) {
        GameHarness h;
        ASSERT_TRUE(StartScene(c.scene)) << c.scene;
        h.Step(2);
        EXPECT_EQ(BM::Instance->m_nCurrentFrontBackground, c.front) << c.scene;
        EXPECT_GT(SpriteManager::Instance->GetNumRenderablesInLayer(SpriteManager::BACKGROUND_3), 0)
            << c.scene;
        EXPECT_EQ(BM::Instance->m_nCurrentBackBackground.has_value(), c.back) << c.scene;
    }
}

TEST(Scenes, TheWalkSceneWalksStepsUpAndTurnsAtTheWall) {
    GameHarness h;
    ASSERT_TRUE(StartScene("walk"));
    Player* hero = LevelObjectManager::Instance->GetPlayer();

    h.Step(64);  // one second at 45 units per second
    EXPECT_EQ(hero->GetPos(), Vec2D(61, 336));
    EXPECT_EQ(hero->_m_nMovementState, Character::WALKING);

    // His right edge reaches the 8-unit step at x 192 after (160 - 16) / 45 = 3.2 s; he walks on up it.
    h.Step(192);
    EXPECT_EQ(hero->GetPos().y, 328);
    EXPECT_EQ(hero->_m_dMovementDirectionCoefficient, 1);

    // The wall at x 288 turns him back.
    h.Step(160);
    EXPECT_EQ(hero->_m_dMovementDirectionCoefficient, -1);
    EXPECT_LT(hero->GetPos().x, 256);
}

// Written for the dangling-link class of bug: the hero's link to the floor he walks on must read as no
// object once that floor is freed, even when its ID is handed out again at once.
TEST(Scenes, FreeingTheFloorUnderTheWalkingHeroDropsHim) {
    GameHarness h;
    ASSERT_TRUE(StartScene("walk"));
    Player* hero = LevelObjectManager::Instance->GetPlayer();
    h.Step(8);
    ASSERT_EQ(hero->_m_nMovementState, Character::WALKING);
    LevelObject* floor = hero->_m_pPlatformWalkingOn.Get();
    ASSERT_NE(floor, nullptr);
    const int floorId = floor->_m_nID;

    LevelObjectManager::Instance->FreeLevelObject(floorId);
    EXPECT_EQ(hero->_m_pPlatformWalkingOn.Get(), nullptr);
    // The freed ID comes back for a new object far away; the hero must not take it for his floor.
    EXPECT_EQ(
        LevelObjectManager::Instance->AddWall({0, -900}, LevelObject::NOT_DRAGGABLE, false, 64, false, 1),
        floorId);
    EXPECT_EQ(hero->_m_pPlatformWalkingOn.Get(), nullptr);

    const double y = hero->GetPos().y;
    h.Step(16);
    EXPECT_EQ(hero->_m_nMovementState, Character::FALLING);
    EXPECT_GT(hero->GetPos().y, y);
}

}  // namespace

namespace {

// The benchmark's drag scenario must measure real drags: the held group follows the finger along its
// lane while the hero and the balls keep moving.
TEST(Scenes, TheDenseDragGroupFollowsTheFingerAlongItsLane) {
    GameHarness h;
    ASSERT_TRUE(StartScene("dense-drag"));
    const std::vector<LevelObject*> lane =
        LevelObjectManager::Instance->GetLevelObjectsInRect(Rect::New(171, 201, 0, 320));
    ASSERT_EQ(lane.size(), 6u);
    const double startX = lane[0]->GetPos().x;

    h.Touch(plat::TouchPhase::BEGAN, 160, 186);
    h.Step();
    for (int i = 1; i <= 20; ++i) {
        h.Touch(plat::TouchPhase::MOVED, 160 + i, 186);
        h.Step();
    }
    EXPECT_EQ(lane[0]->GetPos().x, startX + 20);
    EXPECT_EQ(lane[5]->GetPos().x, lane[0]->GetPos().x + 160);
    EXPECT_TRUE(GameStateManager::Instance->IsGameActive());
    EXPECT_FALSE(LevelObjectManager::Instance->GetPlayer()->IsDead());
}

}  // namespace
