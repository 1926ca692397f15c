// The camera: one step of the climb's scrolling in every state, smooth scrolls and scroll-downs with
// their manual hold, the highest position, the scroll-down aid's availability and boosters, the screen
// rects, the conversions and the stage that moves by whole units.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "GameHarness.h"

namespace {

// In _m_dLastScrollDownPlayerY this value means that no hold is on. A finite value there is the
// hero's height at the last scroll-down request.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Instance is read anew on every call and dereferenced unchecked, so it must be set before a test
// first calls this.
ScrollingManager& Camera() {
    return *ScrollingManager::Instance;
}

// Moves the hero vertically and keeps his x. World y grows downward, so a smaller value puts him
// higher.
void PlaceHeroTopAt(double y) {
    Player* hero = LevelObjectManager::Instance->GetPlayer();
    hero->SetPos({hero->GetPos().x, y});
}

// Reads the top of the interaction rect, not the position, to get a height that a test can pass to
// the camera's step by hand.
double HeroTop() {
    return LevelObjectManager::Instance->GetPlayer()->_m_InteractionBoundingRect.v2dUpperLeft.y;
}

// The stage moves against the camera: with the camera at -2.5 this reads 3.
double StageY(GameHarness& h) {
    return h.Platform().Display().GetY(h.Platform().Display().Stage());
}

// The automatic, manual and smooth rises compete and the largest one wins; they are not added up.
// In "manual beats smooth when larger" the line is at 190 and the hero at 100, so the manual rise
// is 90, within 480 * 0.25 = 120. The smooth rise is only 10, so the camera goes to -90.
TEST(ScrollingManager, OneStepMovesTheCameraByTheLargestRise) {
    struct Case {
        const char* name;
        double upper;
        double rate;
        // Empty means that no smooth scroll is pending. A target that an upward scroll reaches or
        // passes in this step stays set; the next step that starts above it drops it.
        std::optional<double> target;
        bool scrollDown;
        // A finite value stops manual following until the hero is more than 128.0001 above it.
        // With -700 the limit is -828.0001, so a hero at -828 is still held and one at -828.001 is
        // followed again.
        double lastScrollDownHeroY;
        // The highest camera position allowed, thus the smallest y; empty means no limit. It is
        // applied after the move: from -300 a scroll-down sinks 10 to -290, then the limit of -250
        // brings the camera to -250.
        std::optional<double> maxUpper;
        // Goes straight into the step as an argument; the hero in the level is not moved for these
        // cases.
        double heroY;
        double dt;
        double expectedUpper;
        std::optional<double> expectedTarget;
        bool expectedHold;
        // Stands last and has a default, so a case names it only when it wants another limit. With
        // 100 and half a second, the rise is cut to 50.
        double maxManualRate = 480;
    };
    // The manual-scroll line lies at upper + 190.
    const std::vector<Case> cases = {
        {"hero 200 above the line at 60 steps/s: capped at 480/60",
         0,
         10,
         {},
         false,
         kInf,
         {},
         -10,
         1.0 / 60,
         -8,
         {},
         false},
        {"hero below the line never pulls the camera down",
         0,
         10,
         {},
         false,
         kInf,
         {},
         400,
         0.5,
         -5,
         {},
         false},
        {"hero on the line: the automatic rate", -100, 10, {}, false, kInf, {}, 90, 0.5, -105, {}, false},
        {"manual amount smaller than the automatic one", 0, 10, {}, false, kInf, {}, 185, 1, -10, {}, false},
        {"the instance's manual limit counts", 0, 10, {}, false, kInf, {}, -1000, 0.5, -50, {}, false, 100},
        {"smooth scroll up capped at 240/s", 0, 10, -100, false, kInf, {}, 400, 0.25, -60, -100, false},
        {"smooth scroll up reaches its target and stays pending",
         0,
         10,
         -20,
         false,
         kInf,
         {},
         400,
         0.25,
         -20,
         -20,
         false},
        {"an upward target already passed is dropped",
         -30,
         10,
         -20,
         false,
         kInf,
         {},
         400,
         0.5,
         -35,
         {},
         false},
        {"manual beats smooth when larger", 0, 0, -10, false, kInf, {}, 100, 0.25, -90, -10, false},
        {"scroll-down sinks at 100/s, ignoring rate and hero",
         -1000,
         10,
         -890,
         true,
         -700,
         {},
         -5000,
         0.1,
         -990,
         -890,
         true},
        {"scroll-down lands on its target, the hold stays",
         -895,
         10,
         -890,
         true,
         -700,
         {},
         -700,
         0.1,
         -890,
         {},
         true},
        {"hold: hero not yet 128.0001 above his request height",
         -890,
         10,
         {},
         true,
         -700,
         {},
         -828,
         0.5,
         -895,
         {},
         true},
        {"hold ends once the hero climbs past it; manual counts at once",
         -890,
         10,
         {},
         true,
         -700,
         {},
         -828.001,
         0.5,
         -1018.001,
         {},
         false},
        {"highest position clamps a camera placed above it",
         -300,
         10,
         {},
         false,
         kInf,
         -200,
         400,
         0.5,
         -200,
         {},
         false},
        {"highest position clamps the manual rise",
         -210,
         10,
         {},
         false,
         kInf,
         -200,
         -2000,
         0.5,
         -200,
         {},
         false},
        {"highest position clamps a scroll-down placed above it", -300, 10, -100, true, -700, -250, 0, 0.1,
         -250, -100, true},
    };
    // All cases share one game, so the loop must set every camera field that a case relies on. A
    // field left out would carry its value over from the case before.
    GameHarness h;
    for (const Case& c : cases) {
        ScrollingManager& cam = Camera();
        cam.SetCurrentUpperY(c.upper);
        cam._m_dAutoScrollRate = c.rate;
        cam._m_dMaxManualScrollRate = c.maxManualRate;
        cam._m_dSmoothScrollTarget = c.target;
        cam._m_bSmoothScrollDown = c.scrollDown;
        cam._m_dLastScrollDownPlayerY = c.lastScrollDownHeroY;
        cam._m_dMaxUpperY = c.maxUpper;

        cam.ProcessEndOfFramePlayerPosY(c.heroY, c.dt);

        // Steps such as 1.0 / 60 have no exact binary value, so the result is compared with a
        // tolerance of a few units in the last place.
        EXPECT_DOUBLE_EQ(cam.GetCurrentUpperY(), c.expectedUpper) << c.name;
        EXPECT_EQ(cam._m_dSmoothScrollTarget, c.expectedTarget) << c.name;
        EXPECT_EQ(std::isfinite(cam._m_dLastScrollDownPlayerY), c.expectedHold) << c.name;
        // Checks in every case that the stage was moved along with the camera, at the rounded
        // position: a camera at -1018.001 puts the stage at 1018.
        EXPECT_EQ(StageY(h), GeneralMath::Round(-cam.GetCurrentUpperY())) << c.name;
    }
}

// The flag alone does not make a request a scroll-down; the target's distance from the camera
// counts too. From -1000, a flagged target at -1003.99 is 3.99 above and still sinks-style with a
// hold, while -1004 becomes an ordinary upward scroll without one.
TEST(ScrollingManager, SmoothScrollRequestsChooseBetweenUpAndDown) {
    struct Case {
        const char* name;
        double target;
        bool asScrollDown;
        std::optional<double> expectedTarget;
        bool expectedScrollDown;
        bool expectedHold;
    };
    // Before each request: camera at -1000, hero top at -700, an upward scroll pending with a hold on.
    const std::vector<Case> cases = {
        {"below the camera without the flag: refused, and clears what was pending",
         -900,
         false,
         {},
         false,
         false},
        {"below the camera with the flag: a scroll-down", -900, true, -900, true, true},
        {"just under 4 above the camera with the flag: still a scroll-down", -1003.99, true, -1003.99, true,
         true},
        {"4 above with the flag: an upward smooth scroll", -1004, true, -1004, false, false},
        {"above the camera without the flag: upward", -1100, false, -1100, false, false},
    };
    GameHarness h;
    PlaceHeroTopAt(-700);
    for (const Case& c : cases) {
        ScrollingManager& cam = Camera();
        cam.SetCurrentUpperY(-1000);
        // These old values differ from every expected result, so a request that failed to replace
        // or clear them would show: a stale hold would read -500 instead of -700 or infinity.
        cam._m_dSmoothScrollTarget = -1200;
        cam._m_bSmoothScrollDown = false;
        cam._m_dLastScrollDownPlayerY = -500;

        cam.SmoothScrollToUpperY(c.target, c.asScrollDown);

        EXPECT_EQ(cam._m_dSmoothScrollTarget, c.expectedTarget) << c.name;
        EXPECT_EQ(cam._m_bSmoothScrollDown, c.expectedScrollDown) << c.name;
        // A new hold records the hero's top at the moment of the request, here -700, and not the
        // camera's position or the target.
        EXPECT_EQ(cam._m_dLastScrollDownPlayerY, c.expectedHold ? -700 : kInf) << c.name;
    }

    // Within 4 above the camera the scroll-down lands on its target in the next step.
    Camera().SmoothScrollToUpperY(-1002, true);
    // A scroll-down may move 100 * 0.1 = 10 in this step, more than the 2 that are left, so it
    // stops exactly at -1002 and the target is cleared.
    Camera().ProcessEndOfFramePlayerPosY(HeroTop(), 0.1);
    EXPECT_EQ(Camera().GetCurrentUpperY(), -1002);
    EXPECT_FALSE(Camera()._m_dSmoothScrollTarget);

    // Cancelling drops the target and the hold; the flag alone means nothing without a target.
    Camera().SmoothScrollToUpperY(-900, true);
    Camera().CancelSmoothScrollRequest();
    EXPECT_FALSE(Camera()._m_dSmoothScrollTarget);
    EXPECT_EQ(Camera()._m_dLastScrollDownPlayerY, kInf);
    Camera()._m_dAutoScrollRate = 10;
    Camera().ProcessEndOfFramePlayerPosY(HeroTop(), 0.1);
    // The hold is gone, but the hero at -700 is below the line at -1002 + 190 = -812, so manual
    // following adds nothing. Only the automatic 10 * 0.1 = 1 remains.
    EXPECT_DOUBLE_EQ(Camera().GetCurrentUpperY(), -1003);
}

// A room of an area above the bedroom whose bottom the test chooses.
struct TestRoom {
    // The room gets the address of the template member, and RoomManager gets the address of the
    // room member. An object of this type must therefore stay where it was built and not be copied
    // or moved.
    explicit TestRoom(double bottom, int area = 2) : room(&roomTemplate, bottom) {
        roomTemplate._m_nArea = area;
        RoomManager::Instance->_m_pCurrentRoom = &room;
    }
    // Clears the manager's pointer before the room it refers to is destroyed. The tests declare
    // the harness first, so this runs while the harness still exists.
    ~TestRoom() { RoomManager::Instance->_m_pCurrentRoom = nullptr; }
    // Must be declared before room: members are built in this order and destroyed in reverse, so
    // the template is there when room takes its address and outlives it.
    RoomTemplate roomTemplate;
    Room room;
};

TEST(ScrollingManager, ScrollDownUseSinksToTheHeroThenHoldsManualFollowing) {
    GameHarness h;
    TestRoom room(-500);
    Camera().SetCurrentUpperY(-1000);
    Camera()._m_dAutoScrollRate = 10;
    PlaceHeroTopAt(-700);
    ASSERT_TRUE(Camera().IsScrollDownUseAvailable());

    Camera().HandleScrollDownUse();
    // The target puts the hero's top on the manual-scroll line: -700 - 190 = -890.
    EXPECT_EQ(Camera()._m_dSmoothScrollTarget, -890);
    EXPECT_TRUE(Camera()._m_bSmoothScrollDown);
    EXPECT_FALSE(Camera().IsScrollDownUseAvailable());  // one at a time

    // 110 down at 100 per second: 70 steps of 1/64 s leave it 0.625 short, the 71st lands on the target.
    // The hero high above the line changes nothing meanwhile.
    for (int i = 1; i <= 70; ++i) {
        Camera().ProcessEndOfFramePlayerPosY(-2000, 1.0 / 64);
    }
    // An exact comparison works because 100 / 64 = 1.5625 has an exact binary value: -1000 + 70 *
    // 1.5625 = -890.625. A full 71st step would overshoot to -889.0625, so the move is cut off at
    // the target.
    EXPECT_EQ(Camera().GetCurrentUpperY(), -890.625);
    EXPECT_EQ(Camera()._m_dSmoothScrollTarget, -890);
    Camera().ProcessEndOfFramePlayerPosY(-2000, 1.0 / 64);
    EXPECT_EQ(Camera().GetCurrentUpperY(), -890);
    EXPECT_FALSE(Camera()._m_dSmoothScrollTarget);

    // The automatic rate resumes at once; the climbing hero is not followed until his top is more than
    // 128.0001 above his top at the request (-700).
    Camera().ProcessEndOfFramePlayerPosY(-828, 0.1);
    // Only the automatic 10 * 0.1 = 1 is applied. This also shows that the hero's -2000 during the
    // descent did not end the hold; otherwise this step would have risen by the manual 48.
    EXPECT_DOUBLE_EQ(Camera().GetCurrentUpperY(), -891);
    Camera().ProcessEndOfFramePlayerPosY(-828.001, 0.1);
    // The line is now at -891 + 190 = -701, which leaves the hero 127.001 above it. The rise is
    // capped at 480 * 0.1 = 48 and replaces the automatic 1 instead of adding to it.
    EXPECT_DOUBLE_EQ(Camera().GetCurrentUpperY(), -891 - 48);
    EXPECT_EQ(Camera()._m_dLastScrollDownPlayerY, kInf);
}

TEST(ScrollingManager, ScrollDownIsOfferedOnlyWhenTheCameraWouldSinkFarEnough) {
    struct Case {
        const char* name;
        bool hasRoom;
        int area;
        double roomBottom;
        double heroTop;
        bool scrollDownPending;
        bool expected;
    };
    // Camera at -1000: putting a y on the manual-scroll line means a camera at y - 190, so a sink of at
    // least 64 needs y >= -746.
    const std::vector<Case> cases = {
        {"hero and room bottom far enough below", true, 2, -500, -700, false, true},
        {"both exactly 64 below", true, 2, -746, -746, false, true},
        {"no current room", false, 2, -500, -700, false, false},
        {"the bedroom", true, RoomManager::START_ROOM, -500, -700, false, false},
        {"a scroll-down already pending", true, 2, -500, -700, true, false},
        {"the hero just under 64 below", true, 2, -500, -746.001, false, false},
        {"the hero below the room's bottom", true, 2, -600, -599, false, false},
    };
    GameHarness h;
    for (const Case& c : cases) {
        // Destroyed at the end of each pass, which resets the current room to null, so the case
        // without a room does not see the room of the case before.
        std::optional<TestRoom> room;
        if (c.hasRoom) {
            // Built in place inside the optional, because the manager keeps the address of its
            // room member.
            room.emplace(c.roomBottom, c.area);
        }
        Camera().SetCurrentUpperY(-1000);
        Camera()._m_dSmoothScrollTarget.reset();
        Camera()._m_bSmoothScrollDown = false;
        if (c.scrollDownPending) {
            // The pending scroll is made by a real request, so its hold is set as well. The camera
            // must already be at -1000, since only then is -900 below it. The hero gets the case's
            // own height afterwards.
            PlaceHeroTopAt(-600);
            Camera().SmoothScrollToUpperY(-900, true);
        }
        PlaceHeroTopAt(c.heroTop);

        EXPECT_EQ(Camera().IsScrollDownUseAvailable(), c.expected) << c.name;
        const std::optional<double> before = Camera()._m_dSmoothScrollTarget;
        Camera().HandleScrollDownUse();
        // Using the aid while it is not available must change nothing: a pending target stays at
        // -900 and an empty one stays empty. When it is available, a hero at -746 gives -936,
        // exactly 64 below the camera.
        EXPECT_EQ(Camera()._m_dSmoothScrollTarget,
                  c.expected ? std::optional<double>(c.heroTop - 190) : before)
            << c.name;
    }
}

// With the hero's top at -700, a booster at -731 is marked and one at -732 is not, so the reach
// above him ends between 31 and 32. In these cases a negative scroll height means upward and a
// positive one downward.
TEST(ScrollingManager, ScrollDownMarksUpwardBoostersAtOrBelowTheHero) {
    GameHarness h;
    TestRoom room(-500);
    Camera().SetCurrentUpperY(-1000);
    PlaceHeroTopAt(-700);
    struct Case {
        const char* name;
        double top;
        double scrollToHeight;
        bool expectedUsed;
    };
    const std::vector<Case> cases = {
        {"upward, top 31 above the hero's top", -731, -100, true},
        {"upward, top 32 above the hero's top", -732, -100, false},
        {"upward, below the hero", -600, -100, true},
        {"downward, at the hero", -700, 100, false},
    };
    std::vector<ScrollBooster*> boosters;
    for (const Case& c : cases) {
        const int id = LevelObjectManager::Instance->AddScrollBooster({100, c.top}, c.scrollToHeight);
        LevelObject* booster = LevelObjectManager::Instance->GetLevelObject(id);
        // Only boosters that belong to the current room are marked, so each one must be handed to
        // it before the aid is used.
        room.room.TakeLevelObject(*booster);
        // The cast is unchecked; it holds because the ID has just come from AddScrollBooster.
        // Pushing in case order lets the checks below pair boosters and cases by index.
        boosters.push_back(static_cast<ScrollBooster*>(booster));
    }
    // One of another room is left alone.
    const int otherId = LevelObjectManager::Instance->AddScrollBooster({100, -650}, -100);

    Camera().HandleScrollDownUse();
    // Without a scroll-down under way, the cases that expect an unmarked booster would pass
    // without proving anything.
    ASSERT_TRUE(Camera()._m_bSmoothScrollDown);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(boosters[i]->_m_bActivated, cases[i].expectedUsed) << cases[i].name;
    }
    // This booster is upward and below the hero, so its room is the one thing that keeps it from
    // being marked.
    EXPECT_FALSE(
        static_cast<ScrollBooster*>(LevelObjectManager::Instance->GetLevelObject(otherId))->_m_bActivated);
}

