// A game through the real game state, rooms and frame loop, with the screens' stand-ins: deaths that
// respawn or end the game, the end of the climb, pause, the game's speed and the trials.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/Interface/SubHandlers/MedalsSubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "GameHarness.h"
#include "tests/TestRooms.h"

#ifndef GAME_TEST_DATA_DIR
#define GAME_TEST_DATA_DIR ""
#endif

namespace {

namespace fs = std::filesystem;
using GSM = GameStateManager;
using IM = InterfaceManager;

constexpr double kFrame = 1.0 / 64;

GSM& Game() {
    return *GSM::Instance;
}

RoomManager& Rooms() {
    return *RoomManager::Instance;
}

Player& Hero() {
    return *LevelObjectManager::Instance->GetPlayer();
}

InGameInterfaceHandler& Screen() {
    return *static_cast<InGameInterfaceHandler*>(IM::Instance->GetSpecificSubHandler(IM::IN_GAME));
}

IM::SubHandlerId CurrentScreen() {
    return IM::Instance->GetCurrentSubHandlerEnum();
}

std::string CurrentRoomName() {
    const Room* room = Rooms().GetCurrentRoom();
    return room ? room->_m_pRoomTemplate->_m_sName : "";
}

// Counts what the game state announces to the objects.
class SpeedProbe : public Character {
public:
    SpeedProbe() : Character({100, -5000}, NOT_DRAGGABLE) {}
    void Update(double /*step*/) override {}
    void OnChangePhysicsSpeedMultiplier(double multiplier) override { announced.push_back(multiplier); }
    std::vector<double> announced;
};

class GameFlow : public ::testing::Test {
protected:
    // climb.rooms (the bedroom, rooms of areas 2 and 3) and the trial of area 2.
    void LoadRooms(const std::vector<std::string>& sources = {"climb.rooms", "trial.rooms"}) {
        bool checked = false;
        const roomc::RoomCompiler compiler = CompileTestRooms(sources, &checked);
        ASSERT_TRUE(checked);
        ASSERT_TRUE(Rooms().LoadRoomsFromBytes(compiler.EmitRoomsFile(), "rooms.dat"));
    }
    // As the main menu does: the start-area selector shows the area, and the game state starts.
    void StartGame(int area) {
        auto* menu = static_cast<MainMenuSubHandler*>(IM::Instance->GetSpecificSubHandler(IM::MAIN_MENU));
        menu->SelectStartArea(area);
        Game().StartNewGame();
        h.Step();
    }
    template <class Condition>
    bool StepUntil(Condition condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            h.Step();
        }
        return condition();
    }
    bool InRoom(const std::string& name) {
        return StepUntil([&] { return CurrentRoomName() == name && !Rooms()._m_bInCorridor; }, 3000);
    }
    // The hero drops below the screen; the next frame finds him dead.
    static void DropHeroBelowScreen() {
        const double bottom = ScrollingManager::Instance->GetCurrentActualScreenRect().v2dLowerRight.y;
        Hero().SetPos({Hero().GetPos().x, bottom + 100});
    }
    fs::path SlotFile() const { return h.DocumentsDir() / "SaveGameData1.json"; }
    nlohmann::json Slot() const {
        std::ifstream in(SlotFile());
        return nlohmann::json::parse(in);
    }

    GameHarness h;
};

