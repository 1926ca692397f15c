// The interface framework: how screens route touches and taps to their controls (every control under
// a touch start, taps in id order to the first taker, a modal control alone), what buttons, hold
// buttons and toggle buttons do with them, the nine pieces of a display box and its pulse, and the
// side bars beside the screen. Input goes through the real platform path wherever it can.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Code/App/StateDump.h"
#include "Code/App/WorldBuilder.h"
#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Interface/Controls/HoldButton.h"
#include "Code/Interface/Controls/ToggleButton.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"
#include "DrawingFixture.h"
#include "GameHarness.h"

namespace {

using plat::TouchPhase;
using IM = InterfaceManager;
using OMM = ObjectManipulationManager;

// Looked up through the live manager on every call and dereferenced unchecked, so the manager must
// exist and have its in-game screen before a test calls this.
SubHandler& InGameScreen() {
    return *IM::Instance->GetSpecificSubHandler(IM::IN_GAME);
}

// The in-game screen hosts the controls under test after its own, which SetUp hides.
constexpr int Id(int n) {
    // Counting on from the screen's last own id keeps test controls from colliding with it. The
    // state dump test pins the numbers: Id(1) is 10 and Id(3) is 12.
    return InGameInterfaceHandler::MAIN_MENU_BUTTON + n;
}

// Without this the screen's own controls could claim touches meant for a test control and would
// appear in the state dump. Each id from 1 up to the main menu button is dereferenced unchecked,
// so that range must have no gaps.
void HideTheScreensOwnControls() {
    for (int id = 1; id <= InGameInterfaceHandler::MAIN_MENU_BUTTON; ++id) {
        InGameScreen().GetControl(id)->SetVisible(false);
    }
}

// Gives a test control a cheap drawable: text needs no image file, and its string is what the
// state dump reports as the label.
std::unique_ptr<Renderable> Label(const std::string& text, const Vec2D& pos) {
    return RectText::New(text, RectText::OMG_WRITE_LIKE_TOLVANE, 16, pos);
}

// The rectangle a display object covers on screen, its scale included.
Rect Shown(const plat::DisplayList& display, const Renderable& drawable) {
    // Both lookups are dereferenced, so this suits only a drawable that has a live display object,
    // which is why callers check for null pieces first.
    const plat::Node& node = *display.Get(drawable._m_DisplayObject);
    const Vec2D half{node.w * node.xScale / 2, node.h * node.yScale / 2};
    // A node's x and y are its centre, hence half the scaled size to each side. Rect::New takes
    // top, bottom, left, right. For example, a node 32 wide with xScale 2.625, centred at x 50,
    // covers x 8 to 92.
    return Rect::New(node.y - half.y, node.y + half.y, node.x - half.x, node.x + half.x);
}

// ---- routing and controls, through the real input path -------------------------------------------

class InterfaceRouting : public ::testing::Test {
protected:
    // The order counts: the in-game screen is entered before its controls are hidden. With the
    // camera held still, tests can use one set of numbers for world positions and touch points.
    void SetUp() override {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
        HideTheScreensOwnControls();
    }

    // A button on the in-game screen that counts its taps.
    Button& AddCountingButton(int id, const Rect& rect, bool framed = false) {
        // The screen takes ownership and the returned reference points at the control it holds.
        // The callback records the small number passed in, not the screen's id, so tests compare
        // taps with 1 or 2 rather than 10 or 11.
        return *InGameScreen().AddControl(
            Id(id), std::make_unique<Button>(rect, framed, nullptr, SpriteManager::INTERFACE_1,
                                             [this, id] { taps.push_back(id); }));
    }
    // Sends no MOVED between the two events, so a different end point shows up only at the
    // release. The last step lets the release be handled before the caller looks at the results; a
    // default tap therefore takes two frames.
    void TouchAndRelease(const Vec2D& start, const Vec2D& end, int framesHeld = 1) {
        h.Touch(TouchPhase::BEGAN, start.x, start.y);
        h.Step(framesHeld);
        h.Touch(TouchPhase::ENDED, end.x, end.y);
        h.Step(1);
    }
    void TapAt(const Vec2D& p) { TouchAndRelease(p, p); }

