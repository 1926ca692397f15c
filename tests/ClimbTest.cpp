// The climb through the real room manager: the first room and its fillers, rooms stacked ahead of
// the camera, the ladder events, freeing below the hero with what stays on screen, the final ladder,
// the respawn at the entrance, and that nothing names a freed room or object afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "Code/App/Scenes.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/System/BuildFlags.h"
#include "GameHarness.h"
#include "tests/TestRooms.h"

#ifndef GAME_TEST_DATA_DIR
#define GAME_TEST_DATA_DIR ""
#endif

namespace {

RoomManager& Rooms() {
    return *RoomManager::Instance;
}

Player& Hero() {
    return *LevelObjectManager::Instance->GetPlayer();
}

const InGameInterfaceHandler& Screen() {
    return *static_cast<const InGameInterfaceHandler*>(
        InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME));
}

// climb.rooms: the bedroom, three rooms of area 2 and two of area 3, each playing itself.
std::string ClimbRoomsFile(const std::string& name = "climb.rooms") {
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({name}, &checked);
    EXPECT_TRUE(checked);
    return compiler.EmitRoomsFile();
}

class Climb : public ::testing::Test {
protected:
    void Start(int area, const std::string& roomsSource = "climb.rooms") {
        ASSERT_TRUE(Rooms().LoadRoomsFromBytes(ClimbRoomsFile(roomsSource), roomsSource));
        StartClimb(area);
        h.Step();
    }
    // Steps until the condition holds, at most the frames given; answers whether it did.
    template <class Condition>
    bool StepUntil(Condition condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            h.Step();
        }
        return condition();
    }
    static std::string CurrentRoomName() {
        const Room* room = Rooms().GetCurrentRoom();
        return room ? room->_m_pRoomTemplate->_m_sName : "";
    }

    // Rooms stand on the corridors on the rooms below them, linked both ways, and only the current
    // room is enabled; every object held by a room or corridor is held by a loaded one.
    static void ExpectConsistentClimb() {
        const auto& rooms = Rooms().GetCurrentlyLoadedRooms();
        const auto& corridors = Rooms().GetCurrentlyLoadedCorridors();
        std::set<const LevelObjectHolder*> holders;
        const double shownTop = ScrollingManager::Instance->GetCurrentActualScreenRect().v2dUpperLeft.y;
        for (const auto& room : rooms) {
            // Nothing on screen waits for its looks.
            if (room->GetRoomBottom() > shownTop) {
                EXPECT_TRUE(room->AreVisualsLoaded()) << room->_m_pRoomTemplate->_m_sName << " bottom "
                                                      << room->GetRoomBottom() << " shown top " << shownTop;
            }
            holders.insert(room.get());
            EXPECT_EQ(room->_m_bEnabled, room.get() == Rooms().GetCurrentRoom())
                << room->_m_pRoomTemplate->_m_sName;
            if (room->_m_pAboveCorridor) {
                EXPECT_EQ(room->_m_pAboveCorridor->_m_pBelowRoom, room.get());
                EXPECT_EQ(room->_m_pAboveCorridor->GetCorridorBottom(), room->GetRoomTop());
            }
        }
        for (size_t i = 1; i < rooms.size(); ++i) {
            if (const Corridor* below = rooms[i - 1]->_m_pAboveCorridor) {
                EXPECT_EQ(rooms[i]->GetRoomBottom(), below->GetCorridorTop());
            }
        }
        for (const auto& corridor : corridors) {
            holders.insert(corridor.get());
            if (corridor->_m_pBelowRoom) {
                EXPECT_TRUE(holders.count(corridor->_m_pBelowRoom));
            }
        }
        for (const LevelObject* object : LevelObjectManager::Instance->GetAllLevelObjects()) {
            if (object->_m_pContainingObject) {
                EXPECT_TRUE(holders.count(object->_m_pContainingObject)) << "object " << object->_m_nID;
            }
        }
    }

    GameHarness h;
};