TEST_F(GameFlow, ADeathRunsTheFlashAndThenRespawnsAtTheLastEntranceLadderWithTheRoomReset) {
    LoadRooms();
    Game().SetStartingSlowDowns(2);
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    EXPECT_EQ(Hero().GetLivesLeft(), 4);
    ASSERT_TRUE(InRoom("Walk Right"));
    Room& room = *Rooms().GetCurrentRoom();
    const LevelObject& entrance = *room.GetEntranceLadder();
    // Something of the room moved away, which the reset puts back.
    LevelObject* floor = nullptr;
    for (LevelObject* object : room.GetLevelObjects()) {
        if (object->_m_nType == LevelObject::FLOOR) {
            floor = object;
        }
    }
    ASSERT_NE(floor, nullptr);
    const Vec2D floorPos = floor->GetPos();
    h.Step(20);
    floor->SetPos(floorPos + Vec2D(0, -64));
    Game().UseSlowDown();
    ASSERT_TRUE(Game().IsSlowDownActive());

    DropHeroBelowScreen();
    h.Step();
    EXPECT_TRUE(Hero().IsDead());
    EXPECT_EQ(Hero().GetLivesLeft(), 3);
    EXPECT_TRUE(Game()._m_bInDeathEffect);
    EXPECT_FALSE(Game().IsGameActive());
    EXPECT_EQ(Screen().m_nDeathFlashes, 1);
    EXPECT_EQ(SoundEffectsManager::Instance->m_vRequestedSoundEffects.back(), SoundEffectsManager::ALARM);
    // The slow-down running at the death is over and spent.
    EXPECT_FALSE(Game().IsSlowDownActive());
    EXPECT_EQ(Game().GetRemainingSlowDowns(), 1);

    // The flash is full after 1 s of frame time; then the hero climbs from the entrance ladder again.
    h.Step(63);
    EXPECT_TRUE(Game()._m_bInDeathEffect);
    EXPECT_EQ(Screen().m_nRespawns, 0);
    h.Step();
    EXPECT_FALSE(Game()._m_bInDeathEffect);
    EXPECT_TRUE(Game().IsGameActive());
    EXPECT_FALSE(Hero().IsDead());
    EXPECT_EQ(Screen().m_nRespawns, 1);
    EXPECT_FALSE(Screen().m_bDeathFlashUp);
    EXPECT_EQ(Hero()._m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(Hero()._m_pLadderClimbingOn.Get(), &entrance);
    EXPECT_EQ(Hero().GetPos().x, entrance.GetInteractionBoundingRect().v2dUpperLeft.x);
    EXPECT_EQ(floor->GetPos(), floorPos);
    // The room's time starts again; the respawn frame ran its game step.
    EXPECT_LE(Rooms().GetCurrentRoomTime(), kFrame);
    EXPECT_EQ(CurrentRoomName(), "Walk Right");
    EXPECT_EQ(CurrentScreen(), IM::IN_GAME);
}

TEST_F(GameFlow, FourLivesGiveThreeRespawnsAndTheLastEndsTheGameOnTheMainMenu) {
    LoadRooms();
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    h.Step(10);
    Game().AddGamePoints(30);
    for (int death = 1; death <= 4; ++death) {
        ASSERT_TRUE(Game().IsGameActive()) << death;
        DropHeroBelowScreen();
        h.Step(1 + 64);
        if (death < 4) {
            EXPECT_EQ(CurrentScreen(), IM::IN_GAME) << death;
            EXPECT_FALSE(Hero().IsDead()) << death;
            EXPECT_EQ(Hero().GetLivesLeft(), 4 - death);
            EXPECT_EQ(Screen().m_nRespawns, death);
        }
    }
    EXPECT_EQ(Screen().m_nDeathFlashes, 4);
    EXPECT_EQ(CurrentScreen(), IM::MAIN_MENU);
    EXPECT_EQ(MusicManager::Instance->_m_nCurrentTrack, MusicManager::TITLE);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::NORMAL_GAME);  // kept after the game
    EXPECT_FALSE(Game().IsGameActive());
    // The hero waits for the next game between both side wrappers, the camera at 0 without a cap.
    EXPECT_EQ(Hero().GetPos(), Vec2D(32, 384));
    EXPECT_FALSE(Hero().IsDead());
    int wrappers = 0;
    for (const LevelObject* object : LevelObjectManager::Instance->GetAllLevelObjects()) {
        wrappers += object->_m_nType == LevelObject::SIDE_WRAPPER ? 1 : 0;
    }
    EXPECT_EQ(wrappers, 2);
    EXPECT_EQ(ScrollingManager::Instance->GetCurrentUpperY(), 0);
    EXPECT_FALSE(ScrollingManager::Instance->_m_dMaxUpperY.has_value());
    EXPECT_EQ(Game().GetCurrentGamePoints(), 0);
    EXPECT_EQ(Slot()["nMostPointsInSingleGame"], 30);
    // Nothing of the game calls back later.
    h.Step(200);
    EXPECT_EQ(CurrentScreen(), IM::MAIN_MENU);
    EXPECT_EQ(Screen().m_nRespawns, 4);
}

