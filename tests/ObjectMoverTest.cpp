// Automatic movers run by the game's own steps (1/64 s a frame): their records, turning at the
// offset limits and at the screen edges (the moves it makes on the way, exactly), Reset, a mover boxed
// in above and below, and a mover of speed 0 put back onto the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Code/App/WorldBuilder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "GameHarness.h"

namespace {

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// A plain 32 by 32 object that notes every position it is put at, whether its mover was moving it
// then, and every turn its mover tells it of.
class MovedBox : public LevelObject {
public:
    explicit MovedBox(const Vec2D& pos) : LevelObject(pos, NOT_DRAGGABLE) {
        SetRectsFromSize_(v2dBlockSize);
        FinishConstruction_(NOT_DRAGGABLE, false);
    }
    void SetPos(const Vec2D& pos) override {
        LevelObject::SetPos(pos);
        vXs.push_back(pos.x);
        vInMover.push_back(_m_bInObjectMoverMovement);
    }

    std::vector<double> vXs;
    std::vector<bool> vInMover;
    std::vector<double> vFlips;

protected:
    void OnObjectMoverHorizontalFlip_(double direction) override { vFlips.push_back(direction); }
};

// The game running, with the camera standing still.
void EnterGame() {
    WorldBuilder::EnterGame();
    WorldBuilder::HoldCameraStill();
}

MovedBox& AddBox(const Vec2D& pos) {
    MovedBox& box = WorldBuilder().Register(std::make_unique<MovedBox>(pos));
    WorldBuilder::Enable(box);
    box.vXs.clear();
    box.vInMover.clear();
    return box;
}

const ObjectMover& MoverOf(const LevelObject& object) {
    return *object._m_pObjectMover;
}

TEST(ObjectMover, RecordsGiveTheNegativeLimitFirstAndSpeedsInWalkingSpeeds) {
    struct Case {
        std::vector<std::string> fields;
        ObjectMover::ObjectMoverType type;
        double direction;
        double speed;
        bool oscillates;
        double maxNeg;
        double maxPos;
        size_t fieldsRead;
    };
    const std::vector<Case> cases = {
        {{"0", "1", "2", "0", "7"}, ObjectMover::HORIZONTAL, 1, 90, false, 0, 0, 4},
        {{"1", "0", "1", "1", "16", "64", "7"}, ObjectMover::VERTICAL, -1, 45, true, 16, 64, 6},
        {{"0", "true", "0.5", "yes"}, ObjectMover::HORIZONTAL, -1, 22.5, false, 0, 0, 4},
    };
    for (const Case& c : cases) {
        ObjectRecordReader reader(c.fields);
        const std::unique_ptr<ObjectMover> mover = ObjectMover::Load(reader);
        ASSERT_NE(mover, nullptr) << c.fields[0] << c.fields[1];
        EXPECT_EQ(reader.GetPosition(), c.fieldsRead);
        EXPECT_EQ(mover->_m_pObjectToMove, nullptr);
        EXPECT_EQ(mover->_m_nMovementType, c.type);
        EXPECT_EQ(mover->_m_dCurrentDirectionCoefficient, c.direction);
        EXPECT_EQ(mover->_m_dInitialDirectionCoefficient, c.direction);
        EXPECT_EQ(mover->_m_nMovementSpeed, c.speed);
        EXPECT_EQ(mover->_m_bOscillates, c.oscillates);
        EXPECT_EQ(mover->_m_dMaxNegOffset, c.maxNeg);
        EXPECT_EQ(mover->_m_dMaxPosOffset, c.maxPos);
        EXPECT_EQ(mover->_m_dCurrentOffset, 0);

        ObjectRecordReader skipper(c.fields);
        ObjectMover::Skip(skipper);
        EXPECT_EQ(skipper.GetPosition(), c.fieldsRead);
    }

    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"0", "1", "fast", "0"}, {"0", "1", "2", "1", "16"}}) {
        ObjectRecordReader reader(bad);
        EXPECT_EQ(ObjectMover::Load(reader), nullptr) << bad[2];
        EXPECT_TRUE(reader.Failed());
    }
}

TEST(ObjectMover, ALoadedMoverAttachedToAnObjectMovesItEveryStepAndFacesItAtOnce) {
    GameHarness h;
    EnterGame();
    MovedBox& box = AddBox({100, 200});
    ObjectRecordReader reader({"0", "0", "2", "0"});
    Objects().AddObjectMoverToObject(box._m_nID, ObjectMover::Load(reader));
    EXPECT_EQ(MoverOf(box)._m_pObjectToMove, &box);
    EXPECT_EQ(box.vFlips, std::vector<double>{-1});
    h.Step(2);
    // 90 units a second to the left.
    EXPECT_EQ(box.vXs, (std::vector<double>{98.59375, 97.1875}));
    EXPECT_EQ(box.vInMover, (std::vector<bool>{true, true}));
    EXPECT_FALSE(box._m_bInObjectMoverMovement);
    EXPECT_EQ(MoverOf(box)._m_dCurrentOffset, -2.8125);

    // A new mover replaces the old one.
    Objects().AddObjectMoverToObject(box._m_nID, ObjectMover::VERTICAL, 64, true, false, 0, 0);
    h.Step(1);
    EXPECT_EQ(box.GetPos(), Vec2D(97.1875, 201));
}