TEST(ClimbAreas, AHeightBelongsToTheAreaItLiesInWithTheBackgroundsOffset) {
    GameHarness h;
    struct Case {
        double offset;
        double y;
        int area;
    };
    const Case cases[] = {
        {0, 100, RoomManager::START_ROOM},
        {0, 0, 2},
        {0, -1449, 2},
        {0, -1450, 3},
        {0, -2899, 3},
        {0, -2900, 4},
        {0, -5400, 5},
        {0, -32900, 16},
        {0, -35400, 17},
        {0, -1e6, 21},
        {-5401, 0, 5},
        {-5401, 2, 4},
    };
    for (const Case& c : cases) {
        BackgroundManager::Instance->ClearRenderVariables();
        BackgroundManager::Instance->m_dBackgroundsOffset = c.offset;
        EXPECT_EQ(RoomManager::GetAreaFromHeight_(c.y), c.area) << c.offset << " " << c.y;
    }
}

TEST_F(Climb, FromTheBedroomRoomsStackAheadOneAFrameAndTheEntranceLadderHandsOver) {
    Start(RoomManager::HORIZONTAL_DRAGGING);
    const auto& rooms = Rooms().GetCurrentlyLoadedRooms();
    ASSERT_GE(rooms.size(), 2u);
    EXPECT_EQ(CurrentRoomName(), "Bedroom");
    EXPECT_EQ(rooms.front()->GetRoomBottom(), 480);
    EXPECT_EQ(rooms.front()->GetRoomTop(), 0);
    EXPECT_EQ(Hero().GetPos(), Vec2D(32, 384));
    EXPECT_EQ(Hero()._m_nMovementState, Character::FALLING);
    // The first frame loads as far as the look-ahead asks, and the bedroom's intro waits a frame.
    const double lookAhead = RoomManager::GetUnscrolledInPixelsLeftBeforeLoadNextRoom();
    EXPECT_GE(ScrollingManager::Instance->GetCurrentActualScreenRect().v2dUpperLeft.y,
              rooms.back()->GetRoomTop() + lookAhead);
    EXPECT_TRUE(Screen().m_vAreaIntros.empty());
    h.Step();
    EXPECT_EQ(Screen().m_vAreaIntros, std::vector<int>{RoomManager::START_ROOM});
    ExpectConsistentClimb();

    // The exit ladder starts the corridor; the next entrance ladder hands over. Never more than one
    // room a frame.
    size_t loaded = rooms.size();
    bool sawCorridor = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            EXPECT_LE(rooms.size(), loaded + 1);
            loaded = rooms.size();
            if (Rooms()._m_bInCorridor && !sawCorridor) {
                sawCorridor = true;
                EXPECT_DOUBLE_EQ(Hero()._m_dNormalForwardVelocity, 45 * 1.75);
            }
            return CurrentRoomName() == "Walk Right";
        },
        3000));
    EXPECT_TRUE(sawCorridor);
    EXPECT_FALSE(Rooms()._m_bInCorridor);
    EXPECT_EQ(Rooms()._m_nCurrentArea, RoomManager::HORIZONTAL_DRAGGING);
    EXPECT_EQ(Screen().m_vAreaIntros,
              (std::vector<int>{RoomManager::START_ROOM, RoomManager::HORIZONTAL_DRAGGING}));
    EXPECT_EQ(Rooms().GetLastEntranceLadderPassed(), Rooms().GetCurrentRoom()->GetEntranceLadder());
    EXPECT_DOUBLE_EQ(Hero()._m_dNormalForwardVelocity, 45 * 1.33);
    EXPECT_LT(Rooms().GetCurrentRoomTime(), 0.1);
    // The bedroom fades out as the hero leaves it.
    EXPECT_FALSE(rooms.front()->_m_bEnabled);
    ExpectConsistentClimb();
}