TEST(ScrollingManager, ScreenRectsAndCoordinatesFollowTheCamera) {
    GameHarness::Options tall;
    tall.screenHeight = 570;  // bands of 45 above and below the base screen
    GameHarness h(tall);
    ASSERT_EQ(h.Platform().ScreenOriginY(), -45);
    ScrollingManager& cam = Camera();
    cam.SetCurrentUpperY(-100);
    // The base screen is 480 high, so its lower edge is at -100 + 480. The full content adds the
    // 45-unit band at either end: -145 and 425.
    EXPECT_EQ(cam.GetCurrentLowerY(), 380);
    EXPECT_EQ(cam.GetCurrentFullContentUpperY(), -145);
    EXPECT_EQ(cam.GetCurrentFullContentLowerY(), 425);
    EXPECT_EQ(cam.GetCurrentBaseScreenRect(), Rect::New(-100, 380, 0, 320));
    EXPECT_EQ(cam.GetCurrentActualScreenRect(), Rect::New(-145, 425, 0, 320));
    // Rect::New takes top, bottom, left, right. The full-content rect is also 30 wider than the
    // screen on either side, which the actual screen rect is not.
    EXPECT_EQ(cam.GetCurrentFullContentScreenRect(), Rect::New(-145, 425, -30, 350));
    EXPECT_EQ(ScrollingManager::GetUpperYToScrollToPlayerAtYPos(300), 110);

    struct Conversion {
        double upper;
        double screenY;
        double worldY;
    };
    // The stage moves by whole units, so the camera y is rounded, halves upward.
    for (const Conversion& c :
         std::vector<Conversion>{{10.5, 0, 11}, {-10.5, 0, -10}, {10.4, 5, 15}, {-3, 7, 4}}) {
        cam.SetCurrentUpperY(c.upper);
        // For 10.5 the rounded camera is 11, for -10.5 it is -10, and 10.4 with screen y 5 gives
        // 10 + 5 = 15. Both directions must use the same rounding, or a point would not come back
        // to where it started.
        EXPECT_EQ(cam.ScreenCoordsToWorldCoords({12, c.screenY}), Vec2D(12, c.worldY)) << c.upper;
        EXPECT_EQ(cam.WorldCoordsToScreenCoords({12, c.worldY}), Vec2D(12, c.screenY)) << c.upper;
    }

    cam.SetMaxFullContentUpperY(-200);
    // The limit is given for the top of the full content but stored for the base screen, which
    // begins 45 lower: -200 + 45 = -155.
    EXPECT_EQ(cam._m_dMaxUpperY, -155);
    cam.SetMaxFullContentUpperY(std::nullopt);
    EXPECT_FALSE(cam._m_dMaxUpperY);
}