TEST_F(GameFlow, PauseHoldsTheGameAndTheRoomTimerWhileASlowDownStillRunsOut) {
    LoadRooms();
    Game().SetStartingSlowDowns(1);
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    ASSERT_TRUE(InRoom("Walk Right"));
    Game().UseSlowDown();
    h.Step(4);
    Screen().m_bPauseToggleOn = true;
    Game().OnPauseGame();
    const Vec2D pos = Hero().GetPos();
    const double time = Rooms().GetCurrentRoomTime();
    h.Step(8 * 64 + 1);
    EXPECT_FALSE(Game().IsGameActive());
    EXPECT_EQ(Hero().GetPos(), pos);
    EXPECT_EQ(Rooms().GetCurrentRoomTime(), time);
    // Eight seconds of frame time passed while paused: the slow-down is over when the game resumes.
    EXPECT_FALSE(Game().IsSlowDownActive());
    EXPECT_EQ(Screen().m_nSlowDownEnds, 1);

    Screen().m_bPauseToggleOn = false;
    Game().OnResumeGame();
    h.Step();
    EXPECT_TRUE(Game().IsGameActive());
    EXPECT_DOUBLE_EQ(Rooms().GetCurrentRoomTime(), time + kFrame);
    EXPECT_NE(Hero().GetPos(), pos);
}

TEST_F(GameFlow, FastForwardAndSlowDownScaleTheRoomTimeAndEachChangeIsAnnouncedOnce) {
    LoadRooms();
    Game().SetStartingSlowDowns(2);
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    auto owned = std::make_unique<SpeedProbe>();
    SpeedProbe& probe = *owned;
    LevelObjectManager::Instance->RegisterLevelObject(std::move(owned));
    const struct {
        bool fastForward, slowDown;
        double multiplier;
    } cases[] = {
        {false, false, 1}, {true, false, 3}, {true, true, 1.98}, {false, true, 0.66}, {false, false, 1}};
    std::vector<double> expectedAnnouncements;
    for (const auto& c : cases) {
        Screen().m_bFastForwardHeld = c.fastForward;
        if (c.slowDown && !Game().IsSlowDownActive()) {
            Game().UseSlowDown();
        } else if (!c.slowDown && Game().IsSlowDownActive()) {
            Game().EndSlowDown();
        }
        EXPECT_DOUBLE_EQ(Game().GetCurrentPhysicsSpeedMultiplier(), c.multiplier);
        if (c.multiplier != (expectedAnnouncements.empty() ? 1 : expectedAnnouncements.back())) {
            expectedAnnouncements.push_back(c.multiplier);
        }
        const double before = Rooms().GetCurrentRoomTime();
        h.Step(3);
        EXPECT_DOUBLE_EQ(Rooms().GetCurrentRoomTime() - before, 3 * c.multiplier * kFrame)
            << c.fastForward << c.slowDown;
        EXPECT_EQ(probe.announced, expectedAnnouncements) << c.fastForward << c.slowDown;
    }

    // A slow-down lasts until more than 8 s of frame time have passed.
    Game().UseSlowDown();
    EXPECT_EQ(Game().GetRemainingSlowDowns(), 0);
    h.Step(8 * 64);
    EXPECT_TRUE(Game().IsSlowDownActive());
    h.Step();
    EXPECT_FALSE(Game().IsSlowDownActive());
    EXPECT_EQ(Game().GetCurrentPhysicsSpeedMultiplier(), 1);
    // None is left to use.
    Game().UseSlowDown();
    EXPECT_FALSE(Game().IsSlowDownActive());
}

