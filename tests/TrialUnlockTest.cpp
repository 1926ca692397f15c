// A trial opened by play alone: normal games of the first area, each room played by its solution from
// its hand-over, until every room of the area holds gold; then the area's trial is open, and its
// solution wins it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "tests/GameHarness.h"
#include "tools/roomcheck/ClimbSoak.h"
#include "tools/roomcheck/RoomReplay.h"

#ifndef GAME_TEST_BINARY_DIR
#define GAME_TEST_BINARY_DIR ""
#endif

namespace {

constexpr int kArea = RoomManager::HORIZONTAL_DRAGGING;
constexpr int kRoomsForATrial = 24;  // with no medal reductions bought

const roomcheck::Catalogue& Rooms() {
    static const roomcheck::Catalogue* catalogue = new roomcheck::Catalogue(roomcheck::ReadCatalogue(
        (std::filesystem::path(GAME_TEST_RESOURCES) / "Rooms/rooms.dat").string(),
        (std::filesystem::path(GAME_TEST_BINARY_DIR) / "tools/rooms.solutions").string()));
    return *catalogue;
}

// Plays the trial now running by its solution, from its hand-over until the game leaves the trial;
// says what went wrong, or nothing.
std::string PlayTrial(GameHarness& h, const roomc::SolutionRoom& solution) {
    RoomManager& rooms = *RoomManager::Instance;
    GameStateManager& state = *GameStateManager::Instance;
    std::unique_ptr<roomcheck::SolutionFinger> finger;
    double inRoom = 0;
    for (int frame = 0; frame < 64 * 600; ++frame) {
        Room* room = rooms.GetCurrentRoom();
        if (!finger && room && !rooms._m_bInCorridor) {
            finger =
                std::make_unique<roomcheck::SolutionFinger>(h, *room, solution, solution.solutions.front());
        }
        if (finger && !state._m_bInEndOfGame) {
            finger->Act(inRoom);
            if (!finger->Failure().empty()) {
                return finger->Failure();
            }
            inRoom += 1.0 / 64;
        }
        h.Step();
        const Player* hero = LevelObjectManager::Instance->GetPlayer();
        if (hero && hero->IsDead()) {
            return "the hero died in the trial at " + std::to_string(inRoom) + " s";
        }
        if (state.GetAreaSecretLockStatus(kArea) == GameStateManager::SECRET_BEATEN) {
            return "";
        }
    }
    return "the trial was not won in ten minutes";
}

TEST(TrialUnlock, GoldInEveryRoomOfTheFirstAreaOpensItsTrialAndItsSolutionWinsIt) {
    const roomcheck::Catalogue& catalogue = Rooms();
    ASSERT_EQ(catalogue.error, "");
    const roomc::SolutionRoom* trial = nullptr;
    int areaRooms = 0;
    for (const roomc::SolutionRoom& room : catalogue.solutions) {
        if (room.area != kArea) {
            continue;
        }
        if (room.difficulty == RoomTemplate::SECRET) {
            trial = &room;
        } else {
            ++areaRooms;
        }
    }
    ASSERT_TRUE(trial);
    ASSERT_EQ(areaRooms, kRoomsForATrial);

    GameHarness h;
    GameStateManager& state = *GameStateManager::Instance;
    // The medal finder draws the rooms still without a medal first, so a few games reach them all.
    int games = 0;
    while (state.GetMedalsOfTypeForArea(GameStateManager::GOLD, kArea) < kRoomsForATrial && games < 12) {
        ASSERT_EQ(state.GetAreaSecretLockStatus(kArea), GameStateManager::SECRET_LOCKED);
        const roomcheck::SoakResult result =
            roomcheck::PlayClimb(h, catalogue.solutions,
                                 {.startArea = kArea,
                                  .selectionMethod = RoomManager::MEDAL_FINDER,
                                  .seed = uint32_t(games + 1),
                                  .lastArea = kArea});
        ASSERT_EQ(result.failure, "") << "game " << games + 1;
        ASSERT_TRUE(result.stoppedAboveLastArea);
        ++games;
    }
    ASSERT_EQ(state.GetMedalsOfTypeForArea(GameStateManager::GOLD, kArea), kRoomsForATrial)
        << "after " << games << " games";
    EXPECT_EQ(state.GetAreaSecretLockStatus(kArea), GameStateManager::SECRET_UNLOCKED);

    state.StartSecretRoom(kArea);
    ASSERT_EQ(state.GetCurrentGameMode(), GameStateManager::SECRET_ROOM_GAME);
    EXPECT_EQ(PlayTrial(h, *trial), "");
    EXPECT_EQ(state.GetAreaSecretLockStatus(kArea), GameStateManager::SECRET_BEATEN);
}

}  // namespace
