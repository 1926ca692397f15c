// The main menu as a player meets it: taps at the controls' places through the platform's touch path,
// save slots written as files before start-up, and the slot files read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/Controls/SelectionSlider.h"
#include "Code/Interface/Controls/ToggleButton.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/Globals.h"
#include "GameHarness.h"
#include "GameQueries.h"
#include "ProgramRun.h"
#include "TestRooms.h"
#include "tools/roomcheck/ClimbSoak.h"

#ifndef GAME_TEST_DATA_DIR
#define GAME_TEST_DATA_DIR ""
#endif

namespace {

using IM = InterfaceManager;
using MM = MainMenuSubHandler;
using GSM = GameStateManager;
using json = nlohmann::json;

// The number of updates from the tap on "Start Game" to the game: the fade to black, the black, the
// load text's fade-in, its showing and its fade-out at 1/64 s.
constexpr int kUpdatesToGame = 377;

GSM& Game() {
    return *GSM::Instance;
}

MM& Menu() {
    return *IM::Instance->GetSpecificSubHandlerAs<MM>(IM::MAIN_MENU);
}

IM::SubHandlerId Current() {
    return IM::Instance->GetCurrentSubHandlerEnum();
}

// The game with its slot files (slot number -> the record's fields) written before start-up.
class MainMenu : public ::testing::Test {
protected:
    static GameHarness::Options NoStartUp(int width = 320, int height = 480) {
        GameHarness::Options options;
        options.startUp = false;
        options.screenWidth = width;
        options.screenHeight = height;
        return options;
    }

    explicit MainMenu(int width = 320, int height = 480) : h(NoStartUp(width, height)) {}
    ~MainMenu() override { SetBuildFlags(); }

    void StartUp(const std::map<int, json>& slots = {}) {
        for (const auto& [slot, record] : slots) {
            std::ofstream(h.DocumentsDir() / GSM::SaveFileName(slot)) << record.dump();
        }
        h.Game().StartUp();
        h.Step();
    }

    // A touch that starts and ends in one place: the platform makes a tap of it.
    void TapAt(const Vec2D& p) {
        h.Touch(plat::TouchPhase::BEGAN, p.x, p.y);
        h.Touch(plat::TouchPhase::ENDED, p.x, p.y);
        h.Step();
    }
    void Tap(int controlId) { TapAt(Menu().GetControl(controlId)->GetInteractionBoundingRect().GetCenter()); }
    void TapBox(int boxId, bool ok) {
        const auto* box = Menu().GetControlAs<ConfirmBox>(boxId);
        const Button* button = ok ? box->GetOKButton() : box->GetCancelButton();
        TapAt(button->GetInteractionBoundingRect().GetCenter());
    }
    // Taps the icon `steps` places right (or left) of a slider's selection and lets it snap.
    void TapSliderNeighbour(int sliderId, int steps) {
        const auto* slider = Menu().GetControlAs<SelectionSlider>(sliderId);
        TapAt(slider->GetInteractionBoundingRect().GetCenter() + Vec2D{steps * slider->GetStep(), 0});
        h.Step(30);
    }
    int Selection(int sliderId) {
        return Menu().GetControlAs<SelectionSlider>(sliderId)->GetCurrentSelectionIndex();
    }
    bool Shown(int controlId) { return Menu().GetControl(controlId)->GetVisible(); }

    json SlotFile(int slot) {
        std::ifstream in(h.DocumentsDir() / GSM::SaveFileName(slot));
        return in ? json::parse(in, nullptr, false) : json::object();
    }

    // A game starts and ends at once, which brings the main menu up as after any game.
    void PlayAGame() {
        Game().StartNewGame();
        h.Step();
        Game().OnEndGame();
        h.Step();
    }