TEST_F(GameFlow, TheTopOfTheClimbPlaysTheEndingWhichNothingInterruptsAndThenCountsTheGameBeaten) {
    LoadRooms({"bedroom-only.rooms"});
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    ASSERT_TRUE(StepUntil([] { return Game()._m_bInEndOfGame; }, 3000));
    EXPECT_FALSE(Game().IsGameActive());
    EXPECT_EQ(Screen().m_nEndGames, 1);
    // A death told in the same step as the top belongs to the ending: no flash, no respawn.
    Hero().CauseDeath();
    Game().HandlePlayerDeath();
    EXPECT_FALSE(Game()._m_bInDeathEffect);
    EXPECT_EQ(Screen().m_nDeathFlashes, 0);
    // The back-to-menu confirmation is refused while the ending runs.
    Screen().ShowBackToMenuConfirmPopup();
    EXPECT_FALSE(Screen().m_bBackToMenuConfirmUp);

    // Fade, black, the text, and the closing flash: 14.5 s of frame time.
    h.Step(int(14.5 * 64) - 1);
    EXPECT_EQ(CurrentScreen(), IM::IN_GAME);
    EXPECT_EQ(Screen().m_nDeathFlashes, 1);
    h.Step();
    EXPECT_EQ(CurrentScreen(), IM::MAIN_MENU);
    EXPECT_FALSE(Game()._m_bInEndOfGame);
    EXPECT_EQ(Slot()["nNumTimesGameBeaten"], 1);
    EXPECT_EQ(Screen().m_nRespawns, 0);
}

TEST_F(GameFlow, ATrialStartsInItsRoomAndEndsAtItsTopOnTheMedalsScreenSavingOnlyFirsts) {
    LoadRooms();
    // Area 3 has no trial: nothing starts.
    Game().StartSecretRoom(RoomManager::VERTICAL_DRAGGING);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::OUT_OF_GAME);
    EXPECT_EQ(CurrentScreen(), IM::MAIN_MENU);
    EXPECT_FALSE(fs::exists(SlotFile()));

    for (int trial = 1; trial <= 2; ++trial) {
        SCOPED_TRACE(trial);
        fs::remove(SlotFile());
        Game().StartSecretRoom(RoomManager::HORIZONTAL_DRAGGING);
        EXPECT_EQ(Game().GetCurrentGameMode(), GSM::SECRET_ROOM_GAME);
        EXPECT_EQ(CurrentScreen(), IM::IN_GAME);
        // Only the first trial ever saves at its start, having seen a trial.
        EXPECT_EQ(fs::exists(SlotFile()), trial == 1);
        EXPECT_TRUE(Game().HasASecretRoomBeenSeen());
        const Room* room = Rooms().GetCurrentRoom();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(CurrentRoomName(), "Walk Trial");
        EXPECT_EQ(room->GetRoomBottom(), 237);
        EXPECT_EQ(Rooms().GetCurrentlyLoadedRooms().size(), 1u);
        EXPECT_EQ(Rooms()._m_pTerminalRoom, room);
        EXPECT_EQ(Hero().GetPos(), Vec2D(32, 237 - 96));
        EXPECT_EQ(Hero()._m_dMovementDirectionCoefficient, 1);
        EXPECT_EQ(Hero().GetLivesLeft(), 1);
        EXPECT_EQ(Hero()._m_dNormalForwardVelocity, 45);
        EXPECT_EQ(Game().GetRemainingScrollDowns() + Game().GetRemainingSlowDowns(), 0);
        EXPECT_EQ(ScrollingManager::Instance->_m_dMaxUpperY, room->GetRoomTop() + 80 + 45);
        EXPECT_EQ(Screen().m_vRoomNamesShown.back(), room);

        // Up the exit ladder and above its top: the win, then the flash, then the medals screen.
        ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
        fs::remove(SlotFile());
        ASSERT_TRUE(StepUntil([] { return Game()._m_bInDeathEffect; }, 3000));
        EXPECT_FALSE(Hero().IsDead());
        EXPECT_EQ(fs::exists(SlotFile()), trial == 1);
        EXPECT_EQ(Game().GetAreaSecretLockStatus(RoomManager::HORIZONTAL_DRAGGING), GSM::SECRET_BEATEN);
        h.Step(64);
        EXPECT_EQ(CurrentScreen(), IM::MEDALS);
        EXPECT_EQ(Game().GetCurrentGameMode(), GSM::SECRET_ROOM_GAME);
        EXPECT_TRUE(Slot()["vSecretBeaten"][1]);
        EXPECT_EQ(MusicManager::Instance->_m_nCurrentTrack, MusicManager::TITLE);
    }
}

