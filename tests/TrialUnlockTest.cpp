// A trial opened by play alone: normal games of the first area, each room played by its solution from
// its hand-over, until every room of the area holds gold; then the medals screen offers the area's
// trial, a tap starts it, and its solution wins it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Code/App/StateDump.h"
#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/Interface/SubHandlers/MedalsSubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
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

// A touch that starts and ends in one place, at the middle of a control of the current screen.
void TapControl(GameHarness& h, const Control& control) {
    const Vec2D c = control.GetInteractionBoundingRect().GetCenter();
    h.Touch(plat::TouchPhase::BEGAN, c.x, c.y);
    h.Touch(plat::TouchPhase::ENDED, c.x, c.y);
    h.Step();
}

// The first area's row as the medals screen dumps it.
nlohmann::json MedalsRow() {
    const nlohmann::json dump = DumpGameState();
    for (const nlohmann::json& row : dump["interface"]["medals"]["rows"]) {
        if (row["area"] == kArea) {
            return row;
        }
    }
    return nullptr;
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
        roomcheck::SoakGame game;
        game.startArea = kArea;
        game.selectionMethod = RoomManager::MEDAL_FINDER;
        game.seed = uint32_t(games + 1);
        game.lastArea = kArea;
        const roomcheck::SoakResult result = roomcheck::PlayClimb(h, catalogue.solutions, game);
        ASSERT_EQ(result.failure, "") << "game " << games + 1;
        ASSERT_TRUE(result.stoppedAboveLastArea);
        ++games;
    }
    ASSERT_EQ(state.GetMedalsOfTypeForArea(GameStateManager::GOLD, kArea), kRoomsForATrial)
        << "after " << games << " games";
    EXPECT_EQ(state.GetAreaSecretLockStatus(kArea), GameStateManager::SECRET_UNLOCKED);

    // Back on the main menu, a popup may greet him: the trial's goes to the medals screen, any other
    // is put away and the "Medals" button taken.
    InterfaceManager& screens = *InterfaceManager::Instance;
    h.Step();
    ASSERT_EQ(screens.GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);
    SubHandler& menu = *screens.GetCurrentSubHandler();
    const auto* trialPopup = menu.GetControlAs<ConfirmBox>(MainMenuSubHandler::SECRET_AVAILABLE_POPUP);
    const auto* storePopup = menu.GetControlAs<ConfirmBox>(MainMenuSubHandler::STORE_ITEM_AVAILABLE_POPUP);
    if (trialPopup->GetVisible()) {
        TapControl(h, *trialPopup->GetOKButton());
    } else {
        if (storePopup->GetVisible()) {
            TapControl(h, *storePopup->GetCancelButton());
        }
        TapControl(h, *menu.GetControl(MainMenuSubHandler::SWITCH_TO_MEDALS));
    }
    ASSERT_EQ(screens.GetCurrentSubHandlerEnum(), InterfaceManager::MEDALS);
    ASSERT_EQ(MedalsRow()["gold"], kRoomsForATrial);
    EXPECT_EQ(MedalsRow()["trial"], "unlocked");

    TapControl(
        h, *screens.GetCurrentSubHandler()->GetControl(MedalsSubHandler::HORIZONTAL_DRAGGING_SECRET_BUTTON));
    for (int frame = 0; frame < 64 * 5 && state.GetCurrentGameMode() != GameStateManager::SECRET_ROOM_GAME;
         ++frame) {
        h.Step();
    }
    ASSERT_EQ(state.GetCurrentGameMode(), GameStateManager::SECRET_ROOM_GAME);
    EXPECT_EQ(state.GetCurrentSecretArea(), kArea);
    EXPECT_EQ(PlayTrial(h, *trial), "");
    EXPECT_EQ(state.GetAreaSecretLockStatus(kArea), GameStateManager::SECRET_BEATEN);
    // The won trial's ending leads back to the medals screen, which shows it beaten.
    for (int frame = 0; frame < 64 * 30 && screens.GetCurrentSubHandlerEnum() != InterfaceManager::MEDALS;
         ++frame) {
        h.Step();
    }
    ASSERT_EQ(screens.GetCurrentSubHandlerEnum(), InterfaceManager::MEDALS);
    EXPECT_EQ(MedalsRow()["trial"], "beaten");
}

}  // namespace
