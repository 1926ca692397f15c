// The in-game screen through the real frame loop and input path: the top bar, the lives and aids,
// pause and the back-to-menu confirmation, fast-forward, the room name, the medal target, the medal
// zoom and points slide, the area intro, the death flash, the ending and the fade-in.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Code/App/StateDump.h"
#include "Code/App/WorldBuilder.h"
#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/InGameTexts.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"
#include "GameHarness.h"
#include "tests/TestRooms.h"

namespace {

using GSM = GameStateManager;
using IM = InterfaceManager;
using IG = InGameInterfaceHandler;
using plat::TouchPhase;

// Reads Instance on each call instead of keeping a reference, so nothing carries over from one
// harness to the next. Instance must be set, as it is dereferenced unchecked; the same goes for
// the three accessors below.
GSM& Game() {
    return *GSM::Instance;
}

RoomManager& Rooms() {
    return *RoomManager::Instance;
}

// Dereferences the player at once, so it may be called only while the world has one, that is after
// a game or a built world has been entered.
Player& Hero() {
    return *LevelObjectManager::Instance->GetPlayer();
}

// The id and the template type have to name the same handler: IN_GAME goes with IG.
IG& Screen() {
    return *IM::Instance->GetSpecificSubHandlerAs<IG>(IM::IN_GAME);
}

// The device screen's top, within the full content area (-45 at most above the logical screen).
double T() {
    // y grows downwards, so the larger value is the lower edge. A device top of -20 stays -20,
    // while one of -100 is cut to -45.
    return std::max(ScreenMetrics::DeviceLogicalRect.v2dUpperLeft.y, -45.0);
}

nlohmann::json InGameDump() {
    // Builds a new dump on each call and returns a copy of the part, so a stored result is a
    // snapshot and has to be fetched again after a step.
    return DumpGameState()["interface"]["in_game"];
}

// The dumped control of that id, or null.
nlohmann::json DumpedControl(int id) {
    // The dump is held in a local because the loop walks references into it; a temporary indexed
    // in the loop header could be gone before the first pass.
    const nlohmann::json dumped = DumpGameState();
    for (const nlohmann::json& c : dumped["interface"]["controls"]) {
        if (c["id"] == id) {
            return c;
        }
    }
    // Converts to a JSON null, so callers test is_null() to tell that a control is not in the
    // dump.
    return nullptr;
}

// Reads the alpha from the platform's display node, which is what gets drawn, not from the game's
// own state. A null drawable gives -1, which matches no alpha expected here, so the expectation
// fails instead of crashing. The cast is there because Platform() is called on a const harness.
double DrawnAlpha(const GameHarness& h, const Renderable* drawable) {
    return drawable ? const_cast<GameHarness&>(h).Platform().Display().Get(drawable->_m_DisplayObject)->alpha
                    : -1;
}

// gtest builds a new fixture object for each test, so every TEST_F below runs on its own harness.
// The options go through the constructor because the harness takes them when it is built.
class InGameScreen : public ::testing::Test {
protected:
    explicit InGameScreen(GameHarness::Options options = {}) : h(options) {}

    // Returns void because the ASSERT macros need that. A failed one leaves this helper, while the
    // calling test body goes on. It has to run before StartGame, whose first frame loads the
    // rooms.
    void LoadRooms() {
        bool checked = false;
        const roomc::RoomCompiler compiler = CompileTestRooms({"climb.rooms", "trial.rooms"}, &checked);
        ASSERT_TRUE(checked);
        ASSERT_TRUE(Rooms().LoadRoomsFromBytes(compiler.EmitRoomsFile(), "rooms.dat"));
    }
    // As the main menu starts a game, then the first frame, which loads the rooms.
    void StartGame(int area = RoomManager::HORIZONTAL_DRAGGING) {
        auto* menu = IM::Instance->GetSpecificSubHandlerAs<MainMenuSubHandler>(IM::MAIN_MENU);
        // The area must be chosen before StartNewGame, which takes no area itself. The step below
        // uses up the game's first frame, so frame counts in the tests start one frame in.
        menu->SelectStartArea(area);
        Game().StartNewGame();
        h.Step();
    }
    template <class Condition>
    bool StepUntil(Condition condition, int frames) {
        // The condition is checked before each step, so one that already holds costs no frame. It
        // is asked once more for the result and must therefore have no side effects. The frame
        // count is an upper limit, not a wait.
        for (int i = 0; i < frames && !condition(); ++i) {
            h.Step();
        }
        return condition();
    }
    // A short touch, which the loop makes a tap.
    void TapAt(double x, double y) {
        // The press and the release each get their own frame, so a tap moves the game on by two
        // frames. Tests that count frames have to allow for this.
        h.Touch(TouchPhase::BEGAN, x, y);
        h.Step();
        h.Touch(TouchPhase::ENDED, x, y);
        h.Step();
    }
    static void DropHeroBelowScreen() {
        // Puts the hero 100 below the visible bottom edge and keeps his x. This only moves him:
        // the death is noticed by the frame loop, so callers step before they look for it.
        const double bottom = ScrollingManager::Instance->GetCurrentActualScreenRect().v2dLowerRight.y;
        Hero().SetPos({Hero().GetPos().x, bottom + 100});
    }