using Shown = InGameInterfaceHandler::MedalAndPoints;

TEST_F(GameFlow, AnExitLadderEarnsTheMedalAndPointsOfTheRoomsTimeWhichTheSlotKeepsForTheNextStart) {
    LoadRooms();
    // Area 2's rooms take a few seconds: between these targets they earn silver.
    for (RoomTemplate* roomTemplate : Rooms().GetRoomTemplatesForArea(RoomManager::HORIZONTAL_DRAGGING)) {
        roomTemplate->_m_dGoldTime = 1;
        roomTemplate->_m_dSilverTime = 30;
    }
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    const RoomTemplate& bedroom = *Rooms().GetCurrentRoom()->_m_pRoomTemplate;
    // The bedroom, walked in well under its gold time: 10 points, tripled.
    ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown, (std::vector<Shown>{{GSM::GOLD, 30}}));
    ASSERT_TRUE(StepUntil([] { return !Rooms()._m_bInCorridor; }, 3000));
    const RoomTemplate& room = *Rooms().GetCurrentRoom()->_m_pRoomTemplate;
    ASSERT_EQ(room._m_nArea, RoomManager::HORIZONTAL_DRAGGING);
    // Game time in the room, fast-forwarded or not: (2 - 1) x 10, doubled for silver.
    Screen().m_bFastForwardHeld = true;
    ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
    Screen().m_bFastForwardHeld = false;
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown, (std::vector<Shown>{{GSM::GOLD, 30}, {GSM::SILVER, 20}}));
    EXPECT_EQ(Game().GetCurrentGamePoints(), 50);
    EXPECT_EQ(Game().GetTotalPoints(), 50);
    // The corridor runs faster: 45 x 1.75.
    EXPECT_DOUBLE_EQ(Hero()._m_dNormalForwardVelocity, 78.75);

    // A death in the corridor: the exit ladder completes the room again, with its medal and points.
    DropHeroBelowScreen();
    h.Step(1 + 64);
    ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown.size(), 3u);
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown.back(), (Shown{GSM::SILVER, 20}));
    EXPECT_EQ(Game().GetCurrentGamePoints(), 70);

    const nlohmann::json slot = Slot();
    EXPECT_EQ(slot["nTotalCurrentPoints"], 70);
    EXPECT_EQ(slot["mInternalRoomNamesToMedals"][bedroom._m_sInternalName], GSM::GOLD);
    EXPECT_EQ(slot["mInternalRoomNamesToMedals"][room._m_sInternalName], GSM::SILVER);
    // The next start-up reads them back from the file.
    Game().Init();
    EXPECT_EQ(Game().GetTotalPoints(), 70);
    EXPECT_EQ(Game().GetMedalForRoomTemplate(&room), GSM::SILVER);
    EXPECT_EQ(Game().GetMedalsOfTypeForArea(GSM::SILVER, RoomManager::HORIZONTAL_DRAGGING), 1);
}