    GameHarness h;
};

// ---- starting a game ------------------------------------------------------------------------------

TEST_F(MainMenu, AFreshSlotShowsOneAreaNoFinderNoPulseAndNoPopup) {
    StartUp();
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    const auto* areas = Menu().GetControlAs<SelectionSlider>(MM::START_AREA_SELECTOR);
    EXPECT_EQ(areas->GetNumSelectionIndicies(), 1);
    EXPECT_EQ(areas->GetCurrentSelectionIndex(), 1);
    EXPECT_EQ(Selection(MM::SAVE_FILE_SELECTOR), 1);
    EXPECT_EQ(Menu().GetControlAs<SelectionSlider>(MM::SAVE_FILE_SELECTOR)->GetNumSelectionIndicies(), 5);
    EXPECT_FALSE(Shown(MM::MEDAL_FINDER_CHECKBOX));
    EXPECT_FALSE(Menu().GetControlAs<Button>(MM::SWITCH_TO_MEDALS)->IsBorderPulsating());
    EXPECT_EQ(Menu().GetModalControl(), nullptr);
    // The desktop calls itself Android, so "Exit" is there.
    EXPECT_TRUE(Shown(MM::EXIT_BUTTON));
    for (int box : {MM::CLEAR_ALL_DATA_CONFIRM, MM::LOAD_SAVE_CONFIRM, MM::STORE_ITEM_AVAILABLE_POPUP,
                    MM::SECRET_AVAILABLE_POPUP}) {
        EXPECT_FALSE(Shown(box)) << box;
    }
}

TEST_F(MainMenu, StartsAGameInTheChosenAreaSlotAndMedalFinderThroughTheFade) {
    // Slot 2 reaches area 5 and last started in area 4; it owns the medal finder, switched off.
    StartUp({{2,
              {{"nCurrentMaxStartArea", 5},
               {"nCurrentDefaultStartAreaSelection", 3},
               {"bHasMedalFinder", true},
               {"bCurrentMedalFinderState", false}}}});

    TapSliderNeighbour(MM::SAVE_FILE_SELECTOR, 1);
    ASSERT_EQ(Selection(MM::SAVE_FILE_SELECTOR), 2);
    Tap(MM::LOAD_GAME);
    ASSERT_TRUE(Shown(MM::LOAD_SAVE_CONFIRM));
    EXPECT_EQ(Menu().GetControl(MM::LOAD_SAVE_CONFIRM)->GetLabel(), "Save file 2\nloaded successfully!");
    EXPECT_EQ(Game().GetCurrentGameSaveFileIndex(), 2);
    // The menu shows the loaded slot: areas 2 to 5 with area 4 chosen, and the finder's switch.
    EXPECT_EQ(Menu().GetControlAs<SelectionSlider>(MM::START_AREA_SELECTOR)->GetNumSelectionIndicies(), 4);
    EXPECT_EQ(Selection(MM::START_AREA_SELECTOR), 3);
    EXPECT_TRUE(Shown(MM::MEDAL_FINDER_CHECKBOX));
    // While the box is up, a tap on "Start Game" does nothing.
    Tap(MM::START_GAME);
    EXPECT_EQ(Menu().GetFadeState(), MenuSubHandler::IN_MENU);
    TapBox(MM::LOAD_SAVE_CONFIRM, true);
    EXPECT_FALSE(Shown(MM::LOAD_SAVE_CONFIRM));
    EXPECT_EQ(Menu().GetModalControl(), nullptr);

    Tap(MM::MEDAL_FINDER_CHECKBOX);
    EXPECT_TRUE(Game().GetMedalFinderOn());
    EXPECT_EQ(SlotFile(2).value("bCurrentMedalFinderState", false), true);
    TapSliderNeighbour(MM::START_AREA_SELECTOR, -1);
    ASSERT_EQ(Selection(MM::START_AREA_SELECTOR), 2);

    Tap(MM::START_GAME);
    // Nothing on the menu reacts during the fade.
    for (int id = 1; id <= MM::NUM_CONTROLS; ++id) {
        EXPECT_FALSE(Menu().GetControl(id)->GetEnabled()) << id;
    }
    Tap(MM::SWITCH_TO_STORE);
    h.Step(kUpdatesToGame - 2);
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    h.Step();
    ASSERT_EQ(Current(), IM::IN_GAME);
    EXPECT_EQ(Game().GetCurrentGameMode(), GSM::NORMAL_GAME);
    EXPECT_EQ(RoomManager::Instance->_m_nRoomSelectionMethod, RoomManager::MEDAL_FINDER);
    const json slot2 = SlotFile(2);
    EXPECT_EQ(slot2.value("nCurrentDefaultStartAreaSelection", 0), 2);  // area 3
    EXPECT_EQ(SlotFile(1).value("nCurrentDefaultStartAreaSelection", 1), 1);
    // A game from the menu greets its first area.
    h.Step(3);
    EXPECT_TRUE(InGameScreen().IsAreaIntroUp());
}

// A slot whose file is there but cannot be read is not reported as loaded: the player is told, the
// damaged file is kept aside, and the slot starts from its defaults.
TEST_F(MainMenu, ADamagedSlotIsToldAndKeptAsideNotLoaded) {
    StartUp();
    std::ofstream(h.DocumentsDir() / GSM::SaveFileName(2)) << "{ not a slot";
    TapSliderNeighbour(MM::SAVE_FILE_SELECTOR, 1);
    ASSERT_EQ(Selection(MM::SAVE_FILE_SELECTOR), 2);
    Tap(MM::LOAD_GAME);
    ASSERT_TRUE(Shown(MM::LOAD_SAVE_CONFIRM));
    EXPECT_EQ(Menu().GetControl(MM::LOAD_SAVE_CONFIRM)->GetLabel(),
              std::string("Save file 2") + MM::kDamagedSlotText);
    EXPECT_EQ(Game().GetCurrentGameSaveFileIndex(), 2);
    EXPECT_EQ(Game().GetMaxStartArea(), SaveGameRecord::Defaults({}).nCurrentMaxStartArea);
    std::ifstream kept(h.DocumentsDir() / (GSM::SaveFileName(2) + ".corrupt"));
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), "{ not a slot");

    // A slot read whole again is loaded as ever.
    TapBox(MM::LOAD_SAVE_CONFIRM, true);
    TapSliderNeighbour(MM::SAVE_FILE_SELECTOR, -1);
    Tap(MM::LOAD_GAME);
    EXPECT_EQ(Menu().GetControl(MM::LOAD_SAVE_CONFIRM)->GetLabel(), "Save file 1\nloaded successfully!");
}

