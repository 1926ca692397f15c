// The menus' pieces through the real input path: the modal confirmation box with its layout and its
// answers; the icon carousel with its shrinking, cut-off neighbours, dragging, tapping and snapping;
// the shared backdrop's dimming, the fade into a game with its load screen, and the tip rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/Controls/SelectionSlider.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/LoadTipsData.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "GameHarness.h"

namespace {

using plat::TouchPhase;
using IM = InterfaceManager;

// The control tests borrow the main menu as host for the controls they add. The result is
// dereferenced without a check, so the harness has to be built and the interface manager's
// instance in place before the first call.
SubHandler& Menu() {
    return *IM::Instance->GetSpecificSubHandler(IM::MAIN_MENU);
}

// The text is made at {0, 0} because the box that takes it over places it itself, as the position
// check in the first confirm box test shows. Ownership passes to the caller, so each box needs a
// fresh one.
std::unique_ptr<RectText> Text(const std::string& text) {
    return RectText::New(text, RectText::OMG_WRITE_LIKE_TOLVANE, 22, {0, 0});
}

// Each test gets its own harness, so controls, modal state and selections don't carry over from
// one test to the next. Input is queued on the harness and takes effect through Step, one phase
// per update.
class MenuControls : public ::testing::Test {
protected:
    void SetUp() override {
        IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
        h.Step(1);
    }
    // Plays one whole touch, with an update after each phase so that the loop sees them apart.
    // MOVED is sent only when the end differs from the start, so equal points give a plain tap and
    // different ones a drag.
    void TouchAndRelease(const Vec2D& start, const Vec2D& end) {
        h.Touch(TouchPhase::BEGAN, start.x, start.y);
        h.Step(1);
        if (end != start) {
            h.Touch(TouchPhase::MOVED, end.x, end.y);
            h.Step(1);
        }
        h.Touch(TouchPhase::ENDED, end.x, end.y);
        h.Step(1);
    }
    void TapAt(const Vec2D& p) { TouchAndRelease(p, p); }

