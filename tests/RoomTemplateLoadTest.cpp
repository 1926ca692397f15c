// Building rooms from templates: which optional content loads, the weighted picks, offsets, movers on
// groups, and that every choice is one draw of the one generator, in file order.

#include <gtest/gtest.h>

#include <set>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "GameHarness.h"
#include "tests/RoomsFileFields.h"

namespace {

constexpr double kBottom = 480;

const std::string kHeader = Fields({"Load", "3", "3", "10", "0", "30", "18", "416", "32", "0", "224", "0"});

// A floor's record: kind, x, y, length 64, no extra, left aligned, full height.
std::vector<std::string> Floor(int x, int y, int length = 64) {
    return {"6", std::to_string(x), std::to_string(y), std::to_string(length), "0", "2", "0"};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class RoomTemplateLoad : public ::testing::Test {
protected:
    std::unique_ptr<RoomTemplate> Template(const std::vector<std::string>& objects) {
        const std::string line = Fields(objects);
        EXPECT_EQ(RoomsFile::CheckGroupsAndObjects(line, 416), "");
        return RoomTemplate::New(kHeader, line);
    }

    std::unique_ptr<Room> Load(RoomTemplate& roomTemplate, uint32_t seed) {
        h.Platform().Rng().Seed(seed);
        return roomTemplate.Load(kBottom, BackgroundManager::HOUSE, false);
    }

    // The x of each of the room's objects, in the order it took them.
    static std::vector<double> Xs(const Room& room) {
        std::vector<double> xs;
        for (const LevelObject* object : room.GetLevelObjects()) {
            xs.push_back(object->GetPos().x);
        }
        return xs;
    }

    GameHarness h;
};

TEST_F(RoomTemplateLoad, OptionalContentDrawsInFileOrderAndACertainSingleDrawsNothing) {
    // A certain group (draws), an impossible group (draws, skipped whole), a certain single (no
    // draw), an impossible single (draws, skipped whole), and a last single that must read right.
    auto roomTemplate = Template(Join({{"2"},
                                       {"1", "1", "0", "1"},
                                       Floor(0, -128),
                                       {"0", "2", "1", "0", "1", "1", "0", "2"},
                                       Floor(64, -160),
                                       Floor(128, -160),
                                       {"0", "3"},
                                       {"1"},
                                       Floor(192, -192),
                                       {"0", "1", "0"},
                                       {"0"},
                                       Floor(256, -224),
                                       {"1", "32", "0", "1", "0"},
                                       {"1"},
                                       Floor(32, -288),
                                       {"0", "1", "0"}}));
    const std::unique_ptr<Room> room = Load(*roomTemplate, 11);
    EXPECT_EQ(Xs(*room), (std::vector<double>{0, 192, 32}));
    EXPECT_EQ(room->GetLevelObjects()[1]->GetPos().y, kBottom - 192);
    EXPECT_EQ(room->_m_pRoomTemplate, roomTemplate.get());

    plat::Random expected;
    expected.Seed(11);
    for (int draw = 0; draw < 3; ++draw) {
        expected.Random01();
    }
    EXPECT_EQ(h.Platform().Rng().Random01(), expected.Random01());
}

TEST_F(RoomTemplateLoad, AWeightedPickFollowsTheDrawAndAllPicksLoadInFileOrder) {
    // k = 1 of weights 0.5, 0.3, 0.2: below 0.5 the first, below 0.8 the second, else the third.
    auto one = Template(Join({{"0", "1", "1", "3", "0.5", "0.3", "0.2"},
                              Floor(0, -128),
                              {"0", "1", "0"},
                              Floor(96, -128),
                              {"0", "1", "0"},
                              Floor(192, -128),
                              {"0", "1", "0"},
                              {"0"}}));
    std::set<double> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        plat::Random expected;
        expected.Seed(seed);
        const double draw = expected.Random01();
        const double x = draw < 0.5 ? 0 : draw < 0.8 ? 96 : 192;
        const std::unique_ptr<Room> room = Load(*one, seed);
        EXPECT_EQ(Xs(*room), std::vector<double>{x}) << "draw " << draw;
        seen.insert(x);
    }
    EXPECT_EQ(seen.size(), 3u);

    // k = n takes every option, made in file order whatever the order of picking.
    auto all = Template(Join({{"0", "1", "3", "3", "0.2", "0.3", "0.5"},
                              Floor(0, -128),
                              {"0", "1", "0"},
                              Floor(96, -128),
                              {"0", "1", "0"},
                              Floor(192, -128),
                              {"0", "1", "0"},
                              {"0"}}));
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        EXPECT_EQ(Xs(*Load(*all, seed)), (std::vector<double>{0, 96, 192}));
    }
}

