// A room as the climb drives it: its visuals loaded one at a time, what leaving it destroys, what
// freeing it keeps on screen, the reset that rebuilds its groups, portal pairing and the ladders that
// reach through the floor on their top.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "GameHarness.h"

namespace {

using LO = LevelObject;

// Dereferences the singleton without a check, so a LevelObjectManager has to exist by the time a
// test calls this.
LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// Objects live in the manager and are known by id; a room is handed references to them. The Add
// helpers do both steps, creating the object and then putting it in the room, so the order of the
// calls in a test is the order of the room's list.
class RoomTest : public ::testing::Test {
protected:
    // With the rooms' bottom at 480 this height puts their top at 480 - 448 = 32, the figure the
    // tests below count from.
    RoomTest() { roomTemplate._m_dHeight = 448; }

    // The room's bottom is the screen's bottom, so the camera at 0 shows all of it.
    Room& NewRoom(bool visualsLoaded = true) {
        // Each room sits behind its own pointer, so references handed out earlier stay valid when
        // a later call makes the vector grow.
        rooms.push_back(std::make_unique<Room>(&roomTemplate, 480, visualsLoaded));
        return *rooms.back();
    }
    // The id has to name a live object, as the lookup's result is dereferenced at once.
    LO& Add(Room& room, int id) {
        LO& object = *Objects().GetLevelObject(id);
        room.AddLevelObject(object);
        return object;
    }
    // Passing false for visuals gives a floor whose visuals are still to be loaded, which the
    // deferred loading test needs.
    LO& AddFloor(Room& room, const Vec2D& pos, double length, bool visuals = true) {
        return Add(room, Objects().AddFloor(pos, LO::NOT_DRAGGABLE, visuals, length, false,
                                            BackgroundManager::HOUSE));
    }
    Ladder& AddLadder(Room& room, const Vec2D& pos, double height,
                      int function = Ladder::NO_SPECIAL_FUNCTION) {
        // The position is the ladder's top, so it spans y from pos.y to pos.y + height.
        const int id = Objects().AddLadder(pos, LO::NOT_DRAGGABLE, true, height, BackgroundManager::HOUSE);
        auto& ladder = static_cast<Ladder&>(*Objects().GetLevelObject(id));
        // Set before the ladder goes into the room, so the room already sees an entrance or exit
        // when it receives it.
        ladder._m_nSpecialFunction = static_cast<Ladder::LadderSpecialFunction>(function);
        room.AddLevelObject(ladder);
        return ladder;
    }

    // Members are destroyed in reverse order: the rooms go first, while the template they point to
    // and the harness still stand. Moving this line below them would turn that round.
    GameHarness h;
    RoomTemplate roomTemplate;
    std::vector<std::unique_ptr<Room>> rooms;
};

TEST_F(RoomTest, TheLastEntranceAndExitLaddersAddedAreTheRoomsWithTheirX) {
    Room& room = NewRoom();
    AddLadder(room, {32, 352}, 128, Ladder::ENTRANCE);
    Ladder& entrance = AddLadder(room, {64, 352}, 128, Ladder::ENTRANCE);
    Ladder& exit = AddLadder(room, {224, 32}, 96, Ladder::EXIT);
    // A ladder without a special function, added last, must displace neither the entrance at 64
    // nor the exit at 224.
    AddLadder(room, {160, 200}, 96);
    EXPECT_EQ(room.GetEntranceLadder(), &entrance);
    EXPECT_EQ(room._m_dEntranceLadderX, 64);
    EXPECT_EQ(room.GetExitLadder(), &exit);
    EXPECT_EQ(room._m_dExitLadderX, 224);
    EXPECT_EQ(exit._m_pObjectAssociationType, LO::ROOM);
    EXPECT_EQ(exit._m_pContainingObject, &room);
    EXPECT_EQ(room.GetRoomTop(), 32);
    // Without a corridor above, the flag changes nothing.
    EXPECT_EQ(room.GetRoomRect(true), Rect::New(32, 480, 0, 320));
}

TEST_F(RoomTest, DeferredVisualsLoadOneObjectPerTenthOfASecond) {
    Room& room = NewRoom(false);
    std::vector<LO*> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(&AddFloor(room, {0, 100.0 + 64 * i}, 64, false));
    }
    std::vector<int> loadedAtFrame;
    for (int frame = 1; frame <= 10; ++frame) {
        // Two steps of 0.05 make up the tenth of a second, so one floor is due on each even frame.
        room.Update(0.05);
        // Goes on from the first floor not yet seen loaded and stops at the next unloaded one. Two
        // floors loading in one frame would record that frame twice, and one loading ahead of its
        // turn would be recorded late, so the list checks both pace and order.
        for (size_t i = loadedAtFrame.size(); i < objects.size() && objects[i]->_m_bVisualsLoaded; ++i) {
            loadedAtFrame.push_back(frame);
        }
    }
    EXPECT_EQ(loadedAtFrame, (std::vector<int>{2, 4, 6, 8, 10}));
    EXPECT_TRUE(room.AreVisualsLoaded());