TEST_F(MainMenu, WithoutTheLoadScreenStartGameStartsInTheSameFrame) {
    StartUp();
    LOAD_SCREEN = false;
    Tap(MM::START_GAME);
    EXPECT_EQ(Current(), IM::IN_GAME);
}

// The start area is stored when the menu is left, not when it is chosen; loading the current slot
// reloads nothing.
TEST_F(MainMenu, AChosenStartAreaIsKeptOnlyByLeavingTheMenu) {
    StartUp({{1, {{"nCurrentMaxStartArea", 5}, {"nCurrentDefaultStartAreaSelection", 3}}}});
    ASSERT_EQ(Selection(MM::START_AREA_SELECTOR), 3);
    TapSliderNeighbour(MM::START_AREA_SELECTOR, -1);
    ASSERT_EQ(Selection(MM::START_AREA_SELECTOR), 2);
    Tap(MM::LOAD_GAME);
    EXPECT_EQ(Menu().GetControl(MM::LOAD_SAVE_CONFIRM)->GetLabel(), "Save file 1\nalready loaded!");
    EXPECT_EQ(Selection(MM::START_AREA_SELECTOR), 2);  // nothing was reloaded
    TapBox(MM::LOAD_SAVE_CONFIRM, true);

    TapSliderNeighbour(MM::SAVE_FILE_SELECTOR, 1);
    Tap(MM::LOAD_GAME);
    TapBox(MM::LOAD_SAVE_CONFIRM, true);
    EXPECT_EQ(SlotFile(1).value("nCurrentDefaultStartAreaSelection", 0), 3);

    // Back in slot 1, the choice of area 3 goes with the player to another screen.
    TapSliderNeighbour(MM::SAVE_FILE_SELECTOR, -1);
    Tap(MM::LOAD_GAME);
    TapBox(MM::LOAD_SAVE_CONFIRM, true);
    TapSliderNeighbour(MM::START_AREA_SELECTOR, -1);
    Tap(MM::SWITCH_TO_SETTINGS);
    EXPECT_EQ(Current(), IM::SETTINGS);
    EXPECT_EQ(SlotFile(1).value("nCurrentDefaultStartAreaSelection", 0), 2);
}

// ---- clearing a slot ------------------------------------------------------------------------------