TEST_F(GameFlow, SteppingOntoAHigherRoomPassesItsLaddersAndALowerRoomCountsForNothing) {
    LoadRooms();
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    h.Step(4);
    const auto floorOf = [](const Room& room) {
        for (LevelObject* object : room.GetLevelObjects()) {
            if (object->_m_nType == LevelObject::FLOOR) {
                return object;
            }
        }
        return static_cast<LevelObject*>(nullptr);
    };
    // Puts the hero just above the floor, with the camera on him.
    const auto dropOnto = [](const LevelObject& floor) {
        const double y = floor.GetInteractionBoundingRect().v2dUpperLeft.y - 64 - 1;
        Hero().SetPos({floor.GetInteractionBoundingRect().v2dUpperLeft.x + 40, y});
        Hero().BeginFalling();
        ScrollingManager::Instance->SetCurrentUpperY(ScrollingManager::GetUpperYToScrollToPlayerAtYPos(y));
    };
    const auto& rooms = Rooms().GetCurrentlyLoadedRooms();
    ASSERT_GE(rooms.size(), 3u);
    Room* bedroom = rooms[0].get();
    Room* second = rooms[1].get();
    Room* third = rooms[2].get();
    ASSERT_EQ(Rooms().GetCurrentRoom(), bedroom);

    // From the bedroom onto the floor of the room above: the bedroom completes once, and the room
    // above is handed over as at its entrance ladder.
    dropOnto(*floorOf(*second));
    ASSERT_TRUE(StepUntil([&] { return Rooms().GetCurrentRoom() == second; }, 200));
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown.size(), 1u);
    EXPECT_FALSE(Rooms()._m_bInCorridor);
    EXPECT_EQ(Rooms().GetLastEntranceLadderPassed(), second->GetEntranceLadder());
    EXPECT_EQ(Rooms()._m_pLastExitLadderPassed.Get(), bedroom->GetExitLadder());

    // Back onto the lower bedroom: nothing.
    dropOnto(*floorOf(*bedroom));
    h.Step(30);
    EXPECT_EQ(Rooms().GetCurrentRoom(), second);
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown.size(), 1u);

    // From the corridor, after the room's own exit ladder: the hand-over without a second completion.
    ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown.size(), 2u);
    dropOnto(*floorOf(*third));
    ASSERT_TRUE(StepUntil([&] { return Rooms().GetCurrentRoom() == third; }, 200));
    EXPECT_EQ(Screen().m_vMedalsAndPointsShown.size(), 2u);
    EXPECT_FALSE(Rooms()._m_bInCorridor);
    EXPECT_FALSE(Hero().IsDead());
}

TEST_F(GameFlow, ATrialPaysItsFirstWinMoreAndAlwaysShowsGoldButStoresNoMedal) {
    LoadRooms();
    const RoomTemplate& trial = *Rooms().GetSecretRoomTemplate(RoomManager::HORIZONTAL_DRAGGING);
    for (const int64_t points : {1000, 250}) {
        Game().StartSecretRoom(RoomManager::HORIZONTAL_DRAGGING);
        ASSERT_TRUE(StepUntil([] { return Rooms()._m_bInCorridor; }, 3000));
        EXPECT_EQ(Screen().m_vMedalsAndPointsShown.back(), (Shown{GSM::GOLD, points}));
        EXPECT_EQ(Game().GetCurrentGamePoints(), points);
        EXPECT_EQ(Game().GetMedalForRoomTemplate(&trial), GSM::NO_MEDAL);
        ASSERT_TRUE(StepUntil([] { return CurrentScreen() == IM::MEDALS; }, 3000));
    }
    EXPECT_EQ(Game().GetTotalPoints(), 1250);
}

}  // namespace