    Room& other = NewRoom(false);
    LO& first = AddFloor(other, {0, 100}, 64, false);
    LO& second = AddFloor(other, {0, 200}, 64, false);
    other.Update(0.15);  // a long frame still loads one
    EXPECT_TRUE(first._m_bVisualsLoaded);
    EXPECT_FALSE(second._m_bVisualsLoaded);
    // No time passes here: the floor still waiting has to load within the call itself.
    other.ForceLoadVisuals();
    EXPECT_TRUE(second._m_bVisualsLoaded);
    EXPECT_TRUE(other.AreVisualsLoaded());
}

TEST_F(RoomTest, LeavingTheRoomDestroysWhatWasDraggedOutOfItAndItsCorridor) {
    Room& room = NewRoom();
    // A local that dies before the fixture's room does, which is why the room's pointer to it is
    // cleared at the end. The checks in between are EXPECTs, which don't return early and so can't
    // skip that.
    Corridor corridor(room.GetRoomTop());
    corridor._m_dHeight = 64;
    room._m_pAboveCorridor = &corridor;
    // The corridor reaches from y -32 to 32; a ladder pushed 40 above it, and one within it.
    Ladder& pushedAway = AddLadder(room, {96, -32 - 40 - 64}, 64);
    // Spans y -16 to 16, across the room's top at 32 minus some, yet wholly inside the corridor.
    Ladder& inCorridor = AddLadder(room, {160, -16}, 32);
    LO& atHome = AddFloor(room, {0, 448}, 320);
    // Dragged off the side by less than the 64 units allowed, it still counts as in the room.
    LO& offTheSide = AddFloor(room, {320, 300}, 32);
    room.SetRoomEnabled(true);
    room.SetRoomEnabled(false, 0.5);
    EXPECT_TRUE(pushedAway._m_bDestroyFading);
    // The cast gives the braced list a single element type; a Ladder* beside LO* would not deduce.
    for (const LO* kept : {static_cast<LO*>(&inCorridor), &atHome, &offTheSide}) {
        EXPECT_FALSE(kept->_m_bDestroyFading);
        // What belongs to the room goes through the ordinary disabling, and is there to be enabled
        // again.
        EXPECT_EQ(kept->_m_nEnableTransitionState, LO::DISABLING);
    }
    room._m_pAboveCorridor = nullptr;
}

TEST_F(RoomTest, FreeingKeepsEveryGroupStillOnTheFullContentAreaAndFreesTheRest) {
    Room& room = NewRoom();
    // The full content area ends at y 525. Of this group only the wall's top reaches into it.
    LO& left = AddFloor(room, {0, 560}, 64);
    // Lies wholly below 525, as its left neighbour does, so it can be kept only for the sake of
    // its group.
    LO& middle = AddFloor(room, {64, 560}, 64);
    // Spans y 496 to 592 and so crosses 525, which is enough to keep the two floors grouped with
    // it.
    LO& wall = Add(
        room, Objects().AddWall({128, 496}, LO::NOT_DRAGGABLE, true, 96, false, BackgroundManager::HOUSE));
    Objects().CreateGroup({left._m_nID, middle._m_nID, wall._m_nID}, LO::HORIZONTAL);
    // A handle rather than a reference, because the floor is about to be freed: the handle can
    // still be asked afterwards and then gives null.
    const LevelObjectHandle lone = AddFloor(room, {0, 700}, 64).GetHandle();

    const std::vector<LevelObjectHandle> kept = room.FreeLevelObjects();
    EXPECT_EQ(kept, (std::vector<LevelObjectHandle>{left.GetHandle(), middle.GetHandle(), wall.GetHandle()}));
    EXPECT_FALSE(lone.Get());
    EXPECT_TRUE(room.GetLevelObjects().empty());
    // What stays for the screen's sake no longer names the room, which may go now.
    for (const LevelObjectHandle& handle : kept) {
        EXPECT_EQ(handle.Get()->_m_pContainingObject, nullptr);
    }
}