TEST_F(Climb, StartingInALaterAreaPlacesItsRoomAt237OnFillersOfTheAreaBelow) {
    Start(RoomManager::VERTICAL_DRAGGING);
    const auto& rooms = Rooms().GetCurrentlyLoadedRooms();
    const Room* first = Rooms().GetCurrentRoom();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->_m_pRoomTemplate->_m_nArea, RoomManager::VERTICAL_DRAGGING);
    EXPECT_EQ(first->GetRoomBottom(), 237);
    EXPECT_EQ(BackgroundManager::Instance->GetStartingOffset(), -1451);
    EXPECT_EQ(Screen().m_vAreaIntros, std::vector<int>{RoomManager::VERTICAL_DRAGGING});
    // On its entrance ladder, climbing, facing the room's way in.
    const LevelObject* entrance = first->GetEntranceLadder();
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(Rooms().GetLastEntranceLadderPassed(), entrance);
    EXPECT_EQ(Hero().GetPos(), Vec2D(entrance->GetPos().x, 237 - 64));
    EXPECT_EQ(Hero()._m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(Hero()._m_dMovementDirectionCoefficient, -1);
    // The fillers come first in the list, the highest first, and fill the 333 units below.
    double filled = 0;
    size_t fillers = 0;
    while (rooms[fillers].get() != first) {
        const Room& filler = *rooms[fillers];
        EXPECT_EQ(filler._m_pRoomTemplate->_m_nArea, RoomManager::HORIZONTAL_DRAGGING);
        EXPECT_FALSE(filler._m_bEnabled);
        filled += filler._m_pRoomTemplate->_m_dHeight + filler._m_pAboveCorridor->_m_dHeight;
        ++fillers;
    }
    EXPECT_GT(fillers, 0u);
    EXPECT_GE(filled, 333);
    EXPECT_EQ(rooms[0]->GetRoomTop() - rooms[0]->_m_pAboveCorridor->_m_dHeight, 237);
    // Fillers are never loaded into their area.
    EXPECT_TRUE(Rooms().GetRoomTemplatesLoadedIntoAreaThisGame(RoomManager::HORIZONTAL_DRAGGING).empty());
    EXPECT_FALSE(Rooms().GetRoomTemplatesLoadedIntoAreaThisGame(RoomManager::VERTICAL_DRAGGING).empty());
}

TEST_F(Climb, WithNoRoomsLeftAFinalLadderTopsTheClimbAndItsTopEndsTheGameOnce) {
    Start(RoomManager::HORIZONTAL_DRAGGING, "bedroom-only.rooms");
    const Room* bedroom = Rooms().GetCurrentRoom();
    ASSERT_NE(bedroom, nullptr);
    const LevelObject* ladder = Rooms()._m_pFinalLadder.Get();
    ASSERT_NE(ladder, nullptr);
    const LevelObject* exit = bedroom->GetExitLadder();
    EXPECT_EQ(ladder->GetPos(), exit->GetPos() - Vec2D(0, 256));
    EXPECT_EQ(ladder->GetInteractionBoundingRect().GetHeight(), 256);
    EXPECT_TRUE(ladder->_m_bEnabled);
    EXPECT_EQ(ladder->_m_pContainingObject, nullptr);
    EXPECT_EQ(ScrollingManager::Instance->_m_dMaxUpperY, ladder->GetPos().y + 80 + 45);
    EXPECT_EQ(Rooms()._m_pTerminalRoom, bedroom);
    EXPECT_TRUE(Rooms()._m_bInTerminalRoom);
    const GameStateManager& game = *GameStateManager::Instance;
    ASSERT_TRUE(StepUntil([&] { return game._m_bInEndOfGame; }, 3000));
    EXPECT_LT(Hero().GetPos().y, ladder->GetPos().y);
    h.Step(60);
    EXPECT_EQ(Screen().m_nEndGames, 1);
    EXPECT_EQ(Rooms().GetCurrentlyLoadedRooms().size(), 1u);
}

