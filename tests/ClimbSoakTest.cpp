// The climb soak on a short climb (tests/data/soak.rooms): a game played by the rooms' solutions ends
// at the final ladder with the points the medal rules give, and a solution that does not solve its
// room stops the soak with the room named.

#include <gtest/gtest.h>

#include "Code/Managers/RoomManager.h"
#include "tests/GameHarness.h"
#include "tests/TestRooms.h"
#include "tools/roomcheck/ClimbSoak.h"

namespace {

TEST(ClimbSoak, AGameOfSolvedRoomsEndsAtTheFinalLadderAndOneUnsolvedRoomStopsIt) {
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({"soak.rooms"}, &checked);
    ASSERT_TRUE(checked);
    std::string error;
    const std::optional<std::vector<roomc::SolutionRoom>> solutions =
        roomc::ReadSolutions(compiler.EmitSolutions(), error);
    ASSERT_TRUE(solutions) << error;
    std::vector<roomc::SolutionRoom> withoutMoves = *solutions;
    for (roomc::SolutionRoom& room : withoutMoves) {
        for (std::vector<roomc::SolveStep>& steps : room.solutions) {
            std::erase_if(steps,
                          [](const roomc::SolveStep& step) { return step.verb.rfind("drag", 0) == 0; });
        }
    }

    struct Case {
        const std::vector<roomc::SolutionRoom>& solutions;
        int selectionMethod;
        const char* failure;  // what the soak says, or nothing when the game ends as it should
    };
    const Case cases[] = {
        {*solutions, RoomManager::AREA_EXPERIENCE, ""},
        {*solutions, RoomManager::MEDAL_FINDER, ""},
        {withoutMoves, RoomManager::AREA_EXPERIENCE, "the hero died in \"Soak Bridge\""},
    };
    GameHarness h;
    ASSERT_TRUE(RoomManager::Instance->LoadRoomsFromBytes(compiler.EmitRoomsFile(), "soak.rooms"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        roomcheck::SoakGame game;
        game.startArea = RoomManager::HORIZONTAL_DRAGGING;
        game.selectionMethod = c.selectionMethod;
        const roomcheck::SoakResult result = roomcheck::PlayClimb(h, c.solutions, game);
        if (*c.failure) {
            EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
            continue;
        }
        EXPECT_EQ(result.failure, "");
        // The bedroom and the bridge, repeated by the fallback until area 3 begins.
        EXPECT_GE(result.roomsPlayed, 3);
        EXPECT_EQ(result.highestArea, RoomManager::HORIZONTAL_DRAGGING);
        EXPECT_EQ(result.lastRoom, "\"Soak Bridge\"");
        EXPECT_GT(result.points, 0);
        EXPECT_EQ(result.points, result.rulePoints);
    }
}

}  // namespace