    GameHarness h;
};

class InGameScreenWithIntros : public InGameScreen {
protected:
    // Games started from this fixture open with an area intro that holds the game until OK is
    // tapped. The plain fixture's tests go straight into play.
    InGameScreenWithIntros() : InGameScreen(GameHarness::Options{.areaIntros = true}) {}
};

// ---- the top bar ----------------------------------------------------------------------------------

TEST(InGameTopBar, TheTouchRectanglesHangFromTheDeviceTopAndTheLowerIdWinsTheSharedEdge) {
    struct Case {
        int width, height;
    };
    // The second size is much taller for its width than the first (2400/1080 is about 2.2, 480/320
    // is 1.5), so the device shows area above the logical screen. Each pass builds its own
    // harness, which is gone before the next one starts.
    for (const Case c : {Case{320, 480}, Case{1080, 2400}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        GameHarness h(GameHarness::Options{.screenWidth = c.width, .screenHeight = c.height});
        Game().StartNewGame();
        h.Step();
        const double top = T();
        // Makes sure that the tall case really has a top above 0; otherwise both sizes would check
        // the same positions.
        if (c.height == 2400) {
            EXPECT_LT(top, 0);
        }
        struct Expected {
            int id;
            const char* kind;
            double left, right;
        };
        // The rectangles are 40 by 40. Pause ends at x 280, where fast-forward begins, and the tap
        // further down uses this shared edge.
        for (const Expected& e : {Expected{IG::PAUSE_PLAY_TOGGLE, "toggle_button", 240, 280},
                                  Expected{IG::FAST_FORWARD_HOLD, "hold_button", 280, 320},
                                  Expected{IG::ALARM_CLOCK_BUTTON, "button", 0, 40}}) {
            SCOPED_TRACE(e.id);
            const nlohmann::json control = DumpedControl(e.id);
            ASSERT_FALSE(control.is_null());
            EXPECT_EQ(control["kind"], e.kind);
            EXPECT_EQ(
                control["rect"],
                (nlohmann::json{{"left", e.left}, {"top", top}, {"right", e.right}, {"bottom", top + 40}}));
        }
        // The icons sit 4 inside their rectangles.
        const Rect icon =
            Screen().GetControlAs<Button>(IG::ALARM_CLOCK_BUTTON)->GetRenderable()->GetBoundingRect();
        // Rect::New takes top, bottom, left and right in that order. The button spans 0 to 40, so
        // the icon spans 4 to 36 across and top + 4 to top + 36 down.
        EXPECT_EQ(icon, Rect::New(top + 4, top + 36, 4, 36));
        // No aids were bought: their buttons stay away.
        EXPECT_TRUE(DumpedControl(IG::SCROLL_DOWN_BUTTON).is_null());
        EXPECT_TRUE(DumpedControl(IG::SLOW_DOWN_BUTTON).is_null());

        // x 280 is the edge of pause and fast-forward: the pause toggle takes the tap.
        h.Touch(TouchPhase::BEGAN, 280, top + 20);
        h.Step();
        h.Touch(TouchPhase::ENDED, 280, top + 20);
        h.Step();
        // Read after the finger is up: the toggle keeps its state then, so it shows which control
        // took the touch.
        EXPECT_TRUE(Screen().IsPaused());
        EXPECT_FALSE(Screen().IsFastForward());
    }
}

// The clock shows the lives minus one, since the life in play is not a spare. With 4 lives it
// shows 3 and can be tapped; with 1 it shows 0 and is disabled.
TEST_F(InGameScreen, TheAlarmClockCarriesTheSpareLivesAndRetriesOnlyWithOneToSpare) {
    struct Case {
        int lives;
        const char* shown;
        double textX;  // shifted left for two digits
        bool enabled;
    };
    const Case cases[] = {{4, "3", 16, true}, {1, "0", 16, false}, {11, "10", 11, true}};
    LoadRooms();
    // Each case plays its own game, started here and ended at the bottom of the loop, so no lives
    // or flash carry over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        StartGame();
        Hero().SetLives(c.lives);
        h.Step(4);
        EXPECT_EQ(InGameDump()["lives_shown"], c.shown);
        EXPECT_EQ(Screen().GetLivesCounter()->GetPos(), Vec2D(c.textX, T() + 13));
        EXPECT_EQ(DumpedControl(IG::ALARM_CLOCK_BUTTON)["enabled"], c.enabled);
        TapAt(20, 20);
        // The tap is made in every case. On a disabled clock it must have no effect, so the death
        // effect runs exactly when the clock is enabled.
        EXPECT_EQ(Game()._m_bInDeathEffect, c.enabled);
        if (c.enabled) {
            // The count drops once the flash is full and the hero is back.
            EXPECT_EQ(InGameDump()["lives_shown"], c.shown);
            // The flash takes one second, 64 frames, so 80 leave some room.
            ASSERT_TRUE(StepUntil([] { return !Game()._m_bInDeathEffect; }, 80));
            h.Step();
            // One less for the life in play and one less for the retry: 4 lives first show 3, then
            // 2.
            EXPECT_EQ(InGameDump()["lives_shown"], std::to_string(c.lives - 2));
        }
        Game().OnEndGame();
    }
}

TEST_F(InGameScreen, SlowDownIsSpentOnceAndComesBackAfterEightSecondsWhileScrollDownWaitsForRoom) {
    LoadRooms();
    // The starting aids are set before StartGame so that the new game begins with them.
    Game().SetStartingSlowDowns(2);
    Game().SetStartingScrollDowns(1);
    StartGame();
    h.Step(4);
    // In the bedroom the camera is on the hero: nothing to scroll down to.
    EXPECT_EQ(DumpedControl(IG::SCROLL_DOWN_BUTTON)["enabled"], false);
    TapAt(60, 20);
    EXPECT_EQ(Game().GetRemainingScrollDowns(), 1) << "not spent without a scroll";
    EXPECT_EQ(InGameDump()["scroll_downs_shown"], "1");

    EXPECT_EQ(InGameDump()["slow_downs_shown"], "2");
    // The aid is spent as soon as it is tapped: the shown count goes from 2 to 1 while the effect
    // still runs.
    TapAt(110, 20);
    EXPECT_TRUE(Game().IsSlowDownActive());
    EXPECT_EQ(InGameDump()["slow_downs_shown"], "1");
    EXPECT_EQ(DumpedControl(IG::SLOW_DOWN_BUTTON)["enabled"], false);
    // The button is disabled during the effect, so a second tap must not take the last slow-down.
    TapAt(110, 20);
    EXPECT_EQ(Game().GetRemainingSlowDowns(), 1);
    // 8 s of frame time, also while paused.
    TapAt(260, 20);
    ASSERT_TRUE(Screen().IsPaused());
    // 8 s are 512 frames and 4 are added as slack. The two taps since the effect began have
    // already used some of its time, so it ends within the limit.
    ASSERT_TRUE(StepUntil([] { return !Game().IsSlowDownActive(); }, 8 * 64 + 4));
    // The button comes back because one slow-down is left.
    EXPECT_EQ(DumpedControl(IG::SLOW_DOWN_BUTTON)["enabled"], true);
}

TEST_F(InGameScreen, ATrialHidesTheAidsCounterAndTimesUnderItsDarkFilter) {
    LoadRooms();
    // Both aids and the room timer are switched on first, so that their absence later is due to
    // the trial and not to the settings.
    Game().SetStartingSlowDowns(2);
    Game().SetStartingScrollDowns(2);
    Game().SetRoomTimerEnabled(true);
    StartGame();
    h.Step(2);
    // The ordinary game is the counter-check: here the room time is in the dump and the filter is
    // off.
    nlohmann::json dumped = InGameDump();
    EXPECT_FALSE(dumped["trial_filter"]);
    EXPECT_TRUE(dumped.contains("room_time"));
    Game().OnEndGame();

    Game().StartSecretRoom(RoomManager::HORIZONTAL_DRAGGING);
    h.Step(2);
    dumped = InGameDump();
    EXPECT_TRUE(dumped["trial_filter"]);
    EXPECT_FALSE(dumped.contains("room_time"));
    EXPECT_FALSE(dumped.contains("scroll_downs_shown"));
    EXPECT_FALSE(dumped.contains("slow_downs_shown"));
    EXPECT_TRUE(DumpedControl(IG::SCROLL_DOWN_BUTTON).is_null());
    EXPECT_TRUE(DumpedControl(IG::SLOW_DOWN_BUTTON).is_null());
    // The shown count is the lives minus one, so 0 means that a trial is played on a single life.
    EXPECT_EQ(dumped["lives_shown"], "0");
}

// ---- pause, the confirmation and the keys ----------------------------------------------------------

TEST_F(InGameScreen, TheBackKeyAndThePauseToggleDriveTheConfirmationAndTheMainMenuButton) {
    LoadRooms();
    StartGame();
    h.Step(4);
    // A finger on fast-forward: the confirmation ends the hold.
    h.Touch(TouchPhase::BEGAN, 300, 20);
    h.Step();
    // The finger stays down while the back key is pressed, so the hold can only be ended by the
    // confirmation. It is lifted after the checks, before the next tap.
    ASSERT_TRUE(Screen().IsFastForward());
    // Key returns whether the game handled the key. What it opened is read after the next step.
    EXPECT_TRUE(h.Key("back"));
    h.Step();
    EXPECT_TRUE(InGameDump()["confirmation_showing"]);
    EXPECT_TRUE(Screen().IsPaused());
    EXPECT_FALSE(Screen().IsFastForward());
    EXPECT_FALSE(Game().IsGameActive());
    h.Touch(TouchPhase::ENDED, 300, 20);
    h.Step();
    // Cancel: the game runs again.
    const Rect cancel = Screen().GetControl(IG::BACK_CANCEL)->GetInteractionBoundingRect();
    TapAt(cancel.GetCenter().x, cancel.GetCenter().y);
    EXPECT_FALSE(InGameDump()["confirmation_showing"]);
    EXPECT_TRUE(Game().IsGameActive());

    // Pause shows "Main Menu", which opens the confirmation; pause off closes it.
    TapAt(260, 20);
    ASSERT_FALSE(DumpedControl(IG::MAIN_MENU_BUTTON).is_null());
    EXPECT_EQ(DumpedControl(IG::MAIN_MENU_BUTTON)["label"], "Main Menu");
    const Rect mainMenu = Screen().GetControl(IG::MAIN_MENU_BUTTON)->GetInteractionBoundingRect();
    TapAt(mainMenu.GetCenter().x, mainMenu.GetCenter().y);
    EXPECT_TRUE(InGameDump()["confirmation_showing"]);
    // The second tap on the toggle has to undo three things at once: the confirmation, the Main
    // Menu button and the pause.
    TapAt(260, 20);
    EXPECT_FALSE(InGameDump()["confirmation_showing"]);
    EXPECT_TRUE(DumpedControl(IG::MAIN_MENU_BUTTON).is_null());
    EXPECT_TRUE(Game().IsGameActive());

    // Cancel while paused keeps the pause; OK ends the game, and the next one starts unpaused.
    TapAt(260, 20);
    // The menu key opens the same confirmation as the back key.
    EXPECT_TRUE(h.Key("menu"));
    h.Step();
    // Uses the rectangle measured at the first confirmation, so Cancel has to be in the same place
    // each time.
    TapAt(cancel.GetCenter().x, cancel.GetCenter().y);
    EXPECT_TRUE(Screen().IsPaused());
    EXPECT_FALSE(DumpedControl(IG::MAIN_MENU_BUTTON).is_null());
    EXPECT_TRUE(h.Key("back"));
    h.Step();
    const Rect ok = Screen().GetControl(IG::BACK_CONFIRM)->GetInteractionBoundingRect();
    TapAt(ok.GetCenter().x, ok.GetCenter().y);
    EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), IM::MAIN_MENU);
    // Started after leaving from a paused game, so a pause that outlived its game would show up
    // here.
    StartGame();
    EXPECT_FALSE(Screen().IsPaused());
    EXPECT_TRUE(Game().IsGameActive());

    // With the hardware keys switched off they are still handled, and do nothing.
    Game().SetDisableAndroidButtons(true);
    EXPECT_TRUE(h.Key("back"));
    h.Step();
    EXPECT_FALSE(InGameDump()["confirmation_showing"]);
}