TEST_F(Climb, AboveTheLastAreaWithRoomsTheClimbEndsWhereverTheHeroIs) {
    // Area 3 is the last one the test rooms reach: a draw for area 4 finds nothing, and so would one
    // above the last area with rooms.
    Start(RoomManager::VERTICAL_DRAGGING);
    ASSERT_TRUE(StepUntil([] { return Rooms()._m_pFinalLadder.Get() != nullptr; }, 3000));
    const Room* top = Rooms().GetCurrentlyLoadedRooms().back().get();
    EXPECT_EQ(Rooms()._m_pTerminalRoom, top);
    EXPECT_EQ(RoomManager::GetAreaFromHeight_(top->GetRoomTop()), RoomManager::SPRING);
    EXPECT_EQ(Rooms()._m_bInTerminalRoom, top == Rooms().GetCurrentRoom());
}

TEST_F(Climb, FreeingBelowTheHeroKeepsWhatStillShowsUntilItLeavesTheScreen) {
    Start(RoomManager::HORIZONTAL_DRAGGING);
    const auto& rooms = Rooms().GetCurrentlyLoadedRooms();
    const auto& corridors = Rooms().GetCurrentlyLoadedCorridors();
    ASSERT_GE(rooms.size(), 2u);
    // As if the hero had passed the second room's entrance ladder: its foot is at y 0, so the hero's
    // top there is at -64 and the freeing line at 271.
    Rooms()._m_pLastEntranceLadderPassed = rooms[1]->_m_pEntranceLadder;
    Room* bedroom = rooms[0].get();
    Corridor* corridor = corridors[0].get();
    const LevelObjectHandle exit = bedroom->_m_pExitLadder;
    const std::vector<LevelObject*> corridorObjects = corridor->GetLevelObjects();
    ASSERT_FALSE(corridorObjects.empty());
    const LevelObjectHandle corridorObject = corridorObjects.front()->GetHandle();
    // The bedroom is no longer the hero's.
    bedroom->SetRoomEnabled(false);
    Rooms()._m_pCurrentRoom = rooms[1].get();
    rooms[1]->SetRoomEnabled(true);

    bedroom->TranslateY(271);  // its top exactly on the line
    corridor->TranslateY(271);
    Rooms().Update(0, 0);
    EXPECT_EQ(rooms[0].get(), bedroom);
    EXPECT_EQ(corridors[0].get(), corridor);

    bedroom->TranslateY(0.01);
    corridor->TranslateY(0.01);
    Rooms().Update(0, 0);
    EXPECT_NE(rooms[0].get(), bedroom);
    // The corridor goes whole though it shows; the bedroom's exit ladder still shows and stays.
    EXPECT_NE(corridors.empty() ? nullptr : corridors[0].get(), corridor);
    EXPECT_FALSE(corridorObject.Get());
    ASSERT_TRUE(exit.Get());
    EXPECT_EQ(exit.Get()->_m_pContainingObject, nullptr);
    EXPECT_EQ(Rooms().GetUnfreedRoomObjects(), std::vector<LevelObjectHandle>{exit});

    exit.Get()->SetPos({160, 2000});  // off the full content area
    Rooms().Update(0, 0);
    EXPECT_FALSE(exit.Get());
    EXPECT_TRUE(Rooms().GetUnfreedRoomObjects().empty());
    ExpectConsistentClimb();
}

