// The entry point: start-up order and results, the frame handler's clocks, the input replay, the game
// step and the key handler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Code/App/InputScript.h"
#include "Code/App/Scenes.h"

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/System/Globals.h"
#include "GameHarness.h"

namespace {

// One recorded callback. The time field holds what the callback got as its second argument: the
// time stamp for begin and end, but the physics time for a move. The defaulted comparison lets a
// test compare whole call lists, so order, point and time must all match.
struct TouchCall {
    std::string what;
    Vec2D point;
    double time;
    bool operator==(const TouchCall&) const = default;
};

// Needs no base class: ReplayTouchEvents takes it because it has these three callbacks. Calls are
// appended as they arrive, so the vector also proves their order.
struct TouchRecorder {
    std::vector<TouchCall> calls;
    void OnTouchBegin(const Vec2D& p, double t) { calls.push_back({"begin", p, t}); }
    void OnTouchMove(const Vec2D& p, double phys) { calls.push_back({"move", p, phys}); }
    void OnTouchEnd(const Vec2D& p, double t) { calls.push_back({"end", p, t}); }
};

// Puts the phase first so that the event tables read like a sequence; the event itself stores x
// and y before the phase.
plat::TouchEvent Ev(plat::TouchPhase phase, double x, double y) {
    return {x, y, phase};
}

using plat::TouchPhase;

// The replay holds back one pending move, and a later move overwrites it. The pending move is
// passed on before a begin, before an end or cancel, or when the list runs out. Moves to 1, 2 and
// 3 followed by an end at 4 therefore give two calls: move to 3, end at 4.
TEST(MainReplay, OnlyTheLastMoveBeforeAnEndIsPassed) {
    struct Case {
        const char* name;
        std::vector<plat::TouchEvent> events;
        std::vector<TouchCall> expected;
    };
    // The two times differ on purpose: a replay that gave a move the time stamp, or an end the
    // physics time, would fail the comparison.
    const double t = 2.5, phys = 0.75;
    const std::vector<Case> cases = {
        {"three moves and an end",
         {Ev(TouchPhase::MOVED, 1, 1), Ev(TouchPhase::MOVED, 2, 2), Ev(TouchPhase::MOVED, 3, 3),
          Ev(TouchPhase::ENDED, 4, 4)},
         {{"move", {3, 3}, phys}, {"end", {4, 4}, t}}},
        {"a cancel ends like an end",
         {Ev(TouchPhase::MOVED, 5, 6), Ev(TouchPhase::CANCELLED, 7, 8)},
         {{"move", {5, 6}, phys}, {"end", {7, 8}, t}}},
        {"begin and end in one frame share the time stamp",
         {Ev(TouchPhase::BEGAN, 1, 2), Ev(TouchPhase::ENDED, 1, 2)},
         {{"begin", {1, 2}, t}, {"end", {1, 2}, t}}},
        {"a move without an end goes last",
         {Ev(TouchPhase::BEGAN, 1, 2), Ev(TouchPhase::MOVED, 3, 4), Ev(TouchPhase::MOVED, 5, 6)},
         {{"begin", {1, 2}, t}, {"move", {5, 6}, phys}}},
        // The pending move belongs to the earlier touch: it must not be replayed after the new start.
        {"a move pending at a new start is passed before it",
         {Ev(TouchPhase::MOVED, 3, 4), Ev(TouchPhase::BEGAN, 9, 9)},
         {{"move", {3, 4}, phys}, {"begin", {9, 9}, t}}},
    };
    for (const Case& c : cases) {
        TouchRecorder rec;
        EXPECT_TRUE(ReplayTouchEvents(c.events, t, phys, rec));
        EXPECT_EQ(rec.calls, c.expected) << c.name;
    }
    // An empty event list reports false and makes no call, so the caller can tell a frame without
    // touches from one with them.
    TouchRecorder rec;
    EXPECT_FALSE(ReplayTouchEvents({}, t, phys, rec));
    EXPECT_TRUE(rec.calls.empty());
}

// With high resolution on, the time is cut into steps of at most 0.05 s with the remainder last:
// 0.12 gives 0.05, 0.05 and 0.02. With it off, the whole time goes out as one step. Zero differs
// between the two: no step at all with high resolution, one step of length 0 without.
TEST(MainPhysicsSteps, SubStepsOnlyWhereTheRoomAsks) {
    struct Case {
        double time;
        bool hiRes;
        std::vector<double> steps;
    };
    const std::vector<Case> cases = {
        {0.12, true, {0.05, 0.05, 0.02}},
        {0.0, true, {}},
        {0.0, false, {0.0}},
        {0.12, false, {0.12}},
        {0.05, true, {0.05}},
    };
    for (const Case& c : cases) {
        std::vector<double> got;
        RunPhysicsSteps(c.time, c.hiRes, [&](double s) { got.push_back(s); });
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // same counter.
        ASSERT_EQ(got.size(), c.steps.size()) << c.time << " hiRes " << c.hiRes;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.steps[i], 1e-12);
        }
    }
    // 0.45 s in steps of 0.05 leaves a rounding crumb of about 1e-16 s: no tenth step for it.
    std::vector<double> got;
    RunPhysicsSteps(0.45, true, [&](double s) { got.push_back(s); });
    EXPECT_EQ(got.size(), 9u);
}