TEST_F(InGameScreenWithIntros, TheBackKeyIsRefusedDuringAnIntroADeathFlashAndTheEnding) {
    LoadRooms();
    enum Moment { INTRO, DEATH_FLASH, ENDING };
    for (const Moment moment : {INTRO, DEATH_FLASH, ENDING}) {
        SCOPED_TRACE(moment);
        StartGame();
        h.Step(2);
        // The intro comes up at the start of every pass. The other two moments have to dismiss it
        // first, or it would be the intro that refuses the key.
        ASSERT_TRUE(Screen().IsAreaIntroUp());
        if (moment != INTRO) {
            const Rect ok = Screen().GetControl(IG::AREA_INTRO_OK_BUTTON)->GetInteractionBoundingRect();
            TapAt(ok.GetCenter().x, ok.GetCenter().y);
            ASSERT_TRUE(Game().IsGameActive());
            if (moment == DEATH_FLASH) {
                DropHeroBelowScreen();
            } else {
                // Starts the ending directly, without playing through to the last room.
                Game().OnReachTerminalRoomEnd();
            }
            h.Step(2);
        }
        // The key counts as handled even while it is refused, so the return value alone does not
        // tell whether anything opened.
        EXPECT_TRUE(h.Key("back"));
        h.Step();
        EXPECT_FALSE(InGameDump()["confirmation_showing"]);
        // Nor does the pause toggle take a tap.
        TapAt(260, 20);
        // Reads the toggle's own flag and not IsPaused(), because an intro already makes the
        // screen count as paused without any tap.
        EXPECT_FALSE(Screen().m_bPauseToggleOn);
        Game().OnEndGame();
    }
}