TEST(ScrollingManager, InTheGameTheCameraRisesAndTheStageFollowsInWholeUnits) {
    GameHarness h;
    // The line is at 190 while the camera is at 0, so a hero at 300 causes no manual rise and only
    // the automatic rate is measured.
    PlaceHeroTopAt(300);  // below the manual-scroll line and well on the screen
    h.Step(16);
    EXPECT_EQ(Camera().GetCurrentUpperY(), 0) << "the camera waits while the game is not active";

    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
    h.Step(16);
    // 10 per second for 16 steps of 1/64 s; the stage rounds 2.5 upward.
    EXPECT_EQ(Camera().GetCurrentUpperY(), -2.5);
    EXPECT_EQ(StageY(h), 3);
}

TEST(ScrollingManager, LayersMakeUpForTheStageWhereTheyMustNotFollowIt) {
    GameHarness h;
    SpriteManager& sprites = *SpriteManager::Instance;
    sprites.SetLayerScrollingEnabled(SpriteManager::INTERFACE_1, false);
    sprites.SetLayerParallaxRatio(SpriteManager::BACKGROUND_1, 2);
    // The offsets are read after the layers are set up, so the checks below compare only what the
    // camera's moves change.
    const double interfaceBefore = sprites.GetCurrentParallaxOffset(SpriteManager::INTERFACE_1);
    const double backgroundBefore = sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_1);
    const double worldBefore = sprites.GetCurrentParallaxOffset(SpriteManager::LEVEL_OBJECTS);

    Camera().SetCurrentUpperY(-2.5);  // the stage goes to Round(2.5) = 3
    ASSERT_EQ(StageY(h), 3);
    // The layer takes back the stage's whole rounded move of 3, not the camera's 2.5; otherwise it
    // would sit half a unit off on the screen.
    EXPECT_EQ(sprites.GetCurrentParallaxOffset(SpriteManager::INTERFACE_1), interfaceBefore - 3);
    // With a ratio of 2 the layer keeps half of the stage's move: 3 - 1.5 = 1.5 on the screen.
    EXPECT_EQ(sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_1), backgroundBefore - 1.5);
    EXPECT_EQ(sprites.GetCurrentParallaxOffset(SpriteManager::LEVEL_OBJECTS), worldBefore);

    // A move that keeps the rounded stage where it is shifts no layer.
    Camera().SetCurrentUpperY(-2.9);
    EXPECT_EQ(StageY(h), 3);
    EXPECT_EQ(sprites.GetCurrentParallaxOffset(SpriteManager::INTERFACE_1), interfaceBefore - 3);

    // Back to 0: everything where it began, so the stage never drifts from the camera.
    Camera().ResetScrolling();
    EXPECT_EQ(StageY(h), 0);
    EXPECT_EQ(sprites.GetCurrentParallaxOffset(SpriteManager::INTERFACE_1), interfaceBefore);
    EXPECT_EQ(sprites.GetCurrentParallaxOffset(SpriteManager::BACKGROUND_1), backgroundBefore);
}

}  // namespace