// A level object that records the step times the registry hands it.
class StepProbe : public Character {
public:
    // Scrolled in, so that the registry's passes reach it without a room around it.
    StepProbe() : Character({100, 100}, NOT_DRAGGABLE) { _m_bScrolledInState = SCROLLED_IN; }
    // Replaces the character's own update, so the probe only records and its state stays put
    // between frames.
    void Update(double step) override { steps.push_back(step); }
    void UpdateMovementState() override { ++movementChecks; }
    std::vector<double> steps;
    int movementChecks = 0;
};

// The cast is valid only because the in-game screen was made current on the line before. Call it
// with a GameHarness alive, since it goes through the manager's Instance pointer.
InGameInterfaceHandler* EnterGame() {
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
    return static_cast<InGameInterfaceHandler*>(InterfaceManager::Instance->GetCurrentSubHandler());
}

TEST(MainStartUp, MakesTheWorldTheGameStartsFrom) {
    GameHarness h;
    LevelObjectManager* objects = LevelObjectManager::Instance;
    ASSERT_NE(objects->GetPlayer(), nullptr);
    EXPECT_EQ(objects->GetPlayer()->_m_nID, 1);
    EXPECT_EQ(objects->GetPlayer()->GetPos(), Vec2D(32, 9999));
    // The ids follow the order of registration: the player holds 1, the side wrappers 2 and 3. The
    // lookups below depend on exactly these three objects being there.
    ASSERT_EQ(objects->GetAllLevelObjects().size(), 3u);
    EXPECT_EQ(objects->GetLevelObject(2)->_m_nType, LevelObject::SIDE_WRAPPER);
    EXPECT_EQ(static_cast<SideWrapper*>(objects->GetLevelObject(2))->_m_nSide, SideWrapper::LEFT);
    EXPECT_EQ(static_cast<SideWrapper*>(objects->GetLevelObject(3))->_m_nSide, SideWrapper::RIGHT);
    EXPECT_EQ(InterfaceManager::Instance->GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);
    EXPECT_EQ(ScrollingManager::Instance->GetCurrentUpperY(), 0);
    EXPECT_EQ(ScrollingManager::Instance->_m_dAutoScrollRate, 10);
    EXPECT_EQ(ScrollingManager::Instance->_m_dMaxManualScrollRate, 480);
    EXPECT_TRUE(h.Platform().HasKeyListener());
    EXPECT_EQ(g_dFrameTime, 0);
}

TEST(MainStartUp, TheSoundEffectsLoadOnceTheFirstFrameHasShown) {
    GameHarness h;
    SoundEffectsManager& sounds = *SoundEffectsManager::Instance;
    h.Step();
    EXPECT_TRUE(sounds._m_vSoundEffectHandles.empty());
    h.Step();
    // Sound ids start at 1, so the vector has one slot more than there are sounds and the loop
    // skips index 0.
    ASSERT_EQ(sounds._m_vSoundEffectHandles.size(), size_t(SoundEffectsManager::NUM_SOUNDS + 1));
    for (int id = 1; id <= SoundEffectsManager::NUM_SOUNDS; ++id) {
        EXPECT_NE(sounds._m_vSoundEffectHandles[size_t(id)], 0)
            << SoundEffectsManager::_m_vSoundEffectPaths[id];
    }
}

// The base area is 320 by 480 and the scale makes it fit the device; 640 by 960 is scale 2 and so
// gives the same logical size. What is left over is split evenly: 400 wide leaves 80, so the rect
// runs from -40 to 360; 570 high leaves 90, so it runs from -45 to 525. Rect::New takes top,
// bottom, left, right.
TEST(MainStartUp, ScreenMetricsFollowTheDeviceShape) {
    struct Case {
        int w, h;
        Vec2D logical;
        Rect rect;
    };
    const std::vector<Case> cases = {
        {320, 480, {320, 480}, Rect::New(0, 480, 0, 320)},
        {640, 960, {320, 480}, Rect::New(0, 480, 0, 320)},
        {400, 480, {400, 480}, Rect::New(0, 480, -40, 360)},  // wider: bands left and right
        {320, 570, {320, 570}, Rect::New(-45, 525, 0, 320)},  // taller: bands above and below
    };
    for (const Case& c : cases) {
        GameHarness::Options o;
        o.screenWidth = c.w;
        o.screenHeight = c.h;
        GameHarness h(o);
        EXPECT_EQ(ScreenMetrics::DeviceLogicalResolution, c.logical) << c.w << "x" << c.h;
        EXPECT_EQ(ScreenMetrics::DeviceLogicalRect, c.rect) << c.w << "x" << c.h;
        EXPECT_EQ(ScreenMetrics::_m_v2dHalfBaseToFullContentDifference, Vec2D(30, 45));
    }
}