TEST(ObjectMover, AnOscillatingMoverGoesToItsLimitAndBackInOneStepAndResetRestoresItsStart) {
    GameHarness h;
    EnterGame();
    MovedBox& box = AddBox({100, 200});
    // 0.75 units a step, between 4 left and 8 right of the start.
    Objects().AddObjectMoverToObject(box._m_nID, ObjectMover::HORIZONTAL, 48, true, true, 8, 4);
    const ObjectMover& mover = MoverOf(box);
    h.Step(10);
    EXPECT_EQ(box.GetPos().x, 107.5);
    box.vXs.clear();
    h.Step(1);
    // Half a unit to the limit, then back for the same time.
    ASSERT_EQ(box.vXs.size(), 2u);
    EXPECT_EQ(box.vXs[0], 108);
    EXPECT_NEAR(box.vXs[1], 107.5, 1e-9);
    EXPECT_EQ(mover._m_dCurrentDirectionCoefficient, -1);
    EXPECT_NEAR(mover._m_dCurrentOffset, 7.5, 1e-9);

    // Down to 3.75 left of the start after 15 more steps; the next one touches 4 and comes back.
    h.Step(16);
    EXPECT_NEAR(box.GetPos().x, 96.25, 1e-9);
    EXPECT_EQ(mover._m_dCurrentDirectionCoefficient, 1);
    EXPECT_EQ(box.vFlips, (std::vector<double>{1, -1, 1}));

    box.Reset();
    EXPECT_EQ(box.GetPos(), Vec2D(100, 200));
    EXPECT_EQ(mover._m_dCurrentOffset, 0);
    EXPECT_EQ(mover._m_dCurrentDirectionCoefficient, 1);
    h.Step(1);
    EXPECT_EQ(box.GetPos().x, 100.75);
}

TEST(ObjectMover, AtTheScreenEdgesTheGroupIsPutBackOnTheScreenAndTurnsForTheTimeItTravelled) {
    GameHarness h;
    EnterGame();
    struct Case {
        std::string what;
        double startX;
        bool startsPositive;
        std::vector<double> xs;  // every position of the step
        double endDirection;
        double endOffset;
    };
    const std::vector<Case> cases = {
        // Right edge 319.5 after a step of 1: half a unit back to 320, net 0.5 made, so back by 0.5.
        {"right edge passing 320", 287.5, true, {288.5, 288, 287.5}, -1, 0},
        // Left edge ends within the distance just travelled of 0: pulled to exactly 0.
        {"left edge stopping short of 0", 1.5, false, {0.5, 0, 1.5}, 1, 0},
        {"left edge passing 0", 0.5, false, {-0.5, 0, 0.5}, 1, 0},
    };
    for (const Case& c : cases) {
        MovedBox& box = AddBox({c.startX, 200});
        Objects().AddObjectMoverToObject(box._m_nID, ObjectMover::HORIZONTAL, 64, c.startsPositive, false, 0,
                                         0);
        h.Step(1);
        EXPECT_EQ(box.vXs, c.xs) << c.what;
        EXPECT_EQ(MoverOf(box)._m_dCurrentDirectionCoefficient, c.endDirection) << c.what;
        EXPECT_EQ(MoverOf(box)._m_dCurrentOffset, c.endOffset) << c.what;
        EXPECT_EQ(box.vFlips.size(), 2u) << c.what;
        Objects().FreeLevelObject(box._m_nID);
    }
}

TEST(ObjectMover, AMoverOfSpeedZeroPastTheEdgeIsPutBackWithoutReachingNaN) {
    GameHarness h;
    EnterGame();
    // Right edge at 330.
    MovedBox& box = AddBox({298, 200});
    Objects().AddObjectMoverToObject(box._m_nID, ObjectMover::HORIZONTAL, 0, true, false, 0, 0);
    h.Step(1);
    EXPECT_EQ(box.GetPos(), Vec2D(288, 200));
    EXPECT_EQ(MoverOf(box)._m_dCurrentOffset, -10);
    EXPECT_EQ(MoverOf(box)._m_dCurrentDirectionCoefficient, -1);
    h.Step(3);
    EXPECT_EQ(box.GetPos(), Vec2D(288, 200));
    for (const double x : box.vXs) {
        EXPECT_TRUE(std::isfinite(x));
    }
}

TEST(ObjectMover, AVerticalMoverBlockedAboveAndBelowTurnsOncePerStep) {
    GameHarness h;
    EnterGame();
    WorldBuilder world(false);
    world.AddFloor({100, 168}, 64);
    const int moved = world.AddFloor({100, 200}, 64)._m_nID;
    world.AddFloor({100, 232}, 64);
    Objects().AddObjectMoverToObject(moved, ObjectMover::VERTICAL, 64, true, false, 0, 0);
    const ObjectMover& mover = MoverOf(*Objects().GetLevelObject(moved));
    std::vector<double> directions;
    for (int i = 0; i < 4; ++i) {
        h.Step(1);
        directions.push_back(mover._m_dCurrentDirectionCoefficient);
    }
    EXPECT_EQ(directions, (std::vector<double>{-1, 1, -1, 1}));
    EXPECT_EQ(Objects().GetLevelObject(moved)->GetPos(), Vec2D(100, 200));
    EXPECT_EQ(mover._m_dCurrentOffset, 0);

    // Free above, a vertical mover goes on without turning.
    MovedBox& box = AddBox({200, 100});
    Objects().AddObjectMoverToObject(box._m_nID, ObjectMover::VERTICAL, 64, false, false, 0, 0);
    h.Step(3);
    EXPECT_EQ(box.GetPos(), Vec2D(200, 97));
    EXPECT_EQ(MoverOf(box)._m_dCurrentDirectionCoefficient, -1);
    EXPECT_TRUE(box.vFlips.empty());
}

}  // namespace
