// The game as it ships, played as a player starts it: the main menu of a fresh documents folder,
// "Start Game" tapped, and then the climb from the bedroom through every area to the final ladder,
// each room played by its solution from its hand-over. The game ends back on the main menu with the
// points the medal rules give.
//
// With CLIMB_SHOTS set to a folder, a picture of each room two seconds into it is left there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Code/Interface/Controls/Control.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "tests/GameHarness.h"
#include "tools/roomcheck/ClimbSoak.h"
#include "tools/roomcheck/RoomReplay.h"

#ifndef GAME_TEST_BINARY_DIR
#define GAME_TEST_BINARY_DIR ""
#endif

namespace {

TEST(ShippedClimb, StartedFromTheMainMenuItRunsFromTheBedroomThroughEveryAreaToTheFinalLadder) {
    const roomcheck::Catalogue catalogue = roomcheck::ReadCatalogue(
        (std::filesystem::path(GAME_TEST_RESOURCES) / "Rooms/rooms.dat").string(),
        (std::filesystem::path(GAME_TEST_BINARY_DIR) / "tools/rooms.solutions").string());
    ASSERT_EQ(catalogue.error, "");

    GameHarness h;
    InterfaceManager& screens = *InterfaceManager::Instance;
    ASSERT_EQ(screens.GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);
    const Control* start = screens.GetCurrentSubHandler()->GetControl(MainMenuSubHandler::START_GAME);
    ASSERT_TRUE(start && start->GetVisible());
    const Vec2D at = start->GetInteractionBoundingRect().GetCenter();
    h.Touch(plat::TouchPhase::BEGAN, at.x, at.y);
    h.Touch(plat::TouchPhase::ENDED, at.x, at.y);
    for (int frame = 0; frame < 64 * 10 && screens.GetCurrentSubHandlerEnum() != InterfaceManager::IN_GAME;
         ++frame) {
        h.Step();
    }
    ASSERT_EQ(screens.GetCurrentSubHandlerEnum(), InterfaceManager::IN_GAME);

    roomcheck::SoakGame game;
    game.startedByPlayer = true;
    if (const char* shots = std::getenv("CLIMB_SHOTS")) {
        game.shots = (std::filesystem::path(shots) / "climb").string();
    }
    const roomcheck::SoakResult result = roomcheck::PlayClimb(h, catalogue.solutions, game);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.highestArea, RoomManager::m_nMaxAvailableArea);
    EXPECT_GT(result.roomsPlayed, 15);
    EXPECT_EQ(result.points, result.rulePoints);

    for (int frame = 0; frame < 64 * 30 && screens.GetCurrentSubHandlerEnum() != InterfaceManager::MAIN_MENU;
         ++frame) {
        h.Step();
    }
    ASSERT_EQ(screens.GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);
    EXPECT_EQ(GameStateManager::Instance->GetTotalPoints(), result.points);
}

}  // namespace
