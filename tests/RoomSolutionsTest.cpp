// A sample of the rooms file's rooms is played through the touch path as a person would play it (see
// tools/roomcheck/RoomReplay.h): the bedroom, and in each area its trial and its first room. The
// hero must climb the exit ladder alive within the gold time, which lies below the silver time,
// facing the way the room says he leaves; left alone, he must not. Every room, with each of its
// random choices forced, is proved by the Release room checker (tools/roomcheck).
//
// With ROOM_SHOTS set to a folder, each replay also leaves a picture of the room at its start and at
// the moment the hero takes the exit ladder (or dies, or runs out of time); with ROOM_TRACE set, it
// prints where the hero is and how he moves, frame by frame.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "Code/LevelLoading/RoomTemplate.h"
#include "tests/GameHarness.h"
#include "tools/roomcheck/RoomReplay.h"

#ifndef GAME_TEST_BINARY_DIR
#define GAME_TEST_BINARY_DIR ""
#endif

namespace {

using roomcheck::Catalogue;
using roomcheck::EntranceWays;
using roomcheck::Outcome;
using roomcheck::Replay;

const Catalogue& Rooms() {
    static const Catalogue* catalogue = new Catalogue(roomcheck::ReadCatalogue(
        (std::filesystem::path(GAME_TEST_RESOURCES) / "Rooms/rooms.dat").string(),
        (std::filesystem::path(GAME_TEST_BINARY_DIR) / "tools/rooms.solutions").string()));
    return *catalogue;
}

std::string TestName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return out;
}

// The bedroom, and per area its trial and the first of its other rooms in the file.
std::vector<std::string> RoomNames() {
    std::vector<std::string> names;
    std::set<std::pair<int, bool>> taken;
    for (const roomc::SolutionRoom& room : Rooms().solutions) {
        if (taken.insert({room.area, room.difficulty == RoomTemplate::SECRET}).second) {
            names.push_back(room.name);
        }
    }
    if (names.empty()) {
        names.push_back("");  // a test that says why there is nothing to play
    }
    return names;
}

class RoomSolutions : public testing::TestWithParam<std::string> {};

TEST_P(RoomSolutions, TheSolutionClimbsTheExitLadderWithinGoldAndNoInputDoesNot) {
    const Catalogue& catalogue = Rooms();
    ASSERT_EQ(catalogue.error, "");
    ASSERT_EQ(catalogue.rooms.templates.size(), catalogue.solutions.size());
    const roomc::SolutionRoom* solution = nullptr;
    RoomTemplate* roomTemplate = nullptr;
    for (size_t i = 0; i < catalogue.solutions.size(); ++i) {
        if (catalogue.solutions[i].name == GetParam()) {
            solution = &catalogue.solutions[i];
            roomTemplate = catalogue.rooms.templates[i].get();
        }
    }
    ASSERT_TRUE(solution) << "no room is named " << GetParam();
    ASSERT_EQ(roomTemplate->_m_sName, solution->name);
    ASSERT_FALSE(solution->solutions.empty()) << "the room carries no solution";
    EXPECT_LT(solution->goldTime, solution->silverTime);

    GameHarness h;
    const char* shots = std::getenv("ROOM_SHOTS");
    for (const double way : EntranceWays(*solution)) {
        const std::string wayName = way > 0 ? "right" : "left";
        for (size_t s = 0; s < solution->solutions.size(); ++s) {
            const std::string prefix =
                shots ? (std::filesystem::path(shots) / (TestName(solution->name) + "-" + wayName)).string()
                      : "";
            const Outcome played =
                Replay(h, *roomTemplate, *solution, way).Play(solution->solutions[s], prefix);
            EXPECT_TRUE(played.solved)
                << "coming in walking " << wayName << ", solution " << s + 1 << ": " << played.failure;
            if (played.solved) {
                EXPECT_LT(played.time, solution->goldTime) << "coming in walking " << wayName;
                EXPECT_TRUE(roomcheck::LeavesAsDeclared(*solution, played.way))
                    << "coming in walking " << wayName << ", he takes the exit ladder "
                    << (played.way > 0 ? "walking right" : "walking left");
                std::printf("room \"%s\" walking %s: exit ladder at %.3f s (gold %g, silver %g)\n",
                            solution->name.c_str(), wayName.c_str(), played.time, solution->goldTime,
                            solution->silverTime);
            }
        }
        const Outcome idle = Replay(h, *roomTemplate, *solution, way).Play({}, "");
        EXPECT_FALSE(idle.solved) << "coming in walking " << wayName
                                  << ", the hero takes the exit ladder with no input at " << idle.time
                                  << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomSolutions, testing::ValuesIn(RoomNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param) + "_" + std::to_string(info.index);
                         });

}  // namespace