// The scopes end the first harness before the second starts, so both sequences begin from a fresh
// start-up with the default options.
TEST(MainStartUp, TheSameSeedGivesTheSameDraws) {
    std::vector<double> first, second;
    {
        GameHarness h;
        for (int i = 0; i < 5; ++i)
            first.push_back(h.Platform().Rng().Random01());
    }
    {
        GameHarness h;
        for (int i = 0; i < 5; ++i)
            second.push_back(h.Platform().Rng().Random01());
    }
    EXPECT_EQ(first, second);
}

TEST(MainFrame, ALongFrameIsCappedAndFastForwardTriplesThePhysics) {
    GameHarness::Options o;
    o.frameMs = 400;
    GameHarness h(o);
    auto probe = std::make_unique<StepProbe>();
    // The registry takes ownership in the next line; this raw pointer is kept to read the records
    // afterwards.
    StepProbe* p = probe.get();
    LevelObjectManager::Instance->RegisterLevelObject(std::move(probe));
    InGameInterfaceHandler* screen = EnterGame();

    h.Step();
    // The 0.4 s frame is cut to the 0.15 s cap.
    EXPECT_EQ(g_dFrameTime, 0.15);
    ASSERT_EQ(p->steps.size(), 1u);
    EXPECT_NEAR(p->steps[0], 0.15, 1e-12);

    // The multiplier is read at the start of the frame, so holding fast-forward counts from the next one.
    screen->m_bFastForwardHeld = true;
    p->steps.clear();
    h.Step();
    ASSERT_EQ(p->steps.size(), 1u);
    // The cap applies before the multiplier, so 3 times 0.15 gives 0.45 and is not cut again.
    EXPECT_NEAR(p->steps[0], 0.45, 1e-12);

    // A room that asks for high-resolution physics cuts those 0.45 s into steps of 0.05 s.
    RoomTemplate hiRes;
    hiRes._m_bUseHiResPhysicss = true;
    Room room(&hiRes);
    // The manager gets a pointer to a room on this test's stack. It is set back to null at the end
    // of the test, before the room goes out of scope and the harness is torn down.
    RoomManager::Instance->_m_pCurrentRoom = &room;
    p->steps.clear();
    h.Step();
    EXPECT_EQ(p->steps.size(), 9u);
    for (double s : p->steps) {
        EXPECT_NEAR(s, 0.05, 1e-12);
    }
    // In a corridor the room's wish does not count.
    RoomManager::Instance->_m_bInCorridor = true;
    p->steps.clear();
    h.Step();
    EXPECT_EQ(p->steps.size(), 1u);
    RoomManager::Instance->_m_pCurrentRoom = nullptr;
}

// Both the main menu and the pause toggle keep updates from reaching the registered objects. The
// paused frames are not made up later: after five idle frames, two active ones give exactly two
// steps.
TEST(MainFrame, NothingAdvancesWhileTheGameIsInactive) {
    GameHarness h;
    auto probe = std::make_unique<StepProbe>();
    StepProbe* p = probe.get();
    LevelObjectManager::Instance->RegisterLevelObject(std::move(probe));

    h.Step(3);  // main menu
    EXPECT_TRUE(p->steps.empty());

    InGameInterfaceHandler* screen = EnterGame();
    screen->m_bPauseToggleOn = true;
    h.Step(2);
    EXPECT_TRUE(p->steps.empty());
    screen->m_bPauseToggleOn = false;
    h.Step(2);
    ASSERT_EQ(p->steps.size(), 2u);
    // 1/64 is exact in binary, so this can be compared without a tolerance.
    EXPECT_EQ(p->steps[0], 1.0 / 64);
}

TEST(MainFrame, TouchesButNotTapsMakeCharactersRecheckTheirSupport) {
    GameHarness h;
    auto probe = std::make_unique<StepProbe>();
    StepProbe* p = probe.get();
    LevelObjectManager::Instance->RegisterLevelObject(std::move(probe));

    h.Tap(100, 100);
    h.Step();
    EXPECT_EQ(p->movementChecks, 0);

    h.Touch(TouchPhase::BEGAN, 100, 100);
    h.Step();
    EXPECT_EQ(p->movementChecks, 1);
    h.Step();
    EXPECT_EQ(p->movementChecks, 1);  // nothing queued, nothing re-checked
}