TEST_F(RoomTest, ResetPutsObjectsBackAndRebuildsABrokenGroupWithItsDraggability) {
    Room& room = NewRoom();
    LO& a = AddFloor(room, {0, 300}, 64);
    LO& b = AddFloor(room, {64, 300}, 64);
    const std::vector<int> ids{a._m_nID, b._m_nID};
    Objects().CreateGroup(ids, LO::HORIZONTAL);
    // The reset regroups from these lists, since by then the group itself is gone. Both members
    // carry the whole list, their own id included.
    a._m_vInitialGroupIDs = ids;
    b._m_vInitialGroupIDs = ids;
    Objects().DisbandGroup(a._m_nID);
    b.SetPos({200, 100});
    room.ResetRoom();
    EXPECT_EQ(b.GetPos(), Vec2D(64, 300));
    EXPECT_EQ(Objects().GetObjectIDsInGroup(a._m_nID), ids);
    // Both floors were created NOT_DRAGGABLE, so this value can only have come back with the
    // group.
    EXPECT_EQ(b._m_nDraggability, LO::HORIZONTAL);
    EXPECT_EQ(b._m_bScrolledInState, LO::NOT_SCROLLED_IN);
}

TEST_F(RoomTest, PortalsPairWithTheNearestOfTheirFlavourAndTheFirstWinsATie) {
    Room& room = NewRoom();
    const auto portal = [&](const Vec2D& pos, int flavor) -> Portal& {
        return static_cast<Portal&>(Add(room, Objects().AddPortal(pos, LO::NOT_DRAGGABLE, false, flavor)));
    };
    Portal& first = portal({128, 200}, Portal::FIRST);
    Portal& left = portal({64, 200}, Portal::FIRST);
    Portal& right = portal({192, 200}, Portal::FIRST);
    // Only 8 units from the first portal and so the nearest to it by far, but of the other
    // flavour: neither may take the other.
    Portal& other = portal({136, 200}, Portal::SECOND);
    Portal& below = portal({0, 200}, Portal::FIRST);
    below._m_bScrolledOff = true;
    // Pairs are worked out in this call, after the flag above is set. All portals share y 200, so
    // distance is the difference in x: from 128 it is 64 to both left and right.
    room.RecalculatePortalConnections();
    EXPECT_EQ(first._pConnectingPortal.Get(), &left);  // left and right are as near: the earlier wins
    EXPECT_EQ(left._pConnectingPortal.Get(), &first);  // below is nearer, but out of the pairing
    EXPECT_EQ(right._pConnectingPortal.Get(), &first);
    EXPECT_FALSE(other._pConnectingPortal.Get());
    EXPECT_FALSE(below._pConnectingPortal.Get());
}