TEST_F(Climb, ARespawnInTheCorridorPutsTheHeroBackOnTheEntranceLadderToCompleteTheRoomAgain) {
    Start(RoomManager::HORIZONTAL_DRAGGING);
    ASSERT_TRUE(StepUntil([&] { return CurrentRoomName() == "Walk Right"; }, 3000));
    const LevelObjectHandle bedroomExit = Rooms()._m_pLastExitLadderPassed;
    ASSERT_TRUE(StepUntil([&] { return Rooms()._m_bInCorridor; }, 3000));
    const LevelObjectHandle roomExit = Rooms()._m_pLastExitLadderPassed;
    EXPECT_NE(roomExit, bedroomExit);

    Hero().CauseDeath();
    Hero().Respawn();
    const LevelObject* entrance = Rooms().GetCurrentRoom()->GetEntranceLadder();
    EXPECT_FALSE(Rooms()._m_bInCorridor);
    EXPECT_EQ(Rooms()._m_pLastExitLadderPassed, bedroomExit);
    EXPECT_EQ(Hero().GetPos(),
              Vec2D(entrance->GetPos().x, entrance->GetInteractionBoundingRect().v2dLowerRight.y - 64));
    EXPECT_EQ(Hero()._m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(Hero()._m_pLadderClimbingOn.Get(), entrance);
    EXPECT_EQ(Hero()._m_dMovementDirectionCoefficient, 1);  // the room's way in is to the right
    EXPECT_DOUBLE_EQ(Hero()._m_dNormalForwardVelocity, 45 * 1.33);
    EXPECT_EQ(CurrentRoomName(), "Walk Right");

    ASSERT_TRUE(StepUntil([&] { return Rooms()._m_bInCorridor; }, 3000));
    EXPECT_EQ(Rooms()._m_pLastExitLadderPassed, roomExit);
}

TEST_F(Climb, AfterRoomsAreFreedAndAfterTheGameEndsNothingNamesAFreedRoomOrObject) {
    Start(RoomManager::HORIZONTAL_DRAGGING);
    // Far enough that the bedroom and the first rooms are freed below the hero.
    for (int i = 0; i < 30; ++i) {
        h.Step(100);
        ExpectConsistentClimb();
    }
    ASSERT_NE(Rooms().GetCurrentlyLoadedRooms().front()->_m_pRoomTemplate->_m_sName, "Bedroom");
    EXPECT_FALSE(Hero().IsDead());

    std::set<int> oldIDs;
    for (const LevelObject* object : LevelObjectManager::Instance->GetAllLevelObjects()) {
        oldIDs.insert(object->_m_nID);
    }
    GameStateManager::Instance->OnEndGame();  // every object freed; IDs start again from 1
    const Room* last = Rooms().GetCurrentRoom();
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->_m_pRoomTemplate->_m_sName.empty());
    EXPECT_TRUE(last->GetLevelObjects().empty());

    StartClimb(RoomManager::HORIZONTAL_DRAGGING);
    EXPECT_TRUE(Rooms().GetCurrentRoom()->GetLevelObjects().empty());
    EXPECT_EQ(Rooms().GetLastEntranceLadderPassed(), nullptr);
    h.Step();
    EXPECT_EQ(CurrentRoomName(), "Bedroom");
    // The new game's rooms hold IDs that objects of the last one held.
    int reused = 0;
    for (const auto& room : Rooms().GetCurrentlyLoadedRooms()) {
        for (const LevelObject* object : room->GetLevelObjects()) {
            reused += oldIDs.count(object->_m_nID) ? 1 : 0;
        }
    }
    EXPECT_GT(reused, 0);
    ExpectConsistentClimb();
    for (int i = 0; i < 10; ++i) {
        h.Step(100);
        ExpectConsistentClimb();
    }
    EXPECT_FALSE(Hero().IsDead());
}