    // Members are built in this order and destroyed in reverse, so the game is up before the world
    // builder exists and outlives it.
    GameHarness h;
    WorldBuilder world;
    std::vector<int> taps;
};

// Looks at each touch twice: while it is down, for the controls that claimed it, and after
// release, for the one that got the tap. Claiming is shared but the tap is not, so the two results
// differ in the overlap.
TEST_F(InterfaceRouting, ATouchStartReachesEveryControlUnderItAndATapOnlyTheFirstTakerInIdOrder) {
    // Overlapping over x 150 to 200.
    Button& first = AddCountingButton(1, Rect::New(100, 140, 100, 200));
    AddCountingButton(2, Rect::New(100, 140, 150, 250));
    struct Case {
        const char* what;
        Vec2D point;
        bool firstEnabled;
        size_t tracked;
        std::vector<int> taps;
    };
    // Both rectangles include their edges: (200, 140) is the first one's lower right corner and
    // lies on the second one's bottom edge, so two controls claim it and the tap goes to the lower
    // id.
    const Case cases[] = {
        {"the overlap: both claim, the lower id takes the tap", {175, 120}, true, 2, {1}},
        {"a disabled first control lets the tap fall to the next", {175, 120}, false, 1, {2}},
        {"the first alone", {120, 120}, true, 1, {1}},
        {"the second alone", {220, 120}, true, 1, {2}},
        {"the shared edge of both", {200, 140}, true, 2, {1}},
        {"beside both", {260, 120}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taps.clear();
        // Set for every row, because the buttons are shared and the row before may have left the
        // first one disabled.
        first.SetEnabled(c.firstEnabled);
        h.Touch(TouchPhase::BEGAN, c.point.x, c.point.y);
        h.Step(1);
        EXPECT_EQ(InGameScreen().GetControlsUsingCurrentMovement().size(), c.tracked);
        // The interface counts as the touch's user as soon as one control claims it. With no
        // claimant, as at (260, 120), the touch is left to others.
        EXPECT_EQ(OMM::Instance->GetTouchEventUser() == OMM::INTERFACE, c.tracked > 0);
        h.Touch(TouchPhase::ENDED, c.point.x, c.point.y);
        h.Step(1);
        EXPECT_EQ(taps, c.taps);
        EXPECT_TRUE(InGameScreen().GetControlsUsingCurrentMovement().empty());
    }
}

TEST_F(InterfaceRouting, AControlTakesItsTouchesAndTapsFromTheWorldUnderItOnlyWhileItAcceptsThem) {
    enum Kind { BUTTON, HOLD_BUTTON };
    struct Case {
        const char* what;
        Kind kind;
        bool visible;
        bool enabled;
        bool worldGetsInput;
    };
    const Case cases[] = {
        {"a button", BUTTON, true, true, false},
        {"a hold button, whose tap does nothing but is handled", HOLD_BUTTON, true, true, false},
        {"a hidden button", BUTTON, false, false, true},
        {"a shown but disabled button", BUTTON, true, false, true},
    };
    // Under the control: a draggable floor (x 100 to 164, y 200 to 232) and a breakable block for
    // each case in a row at y 300.
    const Floor& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    // One block per case, since a block that has left its solid state could not show whether the
    // next tap reached it.
    std::vector<const BreakableBlock*> blocks;
    for (size_t i = 0; i < std::size(cases); ++i) {
        blocks.push_back(&world.AddBreakableBlock({100 + 40.0 * double(i), 300}));
    }
    WorldBuilder::Finish();
    // Covers the floor and the row of blocks, with room for the floor to travel: the two cases
    // that let the drag through move it 20 units each, so its right edge ends at 204, still inside
    // 290.
    const Rect over = Rect::New(190, 340, 90, 290);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const int id = int(i) + 1;
        Button* control =
            c.kind == BUTTON
                ? InGameScreen().AddControl(Id(id), std::make_unique<Button>(over, false, nullptr))
                : InGameScreen().AddControl(Id(id), std::make_unique<HoldButton>(over, false, nullptr));
        // Showing a button also enables it, so the enabled flag has to be set second. The other
        // way round, the shown but disabled case would test an enabled button.
        control->SetVisible(c.visible);
        control->SetEnabled(c.enabled);
        // Read afresh for each case, because an earlier drag that got through has already moved
        // the floor; the touch points follow from it.
        const double floorX = floor.GetPos().x;

        // A drag that starts on the floor.
        h.Touch(TouchPhase::BEGAN, floorX + 20, 216);
        h.Step(1);
        h.Touch(TouchPhase::MOVED, floorX + 40, 216);
        h.Step(1);
        h.Touch(TouchPhase::ENDED, floorX + 40, 216);
        h.Step(1);
        EXPECT_EQ(floor.GetPos().x != floorX, c.worldGetsInput);

        // The offset puts the tap inside the block rather than on its upper left corner. The first
        // block is tapped at (116, 316).
        TapAt(blocks[i]->GetPos() + Vec2D(16, 16));
        EXPECT_EQ(blocks[i]->_m_nCurrentState != BreakingBlock::SOLID, c.worldGetsInput);
        // Out of the way of the next case.
        control->SetVisible(false);
    }
}

// Distance and time each have an inclusive limit: 6 units and 0.5 s still make a tap. Being on the
// button at release is not enough, as x 157 is well inside 100 to 200 and yet gives none.
TEST_F(InterfaceRouting, AButtonActsOnATapOnlyNeverOnATouchThatIsHeldOrMoved) {
    AddCountingButton(1, Rect::New(100, 140, 100, 200));
    struct Case {
        const char* what;
        Vec2D end;
        int framesHeld;
        size_t taps;
    };
    // The 32-frame row lasts 0.5 s, so one step is 1/64 s; other tests that count steps can be
    // read with the same figure.
    const Case cases[] = {
        {"a short touch", {150, 120}, 1, 1},
        {"lifted 6 units away", {156, 120}, 1, 1},
        {"lifted 7 units away, still on the button", {157, 120}, 1, 0},
        {"held 0.5 s", {150, 120}, 32, 1},
        {"held a frame longer", {150, 120}, 33, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taps.clear();
        TouchAndRelease({150, 120}, c.end, c.framesHeld);
        EXPECT_EQ(taps.size(), c.taps);
    }
}

// The frame widens the area that takes input by 9 units on each side: top 100 - 9 = 91, bottom 120
// + 9 = 129, left 91 and right 209. The unframed button keeps its plain rectangle.
TEST_F(InterfaceRouting, AFramedButtonTakesTapsNineUnitsAroundItsRectangleAndEdgesCount) {
    // 100 by 20 each; the framed one takes taps on 118 by 38.
    AddCountingButton(1, Rect::New(100, 120, 100, 200), true);
    AddCountingButton(2, Rect::New(300, 320, 100, 200), false);
    EXPECT_EQ(InGameScreen().GetControl(Id(1))->GetInteractionBoundingRect(), Rect::New(91, 129, 91, 209));
    struct Case {
        Vec2D point;
        std::vector<int> taps;
    };
    // The first row probes the framed button and the second the plain one: two opposite corners
    // that must count, then a point half a unit past the left edge and one half a unit past the
    // bottom.
    const Case cases[] = {
        {{91, 91}, {1}},   {{209, 129}, {1}}, {{90.5, 110}, {}}, {{150, 129.5}, {}},
        {{100, 300}, {2}}, {{200, 320}, {2}}, {{99.5, 310}, {}}, {{150, 320.5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        taps.clear();
        TapAt(c.point);
        EXPECT_EQ(taps, c.taps);
    }
}

// While a modal set is in force, the other controls neither take input nor update. The pulsing
// border serves as the clock that shows whether a control is being updated.
TEST_F(InterfaceRouting, AModalControlAloneGetsInputAndUpdatesUntilTheSetIsCleared) {
    Button& pulsing = AddCountingButton(1, Rect::New(100, 140, 100, 200), true);
    AddCountingButton(2, Rect::New(300, 340, 100, 200), true);
    pulsing.PulsateDisplayBoxBorderColor(Color::white, Color(43, 0, 100), 2);
    // Eight steps are 0.125 s of a 2 s period, so the colour has left white. The check below makes
    // sure of that; a pulse that had not begun would make the later comparison pass for nothing.
    h.Step(8);
    const Color before = pulsing.GetDisplayBox()->GetBorderColor();
    EXPECT_NE(before, Color::white);

    InGameScreen().SetModalControls(Id(2));
    // The tap falls on the first button, outside the modal set. It is swallowed, and the frames
    // that pass with it leave the pulse where it was.
    TapAt({150, 120});
    h.Step(8);
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(pulsing.GetDisplayBox()->GetBorderColor(), before) << "only the modal control updates";
    h.Touch(TouchPhase::BEGAN, 150, 120);
    h.Step(1);
    EXPECT_NE(OMM::Instance->GetTouchEventUser(), OMM::INTERFACE);
    // Released 80 units from where it began, far over the 6 that a tap allows, so this touch adds
    // nothing to the taps counted below.
    h.Touch(TouchPhase::ENDED, 150, 200);
    h.Step(1);
    TapAt({150, 320});
    EXPECT_EQ(taps, std::vector<int>{2});

    InGameScreen().CancelModalControl();
    TapAt({150, 120});
    EXPECT_EQ(taps, (std::vector<int>{2, 1}));
    // The two frames of the tap are enough to move the pulse on, which shows that updates resumed
    // once the modal set was cleared.
    EXPECT_NE(pulsing.GetDisplayBox()->GetBorderColor(), before);
}

// Each case begins a hold, slides off the button and back, ends it in one way, then lifts the
// finger. The counters show that every route gives exactly one begin and one end, whichever comes
// first.
TEST_F(InterfaceRouting, AHoldLastsWhileTheFingerStaysOnTheHoldButtonWithOneBeginAndOneEnd) {
    int begins = 0;
    int ends = 0;
    // x 280 to 320, y 0 to 40, where the in-game fast-forward sits.
    HoldButton& hold = *InGameScreen().AddControl(
        Id(1), std::make_unique<HoldButton>(
                   Rect::New(0, 40, 280, 320), false, nullptr, SpriteManager::INTERFACE_1, [&] { ++begins; },
                   [&] { ++ends; }));
    // Exists so that one case can make a control other than the hold button modal.
    AddCountingButton(2, Rect::New(200, 240, 100, 200));
    enum Ending { LIFTED, DISABLED, HIDDEN, CANCELLED, CANCELLED_WHILE_ANOTHER_IS_MODAL, SWITCHED_SCREEN };
    struct Case {
        const char* what;
        Ending ending;
    };
    const Case cases[] = {
        {"lifted", LIFTED},
        {"disabled while held", DISABLED},
        {"hidden while held", HIDDEN},
        {"the touch cleared by the game", CANCELLED},
        {"a cancel, which reaches controls outside the modal set too", CANCELLED_WHILE_ANOTHER_IS_MODAL},
        {"a switch to another screen", SWITCHED_SCREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begins = ends = 0;
        std::vector<bool> down;
        h.Touch(TouchPhase::BEGAN, 300, 20);
        h.Step(1);
        down.push_back(hold.IsButtonDown());
        // x 250 lies left of the button's 280 and x 290 lies on it again. Sliding off makes the
        // button read as up without ending the hold, and coming back does not begin a second one.
        for (const double x : {250.0, 290.0}) {  // out, and back in
            h.Touch(TouchPhase::MOVED, x, 20);
            h.Step(1);
            down.push_back(hold.IsButtonDown());
        }
        EXPECT_EQ(down, (std::vector<bool>{true, false, true}));
        EXPECT_EQ(ends, 0);
        switch (c.ending) {
            // Nothing happens here because the lift is the ENDED event that all cases share after
            // the switch.
            case LIFTED:
                break;
            case DISABLED:
                hold.SetEnabled(false);
                break;
            case HIDDEN:
                hold.SetVisible(false);
                break;
            case CANCELLED:
                OMM::Instance->ClearTouchVariables();
                break;
            // The modal set is in place while the touch is cleared, so the hold button is outside
            // it and must still be told of the cancel. The set is removed afterwards, or the next
            // case could not press the button.
            case CANCELLED_WHILE_ANOTHER_IS_MODAL:
                InGameScreen().SetModalControls(Id(2));
                OMM::Instance->ClearTouchVariables();
                InGameScreen().CancelModalControl();
                break;
            case SWITCHED_SCREEN:
                IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
                break;
        }
        // Every ending but the lift must report its end at once, before the finger leaves the
        // screen. Disabling or hiding does so too, although the control still counts as a claimant
        // of the touch.
        EXPECT_EQ(ends, c.ending == LIFTED ? 0 : 1);
        // A cancelled touch leaves no claimant that later moves could reach.
        EXPECT_EQ(InGameScreen().GetControlsUsingCurrentMovement().empty(),
                  c.ending == CANCELLED || c.ending == CANCELLED_WHILE_ANOTHER_IS_MODAL ||
                      c.ending == SWITCHED_SCREEN);
        h.Touch(TouchPhase::ENDED, 290, 20);
        h.Step(1);
        EXPECT_FALSE(hold.IsButtonDown());
        EXPECT_EQ(begins, 1);
        EXPECT_EQ(ends, 1) << "no second end at the touch's end";
        // Puts back what a case changed. There is no SetEnabled call, because showing the button
        // enables it again, and the case after the disabled one depends on that.
        IM::Instance->SetCurrentSubHandler(IM::IN_GAME);
        hold.SetVisible(true);
    }
}

// Follows three things together: the state, which of the two drawables shows, and the reports. The
// reports are compared as a full list, so a missing or surplus callback is noticed.
TEST_F(InterfaceRouting, AToggleButtonSwapsItsDrawablesAndReportsEveryNewState) {
    std::vector<bool> reported;
    const Rect rect = Rect::New(0, 40, 240, 280);
    ToggleButton& toggle = *InGameScreen().AddControl(
        Id(1), std::make_unique<ToggleButton>(rect, false, Label("off", rect.v2dUpperLeft),
                                              Label("on", rect.v2dUpperLeft), SpriteManager::INTERFACE_1,
                                              [&](bool on) { reported.push_back(on); }));
    // The first value is for the off drawable, the second for the on drawable. A shown toggle has
    // one of them visible, a hidden one has neither.
    const auto shown = [&] {
        return std::vector<bool>{toggle.GetRenderable()->GetVisible(),
                                 toggle.GetToggledOnRenderable()->GetVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));

    TapAt({260, 20});
    EXPECT_TRUE(toggle.IsToggledOn());
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    toggle.SetToggledOn(true);  // no change, still reported
    // The second argument false makes the change silent: the drawables swap, but the list of
    // reports does not grow.
    toggle.SetToggledOn(false, false);
    EXPECT_EQ(reported, (std::vector<bool>{true, true}));
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));

    toggle.Toggle();
    toggle.SetVisible(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    // The toggle is on but hidden, so a tap that got through would turn it off. The state survives
    // hiding, and showing it again brings back the on drawable.
    TapAt({260, 20});
    EXPECT_TRUE(toggle.IsToggledOn()) << "a hidden toggle takes no tap";
    toggle.SetVisible(true);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    // Three reports: the tap, the repeated SetToggledOn(true) and Toggle(). The silent change,
    // hiding, showing and the ignored tap add none.
    EXPECT_EQ(reported, (std::vector<bool>{true, true, true}));
}

// Checks the pair of drawables through each order of hiding and disabling, including a disable
// made while the button is hidden, which must not bring up the disabled drawable.
TEST_F(InterfaceRouting, AButtonShowsItsDisabledDrawableWhileShownAndDisabled) {
    Button& button = AddCountingButton(1, Rect::New(100, 120, 100, 140));
    button.SetRenderable(Label("normal", {100, 100}), false);
    button.SetDisabledRenderable(Label("disabled", {100, 100}));
    const auto shown = [&] {
        return std::vector<bool>{button.GetRenderable()->GetVisible(),
                                 button.GetDisabledRenderable()->GetVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    button.SetEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    button.SetEnabled(true);
    button.SetVisible(false);
    button.SetEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false})) << "a hidden button only stores the flag";
    button.SetVisible(true);
    // Showing the button overrides the flag stored while it was hidden, so code that wants a shown
    // but disabled button must disable it after showing it.
    EXPECT_TRUE(button.GetEnabled());
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    TapAt({120, 110});
    EXPECT_EQ(taps, std::vector<int>{1});
}

// Choosing the screen that is already current must leave the touch alone, while a real change ends
// the drag even if the game returns to the same screen before the finger moves again.
TEST_F(InterfaceRouting, SwitchingToTheCurrentScreenKeepsADragAndAnotherScreenEndsIt) {
    const Floor& floor = world.AddFloor({100, 200}, 64, {.drag = LevelObject::HORIZONTAL});
    WorldBuilder::Finish();
    h.Touch(TouchPhase::BEGAN, 120, 216);
    h.Step(1);
    IM::Instance->SetCurrentSubHandler(IM::IN_GAME);
    h.Touch(TouchPhase::MOVED, 140, 216);
    h.Step(1);
    // The finger went from 120 to 140, so the floor went from 100 to 120. Had the drag survived
    // the visit to the main menu, the later move to 160 would have taken it to 140.
    EXPECT_DOUBLE_EQ(floor.GetPos().x, 120);
    IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
    IM::Instance->SetCurrentSubHandler(IM::IN_GAME);
    h.Touch(TouchPhase::MOVED, 160, 216);
    h.Step(1);
    EXPECT_DOUBLE_EQ(floor.GetPos().x, 120);
}

TEST_F(InterfaceRouting, TheGameIsActiveOnlyOnTheInGameScreenWhileItIsNotPaused) {
    // The cast gives access to the in-game screen's own flags, which the cases set directly
    // instead of playing through a pause or a death.
    auto& screen = static_cast<InGameInterfaceHandler&>(InGameScreen());
    struct Case {
        IM::SubHandlerId id;
        bool paused;
        bool deathFlash;
        bool active;
    };
    const Case cases[] = {
        {IM::IN_GAME, false, false, true},   {IM::IN_GAME, true, false, false},
        {IM::IN_GAME, false, true, true},    {IM::MAIN_MENU, false, false, false},
        {IM::MEDALS, false, false, false},   {IM::STORE, false, false, false},
        {IM::SETTINGS, false, false, false}, {IM::CREDITS, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(IM::GetSubHandlerName(c.id));
        IM::Instance->SetCurrentSubHandler(c.id);
        // Both flags are written for each row so that the pause in the second does not leak into
        // the next. The death flash alone does not stop the game.
        screen.m_bPauseToggleOn = c.paused;
        screen.m_bDeathFlashUp = c.deathFlash;
        EXPECT_EQ(IM::Instance->IsGameActive(), c.active);
    }
}

// The controls are added as 3, 1, 2, yet the dump must list them by id: 10, then 12. Id 11 is
// hidden and left out, whereas a disabled control stays in with its flag.
TEST_F(InterfaceRouting, TheStateDumpListsTheVisibleControlsOfTheCurrentScreen) {
    InGameScreen().AddControl(
        Id(3), std::make_unique<Button>(Rect::New(100, 120, 40, 100), true, Label("OK", {40, 100})));
    InGameScreen().AddControl(Id(1),
                              std::make_unique<HoldButton>(Rect::New(0, 40, 280, 320), false, nullptr));
    InGameScreen()
        .AddControl(Id(2), std::make_unique<Button>(Rect::New(0, 40, 0, 40), false, nullptr))
        ->SetVisible(false);
    InGameScreen().GetControl(Id(3))->SetEnabled(false);
    const nlohmann::json dumped = DumpGameState()["interface"];
    EXPECT_EQ(dumped["sidebars"], true);
    // The framed button reports the area that takes input, not the rectangle it was built with: 40
    // - 9 = 31 on the left and 120 + 9 = 129 at the bottom. The hold button has no drawable and so
    // no label entry.
    EXPECT_EQ(dumped["controls"], nlohmann::json::parse(R"([
        {"id": 10, "kind": "hold_button", "rect": {"left": 280, "top": 0, "right": 320, "bottom": 40},
         "enabled": true},
        {"id": 12, "kind": "button", "label": "OK", "rect": {"left": 31, "top": 91, "right": 109, "bottom": 129},
         "enabled": false}
    ])"));
}

// ---- side bars, on the device shapes a window can have ---------------------------------------------

struct DeviceCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this by argument type and prints the device in its messages instead of the
// struct's raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}

class Sidebars : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(Sidebars, CoverTheDeviceScreenBesideTheLogicalScreenOnlyWithTheInGameScreen) {
    // The harness takes the window size when it is built, so the options have to be filled in
    // first; that is why the harness is a local here and not a fixture member.
    GameHarness::Options options;
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    GameHarness h(options);
    const Rect device = ScreenMetrics::DeviceLogicalRect;
    const Rect left = IM::Instance->GetSidebarRect(true);
    const Rect right = IM::Instance->GetSidebarRect(false);
    // Never less than the full content area beside the screen: 30 by 570 from y -45.
    EXPECT_EQ(left.v2dLowerRight.x, 0);
    EXPECT_EQ(right.v2dUpperLeft.x, 320);
    // The outer edge is whichever lies further out, the content area's or the device's. On the
    // 320-wide phone the device adds nothing, so the left bar is exactly x -30 to 0.
    EXPECT_LE(left.v2dUpperLeft.x, std::min(-30.0, device.v2dUpperLeft.x));
    EXPECT_GE(right.v2dLowerRight.x, std::max(350.0, device.v2dLowerRight.x));
    for (const Rect& bar : {left, right}) {
        EXPECT_LE(bar.v2dUpperLeft.y, std::min(-45.0, device.v2dUpperLeft.y));
        EXPECT_GE(bar.v2dLowerRight.y, std::max(525.0, device.v2dLowerRight.y));
    }
    if (GetParam().width == 320) {
        EXPECT_EQ(left, Rect::New(-45, 525, -30, 0));
        EXPECT_EQ(right, Rect::New(-45, 525, 320, 350));
    }

    EXPECT_FALSE(IM::Instance->AreSidebarsVisible()) << "the main menu's backdrop covers everything";
    WorldBuilder::EnterGame();
    EXPECT_TRUE(IM::Instance->AreSidebarsVisible());
    IM::Instance->SetCurrentSubHandler(IM::SETTINGS);
    EXPECT_FALSE(IM::Instance->AreSidebarsVisible());
}

INSTANTIATE_TEST_SUITE_P(Devices, Sidebars,
                         ::testing::Values(DeviceCase{"phone", 320, 480}, DeviceCase{"tall", 1080, 2400},
                                           DeviceCase{"wide", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- drawables, over a resources folder of our own -------------------------------------------------

class InterfaceDrawing : public DrawingFixture {
protected:
    // The borders are 8 units thick, as the box draws them, but 32 long, so an edge shows in the
    // right place only if it is stretched: the 84-unit top edge needs a scale of 84 / 32 = 2.625.
    void WriteWindowArt() {
        WritePng("Textures/Interface/Windowing/BlueBackground.png", 16, 16);
        WritePng("Textures/Interface/Windowing/HorBorder.png", 32, 8);
        WritePng("Textures/Interface/Windowing/VertBorder.png", 8, 32);
        WritePng("Textures/Interface/Windowing/CornerBorder.png", 8, 8);
    }
};

// The layout is checked twice, as the rectangles the box computes and as what its drawables cover
// on screen. Without image files the first must still work while the drawables are null.
TEST_F(InterfaceDrawing, ADisplayBoxLaysItsNinePiecesOnTheBoxWithOrWithoutItsArt) {
    using DB = DisplayBox;
    struct Piece {
        DB::Piece piece;
        Rect rect;
        double rotation;
    };
    // The box (0, 0) to (100, 40): edges 84 long from x 8 and 24 long from y 8.
    const Piece pieces[] = {
        {DB::BACKGROUND, Rect::New(6, 34, 6, 94), 0},
        {DB::TOP_BORDER, Rect::New(0, 8, 8, 92), 0},
        {DB::BOTTOM_BORDER, Rect::New(32, 40, 8, 92), 0},
        {DB::LEFT_BORDER, Rect::New(8, 32, 0, 8), 0},
        {DB::RIGHT_BORDER, Rect::New(8, 32, 92, 100), 0},
        {DB::UPPER_LEFT_CORNER, Rect::New(0, 8, 0, 8), 0},
        {DB::UPPER_RIGHT_CORNER, Rect::New(0, 8, 92, 100), 90},
        {DB::LOWER_RIGHT_CORNER, Rect::New(32, 40, 92, 100), 180},
        {DB::LOWER_LEFT_CORNER, Rect::New(32, 40, 0, 8), 270},
    };
    // The pass without art has to come first, since the images written for the second stay in the
    // test's folder.
    for (const bool withArt : {false, true}) {
        SCOPED_TRACE(withArt ? "with art" : "without art");
        if (withArt) {
            WriteWindowArt();
        }
        // Built away from the rectangle under test, so the pieces pass only if SetToRect really
        // moves them.
        DB box(Rect::New(50, 90, 50, 150));
        box.AssignToRenderLayer(SpriteManager::INTERFACE_1);
        box.SetToRect(Rect::New(0, 40, 0, 100));
        for (const Piece& p : pieces) {
            SCOPED_TRACE(p.piece);
            EXPECT_EQ(box.GetPieceRect(p.piece), p.rect);
            const Renderable* drawable = box.GetPieceRenderable(p.piece);
            ASSERT_EQ(drawable != nullptr, withArt);
            if (drawable) {
                EXPECT_TRUE(Shown(Display(), *drawable).ApproxEqual(p.rect));
                EXPECT_EQ(drawable->GetRotation(), p.rotation);
            }
        }
        // The move shifts every piece by (10, 20): the lower right corner goes from x 92 to 102
        // and from y 32 to 52.
        box.SetPos({10, 20});
        EXPECT_EQ(box.GetPieceRect(DB::LOWER_RIGHT_CORNER), Rect::New(52, 60, 102, 110));
        if (withArt) {
            EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::INTERFACE_1), DB::NUM_PIECES);
            EXPECT_TRUE(Shown(Display(), *box.GetPieceRenderable(DB::LOWER_RIGHT_CORNER))
                            .ApproxEqual(Rect::New(52, 60, 102, 110)));
        }
    }
}

// The pulse runs from the base to the end colour in half a period and back in the other half. It
// tints the border pieces only; the background keeps its white and its own alpha.
TEST_F(InterfaceDrawing, ABorderPulsesInATriangleWaveAndStopsWhiteWhileTheBackgroundKeepsItsColour) {
    WriteWindowArt();
    DisplayBox box(Rect::New(0, 40, 0, 100));
    const Color base = Color::white;
    const Color end(43, 0, 100);
    box.SetBorderColor(10, 20, 30);
    EXPECT_EQ(box.GetBorderColor(), Color(10, 20, 30, 255));
    box.PulsateBorder(base, end, 2);
    EXPECT_EQ(box.GetBorderColor(), Color(10, 20, 30, 255)) << "nothing changes before the next update";
    // The wave's place at each quarter second, over one and a quarter periods.
    const double wave[] = {0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, 0, 0.25, 0.5};
    // With a period of 2 s, each 0.25 s update moves the wave a quarter of the way. The third
    // gives 0.75, where red is 255 - 0.75 * 212 = 96; the ninth starts the second period.
    for (size_t i = 0; i < std::size(wave); ++i) {
        SCOPED_TRACE(0.25 * double(i + 1));
        box.Update(0.25);
        const Color expected = base.InterpolateBetweenColor(end, wave[i]);
        EXPECT_EQ(box.GetBorderColor(), expected);
        const plat::Node& corner =
            *Display().Get(box.GetPieceRenderable(DisplayBox::LOWER_LEFT_CORNER)->_m_DisplayObject);
        EXPECT_EQ(Color(corner.r, corner.g, corner.b, corner.a), expected);
        const plat::Node& background =
            *Display().Get(box.GetPieceRenderable(DisplayBox::BACKGROUND)->_m_DisplayObject);
        EXPECT_EQ(Color(background.r, background.g, background.b, background.a), Color::white);
        EXPECT_DOUBLE_EQ(background.alpha, DisplayBox::kDefaultBackgroundAlpha);
    }
    // Halfway, between the medals button's two colours.
    EXPECT_EQ(box.GetBorderColor(), Color(149, 127.5, 177.5, 255));
    // Moves the wave off its base first, so the white checked next must come from stopping and not
    // from where the pulse happened to be.
    box.Update(0.25);
    box.StopBorderPulsating();
    EXPECT_EQ(box.GetBorderColor(), Color::white);
    box.Update(0.5);
    EXPECT_EQ(box.GetBorderColor(), Color::white);
}

// Uses a black base, so the white after the stop cannot be mistaken for a return to the base
// colour.
TEST_F(InterfaceDrawing, APulsingFrameRestartsFromItsBaseAndStopsOnlyWhenPulsing) {
    Button button(Rect::New(100, 120, 100, 200), true, nullptr);
    button.SetDisplayBoxBorderColor(255, 0, 0);
    button.StopBorderPulsation();
    EXPECT_EQ(button.GetDisplayBox()->GetBorderColor(), Color::red) << "not pulsing: the colour stays";
    button.PulsateDisplayBoxBorderColor(Color::black, Color::white, 1);
    button.Update(0.25);
    EXPECT_EQ(button.GetDisplayBox()->GetBorderColor(), Color(127.5, 127.5, 127.5, 255));
    // Starting again resets the clock: 0.125 s of a 1 s period is a quarter of the way up, 63.75.
    // Had the old time run on, 0.375 s would have given 191.25.
    button.PulsateDisplayBoxBorderColor(Color::black, Color::white, 1);
    button.Update(0.125);
    EXPECT_EQ(button.GetDisplayBox()->GetBorderColor(), Color(63.75, 63.75, 63.75, 255));
    button.StopBorderPulsation();
    EXPECT_EQ(button.GetDisplayBox()->GetBorderColor(), Color::white);
    EXPECT_FALSE(button.IsBorderPulsating());
}

TEST_F(InterfaceDrawing, TheSideBarImagesCoverTheirRectanglesAndShowWithTheInGameScreenOnly) {
    // Written before Init, so that the image is there when the manager sets up its bars; without a
    // file there might be no drawable to check.
    WritePng(IM::kSidebarImage, 4, 4);
    // Stands in for a window of exactly the logical size, since no harness sets the screen metrics
    // here.
    ScreenMetrics::DeviceLogicalRect = Rect::New(0, 480, 0, 320);
    IM::CreateInstance();
    IM::Instance->Init();
    for (const bool left : {true, false}) {
        const Renderable* bar = IM::Instance->GetSidebarRenderable(left);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(Shown(Display(), *bar).ApproxEqual(IM::Instance->GetSidebarRect(left)));
        EXPECT_EQ(Sprites().GetRenderableLayer(bar), SpriteManager::SIDEBARS);
    }
    IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
    EXPECT_FALSE(IM::Instance->GetSidebarRenderable(true)->GetVisible());
    IM::Instance->SetCurrentSubHandler(IM::IN_GAME);
    EXPECT_TRUE(IM::Instance->GetSidebarRenderable(true)->GetVisible());
    EXPECT_TRUE(IM::Instance->GetSidebarRenderable(false)->GetVisible());
    // This test created the manager itself, so it also has to take it down before the fixture
    // goes.
    IM::DestroyInstance();
}

// The offset and extra width depend on the digit count plus the extra digits: "7" with one extra
// is treated as two digits. From three on the added scale stays at 0.2, and from five on the
// offset stays at 13. Text that is no number counts as a single digit, not by its length.
TEST_F(InterfaceDrawing, ThePointsBackdropFitsTheNumberByItsDigits) {
    WritePng("Backdrop.png", 64, 16);
    struct Case {
        std::string text;
        int extraDigits;
        Vec2D offset;
        double scaleAddition;
    };
    const Case cases[] = {
        {"0", 0, {-14, 0}, 0},    {"7", 1, {-5, 0}, 0.1},     {"99", 1, {2, 0}, 0.2},
        {"1234", 0, {6, 0}, 0.2}, {"12345", 0, {13, 0}, 0.2}, {"1234567", 0, {13, 0}, 0.2},
        {"none", 0, {-14, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<RectText> text =
            RectText::New(c.text, RectText::OMG_WRITE_LIKE_TOLVANE, 28, {40, 60});
        const std::unique_ptr<RectSprite> backdrop = RectSprite::New("Backdrop.png", {0, 0});
        IM::SetPointsBackgroundToNumberString_(*backdrop, *text, c.extraDigits);
        const Rect r = text->GetBoundingRect();
        EXPECT_TRUE(backdrop->GetPos().ApproxEqual(Vec2D(r.v2dUpperLeft.x - 8, r.v2dUpperLeft.y) + c.offset));
        // The image is 64 wide and should reach 8 units past the text on both sides. A four-digit
        // text 48 wide gives (48 + 16) / 64 = 1, plus 0.2, so 1.2; the height is never scaled.
        EXPECT_TRUE(backdrop->GetScale().ApproxEqual({(r.GetWidth() + 16) / 64 + c.scaleAddition, 1}));
    }
}

}  // namespace
