// The room checker on rooms built to show its faults (tests/data/proof.rooms): every random choice
// forced once, a room solved with no input, an advanced room whose moves go in either order, medal
// times out of line with the slowest play, a move that can be left out.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Code/LevelLoading/RoomDraws.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/LevelObjects/LevelObject.h"
#include "tests/GameHarness.h"
#include "tests/TestRooms.h"
#include "tools/roomcheck/ForcedDraws.h"
#include "tools/roomcheck/RoomProof.h"

namespace {

using roomcheck::ForcedDraws;

// A load that draws as a room with an optional group, a pick of 2 of 4 options and an offset would.
std::vector<int> DrawLikeARoom(RoomDraws& draws) {
    std::vector<int> made;
    made.push_back(draws.Loads(0.5, true) ? 1 : 0);
    std::vector<bool> picked(4, false);
    const std::vector<double> weights(4, 0.25);
    for (int p = 0; p < 2; ++p) {
        const int option = draws.PickOption(weights, picked, 1 - 0.25 * p, 2 - p);
        picked[option] = true;
    }
    for (int i = 0; i < 4; ++i) {
        made.push_back(picked[i] ? 1 : 0);
    }
    made.push_back(draws.WholeNumber(0, 16));
    made.push_back(draws.Loads(1, false) ? 1 : 0);  // certain: no choice
    made.push_back(draws.WholeNumber(5, 5));        // nothing to draw: no choice
    return made;
}

TEST(ForcedDraws, EveryCombinationOfTheChoicesIsMadeOnceWithTheOffsetsAtTheirEnds) {
    std::set<std::vector<int>> seen;
    std::vector<int> script;
    int loads = 0;
    for (;;) {
        ForcedDraws draws(script);
        const std::vector<int> made = DrawLikeARoom(draws);
        ++loads;
        EXPECT_TRUE(seen.insert(made).second) << "a combination came twice";
        EXPECT_TRUE(made[5] == 0 || made[5] == 16) << "offset " << made[5];
        EXPECT_EQ(made[6], 1);
        EXPECT_EQ(made[7], 5);
        const std::optional<std::vector<int>> next = roomcheck::NextScript(draws);
        if (!next) {
            break;
        }
        script = *next;
    }
    // In or out, each of the six pairs of options, either end of the offset.
    EXPECT_EQ(loads, 2 * 6 * 2);
}

TEST(RoomDraws, AScopeRoutesTheDrawsAndTheShippedDrawsComeBackAfterIt) {
    ForcedDraws forced({1});
    {
        RoomDraws::Scope scope(forced);
        EXPECT_EQ(&RoomDraws::Current(), &forced);
        EXPECT_FALSE(RoomDraws::Current().Loads(0.9, false));  // choice 1: left out
    }
    EXPECT_NE(&RoomDraws::Current(), &forced);
}

TEST(MedalLine, GoldLiesTenToTwentyFivePercentAboveTheSlowestAndSilverThirtyToSixtyAboveGold) {
    struct Case {
        double slowest, gold, silver;
        bool inLine;
    };
    const Case cases[] = {
        {10, 11, 14.3, true},  {10, 12.5, 20, true},  {10, 10.9, 15, false}, {10, 12.6, 17, false},
        {10, 12, 15.5, false}, {10, 12, 19.3, false}, {4.81, 5.5, 8, true},  {4.81, 6, 8.5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roomcheck::MedalTimesOutOfLine(c.slowest, {c.gold, c.silver}).empty(), c.inLine)
            << "slowest " << c.slowest << " gold " << c.gold << " silver " << c.silver;
    }
    for (const double slowest : {0.4, 1.0, 4.81, 8.56, 12.11, 37.3}) {
        const roomcheck::MedalTimes suggested = roomcheck::SuggestMedalTimes(slowest);
        EXPECT_EQ(roomcheck::MedalTimesOutOfLine(slowest, suggested), "") << "slowest " << slowest;
    }
}

bool AnyContains(const std::vector<std::string>& messages, const std::string& part) {
    for (const std::string& message : messages) {
        if (message.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// proof.rooms compiled, read back as the checker reads the build's files.
class RoomProof : public ::testing::Test {
protected:
    void SetUp() override {
        bool checked = false;
        roomc::RoomCompiler compiler = CompileTestRooms({"proof.rooms"}, &checked);
        ASSERT_TRUE(checked);
        rooms = RoomsFile::Read(compiler.EmitRoomsFile(), "proof.rooms");
        ASSERT_EQ(rooms.error, "");
        std::string error;
        std::optional<std::vector<roomc::SolutionRoom>> read =
            roomc::ReadSolutions(compiler.EmitSolutions(), error);
        ASSERT_TRUE(read) << error;
        solutions = std::move(*read);
        ASSERT_EQ(solutions.size(), rooms.templates.size());
    }
    // The room's place in both lists.
    size_t Find(const std::string& name) const {
        size_t i = 0;
        while (i < solutions.size() && solutions[i].name != name) {
            ++i;
        }
        return i;
    }

    RoomsFile::Contents rooms;
    std::vector<roomc::SolutionRoom> solutions;
    GameHarness h;
};

TEST_F(RoomProof, EachTestRoomIsProvenOrFailsForItsOwnFault) {
    struct Case {
        const char* room;
        int combinations;
        const char* error;  // what the one error says, or nothing for a proven room
        const char* warning;
        bool played = true;  // false: the solution could not be carried out at all
    };
    const Case cases[] = {
        {"Proof Bridge", 1, "", ""},
        {"Proof Stroll", 1, "no input at all", ""},
        {"Proof Slow Medals", 1, "medal times out of line", ""},
        {"Proof Either Order", 1, "swapped", ""},
        // The pick's two options times the floor left out, or in with either offset and either length.
        {"Proof Random Bridge", 2 * (1 + 2 * 2), "", "without move 2"},
        {"Proof High Throw", 1, "top 32 rows", ""},
        {"Proof Under the Bar", 1, "lands on the screen's hold_button", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const size_t i = Find(c.room);
        ASSERT_LT(i, solutions.size());
        const roomcheck::RoomProof proof = roomcheck::ProveRoom(h, *rooms.templates[i], solutions[i]);
        EXPECT_EQ(proof.combinations, c.combinations);
        EXPECT_FALSE(proof.seeded);
        EXPECT_EQ(proof.slowest > 0, c.played);
        if (*c.error) {
            ASSERT_EQ(proof.errors.size(), 1u) << (proof.errors.empty() ? "" : proof.errors.front());
            EXPECT_NE(proof.errors.front().find(c.error), std::string::npos) << proof.errors.front();
        } else {
            EXPECT_TRUE(proof.errors.empty()) << proof.errors.front();
        }
        EXPECT_EQ(AnyContains(proof.warnings, "without move"), *c.warning != '\0');
        if (*c.warning) {
            EXPECT_TRUE(AnyContains(proof.warnings, c.warning));
        }
    }
}

TEST_F(RoomProof, ARoomWithMoreCombinationsThanTheLimitIsProvenWithSeededLoads) {
    const size_t i = Find("Proof Random Bridge");
    ASSERT_LT(i, solutions.size());
    roomcheck::ProofOptions options;
    options.maxCombinations = 4;  // of its ten
    options.seeds = 3;
    const roomcheck::RoomProof proof = roomcheck::ProveRoom(h, *rooms.templates[i], solutions[i], options);
    EXPECT_TRUE(proof.seeded);
    EXPECT_EQ(proof.combinations, 3);
    EXPECT_TRUE(proof.errors.empty()) << proof.errors.front();
}

}  // namespace

TEST(RoomsAlike, SameKindsWithin16UnitsAsTheyStandOrMirroredAreAlike) {
    using roomcheck::PlacedObject;
    const std::vector<PlacedObject> room = {{LevelObject::FLOOR, 64, -128, 96, 32},
                                            {LevelObject::LADDER, 192, -416, 32, 288}};
    struct Case {
        const char* what;
        std::vector<PlacedObject> other;
        bool alike;
    };
    const Case cases[] = {
        {"the same", room, true},
        {"each piece moved by 16",
         {{LevelObject::FLOOR, 80, -112, 96, 32}, {LevelObject::LADDER, 176, -432, 32, 288}},
         true},
        {"in another order", {room[1], room[0]}, true},
        {"mirrored",
         {{LevelObject::FLOOR, 160, -128, 96, 32}, {LevelObject::LADDER, 96, -416, 32, 288}},
         true},
        {"a floor moved by 24", {{LevelObject::FLOOR, 88, -128, 96, 32}, room[1]}, false},
        {"a wall for the floor", {{LevelObject::WALL, 64, -128, 96, 32}, room[1]}, false},
        {"a floor 32 longer", {{LevelObject::FLOOR, 64, -128, 128, 32}, room[1]}, false},
        {"one piece more", {room[0], room[1], {LevelObject::FLOOR, 0, -256, 64, 32}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roomcheck::RoomsAlike(room, c.other), c.alike) << c.what;
        EXPECT_EQ(roomcheck::RoomsAlike(c.other, room), c.alike) << c.what;
    }
}