TEST_F(RoomTemplateLoad, AGroupsMoverGoesToItsLowestMemberAndTheFirstOnATie) {
    const std::vector<std::string> mover = {"1", "0", "1", "1", "1", "16", "16"};  // flag, then the record
    auto lowestSecond = Template(
        Join({{"1", "1", "2"}, mover, {"3"}, Floor(0, -256), Floor(96, -128), Floor(192, -192), {"0", "0"}}));
    auto tie = Template(Join({{"1", "1", "2"}, mover, {"2"}, Floor(0, -128), Floor(96, -128), {"0", "0"}}));
    for (auto* roomTemplate : {lowestSecond.get(), tie.get()}) {
        const std::unique_ptr<Room> room = Load(*roomTemplate, 3);
        const std::vector<LevelObject*> members = room->GetLevelObjects();
        const size_t withMover = roomTemplate == lowestSecond.get() ? 1 : 0;
        for (size_t i = 0; i < members.size(); ++i) {
            EXPECT_EQ(members[i]->_m_pObjectMover != nullptr, i == withMover) << i;
            std::vector<int> ids;
            for (LevelObject* member : members) {
                ids.push_back(member->_m_nID);
            }
            EXPECT_EQ(members[i]->_m_vInitialGroupIDs, ids);
            EXPECT_EQ(members[i]->_m_nDraggability, LevelObject::HORIZONTAL);
        }
    }
}

TEST_F(RoomTemplateLoad, OffsetsMoveRightAndDownAndAPenetratingLadderKeepsToTheGrid) {
    // A ladder through a floor, then one that is not, each with offsets up to 15 right and 4 down.
    const auto ladder = [](int x, bool penetrates) {
        return std::vector<std::string>{
            "8", std::to_string(x), "-256", "64", "0", "2", penetrates ? "1" : "0", "1", "1", "15", "4", "3",
            "0"};
    };
    auto roomTemplate = Template(Join({{"0", "0", "2", "1"}, ladder(64, true), {"1"}, ladder(192, false)}));
    std::set<double> penetratingShifts;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        plat::Random expected;
        expected.Seed(seed);
        const int dx1 = expected.RandomInt(0, 15);
        const int dy1 = expected.RandomInt(0, 4);
        const int dx2 = expected.RandomInt(0, 15);
        const int dy2 = expected.RandomInt(0, 4);
        const std::unique_ptr<Room> room = Load(*roomTemplate, seed);
        const std::vector<LevelObject*> ladders = room->GetLevelObjects();
        ASSERT_EQ(ladders.size(), 2u);
        EXPECT_EQ(ladders[0]->GetPos().x, 64 + (dx1 >= 8 ? 16 : 0)) << "drawn " << dx1;
        // With nothing on its top the penetrating ladder still reaches one section higher.
        EXPECT_EQ(ladders[0]->GetPos().y, kBottom - 256 - 32 + dy1);
        EXPECT_EQ(ladders[1]->GetPos().x, 192 + dx2);
        EXPECT_EQ(ladders[1]->GetPos().y, kBottom - 256 + dy2);
        EXPECT_EQ(ladders[1]->_m_nDraggability, LevelObject::VERTICAL);
        penetratingShifts.insert(ladders[0]->GetPos().x - 64);
        // The next room's ladders must find nothing of this one on their tops.
        for (LevelObject* object : ladders) {
            LevelObjectManager::Instance->FreeLevelObject(object->_m_nID);
        }
    }
    EXPECT_EQ(penetratingShifts, (std::set<double>{0, 16}));
}

TEST_F(RoomTemplateLoad, EachLoadIsANewRoomOfItsOwnObjects) {
    auto roomTemplate = Template(Join({{"0", "0", "1", "1"}, Floor(0, -128), {"1", "64", "0", "1", "0"}}));
    const std::unique_ptr<Room> first = Load(*roomTemplate, 1);
    const std::unique_ptr<Room> second = Load(*roomTemplate, 2);
    ASSERT_EQ(first->GetLevelObjects().size(), 1u);
    ASSERT_EQ(second->GetLevelObjects().size(), 1u);
    EXPECT_NE(first->GetLevelObjects()[0], second->GetLevelObjects()[0]);
    EXPECT_EQ(first->GetLevelObjects()[0]->_m_pContainingObject, first.get());
    EXPECT_EQ(second->GetLevelObjects()[0]->_m_pContainingObject, second.get());
}

}  // namespace

namespace {

// Skipping a kind's record whole keeps the records after it in step, whatever its field count.
TEST_F(RoomTemplateLoad, SkippedRecordsOfEveryFieldCountLeaveTheNextObjectIntact) {
    const std::vector<std::vector<std::string>> records = {
        {"21", "64", "-160", "1", "90", "1", "45", "135"},     // limited directional booster
        {"21", "64", "-160", "1", "90", "0"},                  // unlimited one
        {"20", "64", "-160"},                                  // breakable block: no fields of its own
        {"23", "64", "-160", "64", "32", "4", "0", "1", "0"},  // linked floor, with a length draw when loaded
        {"15", "64", "-160", "1", "1"},                        // switch block
        {"13", "64", "-160", "2", "1", "0"},                   // roller ball
        {"8", "64", "-256", "64", "32", "4", "1", "1"},        // ladder
    };
    for (const std::vector<std::string>& record : records) {
        auto roomTemplate = Template(Join({{"0", "0", "2", "0"},
                                           record,
                                           {"1", "16", "0", "1", "0"},
                                           {"1"},
                                           Floor(96, -224),
                                           {"0", "1", "0"}}));
        const std::unique_ptr<Room> room = Load(*roomTemplate, 5);
        ASSERT_EQ(room->GetLevelObjects().size(), 1u) << record[0];
        EXPECT_EQ(room->GetLevelObjects()[0]->_m_nType, LevelObject::FLOOR) << record[0];
        EXPECT_EQ(room->GetLevelObjects()[0]->GetPos(), (Vec2D{96, kBottom - 224})) << record[0];
    }
}

}  // namespace