TEST_F(RoomTest, APenetratingLadderReachesOneSectionUpThroughTheFloorOnItsTop) {
    enum Above { NOTHING, FULL_FLOOR, ONE_COLUMN_FLOOR, LEDGE_TO_THE_RIGHT, PORTAL };
    struct Case {
        const char* name;
        Above above;
        bool grows;
        // Listed in the room's order, so a floor cut in two is expected with its left piece first.
        std::vector<std::pair<double, double>> pieces;  // left and right of the floors and ledges left
    };
    const Case cases[] = {
        {"nothing above", NOTHING, true, {}},
        {"a floor across the screen", FULL_FLOOR, true, {{0, 128}, {160, 320}}},
        {"a floor one column wide", ONE_COLUMN_FLOOR, true, {}},
        {"a ledge from the column rightward", LEDGE_TO_THE_RIGHT, true, {{160, 256}}},
        {"a portal", PORTAL, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room& room = NewRoom();
        // The ladder fills the column x 128 to 160 and spans y 288 to 416. Its reference isn't
        // kept, because the check replaces the ladder with a new one.
        AddLadder(room, {128, 288}, 128)._m_bPenetrateAboveFloor = true;
        switch (c.above) {
            case NOTHING:
                break;
            case FULL_FLOOR:
                AddFloor(room, {0, 256}, 320);
                break;
            case ONE_COLUMN_FLOOR:
                AddFloor(room, {128, 256}, 32);
                break;
            case LEDGE_TO_THE_RIGHT:
                Add(room,
                    Objects().AddLedge({128, 256}, LO::NOT_DRAGGABLE, true, 128, BackgroundManager::HOUSE));
                break;
            case PORTAL:
                Add(room, Objects().AddPortal({128, 224}, LO::NOT_DRAGGABLE, true, Portal::FIRST));
                break;
        }
        room.CheckLadderFloorPenetration(BackgroundManager::HOUSE, true);
        const std::vector<LO*> ladders = room.GetLevelObjectsOfType(LO::LADDER);
        ASSERT_EQ(ladders.size(), 1u);
        // One section is 32 units: the top goes from 288 to 256 and the height from 128 to 160, so
        // the foot stays at 416.
        EXPECT_EQ(ladders[0]->GetPos(), Vec2D(128, c.grows ? 256 : 288));
        EXPECT_EQ(ladders[0]->GetInteractionBoundingRect().GetHeight(), c.grows ? 160 : 128);
        EXPECT_EQ(room.GetLevelObjects().front(), ladders[0]);  // in the old ladder's place
        std::vector<std::pair<double, double>> pieces;
        for (const LO* object : room.GetLevelObjects()) {
            if (object->_m_nType == LO::FLOOR || object->_m_nType == LO::LEDGE) {
                const Rect r = object->GetInteractionBoundingRect();
                pieces.emplace_back(r.v2dUpperLeft.x, r.v2dLowerRight.x);
                EXPECT_EQ(r.v2dUpperLeft.y, 256);
            }
        }
        EXPECT_EQ(pieces, c.pieces);
        // Every case builds at the same coordinates in the one manager, so its objects are freed
        // before the next case begins.
        for (LO* object : room.GetLevelObjects()) {
            Objects().FreeLevelObject(object->_m_nID);
        }
    }
}

TEST_F(RoomTest, AWayOutThatPiercesAFloorStaysTheWayOutAndAGroupedLadderStaysAsItIs) {
    Room& room = NewRoom();
    Ladder& exit = AddLadder(room, {128, 64}, 96, Ladder::EXIT);
    exit._m_bPenetrateAboveFloor = true;
    Ladder& grouped = AddLadder(room, {224, 288}, 64);
    // Flagged like the exit, so being in a group is what keeps it at 288 instead of rising to 256.
    grouped._m_bPenetrateAboveFloor = true;
    LO& rung = AddFloor(room, {256, 320}, 32);
    Objects().CreateGroup({grouped._m_nID, rung._m_nID}, LO::VERTICAL);
    room.CheckLadderFloorPenetration(BackgroundManager::HOUSE, true);

    // Asked for again, since the exit added above has been replaced and its reference must not be
    // used any more.
    auto* newExit = static_cast<Ladder*>(room.GetExitLadder());
    ASSERT_NE(newExit, nullptr);
    EXPECT_EQ(newExit->GetPos(), Vec2D(128, 32));
    EXPECT_EQ(newExit->_m_nSpecialFunction, Ladder::EXIT);
    // The new ladder has had its extension, so it doesn't carry the request for one on.
    EXPECT_FALSE(newExit->_m_bPenetrateAboveFloor);
    EXPECT_EQ(room._m_dExitLadderX, 128);
    EXPECT_EQ(grouped.GetPos(), Vec2D(224, 288));
    EXPECT_EQ(Objects().GetObjectIDsInGroup(grouped._m_nID).size(), 2u);
}

}  // namespace