TEST_F(MainMenu, ClearingAsksFirstAndResetsOnlyTheCurrentSlot) {
    const json owned = {{"nCurrentMaxStartArea", 5}, {"nCurrentDefaultStartAreaSelection", 3},
                        {"bHasMedalFinder", true},   {"nTotalCurrentPoints", 20},
                        {"nTotalPointsEver", 30},    {"vNumTimesInfoPopupShown", {3, 2, 2, 2, 3, 2}}};
    StartUp({{1, owned}, {2, owned}});
    const json slot2Before = SlotFile(2);
    // A trial waits in area 7 (its golds counted as the slot's medals would count them).
    Game()._m_vMedalsByArea[7][GSM::GOLD] = GSM::kMedalsToUnlockSecret;
    PlayAGame();
    ASSERT_TRUE(Menu().GetControlAs<Button>(MM::SWITCH_TO_MEDALS)->IsBorderPulsating());

    Tap(MM::CLEAR_ALL_DATA);
    ASSERT_TRUE(Shown(MM::CLEAR_ALL_DATA_CONFIRM));
    EXPECT_EQ(Menu().GetModalControl(), Menu().GetControl(MM::CLEAR_ALL_DATA_CONFIRM));
    Tap(MM::SWITCH_TO_STORE);  // under the box's modality, the rest of the menu is deaf
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    TapBox(MM::CLEAR_ALL_DATA_CONFIRM, false);
    EXPECT_FALSE(Shown(MM::CLEAR_ALL_DATA_CONFIRM));
    EXPECT_EQ(Menu().GetModalControl(), nullptr);
    EXPECT_EQ(Game().GetMaxStartArea(), 5);
    EXPECT_EQ(SlotFile(1).value("nTotalCurrentPoints", 0), 20);

    Tap(MM::CLEAR_ALL_DATA);
    TapBox(MM::CLEAR_ALL_DATA_CONFIRM, true);
    EXPECT_FALSE(Shown(MM::CLEAR_ALL_DATA_CONFIRM));
    EXPECT_EQ(Menu().GetModalControl(), nullptr);
    EXPECT_EQ(Menu().GetControlAs<SelectionSlider>(MM::START_AREA_SELECTOR)->GetNumSelectionIndicies(), 1);
    EXPECT_EQ(Selection(MM::START_AREA_SELECTOR), 1);
    EXPECT_FALSE(Shown(MM::MEDAL_FINDER_CHECKBOX));
    EXPECT_FALSE(Menu().GetControlAs<Button>(MM::SWITCH_TO_MEDALS)->IsBorderPulsating());
    const json slot1 = SlotFile(1);
    EXPECT_EQ(slot1.value("nCurrentMaxStartArea", 0), 2);
    EXPECT_EQ(slot1.value("nTotalCurrentPoints", -1), 0);
    EXPECT_EQ(slot1.value("vNumTimesInfoPopupShown", json()), json({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SlotFile(2), slot2Before);
}

// ---- the entry popups -----------------------------------------------------------------------------

// Which popup a look shows: the row of the popup table (0 to 6), or -1 for none.
int PopupShown() {
    for (int box : {MM::STORE_ITEM_AVAILABLE_POPUP, MM::SECRET_AVAILABLE_POPUP}) {
        if (!Menu().GetControl(box)->GetVisible()) {
            continue;
        }
        const std::string label = Menu().GetControl(box)->GetLabel();
        for (size_t row = 0; row < MM::GetEntryPopupRows().size(); ++row) {
            if (label == MM::GetEntryPopupRows()[row].sText) {
                return static_cast<int>(row);
            }
        }
        return 99;
    }
    return -1;
}

// Areas 2 to n + 1 visited once.
json AreasSeen(int n) {
    std::vector<int> seen(SaveGameRecord::kNumAreas, 0);
    for (int i = 1; i <= n; ++i) {
        seen[size_t(i)] = 1;
    }
    return seen;
}

std::vector<bool> TrialsBeaten(std::initializer_list<int> areas) {
    std::vector<bool> beaten(SaveGameRecord::kNumAreas, false);
    for (int area : areas) {
        beaten[size_t(area - 1)] = true;
    }
    return beaten;
}

struct PopupCase {
    const char* name;
    json slot;
    std::vector<int> looks;  // the popup of each look: start-up, then after each game
    std::vector<int> countsAfter;
};

TEST_F(MainMenu, EachLookShowsTheFirstDuePopupUntilItsLimit) {
    const json unspent = {{"nTotalCurrentPoints", 30}, {"nTotalPointsEver", 30}};
    const json spent = {{"nTotalCurrentPoints", 20}, {"nTotalPointsEver", 30}};
    auto with = [](json base, const json& more) {
        base.update(more);
        return base;
    };
    const std::vector<PopupCase> cases = {
        {"fresh", json::object(), {-1, -1}, {0, 0, 0, 0, 0, 0}},
        {"points unspent", unspent, {0, 0, 0, -1}, {3, 0, 0, 0, 0, 0}},
        {"points first, then scroll-downs",
         with(unspent, {{"vNumTimesAreaPreviouslySeen", AreasSeen(4)}}),
         {0, 0, 0, 1, 1, -1},
         {3, 2, 0, 0, 0, 0}},
        {"a counter at its limit lets the next row show",
         with(unspent, {{"vNumTimesAreaPreviouslySeen", AreasSeen(4)},
                        {"vNumTimesInfoPopupShown", {3, 0, 0, 0, 0, 0}}}),
         {1, 1, -1},
         {3, 2, 0, 0, 0, 0}},
        {"spent points, scroll-downs owned: time-slows, then the finder",
         with(spent, {{"vNumTimesAreaPreviouslySeen", AreasSeen(9)}, {"nNumStartingScrollDowns", 1}}),
         {2, 2, 3, 3, -1},
         {0, 0, 2, 2, 0, 0}},
        {"a beaten trial never started from here, then the gold reduction",
         {{"vSecretBeaten", TrialsBeaten({7})}},
         {4, 4, 4, 5, 5, -1},
         {0, 0, 0, 0, 3, 2}},
        {"a trial started once brings no trial popup",
         {{"vSecretBeaten", TrialsBeaten({7})}, {"bSecretSeen", true}, {"nNumGoldMedalRedutions", 1}},
         {-1},
         {0, 0, 0, 0, 0, 0}},
        {"the silver reduction",
         {{"vSecretBeaten", TrialsBeaten({2, 3, 7})}, {"bSecretSeen", true}, {"nNumGoldMedalRedutions", 1}},
         {6, 6, -1},
         {0, 0, 0, 0, 0, 2}},
        {"gold and silver share one counter",
         {{"vSecretBeaten", TrialsBeaten({2, 3, 7})},
          {"bSecretSeen", true},
          {"nNumGoldMedalRedutions", 1},
          {"vNumTimesInfoPopupShown", {0, 0, 0, 0, 0, 2}}},
         {-1, -1},
         {0, 0, 0, 0, 0, 2}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness run(NoStartUp());
        std::ofstream(run.DocumentsDir() / GSM::SaveFileName(1)) << c.slot.dump();
        run.Game().StartUp();
        run.Step();
        for (size_t look = 0; look < c.looks.size(); ++look) {
            if (look > 0) {
                Game().StartNewGame();
                run.Step();
                Game().OnEndGame();
                run.Step();
            }
            ASSERT_EQ(Current(), IM::MAIN_MENU);
            EXPECT_EQ(PopupShown(), c.looks[look]) << "look " << look + 1;
            if (c.looks[look] >= 0) {
                const int box = MM::GetEntryPopupRows()[size_t(c.looks[look])].bStorePopup
                                    ? MM::STORE_ITEM_AVAILABLE_POPUP
                                    : MM::SECRET_AVAILABLE_POPUP;
                const Control* shown = Menu().GetControl(box);
                EXPECT_EQ(Menu().GetModalControl(), shown);
                // The box opens whole on the screen.
                EXPECT_TRUE(Rect::New(0, 480, 0, 320).ContainsRect(shown->GetVisualBoundingRect()));
            }
            // A slot loaded or another screen left brings no popup, and the popup shown goes.
            Menu().SetVisible(true);
            EXPECT_EQ(PopupShown(), -1);
        }
        std::ifstream in(run.DocumentsDir() / GSM::SaveFileName(1));
        const json file = in ? json::parse(in, nullptr, false) : json::object();
        EXPECT_EQ(file.value("vNumTimesInfoPopupShown", json({0, 0, 0, 0, 0, 0})), json(c.countsAfter));
    }
}

TEST_F(MainMenu, APopupsOkGoesToItsScreenAndCancelStaysAndNeitherBringsAnother) {
    StartUp({{1, {{"nTotalCurrentPoints", 30}, {"nTotalPointsEver", 30}}}});
    ASSERT_EQ(PopupShown(), 0);
    Tap(MM::SWITCH_TO_STORE);  // outside the box: not taken
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    TapBox(MM::STORE_ITEM_AVAILABLE_POPUP, true);
    EXPECT_EQ(Current(), IM::STORE);
    EXPECT_EQ(Menu().GetModalControl(), nullptr);
    IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
    EXPECT_EQ(PopupShown(), -1);

    PlayAGame();
    ASSERT_EQ(PopupShown(), 0);
    TapBox(MM::STORE_ITEM_AVAILABLE_POPUP, false);
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    EXPECT_EQ(PopupShown(), -1);
    Tap(MM::SWITCH_TO_CREDITS);  // the menu answers again
    EXPECT_EQ(Current(), IM::CREDITS);
}

TEST_F(MainMenu, TheTrialPopupsOkShowsTheMedals) {
    StartUp({{1, {{"vSecretBeaten", TrialsBeaten({7})}}}});
    ASSERT_EQ(PopupShown(), 4);
    TapBox(MM::SECRET_AVAILABLE_POPUP, true);
    EXPECT_EQ(Current(), IM::MEDALS);
}

// ---- keys and the way back ------------------------------------------------------------------------

TEST_F(MainMenu, TheBackKeyDoesNothingHereNotEvenDuringTheFade) {
    StartUp();
    h.Key("back");
    h.Step();
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    EXPECT_EQ(Menu().GetFadeState(), MenuSubHandler::IN_MENU);

    Tap(MM::START_GAME);
    h.Step(100);
    h.Key("back");
    h.Key("back", plat::KeyPhase::UP);
    h.Step(kUpdatesToGame - 100);
    ASSERT_EQ(Current(), IM::IN_GAME);
    // Nothing of the key waited for the game: no confirmation, no pause.
    h.Step(2);
    EXPECT_FALSE(InGameScreen().m_bBackToMenuConfirmUp);
    EXPECT_FALSE(InGameScreen().m_bPauseToggleOn);
    EXPECT_EQ(Menu().GetFadeState(), MenuSubHandler::IN_MENU);
}

TEST_F(MainMenu, TheGamesWayBackLandsOnTheMainMenu) {
    StartUp();
    LOAD_SCREEN = false;
    Tap(MM::START_GAME);
    ASSERT_EQ(Current(), IM::IN_GAME);
    h.Step(5);
    // The area's greeting first: the key waits for the player's OK to it.
    ASSERT_TRUE(InGameScreen().IsAreaIntroUp());
    h.Key("back");
    h.Step();
    EXPECT_FALSE(InGameScreen().m_bBackToMenuConfirmUp);
    const Control* greeted = InGameScreen().GetControl(InGameInterfaceHandler::AREA_INTRO_OK_BUTTON);
    TapAt(greeted->GetInteractionBoundingRect().GetCenter());
    ASSERT_FALSE(InGameScreen().IsAreaIntroUp());
    h.Key("back");
    h.Step();
    ASSERT_TRUE(InGameScreen().m_bBackToMenuConfirmUp);
    const Control* ok = InGameScreen().GetControl(InGameInterfaceHandler::BACK_CONFIRM);
    TapAt(ok->GetInteractionBoundingRect().GetCenter());
    h.Step(120);
    EXPECT_EQ(Current(), IM::MAIN_MENU);
    EXPECT_TRUE(Shown(MM::START_GAME));
    EXPECT_TRUE(Menu().GetControl(MM::START_GAME)->GetEnabled());
}

// A player's whole game: from the menu by taps, through the fade and the area's greeting, each room
// solved by its solution as it is handed over, to the final ladder and back to the menu, which then
// points to the store.
TEST_F(MainMenu, AGameStartedByTapsClimbsToTheFinalLadderAndComesBackToTheMenu) {
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({"soak.rooms"}, &checked);
    ASSERT_TRUE(checked);
    std::string error;
    const std::optional<std::vector<roomc::SolutionRoom>> solutions =
        roomc::ReadSolutions(compiler.EmitSolutions(), error);
    ASSERT_TRUE(solutions) << error;
    StartUp();
    ASSERT_TRUE(RoomManager::Instance->LoadRoomsFromBytes(compiler.EmitRoomsFile(), "soak.rooms"));

    Tap(MM::START_GAME);
    h.Step(kUpdatesToGame);
    ASSERT_EQ(Current(), IM::IN_GAME);
    for (int i = 0; i < 10 && !InGameScreen().IsAreaIntroUp(); ++i) {
        h.Step();
    }
    ASSERT_TRUE(InGameScreen().IsAreaIntroUp());  // the soak taps each greeting away

    roomcheck::SoakGame game;
    game.startedByPlayer = true;
    const roomcheck::SoakResult result = roomcheck::PlayClimb(h, *solutions, game);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.lastRoom, "\"Soak Bridge\"");
    ASSERT_GT(result.points, 0);

    for (int i = 0; i < 64 * 20 && Current() != IM::MAIN_MENU; ++i) {
        h.Step();
    }
    ASSERT_EQ(Current(), IM::MAIN_MENU);
    EXPECT_EQ(Game().GetTotalPoints(), result.points);
    EXPECT_EQ(PopupShown(), 0);
}

// "Exit" asks the platform to close, as the window's close box does, and only where the platform is
// a phone's that has an exit of its own.
TEST_F(MainMenu, ExitClosesOnlyOnAndroid) {
    StartUp();
    const Vec2D exitAt = Menu().GetControl(MM::EXIT_BUTTON)->GetInteractionBoundingRect().GetCenter();
    PLATFORM = IOS;
    Menu().SetVisible(true);
    EXPECT_FALSE(Shown(MM::EXIT_BUTTON));
    TapAt(exitAt);
    h.Step(2);
    EXPECT_FALSE(h.Platform().QuitRequested());

    PLATFORM = ANDROID;
    Menu().SetVisible(true);
    ASSERT_TRUE(Shown(MM::EXIT_BUTTON));
    TapAt(exitAt);
    EXPECT_FALSE(h.Platform().QuitRequested());  // the frame ends first, then the exit is delivered
    h.Step();
    EXPECT_TRUE(h.Platform().QuitRequested());
}

// ---- layout ---------------------------------------------------------------------------------------

// Every touch target of the menu, its boxes' buttons included, is 40 units or more each way, none
// overlaps another, and all lie on the visible screen; the lower group stands on the screen's bottom.
class MainMenuLayout : public MainMenu, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    MainMenuLayout() : MainMenu(GetParam().first, GetParam().second) {}
};

TEST_P(MainMenuLayout, TargetsAreLargeApartAndOnTheScreen) {
    StartUp({{1, {{"bHasMedalFinder", true}, {"nCurrentMaxStartArea", 16}}}});
    // The menu draws over the whole window: its column reaches from the window's top to its bottom.
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const double bottom = std::max(device.v2dLowerRight.y, 480.0);
    const Rect screen = Rect::New(std::min(device.v2dUpperLeft.y, 0.0), bottom, 0, 320);

    std::vector<std::pair<std::string, Rect>> targets;
    for (int id = 1; id <= MM::NUM_CONTROLS; ++id) {
        const Control* control = Menu().GetControl(id);
        if (control->GetVisible()) {
            targets.emplace_back(std::to_string(id), control->GetInteractionBoundingRect());
            EXPECT_TRUE(screen.ContainsRect(control->GetVisualBoundingRect())) << id;
        }
    }
    ASSERT_EQ(targets.size(), 11u);  // all but the four boxes
    for (size_t i = 0; i < targets.size(); ++i) {
        const Rect& r = targets[i].second;
        EXPECT_GE(r.GetWidth(), 40) << targets[i].first;
        EXPECT_GE(r.GetHeight(), 40) << targets[i].first;
        for (size_t j = i + 1; j < targets.size(); ++j) {
            EXPECT_FALSE(r.IntersectsRect(targets[j].second))
                << targets[i].first << " and " << targets[j].first;
        }
    }
    const double sliderBottom =
        Menu().GetControl(MM::SAVE_FILE_SELECTOR)->GetVisualBoundingRect().v2dLowerRight.y;
    EXPECT_DOUBLE_EQ(bottom - sliderBottom, 480 - 468);

    // The boxes: the clear box and the load box open whole on the screen, with targets of 40 and more.
    for (int box : {MM::CLEAR_ALL_DATA, MM::LOAD_GAME}) {
        Tap(box);
        const auto* shown = dynamic_cast<const ConfirmBox*>(Menu().GetModalControl());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(screen.ContainsRect(shown->GetVisualBoundingRect())) << box;
        for (const Button* b : {shown->GetOKButton(), shown->GetCancelButton()}) {
            if (b) {
                EXPECT_GE(b->GetInteractionBoundingRect().GetHeight(), 40) << box;
                EXPECT_GE(b->GetInteractionBoundingRect().GetWidth(), 40) << box;
            }
        }
        // Cancel on the clear box, the load box's only button on the other.
        TapBox(box == MM::CLEAR_ALL_DATA ? MM::CLEAR_ALL_DATA_CONFIRM : MM::LOAD_SAVE_CONFIRM,
               box == MM::LOAD_GAME);
        EXPECT_EQ(Menu().GetModalControl(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MainMenuLayout,
                         ::testing::Values(std::pair{320, 480}, std::pair{1080, 2400}, std::pair{1920, 1080},
                                           std::pair{640, 800}));

// ---- the program ----------------------------------------------------------------------------------

TEST(MainMenuProgram, ExitAndTheWindowsCloseEndTheProgramWithCodeZero) {
    Vec2D exitAt;
    {
        GameHarness h;
        exitAt = InterfaceManager::Instance->GetSpecificSubHandler(IM::MAIN_MENU)
                     ->GetControl(MM::EXIT_BUTTON)
                     ->GetInteractionBoundingRect()
                     .GetCenter();
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("main-menu-exit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string tapExit = (dir / "exit.txt").string();
    std::ofstream(tapExit) << "5 touch began " << exitAt.x << " " << exitAt.y << "\n5 touch ended "
                           << exitAt.x << " " << exitAt.y << "\n";
    const std::string close = (dir / "close.txt").string();
    std::ofstream(close) << "5 exit\n";
    ProgramRunOptions options;
    options.timeout = std::chrono::milliseconds(30000);
    for (const std::string& script : {tapExit, close}) {
        // A window (under the tests' dummy video driver) and headless; no frame limit, so only the way
        // out ends the run.
        for (const bool headless : {true, false}) {
            std::vector<std::string> args = {"--seed",  "1",   "--documents", (dir / "docs").string(),
                                             "--input", script};
            if (headless) {
                args.insert(args.begin(), "--headless");
            }
            const ProgramRun run = RunGame(args, options);
            EXPECT_FALSE(run.timedOut) << script << (headless ? " headless" : " in a window");
            EXPECT_EQ(run.exitCode, 0) << script << ": " << run.output;
        }
    }
    std::filesystem::remove_all(dir);
}

// Without a scene the program opens on the main menu, and taps alone take a player into the climb
// and through its first room.
TEST(MainMenuProgram, TheProgramOpensOnTheMenuAndTapsReachTheClimb) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("main-menu-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto dumped = [&](const std::vector<std::string>& more) {
        std::vector<std::string> args = {"--headless",
                                         "--seed",
                                         "3",
                                         "--documents",
                                         (dir / "docs").string(),
                                         "--dump-state",
                                         (dir / "state.json").string()};
        args.insert(args.end(), more.begin(), more.end());
        const ProgramRun run = RunGame(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dir / "state.json");
        return in ? json::parse(in, nullptr, false) : json::object();
    };
    EXPECT_EQ(dumped({"--frames", "2"}).value("screen", ""), "MAIN_MENU");

    const json played =
        dumped({"--frames", "1900", "--input", std::string(GAME_TEST_DATA_DIR) + "/menu-bedroom-solve.txt"});
    EXPECT_EQ(played.value("screen", ""), "IN_GAME");
    EXPECT_EQ(played["game"].value("points_this_game", 0), 30);  // the bedroom in gold
    std::ifstream slotFile(dir / "docs" / GSM::SaveFileName(1));
    const json slot = slotFile ? json::parse(slotFile, nullptr, false) : json::object();
    EXPECT_EQ(slot["mInternalRoomNamesToMedals"].value("Bedroom", 0), 3);
    std::filesystem::remove_all(dir);
}

}  // namespace