TEST_F(Climb, AnEntranceLaddersRestorePointIsMadeWhenTheCameraComesUpToItAndGoesWithIt) {
    Start(RoomManager::HORIZONTAL_DRAGGING);
    BackgroundManager& backgrounds = *BackgroundManager::Instance;
    const LevelObject* ladder = Rooms().GetCurrentlyLoadedRooms()[1]->GetEntranceLadder();
    ASSERT_NE(ladder, nullptr);
    const int ladderID = ladder->_m_nID;
    // The camera that shows the hero on the follow line as he stands at the ladder's foot.
    const double target = ScrollingManager::GetUpperYToScrollToPlayerAtYPos(
        ladder->GetInteractionBoundingRect().v2dLowerRight.y - 64);
    double cameraBefore = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!Rooms()._m_mEntranceLaddersToRestorePointIDs.count(ladderID)) {
                cameraBefore = ScrollingManager::Instance->GetCurrentUpperY();
                return false;
            }
            return true;
        },
        3000));
    EXPECT_GT(cameraBefore, target);
    EXPECT_LE(ScrollingManager::Instance->GetCurrentUpperY(), target);
    const int pointID = Rooms()._m_mEntranceLaddersToRestorePointIDs[ladderID];

    // Freed with its room, below the hero, the ladder takes its point along.
    const LevelObjectHandle handle = LevelObjectManager::Instance->GetHandle(ladderID);
    ASSERT_TRUE(StepUntil([&] { return !handle.Get(); }, 6000));
    EXPECT_FALSE(Rooms()._m_mEntranceLaddersToRestorePointIDs.count(ladderID));
    EXPECT_EQ(backgrounds._m_RestorePointAlloc.GetObject(pointID), nullptr);

    // A new game frees every point still held.
    std::vector<int> held;
    for (const auto& [id, point] : Rooms()._m_mEntranceLaddersToRestorePointIDs) {
        held.push_back(point);
    }
    ASSERT_FALSE(held.empty());
    Rooms().Reset();
    for (const int point : held) {
        EXPECT_EQ(backgrounds._m_RestorePointAlloc.GetObject(point), nullptr) << point;
    }
    EXPECT_TRUE(Rooms()._m_mEntranceLaddersToRestorePointIDs.empty());
}

TEST_F(Climb, TheTestRoomIsTheOnlyRoomWithTheHeroOnItsWayInAndItsTopClosedButForTheWayOut) {
    DEBUG = true;
    ASSERT_TRUE(Rooms().LoadRoomsFromBytes(ClimbRoomsFile(), "climb.rooms"));
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({"climb.rooms"}, &checked);
    ASSERT_TRUE(checked);
    const std::optional<std::string> testRoom = compiler.EmitTestRoom("Walk Right");
    ASSERT_TRUE(testRoom);
    ASSERT_TRUE(Rooms().LoadTestRoomFromBytes(*testRoom, "test.room"));
    StartClimb(RoomManager::HORIZONTAL_DRAGGING);  // a new game keeps the test room

    const Room* room = Rooms().GetCurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(Rooms()._m_bRoomTestMode);
    EXPECT_EQ(room->_m_pRoomTemplate->_m_sName, "Walk Right");
    EXPECT_EQ(room->GetRoomBottom(), 480);
    EXPECT_TRUE(room->_m_bEnabled);
    std::vector<std::pair<double, double>> closing;
    for (const LevelObject* object : room->GetLevelObjectsOfType(LevelObject::FLOOR)) {
        if (object->GetPos().y == room->GetRoomTop()) {
            closing.emplace_back(object->GetPos().x, object->GetInteractionBoundingRect().v2dLowerRight.x);
        }
    }
    EXPECT_EQ(closing, (std::vector<std::pair<double, double>>{{0, 224}, {256, 320}}));
    EXPECT_EQ(Hero()._m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(Hero()._m_pLadderClimbingOn.Get(), room->GetEntranceLadder());
    EXPECT_EQ(Hero().GetPos(), Vec2D(32, 480 - 64));
    EXPECT_EQ(Rooms().GetLastEntranceLadderPassed(), room->GetEntranceLadder());

    // It plays to its way out and no room comes after it.
    ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
    h.Step(120);
    EXPECT_EQ(Rooms().GetCurrentlyLoadedRooms().size(), 1u);
    EXPECT_TRUE(Rooms().GetCurrentlyLoadedCorridors().empty());
    DEBUG = false;
}

}  // namespace