TEST_F(InGameScreen, FastForwardLastsWhileTheFingerStaysOnItAndCombinesWithASlowDown) {
    LoadRooms();
    Game().SetStartingSlowDowns(1);
    StartGame();
    h.Step(4);
    struct Step {
        TouchPhase phase;
        double x;
        double multiplier;
    };
    // The rows form one sequence and depend on their order. x 200 lies outside the button: sliding
    // off drops the speed to 1 and sliding back restores 3 within the same touch. The last row
    // starts a new hold, which is released after the loop so that the slow-down can be tapped.
    const Step steps[] = {
        {TouchPhase::BEGAN, 300, 3}, {TouchPhase::MOVED, 200, 1}, {TouchPhase::MOVED, 300, 3},
        {TouchPhase::ENDED, 300, 1}, {TouchPhase::BEGAN, 300, 3},
    };
    for (const Step& s : steps) {
        h.Touch(s.phase, s.x, 20);
        h.Step();
        EXPECT_DOUBLE_EQ(Game().GetCurrentPhysicsSpeedMultiplier(), s.multiplier) << s.x;
    }
    h.Touch(TouchPhase::ENDED, 300, 20);
    h.Step();
    TapAt(110, 20);
    ASSERT_TRUE(Game().IsSlowDownActive());
    h.Touch(TouchPhase::BEGAN, 300, 20);
    h.Step();
    // The two effects multiply instead of replacing each other: 1.98 is 3 times 0.66.
    EXPECT_DOUBLE_EQ(Game().GetCurrentPhysicsSpeedMultiplier(), 1.98);
}