TEST(MainFrame, TheHerosDeathStartsTheDeathSequence) {
    GameHarness h;
    EnterGame();
    h.Step();
    EXPECT_TRUE(GameStateManager::Instance->IsGameActive());
    // The death is only noted here; the frame that follows picks it up and starts the effect,
    // which also makes the game inactive.
    LevelObjectManager::Instance->GetPlayer()->CauseDeath();
    h.Step();
    EXPECT_TRUE(GameStateManager::Instance->_m_bInDeathEffect);
    EXPECT_FALSE(GameStateManager::Instance->IsGameActive());
}

TEST(MainFrame, ApplicationExitEndsTheRunAfterOneMoreFrame) {
    GameHarness h;
    h.Platform().InjectSystemEvent(plat::SystemEventType::APPLICATION_EXIT);
    // Injecting the event does not end the run by itself; the request appears once a frame has
    // processed it.
    EXPECT_FALSE(h.Platform().QuitRequested());
    h.Step();
    EXPECT_TRUE(h.Platform().QuitRequested());
}

// Bug class: the managers lived in static owners that the process exit destroyed in the order of
// their first use, so a manager's teardown read one already freed (the sanitizer then failed the exit).
TEST(MainShutDown, ExitingTheProcessWithTheGameUpTearsDownInOrder) {
    // In this style the child process runs the test binary afresh up to this statement, instead of
    // continuing from a fork of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child and has to leave through std::exit, which runs static
    // destructors but does not unwind the stack. The harness is therefore still up when the exit
    // tears things down. Code 7 counts as success only if that teardown finishes normally; a crash
    // or a sanitizer failure changes the exit status.
    EXPECT_EXIT(
        {
            GameHarness h;
            StartScene("playground");
            std::string error;
            const auto script =
                InputScript::Load(std::string(GAME_TEST_DATA_DIR) + "/playground-drags.txt", error);
            if (!script) {
                // A separate code, so a script that fails to load cannot pass for a good exit.
                std::exit(2);
            }
            for (long frame = 1; frame <= 120; ++frame) {
                // Input goes in before the step, so that the same frame handles it. Script frames
                // count from 1.
                script->InjectFrame(h.Platform(), frame);
                h.Step();
            }
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(MainKeys, BackAndMenuFollowTheScreen) {
    GameHarness h;
    struct Case {
        const char* key;
        bool handled;
    };
    // Handled only means that the listener claims the key: the search and arrow keys are swallowed
    // without changing the screen, while the volume and letter keys are left to the platform.
    for (const Case& c : {Case{"search", true}, Case{"up", true}, Case{"down", true}, Case{"left", true},
                          Case{"right", true}, Case{"volumeup", false}, Case{"a", false}}) {
        EXPECT_EQ(h.Key(c.key), c.handled) << c.key;
        EXPECT_EQ(InterfaceManager::Instance->GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);
    }

    // On the main menu the key is handled and nothing happens, so the app stays open.
    EXPECT_TRUE(h.Key("back"));
    EXPECT_EQ(InterfaceManager::Instance->GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);

    // Any other menu screen goes back to the main menu.
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::SETTINGS);
    // A release without a press before it is enough to act.
    EXPECT_TRUE(h.Key("menu", plat::KeyPhase::UP));
    EXPECT_EQ(InterfaceManager::Instance->GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);

    // In game it asks to confirm; press and release both ask, the second changes nothing.
    InGameInterfaceHandler* screen = EnterGame();
    EXPECT_TRUE(h.Key("back", plat::KeyPhase::DOWN));
    EXPECT_TRUE(h.Key("back", plat::KeyPhase::UP));
    EXPECT_TRUE(screen->m_bBackToMenuConfirmUp);
    // The open question also stops the game, as a pause does.
    EXPECT_FALSE(GameStateManager::Instance->IsGameActive());

    // Disabled hardware keys are still handled, so the platform never acts on them.
    screen->m_bBackToMenuConfirmUp = false;
    GameStateManager::Instance->_m_pSettingsData->bAndroidButtonsDisabled = true;
    EXPECT_TRUE(h.Key("back"));
    EXPECT_FALSE(screen->m_bBackToMenuConfirmUp);
}

// The platform name decides at start-up whether a listener is installed; without one, a key is
// reported as not handled.
TEST(MainKeys, NoKeyListenerOffAndroid) {
    GameHarness::Options o;
    o.platformName = "Desktop";
    GameHarness h(o);
    EXPECT_FALSE(h.Platform().HasKeyListener());
    EXPECT_FALSE(h.Key("back"));
}

}  // namespace