    // Built before SetUp runs, which relies on it for the interface manager and for stepping.
    GameHarness h;
};

// ---- confirmation box --------------------------------------------------------------------------------

TEST_F(MenuControls, AConfirmBoxFramesItsTextAndSpreadsItsButtonsUnderIt) {
    // An anchor with unequal coordinates makes a mix-up of x and y show in the expected
    // rectangles.
    const Vec2D anchor{40, 60};
    for (ConfirmBox::ConfirmType type : {ConfirmBox::OK, ConfirmBox::OK_CANCEL}) {
        SCOPED_TRACE(type);
        ConfirmBox box(anchor, SpriteManager::INTERFACE_4, Text("Clear save file 3?\nThis cannot be undone."),
                       type);
        // The text's size depends on the font, so it is measured here and the frame is derived
        // from it instead of being written out as fixed numbers.
        const Vec2D info = box.GetInfoRenderable()->GetSize();
        const Rect frame = box.GetVisualBoundingRect();
        // The arguments are top, bottom, left, right. The frame starts 8 above and left of the
        // anchor (60 - 8 = 52, 40 - 8 = 32) and the text 8 below and right of it, at {48, 68}.
        // That leaves 16 beside the text on both sides and 59 under it for the buttons.
        EXPECT_EQ(frame, Rect::New(52, 60 + info.y + 67, 32, 40 + info.x + 24));
        EXPECT_EQ(box.GetInfoRenderable()->GetPos(), (Vec2D{48, 68}));
        EXPECT_EQ(box.GetInteractionBoundingRect(), frame);

        const Rect ok = box.GetOKButton()->GetVisualBoundingRect();
        // Label corners lie 43 above the frame's bottom; the button frames 9 further out.
        EXPECT_DOUBLE_EQ(ok.v2dUpperLeft.y, frame.v2dLowerRight.y - 43 - 9);
        EXPECT_LE(ok.v2dLowerRight.y, frame.v2dLowerRight.y);
        EXPECT_GE(ok.GetHeight(), 40);
        if (type == ConfirmBox::OK) {
            EXPECT_EQ(box.GetCancelButton(), nullptr);
            // A lone button is centred but sits 1 unit to the left, the same shift the two-button
            // layout has.
            EXPECT_DOUBLE_EQ(ok.GetCenter().x, frame.GetCenter().x - 1);
        } else {
            const Rect cancel = box.GetCancelButton()->GetVisualBoundingRect();
            // The width the two buttons leave free is split into three equal gaps. The shift of 1
            // to the left takes a unit from the left gap and gives it to the right one, so g - 1,
            // g and g + 1 still add up to the free width.
            const double g = (frame.GetWidth() - ok.GetWidth() - cancel.GetWidth()) / 3;
            EXPECT_DOUBLE_EQ(ok.v2dUpperLeft.x - frame.v2dUpperLeft.x, g - 1);
            EXPECT_DOUBLE_EQ(cancel.v2dUpperLeft.x - ok.v2dLowerRight.x, g);
            EXPECT_DOUBLE_EQ(frame.v2dLowerRight.x - cancel.v2dLowerRight.x, g + 1);
            EXPECT_DOUBLE_EQ(cancel.v2dUpperLeft.y, ok.v2dUpperLeft.y);
        }

        // A longer text grows the box right and down from the same anchor, buttons to the new bottom.
        box.SetInfoRenderable(
            Text("Clear save file 3?\nEvery medal and every point of it\nis lost for good."), true);
        const Rect grown = box.GetVisualBoundingRect();
        EXPECT_EQ(grown.v2dUpperLeft, frame.v2dUpperLeft);
        EXPECT_GT(grown.v2dLowerRight.y, frame.v2dLowerRight.y);
        EXPECT_GT(grown.v2dLowerRight.x, frame.v2dLowerRight.x);
        EXPECT_DOUBLE_EQ(box.GetOKButton()->GetVisualBoundingRect().v2dUpperLeft.y,
                         grown.v2dLowerRight.y - 43 - 9);
    }
}

// Both buttons behind the box count into one number, so a touch that slips past the modal box
// shows up whether it lands beside the box or through it.
TEST_F(MenuControls, AModalConfirmBoxAloneTakesInputAndHidesAfterItsAnswer) {
    int behindTaps = 0;
    std::vector<ConfirmBox::ConfirmResult> answers;
    // A button beside the box, and one under it.
    Menu().AddControl(1, std::make_unique<Button>(Rect::New(400, 440, 20, 120), false, nullptr,
                                                  SpriteManager::INTERFACE_2, [&] { ++behindTaps; }));
    // This button lies partly under the box, so that a tap on OK would reach it if the box let
    // touches through. The last check uses that overlap to tap it once the box is gone.
    Menu().AddControl(2, std::make_unique<Button>(Rect::New(100, 200, 60, 260), false, nullptr,
                                                  SpriteManager::INTERFACE_2, [&] { ++behindTaps; }));
    ConfirmBox* box = Menu().AddControl(
        3, std::make_unique<ConfirmBox>(Vec2D{50, 80}, SpriteManager::INTERFACE_4,
                                        Text("Buy an extra life\nfor 300 points?"), ConfirmBox::OK_CANCEL,
                                        [&](ConfirmBox::ConfirmResult r) {
                                            // The box hides itself but stays the screen's modal
                                            // control until someone ends that, so the callback has
                                            // to do it; otherwise the buttons behind would remain
                                            // blocked.
                                            answers.push_back(r);
                                            Menu().CancelModalControl();
                                        }));
    // The centres are read once, before the loop. That holds because no case changes the box's
    // text, which would move the buttons.
    const Vec2D okCentre = box->GetOKButton()->GetInteractionBoundingRect().GetCenter();
    const Vec2D cancelCentre = box->GetCancelButton()->GetInteractionBoundingRect().GetCenter();
    // A point 3 units inside the frame's corner is still clear of the text, which starts 16 units
    // in, and of both buttons.
    const Vec2D margin = box->GetVisualBoundingRect().v2dUpperLeft + Vec2D{3, 3};

    struct Case {
        const char* what;
        Vec2D start, end;
        std::vector<ConfirmBox::ConfirmResult> answers;
        bool boxUp;
        int behindTaps;
    };
    // The start and end points are in screen units, x first. In the drag case a move of 7 units is
    // already enough to make the release no tap, though it began on the middle of OK.
    const Case cases[] = {
        {"a tap beside the box does nothing", {70, 420}, {70, 420}, {}, true, 0},
        {"a tap in the box's margin is taken and changes nothing", margin, margin, {}, true, 0},
        {"a touch dragged off OK is no tap", okCentre, okCentre + Vec2D{7, 0}, {}, true, 0},
        {"OK answers and hides the box", okCentre, okCentre, {ConfirmBox::RESULT_OK}, false, 0},
        {"Cancel answers and hides the box",
         cancelCentre,
         cancelCentre,
         {ConfirmBox::RESULT_CANCEL},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        behindTaps = 0;
        // An answered case leaves the box hidden, disabled and no longer modal, so all three are
        // set up again. Without this a case would depend on the ones before it.
        box->SetEnabled(true);
        box->SetVisible(true);
        Menu().SetModalControls(3);
        TouchAndRelease(c.start, c.end);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(box->GetVisible(), c.boxUp);
        EXPECT_EQ(box->GetEnabled(), c.boxUp);
        EXPECT_EQ(behindTaps, c.behindTaps);
        EXPECT_EQ(Menu().GetModalControl() == box, c.boxUp);
    }
    // Once answered, the screen takes taps again, and the hidden box none.
    answers.clear();
    behindTaps = 0;
    // The first point lies on the button beside the box. The second is where OK was, over the
    // button underneath, so a count of 2 shows that the hidden box no longer catches touches.
    TapAt({70, 420});
    TapAt(okCentre);
    EXPECT_EQ(behindTaps, 2);
    EXPECT_TRUE(answers.empty());
}

// Pins the order inside the box: it runs the callback first and hides afterwards. A callback that
// wants the box up again can't get that by showing it from within; the new text it sets does stay.
TEST_F(MenuControls, AConfirmBoxHidesAfterItsCallbackEvenWhenTheCallbackShowsItAgain) {
    int calls = 0;
    ConfirmBox* box = Menu().AddControl(
        1, std::make_unique<ConfirmBox>(
               Vec2D{60, 120}, SpriteManager::INTERFACE_4, Text("Save file 2\nloaded!"), ConfirmBox::OK,
               [&](ConfirmBox::ConfirmResult) {
                   ++calls;
                   Menu().CancelModalControl();
                   Menu().GetControlAs<ConfirmBox>(1)->SetInfoRenderable(Text("Again"), true);
                   Menu().GetControlAs<ConfirmBox>(1)->SetVisible(true);
               }));
    Menu().SetModalControls(1);
    TapAt(box->GetOKButton()->GetInteractionBoundingRect().GetCenter());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(box->GetVisible());
    EXPECT_EQ(box->GetLabel(), "Again");

    // Without a callback the box still hides.
    ConfirmBox* mute =
        Menu().AddControl(2, std::make_unique<ConfirmBox>(Vec2D{60, 120}, SpriteManager::INTERFACE_4,
                                                          Text("Note"), ConfirmBox::OK));
    // This box was not made modal and stands where the first one is hidden, so the tap also relies
    // on a hidden box letting touches pass.
    TapAt(mute->GetOKButton()->GetInteractionBoundingRect().GetCenter());
    EXPECT_FALSE(mute->GetVisible());
}

// ---- selection slider -------------------------------------------------------------------------------

// The main menu's start-area carousel: 32-unit icons in a 140-unit strip, a step of 36.
class Slider : public MenuControls {
protected:
    // The base SetUp has to come first, as it makes the main menu current before the slider is
    // added to it. Seven equal icons are enough to have some cut and some hidden at either end.
    void SetUp() override {
        MenuControls::SetUp();
        slider = Menu().AddControl(
            1, std::make_unique<SelectionSlider>(Vec2D{90, 300}, 32, 140, SpriteManager::INTERFACE_2));
        for (int i = 0; i < 7; ++i) {
            std::unique_ptr<RectSprite> icon =
                NewInterfaceImage("Textures/Interface/AreaIcons/Icon_HorDrag.png", {0, 0});
            // NewInterfaceImage can give null, and the icon is about to be handed over, so a
            // missing picture stops the setup here.
            ASSERT_NE(icon, nullptr);
            slider->AddSelectionSprite(std::move(icon));
        }
        slider->SetVisible(true);
    }
    // Reads the platform's display node, so the checks see what would be drawn and not what the
    // slider believes. Indices run from 1, as they do for the selection.
    const plat::Node& Node(int index) {
        return *h.Platform().Display().Get(slider->GetSelectionSprite(index)->_m_DisplayObject);
    }
    // The centre moves with the strip, so it has to be read after the selection is set and before
    // the touch that uses it.
    Vec2D IconCentre(int index) const {
        return slider->GetSelectionSprite(index)->GetBoundingRect().GetCenter();
    }
    // Updates until the snap ends, at most a few seconds' worth.
    int StepsToRest() {
        // The cap turns a snap that fails to end into a failed check instead of a hang. At 3.125
        // units an update, 400 updates cover 1250 units, far more than the 216 between the first
        // and last icon.
        int steps = 0;
        while (slider->IsSnapping() && steps < 400) {
            h.Step(1);
            ++steps;
        }
        return steps;
    }

    // The screen owns the slider; this is only a view of it.
    SelectionSlider* slider = nullptr;
};

TEST_F(Slider, NeighboursShrinkTowardTheEndsAndAreCutAtTheFrame) {
    slider->SetCurrentSelectionIndex(4);
    EXPECT_EQ(slider->GetCurrentSelectionIndex(), 4);
    struct Case {
        int index;
        bool shown;
        double scale;
        double maskOffsetX;
    };
    // With icon 4 in the middle, the scale drops by about 0.209 a step to the left and 0.153 to
    // the right, so the two sides are not mirror images. Icons two steps away are cut, with mask
    // offsets of opposite sign, and those three steps away, 108 units off, are hidden. Scale and
    // mask are not read for hidden icons.
    const Case cases[] = {
        {1, false, 0, 0},    {2, true, 0.581, 14},  {3, true, 0.791, 0}, {4, true, 1, 0},
        {5, true, 0.847, 0}, {6, true, 0.695, -14}, {7, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const plat::Node& node = Node(c.index);
        EXPECT_EQ(node.visible, c.shown);
        if (c.shown) {
            EXPECT_NEAR(node.xScale, c.scale, 0.001);
            EXPECT_NEAR(node.yScale, c.scale, 0.001);
            EXPECT_NE(node.mask, 0);
            EXPECT_DOUBLE_EQ(node.maskX, c.maskOffsetX);
        }
    }
    // The middle icon sits in the selection frame's slot, the strip's centre.
    EXPECT_EQ(IconCentre(4), slider->GetInteractionBoundingRect().GetCenter());
}

// The selection and the strip's offset are separate: a tap changes the index on release, while the
// offset follows over later updates. Code that reads the index needn't wait for the snap.
TEST_F(Slider, ATapSelectsAtOnceAndTheStripSnapsAtItsSpeed) {
    slider->SetCurrentSelectionIndex(3);
    TapAt(IconCentre(4));
    EXPECT_EQ(slider->GetCurrentSelectionIndex(), 4);
    EXPECT_TRUE(slider->IsSnapping());
    StepsToRest();
    // The offset is 0 with the first icon in the middle and falls by 36 for each one after it, so
    // icon 4 rests at -108.
    EXPECT_DOUBLE_EQ(slider->GetCurrentOffset(), -3 * 36.0);
    // One step, 36 units at 200 per second, is 11.52 updates of 1/64 s: it lands on the 12th.
    slider->SetCurrentSelectionIndex(5, true);
    // Passing true makes the strip travel there, but the index is already the new one before any
    // update has run.
    EXPECT_EQ(slider->GetCurrentSelectionIndex(), 5);
    EXPECT_EQ(StepsToRest(), 12);
    EXPECT_DOUBLE_EQ(slider->GetCurrentOffset(), -4 * 36.0);

    // Out of range keeps the selection.
    for (int index : {0, 8}) {
        // Indices run from 1 to 7, so 0 and 8 are the nearest values outside on either side.
        slider->SetCurrentSelectionIndex(index);
        EXPECT_EQ(slider->GetCurrentSelectionIndex(), 5);
    }
}

TEST_F(Slider, AReleasedDragSelectsTheIconNearestTheMiddle) {
    const Vec2D mid = slider->GetInteractionBoundingRect().GetCenter();
    struct Case {
        const char* what;
        int from;
        std::vector<Vec2D> moves;
        double offsetBeforeSnap;
        int selected;
    };
    // Moves are measured from where the touch began, and their full length counts: 9 then 18
    // shifts the strip by 18, not 27. From icon 2, at -36, that gives -54, midway to icon 3 at
    // -72; one unit more tips it. In the last case -72 - 40 = -112 is nearest to -108, which is
    // icon 4, however far below the strip the finger is.
    const Case cases[] = {
        {"far right stops 1.5 steps past the first icon",
         1,
         {mid + Vec2D{40, 0}, mid + Vec2D{80, 0}, mid + Vec2D{120, 0}},
         54,
         1},
        {"far left stops 1.5 steps past the last icon",
         7,
         {mid - Vec2D{40, 0}, mid - Vec2D{80, 0}, mid - Vec2D{120, 0}},
         -6 * 36 - 54,
         7},
        {"exactly halfway picks the lower index", 2, {mid - Vec2D{9, 0}, mid - Vec2D{18, 0}}, -36 - 18, 2},
        {"just past halfway picks the next", 2, {mid - Vec2D{9, 0}, mid - Vec2D{19, 0}}, -36 - 19, 3},
        {"a vertical drag moves nothing", 3, {mid + Vec2D{0, 20}, mid + Vec2D{0, 60}}, -72, 3},
        {"released below the strip, the strip's place decides",
         3,
         {mid + Vec2D{-30, 40}, mid + Vec2D{-40, 120}},
         -72 - 40,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a second argument the strip jumps to its place, so each drag starts from a known
        // offset, -(from - 1) * 36.
        slider->SetCurrentSelectionIndex(c.from);
        h.Touch(TouchPhase::BEGAN, mid.x, mid.y);
        h.Step(1);
        for (const Vec2D& p : c.moves) {
            h.Touch(TouchPhase::MOVED, p.x, p.y);
            h.Step(1);
        }
        // Checked while the finger is still down, because the release starts the snap and changes
        // the offset.
        EXPECT_DOUBLE_EQ(slider->GetCurrentOffset(), c.offsetBeforeSnap);
        h.Touch(TouchPhase::ENDED, c.moves.back().x, c.moves.back().y);
        h.Step(1);
        EXPECT_EQ(slider->GetCurrentSelectionIndex(), c.selected);
        StepsToRest();
        EXPECT_DOUBLE_EQ(slider->GetCurrentOffset(), -(c.selected - 1) * 36.0);
    }
}

TEST_F(Slider, HidingDuringASnapLandsItAndShowingPutsTheSelectionInTheMiddle) {
    slider->SetCurrentSelectionIndex(6, true);
    // Two updates move the strip 6.25 units at most, less than one step, so the snap is sure to be
    // under way when the slider is hidden.
    h.Step(2);
    ASSERT_TRUE(slider->IsSnapping());
    slider->SetVisible(false);
    EXPECT_FALSE(slider->IsSnapping());
    // Hiding finishes the travel at once, so the strip is at icon 6, 5 steps along, and not left
    // between two icons.
    EXPECT_DOUBLE_EQ(slider->GetCurrentOffset(), -5 * 36.0);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(Node(i).visible) << i;
    }
    slider->SetVisible(true);
    EXPECT_TRUE(Node(6).visible);
    EXPECT_FALSE(Node(1).visible);
    EXPECT_EQ(IconCentre(6), slider->GetInteractionBoundingRect().GetCenter());

    // An empty slider still claims the touch but takes no tap and keeps selection 0.
    slider->ClearSelectionsSprites();
    EXPECT_EQ(slider->GetCurrentSelectionIndex(), 0);
    EXPECT_FALSE(slider->OnTap(slider->GetInteractionBoundingRect().GetCenter()));
    EXPECT_TRUE(slider->OnTouchBegin(slider->GetInteractionBoundingRect().GetCenter()));
}

}  // namespace

// ---- menu backdrop, fade to the game and load screen ---------------------------------------------------

class MenuFade : public MenuControls {
protected:
    MenuSubHandler& MainMenu() {
        return *IM::Instance->GetSpecificSubHandlerAs<MenuSubHandler>(IM::MAIN_MENU);
    }
    // Steps until the callback or the limit; the update on which the callback ran, or 0.
    int StepsToCallback(int limit) {
        // The loop runs through the whole limit even after the callback, so a second call would
        // still show in the count. The update number is kept from the first call only.
        for (int update = 1; update <= limit; ++update) {
            h.Step(1);
            if (calledAt_ == 0 && calls > 0) {
                calledAt_ = update;
            }
        }
        return calledAt_;
    }
    // Adds to a count instead of setting a flag, so that a callback run twice can be told from one
    // run once.
    MenuSubHandler::FadeCallback Counting() {
        return [this] { ++calls; };
    }

    int calls = 0;
    int calledAt_ = 0;
};

// Follows the fade update by update and records each change of state with its number. Since the
// stages run one after another, the expected numbers are running sums: 45, then 45 + 10 = 55, 55 +
// 128 = 183, 183 + 129 = 312 and 312 + 65 = 377.
TEST_F(MenuFade, TheFadeRunsItsSixStatesOnTimeAndCallsBackOnce) {
    using MS = MenuSubHandler;
    RectText* message = MS::GetLoadMessageText();
    RectText* tip = MS::GetLoadTipText();
    RectSprite* darken = MS::GetStartGameDarkenFilter();
    ASSERT_TRUE(message && tip && darken);

    MainMenu().FadeToGame(true, Counting());
    // The update on which each state is left; dt 1/64, so the 0.7 s, 0.15 s, 2 s, 2 s and 1 s
    // leave after 45, 10, 128, 129 and 65 updates.
    const std::vector<std::pair<int, MS::MenuFadeState>> expected = {
        {45, MS::FULL_BLACK},         {55, MS::FADING_IN_LOAD_TEXT},
        {183, MS::SHOWING_LOAD_TEXT}, {312, MS::FADING_OUT_LOAD_TEXT},
        {377, MS::IN_MENU},
    };
    std::vector<std::pair<int, MS::MenuFadeState>> seen;
    std::vector<std::string> ellipses;
    MS::MenuFadeState state = MainMenu().GetFadeState();
    EXPECT_EQ(state, MS::FADING_TO_BLACK);
    // Goes on past the end at 377, so that a restart or a second callback in the following updates
    // would be caught.
    for (int update = 1; update <= 400; ++update) {
        h.Step(1);
        if (MainMenu().GetFadeState() != state) {
            state = MainMenu().GetFadeState();
            seen.emplace_back(update, state);
        }
        if (update == 10) {
            // The overlay darkens evenly over 0.7 s: after 10 updates of 1/64 s it is at about
            // 0.22. The message must not show before the screen is black.
            EXPECT_DOUBLE_EQ(darken->GetAlpha(), 10.0 / 64 / 0.7);
            EXPECT_FALSE(message->GetVisible());
        }
        // Samples the message at updates 55, 75, 95, 115 and 135. A dot is added between samples,
        // and after three dots the text returns to the bare message.
        if (update >= 55 && update <= 135 && (update - 55) % 20 == 0) {
            ellipses.push_back(message->GetText());
        }
        if (update == 183) {
            EXPECT_DOUBLE_EQ(message->GetAlpha(), 1);
            EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1);
        }
        if (update == 340) {
            // The fade-out began on update 312, so 28 updates of its 1 s have passed and the alpha
            // is 1 - 0.4375 = 0.5625. The tip fades in step with the message.
            EXPECT_DOUBLE_EQ(message->GetAlpha(), 1 - 28.0 / 64);
            EXPECT_DOUBLE_EQ(tip->GetAlpha(), message->GetAlpha());
        }
        if (update == 376) {
            // The last update before the fade ends: the callback belongs to the end of the text's
            // fade-out, not to its start.
            EXPECT_EQ(calls, 0);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(calls, 1);
    // Stops the test here if samples are missing, since the first one is read next.
    ASSERT_EQ(ellipses.size(), 5u);
    const std::string base = ellipses[0];
    EXPECT_EQ(ellipses, (std::vector<std::string>{base, base + ".", base + "..", base + "...", base}));
    EXPECT_NE(std::find(LoadTipsData::vLoadMessages.begin(), LoadTipsData::vLoadMessages.end(), base),
              LoadTipsData::vLoadMessages.end());
    // Both texts hidden, the overlay left black for the game's screen to take away.
    EXPECT_FALSE(message->GetVisible());
    EXPECT_FALSE(tip->GetVisible());
    EXPECT_TRUE(darken->GetVisible());
    EXPECT_DOUBLE_EQ(darken->GetAlpha(), 1);
}

TEST_F(MenuFade, WithoutTheLoadScreenItCallsBackAfterTheBlackAndKeepsAnEarlierCallback) {
    MainMenu().FadeToGame(false, Counting());
    h.Step(20);
    // Restarted without a callback: the first one stays and runs once, 55 updates after the restart.
    MainMenu().FadeToGame(false);
    // The restart sets the clock back to zero. Had the first fade's 20 updates counted, the
    // callback would have come after 35. The 55 are 45 to black and 10 of black, with no load text
    // after them.
    EXPECT_EQ(StepsToCallback(80), 55);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(MenuSubHandler::GetLoadMessageText()->GetVisible());
    EXPECT_EQ(MainMenu().GetFadeState(), MenuSubHandler::IN_MENU);
}

// Leaving at update 30 comes before the 55th, on which the callback would run. The 100 updates
// after the return are long enough for a fade that was merely paused to finish and be noticed.
TEST_F(MenuFade, LeavingTheScreenDuringAFadeEndsItWithoutItsCallback) {
    MainMenu().FadeToGame(false, Counting());
    h.Step(30);
    IM::Instance->SetCurrentSubHandler(IM::MEDALS);
    h.Step(5);
    IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
    h.Step(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MainMenu().GetFadeState(), MenuSubHandler::IN_MENU);
    EXPECT_FALSE(MenuSubHandler::GetStartGameDarkenFilter()->GetVisible());
}

TEST_F(MenuFade, TheSubMenusDimTheSharedBackdropInAThirdOfASecond) {
    RectSprite* filter = MenuSubHandler::GetSubMenuBackgroundFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(MenuSubHandler::GetBackgroundTile(2, 4)->GetVisible());
    EXPECT_DOUBLE_EQ(filter->GetAlpha(), 0);
    struct Case {
        IM::SubHandlerId screen;
        double alphaAfter21, alphaAfter22;
    };
    // The order matters, as each screen starts from the alpha the one before it left. The filter
    // moves 3/64 an update: 21 updates give 63/64, and the 22nd would pass 1 and is held there. On
    // the main menu the same steps run down to 1/64 and then 0.
    const Case cases[] = {
        {IM::STORE, 63.0 / 64, 1}, {IM::MAIN_MENU, 1.0 / 64, 0}, {IM::SETTINGS, 63.0 / 64, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        IM::Instance->SetCurrentSubHandler(c.screen);
        h.Step(21);
        // A small tolerance is allowed while the alpha is a sum of many steps; at the ends it is
        // clamped, so the next check can be strict.
        EXPECT_NEAR(filter->GetAlpha(), c.alphaAfter21, 1e-12);
        h.Step(1);
        EXPECT_DOUBLE_EQ(filter->GetAlpha(), c.alphaAfter22);
        // At alpha 0 the filter is still shown, only clear. Hiding it is left to the game's
        // screen.
        EXPECT_TRUE(filter->GetVisible());
    }
    // The game's own screen hides the backdrop.
    IM::Instance->SetCurrentSubHandler(IM::IN_GAME);
    // No step is made first, so the backdrop has to go with the switch itself.
    EXPECT_FALSE(MenuSubHandler::GetBackgroundTile(0, 0)->GetVisible());
    EXPECT_FALSE(filter->GetVisible());
}

TEST(LoadTips, TheTipListFollowsProgressAndTheDrawsComeInOrder) {
    using P = LoadTipsData::Progress;
    // Turns each tip list into one common type so the cases can hold them side by side. The views
    // point into the lists' own text and copy none of it.
    const auto tipsOf = [](const auto& list) {
        return std::vector<std::string_view>(list.begin(), list.end());
    };
    // With a trial open the finder's tips come first and the trial tips follow, and one draw
    // covers both: 8 + 3 = 11 places.
    std::vector<std::string_view> finderAndTrials = tipsOf(LoadTipsData::vLoadTipsMedalFinder);
    for (std::string_view t : LoadTipsData::vLoadTipsMedalFinderSecretUnlocked) {
        finderAndTrials.push_back(t);
    }
    struct Case {
        const char* what;
        P progress;
        std::vector<int> script;  // what the draws give, in order
        std::vector<std::pair<int, int>> draws;
        std::vector<std::string_view> list;
    };
    // The hoarder has 600 points, with one life bought and no start area. A first draw of 1 to 3
    // then decides: 1 and 2 give the hoarding tip, 3 goes on to the other lists. The finder's list
    // is taken even at 20 areas and 300 rooms.
    const P hoarder{600, 5, 2, true, true, 20, 300};
    // Each pair of neighbouring cases sits on either side of a limit. The later lists need areas
    // and rooms together: 120 rooms at 11 areas is still the middle list and 121 the end list,
    // while 200 rooms at 5 areas remain at the beginning.
    const Case cases[] = {
        {"a hoarder, draw 1",
         hoarder,
         {1, 1},
         {{1, 3}, {1, 1}},
         tipsOf(LoadTipsData::vLoadTipsPointsHoarding)},
        {"a hoarder, draw 2",
         hoarder,
         {2, 1},
         {{1, 3}, {1, 1}},
         tipsOf(LoadTipsData::vLoadTipsPointsHoarding)},
        {"a hoarder, draw 3, finder on and a trial open",
         hoarder,
         {3, 11},
         {{1, 3}, {1, 11}},
         finderAndTrials},
        {"finder on, no trial open",
         {0, 4, 2, true, false, 20, 300},
         {8},
         {{1, 8}},
         tipsOf(LoadTipsData::vLoadTipsMedalFinder)},
        {"499 points draws no 1 to 3",
         {499, 4, 2, false, false, 0, 0},
         {10},
         {{1, 10}},
         tipsOf(LoadTipsData::vLoadTipsBeginning)},
        {"two lives bought",
         {600, 6, 2, false, false, 0, 0},
         {1},
         {{1, 10}},
         tipsOf(LoadTipsData::vLoadTipsBeginning)},
        {"a start area bought",
         {600, 4, 3, false, false, 0, 0},
         {1},
         {{1, 10}},
         tipsOf(LoadTipsData::vLoadTipsBeginning)},
        {"11 areas, 120 rooms",
         {0, 4, 2, false, false, 11, 120},
         {1},
         {{1, 10}},
         tipsOf(LoadTipsData::vLoadTipsMiddle)},
        {"11 areas, 121 rooms",
         {0, 4, 2, false, false, 11, 121},
         {5},
         {{1, 5}},
         tipsOf(LoadTipsData::vLoadTipsEnd)},
        {"6 areas, 61 rooms",
         {0, 4, 2, false, false, 6, 61},
         {1},
         {{1, 10}},
         tipsOf(LoadTipsData::vLoadTipsMiddle)},
        {"5 areas, 200 rooms",
         {0, 4, 2, false, false, 5, 200},
         {1},
         {{1, 10}},
         tipsOf(LoadTipsData::vLoadTipsBeginning)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, int>> draws;
        size_t next = 0;
        // The draws are scripted, so the choice is repeatable and the asked ranges can be checked.
        // Drawing more often than the script allows throws from at() instead of reading past its
        // end.
        const std::string_view tip = LoadTipsData::GetTipForGameExperience(c.progress, [&](int lo, int hi) {
            draws.emplace_back(lo, hi);
            return c.script.at(next++);
        });
        EXPECT_EQ(draws, c.draws);
        // The last draw picks the tip by its place in the list.
        EXPECT_EQ(tip, c.list.at(size_t(c.script.back() - 1)));
    }
}