// ---- room name, medal target, medal zoom and points --------------------------------------------------

TEST_F(InGameScreen, TheRoomNameFadesInAndOutOverItsBandAndFreezesWhilePaused) {
    LoadRooms();
    StartGame();
    // The first room is the bedroom, so this runs the game until the next room's name appears.
    // 3000 frames are about 47 s and only stop a run that never gets there.
    ASSERT_TRUE(StepUntil([] { return Screen().GetRoomNameText() == "Walk Right"; }, 3000));
    const Renderable* band = Screen().GetRoomNameBand();
    ASSERT_NE(band, nullptr);
    // Frames from the name's first frame: alpha (name), as the timer runs from 3.3 s down.
    struct Point {
        int frames;
        double alpha;
    };
    int at = 0;
    // Both fades take 0.5 s. After 16 frames, 0.25 s, the alpha is 0.5. After 195 frames about
    // 3.05 s have passed and 0.25 s of the 3.3 s are left, which gives about 0.5 again.
    for (const Point p : {Point{16, 0.5}, Point{32, 1}, Point{100, 1}, Point{195, 0.5}}) {
        // The table holds frames since the start, so the loop steps only the difference to the row
        // before.
        h.Step(p.frames - at);
        at = p.frames;
        SCOPED_TRACE(p.frames);
        // The tolerance is one frame of the fade: 1/64 s out of 0.5 s is 1/32.
        EXPECT_NEAR(Screen().GetRoomNameAlpha(), p.alpha, 1.0 / 32 + 1e-9);
        // The band is drawn at 0.3 of the name's alpha, so the two fade together.
        EXPECT_NEAR(DrawnAlpha(h, band), 0.3 * Screen().GetRoomNameAlpha(), 1e-9);
    }
    // Paused: frozen.
    TapAt(260, 20);
    const double frozen = Screen().GetRoomNameAlpha();
    // Only about a quarter of a second was left when the pause began, so 30 frames would have
    // finished the fade if the timer still ran.
    h.Step(30);
    EXPECT_EQ(Screen().GetRoomNameAlpha(), frozen);
    TapAt(260, 20);
    ASSERT_TRUE(StepUntil([] { return !Screen().IsRoomNameShown(); }, 40));
    EXPECT_EQ(InGameDump()["room_name_shown"], "");
}

TEST(InGameTexts, TwoTrailingZerosAfterRoundingToHundredths) {
    // Covers no, one and two added zeros (3.25, 2.5 and 7) and a half hundredth, where 0.005
    // rounds up to 0.01.
    const std::pair<double, const char*> cases[] = {{7, "7.00"},     {2.5, "2.50"},   {3.25, "3.25"},
                                                    {0.005, "0.01"}, {12.3, "12.30"}, {0, "0.00"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(IG::Add2TralingZeros_(value), text) << value;
    }
}

TEST_F(InGameScreen, TheMedalTargetIsSilverUntilSilverIsHeldAndTheHeldMedalShowsOnTheBand) {
    LoadRooms();
    StartGame();
    ASSERT_TRUE(StepUntil([] { return Screen().GetRoomNameText() == "Walk Right"; }, 3000));
    Room* room = Rooms().GetCurrentRoom();
    // The times are written into the loaded template, and the same room is retried for each case,
    // so they stay in force through the loop.
    room->_m_pRoomTemplate->_m_dSilverTime = 7;
    room->_m_pRoomTemplate->_m_dGoldTime = 3.25;
    // Its own name in the save, apart from the bedroom's gold; and lives for every case.
    room->_m_pRoomTemplate->_m_sInternalName = "medal-target-room";
    Hero().SetLives(10);
    struct Case {
        GSM::MedalKind held;
        const char* target;
        Color backing;
    };
    // The order matters because awards add up over the loop: no medal comes first and each later
    // case holds a better one. From silver on, the target changes from the silver time 7 to the
    // gold time 3.25 and the backing changes colour with it.
    const Case cases[] = {
        {GSM::NO_MEDAL, "7.00", Color(240, 240, 240)},
        {GSM::BRONZE, "7.00", Color(240, 240, 240)},
        {GSM::SILVER, "3.25", Color(255, 220, 55)},
        {GSM::GOLD, "3.25", Color(255, 220, 55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        if (c.held != GSM::NO_MEDAL) {
            Game().AwardMedalForRoom(c.held, room);
        }
        // A retry refreshes the target and shows the name again.
        DropHeroBelowScreen();
        h.Step();
        ASSERT_TRUE(Game()._m_bInDeathEffect);
        // Waits for both, because the target is refreshed by the retry and the name has to be on
        // screen again before the dump and the backing are read.
        ASSERT_TRUE(StepUntil([] { return !Game()._m_bInDeathEffect && Screen().IsRoomNameShown(); }, 100));
        // The retry must come back to the very same room, since the changed times and the medal
        // belong to it.
        ASSERT_EQ(Rooms().GetCurrentRoom(), room);
        EXPECT_EQ(InGameDump()["medal_target"], c.target);
        const plat::Node& backing =
            *h.Platform().Display().Get(Screen().GetMedalTargetBackdrop()->_m_DisplayObject);
        EXPECT_EQ(Color(backing.r, backing.g, backing.b), c.backing);
        EXPECT_EQ(Screen().GetEarnedMedalShown(), c.held);
    }
}

TEST_F(InGameScreen, ANewMedalZoomsWhileTheCounterSlidesInWithTheOldTotalAndOutWithTheNew) {
    // A world without rooms, where no exit ladder interferes.
    WorldBuilder::EnterGame();
    WorldBuilder::HoldCameraStill();
    h.Step(4);
    // The points are added before the medal is shown. The screen gets only the gain and works out
    // the old total from it: 120 - 30 = 90.
    Game().AddGamePoints(120);
    Screen().ShowNewMedalAndPoints(GSM::SILVER, 30);
    const RectText& counter = *Screen().GetPointsCounter();
    struct Point {
        int frames;  // of 1/64 s
        IG::PointsSlideState state;
        const char* text;
        double x;
    };
    const Point points[] = {
        {16, IG::SLIDING_ON, "90", -20},     {32, IG::SHOWING_OLD, "90", 10},
        {64, IG::SHOWING_NEW, "120", 15},    {112, IG::SLIDING_OFF, "120", -27.5},
        {128, IG::OFF_SCREEN, "120", -27.5},
    };
    int at = 0;
    for (const Point& p : points) {
        h.Step(p.frames - at);
        at = p.frames;
        SCOPED_TRACE(p.frames);
        EXPECT_EQ(Screen().GetPointsSlideState(), p.state);
        EXPECT_EQ(counter.GetText(), p.text);
        // Once the counter is off the screen its x no longer matters, so the last row's value is
        // not compared.
        if (p.state != IG::OFF_SCREEN) {
            EXPECT_DOUBLE_EQ(counter.GetPos().x, p.x);
        }
        if (p.frames == 32) {
            EXPECT_EQ(InGameDump()["points_counter"], "90");
        }
    }
    // The text object still holds 120, but the dump gives an empty string while the counter is off
    // the screen.
    EXPECT_EQ(InGameDump()["points_counter"], "");

    // The zoom: scale 0.5 + t / 1.5, the gain 0.3 + 0.7 t / 1.5, fading over its last 0.5 s.
    Screen().ShowNewMedalAndPoints(GSM::SILVER, 30);
    // 48 frames are t = 0.75 s, half of the 1.5 s zoom: the medal's scale is 0.5 + 0.5 = 1.0 and
    // the gain's is 0.3 + 0.35 = 0.65.
    h.Step(48);
    ASSERT_NE(Screen().GetNewMedalSprite(), nullptr);
    EXPECT_DOUBLE_EQ(Screen().GetNewMedalSprite()->GetScale().x, 1.0);
    EXPECT_DOUBLE_EQ(Screen().GetNewMedalPointsText()->GetScale().x, 0.65);
    EXPECT_EQ(Screen().GetNewMedalPointsText()->GetText(), "+30");
    // Now t = 1.25 s. With 0.25 s of the last 0.5 s left, the alpha is 0.5.
    h.Step(32);
    EXPECT_DOUBLE_EQ(DrawnAlpha(h, Screen().GetNewMedalSprite()), 0.5);
    // A second exit ladder restarts both.
    Screen().ShowNewMedalAndPoints(GSM::GOLD, 30);
    // Checked before any step: the call itself resets the slide. The medal's alpha is read one
    // frame later, once it has been drawn.
    EXPECT_EQ(Screen().GetPointsSlideState(), IG::SLIDING_ON);
    h.Step(1);
    EXPECT_DOUBLE_EQ(DrawnAlpha(h, Screen().GetNewMedalSprite()), 1);
}

// ---- the area intro ---------------------------------------------------------------------------------

TEST_F(InGameScreenWithIntros, AnAreaIntroStopsTheGameUntilOKAndThenTheRoomNameShows) {
    LoadRooms();
    StartGame(RoomManager::HORIZONTAL_DRAGGING);
    h.Step(2);
    ASSERT_TRUE(Screen().IsAreaIntroUp());
    EXPECT_TRUE(InGameDump()["intro_showing"]);
    EXPECT_TRUE(InGameDump()["paused"]);
    EXPECT_FALSE(Game().IsGameActive());
    EXPECT_EQ(DumpedControl(IG::PAUSE_PLAY_TOGGLE)["enabled"], false);
    EXPECT_EQ(DumpedControl(IG::AREA_INTRO_OK_BUTTON)["label"], "OK");
    const Vec2D heroAt = Hero().GetPos();
    // The points slide keeps running under the intro.
    Screen().ShowNewMedalAndPoints(GSM::GOLD, 10);
    // 40 frames fall between 32 and 64, where the slide shows the old total. They also give the
    // hero time to move if the intro did not hold him.
    h.Step(40);
    EXPECT_EQ(Hero().GetPos(), heroAt);
    EXPECT_EQ(Screen().GetPointsSlideState(), IG::SHOWING_OLD);
    EXPECT_EQ(InGameDump()["room_name_shown"], "");

    const Rect ok = Screen().GetControl(IG::AREA_INTRO_OK_BUTTON)->GetInteractionBoundingRect();
    TapAt(ok.GetCenter().x, ok.GetCenter().y);
    EXPECT_FALSE(Screen().IsAreaIntroUp());
    EXPECT_TRUE(Game().IsGameActive());
    EXPECT_EQ(DumpedControl(IG::PAUSE_PLAY_TOGGLE)["enabled"], true);
    EXPECT_EQ(InGameDump()["room_name_shown"], "Bedroom");
    EXPECT_TRUE(DumpedControl(IG::AREA_INTRO_OK_BUTTON).is_null());

    // Past the last area with an intro, an area change only refreshes the medal target.
    const int refreshes = Screen().m_nMedalTimeShows;
    Screen().PopupAreaIntro(RoomManager::LINKED_FLOOR + 1);
    EXPECT_FALSE(Screen().IsAreaIntroUp());
    // Compared with the count read just before, as the game's start and earlier names may have
    // refreshed the target already.
    EXPECT_EQ(Screen().m_nMedalTimeShows, refreshes + 1);
}

// ---- death flash, the ending and the fade-in ---------------------------------------------------------

TEST_F(InGameScreen, EveryGameFadesInAndADeathFlashTurnsWhiteOverOneSecond) {
    LoadRooms();
    StartGame();
    // The first frame of the game ran already.
    EXPECT_NEAR(Screen().GetFadeFilterAlpha(), 1 - 1.0 / 48, 1e-9);
    h.Step(23);
    EXPECT_NEAR(Screen().GetFadeFilterAlpha(), 0.5, 1e-9);
    h.Step(24);
    EXPECT_EQ(Screen().GetFadeFilterAlpha(), 0);

    DropHeroBelowScreen();
    h.Step();
    ASSERT_TRUE(Screen().IsDeathFlashUp());
    h.Step(32);
    // One frame of a 64-frame flash is 1/64, which is the tolerance around the halfway value.
    EXPECT_NEAR(InGameDump()["death_flash_alpha"].get<double>(), 0.5, 1.0 / 64 + 1e-9);
    ASSERT_TRUE(StepUntil([] { return !Screen().IsDeathFlashUp(); }, 40));
    EXPECT_TRUE(Game().IsGameActive());
}

TEST_F(InGameScreen, TheEndingFadesToBlackShowsItsTextsFlashesAndEndsOnTheMainMenu) {
    LoadRooms();
    Game().SetSoundEnabled(true);
    StartGame();
    // Outlasts the 48 frames of the opening fade-in, so the filter is clear when the ending begins
    // to darken it.
    h.Step(60);
    Game().OnReachTerminalRoomEnd();
    ASSERT_TRUE(Screen().IsInEndOfGame());
    // Landmarks in frames of 1/64 s from the start of the sequence.
    struct Landmark {
        int frames;
        double fade;
        double text;
        bool flash;
        IM::SubHandlerId screen;
    };
    // Black comes up over 224 frames (3.5 s), so 112 gives 0.5. The texts fade in from 352 to 416,
    // and the flash runs from 864 until the menu opens at 928. The pairs 863 and 864, and 927 and
    // 928, pin those changes to a single frame.
    const Landmark landmarks[] = {
        {112, 0.5, 0, false, IM::IN_GAME}, {224, 1, 0, false, IM::IN_GAME}, {352, 1, 0, false, IM::IN_GAME},
        {384, 1, 0.5, false, IM::IN_GAME}, {416, 1, 1, false, IM::IN_GAME}, {863, 1, 1, false, IM::IN_GAME},
        {864, 1, 1, true, IM::IN_GAME},    {927, 1, 1, true, IM::IN_GAME},  {928, 0, 0, false, IM::MAIN_MENU},
    };
    int at = 0;
    for (const Landmark& l : landmarks) {
        h.Step(l.frames - at);
        at = l.frames;
        SCOPED_TRACE(l.frames);
        EXPECT_EQ(IM::Instance->GetCurrentSubHandlerEnum(), l.screen);
        // On the main menu the ending's values no longer apply, so the last row's fade, text and
        // flash are not read.
        if (l.screen != IM::IN_GAME) {
            continue;
        }
        EXPECT_NEAR(Screen().GetFadeFilterAlpha(), l.fade, 1e-9);
        EXPECT_NEAR(Screen().GetEndOfGameTextAlpha(), l.text, 1e-9);
        EXPECT_EQ(Screen().IsDeathFlashUp(), l.flash);
        // No trial was ever started: the challenges text comes with the ending.
        EXPECT_EQ(Screen().IsChallengesTextShown(), l.frames >= 352);
        if (l.frames == 864) {
            // The alarm has to be the latest sound requested in the very frame in which the flash
            // starts.
            EXPECT_EQ(SoundEffectsManager::Instance->m_vRequestedSoundEffects.back(),
                      SoundEffectsManager::ALARM);
        }
        // Nothing pauses or leaves the ending.
        EXPECT_TRUE(h.Key("back"));
        // No frame is stepped after the key here, as an extra one would put the later landmarks
        // off.
        EXPECT_FALSE(Screen().m_bBackToMenuConfirmUp);
    }
}

}  // namespace
