/*
 * Builds the main menu's controls, places them against the device's screen edges, and keeps them
 * in step with the game state kept in GameStateManager. Construction lays everything out once and
 * leaves the menu hidden. Each showing then refreshes the sliders, the medal finder controls and
 * the Medals pulse from that state, and may open one popup. Hiding hands the chosen start area
 * back to the state. Taps arrive in static callbacks, several of which reach the live menu through
 * Self_(), and the message boxes are made modal when shown and released when answered.
 */
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Code/Color/Color.h"
#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/ConfirmBox.h"
#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Interface/Controls/SelectionSlider.h"
#include "Code/Interface/Controls/ToggleButton.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/MenuLayout.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/Globals.h"

namespace {

using MM = MainMenuSubHandler;
using GSM = GameStateManager;
using IM = InterfaceManager;

constexpr int kHandwriting = RectText::OMG_WRITE_LIKE_TOLVANE;
constexpr int kSans = RectText::OLD_SANS_BLACK;
constexpr int kLayer = SpriteManager::INTERFACE_2;

// The layout, in units of the logical screen. The upper group hangs from the device screen's top,
// the sliders and the save-file buttons stand on its bottom, so a tall screen opens a gap in the
// middle instead of pushing controls out of view. Framed labels keep at least 18 units apart (their
// frames reach 9 beyond the label), so no two touch targets overlap.
constexpr double kMargin = 8;      // from the logical screen's left and right edges to a frame
constexpr double kFrameGap = 10;   // between neighbouring frames
constexpr double kTopGap = 24;     // from the device top to the "Start Game" frame
constexpr double kBottomGap = 12;  // from the device bottom to the lowest frames
constexpr double kLabelGap = 2;    // between a slider label and the frame below it
constexpr double kStartGameFontSize = 40;
constexpr double kMenuFontSize = 26;
constexpr double kSaveButtonFontSize = 18;
// A label is framed at least this tall, so that every button takes touches on 40 units or more.
constexpr double kMinLabelHeight = 40 - 2 * Button::kFrameMargin;
constexpr double kLabelFontSize = 20;
constexpr double kVersionFontSize = 12;
constexpr double kBoxTextFontSize = 18;
constexpr double kCheckBoxTouchSize = 44;  // around the 32-unit image
constexpr double kBoxTopGap = 16;          // the upper-middle boxes open this far below the top
// The save-file digits sit centred in the slider's middle slot.
const Vec2D kSaveDigitOffset{5, -3};
constexpr double kSaveDigitFontSize = 32;

const Color kTextColor(255, 255, 255);
const Color kLabelColor(255, 255, 153);
const Color kWhite(255, 255, 255);
const Color kStartGamePulseColor(255, 220, 55);
const Color kMedalsPulseColor(43, 0, 100);

// Each row holds the popup's kind, the number of times it may be shown, whether it uses the store
// box, and its text. Order matters twice: CheckForOnEntryPopups_ opens the first row that is due,
// and EntryPopupConditionHolds picks its test by row index, so moving or inserting a row means
// renumbering the cases there. The last two rows share one kind and therefore one counter, so
// showings of the gold text also count against the silver one.
const std::array<MM::EntryPopupRow, 7> kEntryPopupRows = {{
    {GSM::POINTS_AVAILABLE_POPUP, 3, true,
     "You have points to spend!\n \nYou can buy extra lives\nand other permanant\nupgrades that will "
     "become\navailable as we climb!\n \nJust select \"Store\" from\nthe main menu.\n \nGo to store now?"},
    {GSM::SCROLL_DOWNS_AVAILABLE_POPUP, 2, true,
     "We can buy scroll-downs\nin the store now!\n \nUse them when I'm getting\ntoo close to the "
     "bottom\nof the screen to give me\nmore time.\n \nGo to store now?"},
    {GSM::SLOW_DOWNS_AVAILABLE_POPUP, 2, true,
     "We can buy time-slows\nin the store now!\n \nUse them to slow down\ntime in tricky spots.\n \nGo to "
     "store now?"},
    {GSM::MEDAL_FINDER_AVAILABLE_AVAILABLE_POPUP, 2, true,
     "The medal finder is in\nthe store now.\n \nIt will help us find rooms\nwe still need medals in.\n "
     "\nGo to store now?"},
    {GSM::SECRET_ROOM_AVAILABLE_POPUP, 3, false, MM::kSecretAvailableText},
    {GSM::MEDAL_REDUCTION_AVAILABLE_POPUP, 2, true,
     "After that trial, we can\nnow buy medal\nrequirement reductions\nto help us unlock them\nfor other "
     "areas.\n \nGo to store now?"},
    {GSM::MEDAL_REDUCTION_AVAILABLE_POPUP, 2, true,
     "We've made it through\nenough that we can now\neven reduce our silver\nmedal requirements "
     "to\nunlock trials.\n \nGo to store now?"},
}};

// Scans the areas from HORIZONTAL_DRAGGING to m_nMaxAvailableArea, both included, and stops at the
// first match. The predicate is a plain function pointer, so only lambdas without captures can be
// passed.
bool AnyAreaHasLockStatus(const GSM& state, bool (*matches)(GSM::SecretLockState)) {
    for (int area = RoomManager::HORIZONTAL_DRAGGING; area <= RoomManager::m_nMaxAvailableArea; ++area) {
        if (matches(state.GetAreaSecretLockStatus(area))) {
            return true;
        }
    }
    return false;
}

// Whether the row's popup is due, its counter aside.
bool EntryPopupConditionHolds(const GSM& state, size_t row) {
    // The case numbers are indices into kEntryPopupRows. An index without a case is never due, so
    // a row added to the table stays silent until it gets a case here.
    switch (row) {
        case 0:
            // Equal totals mean that nothing has been spent yet. With 500 points earned and 500
            // held the popup is due; after spending 100, 400 no longer equals 500 and it is not.
            return state.GetTotalPoints() > 0 && state.GetTotalPoints() == state.GetTotalPointsEver();
        case 1:
            return state.IsStoreItemUnlocked(GSM::SCROLL_DOWN) && state.GetStartingScrollDowns() == 0;
        case 2:
            return state.IsStoreItemUnlocked(GSM::SLOW_DOWN) && state.GetStartingSlowDowns() == 0;
        case 3:
            return state.IsStoreItemUnlocked(GSM::MEDAL_FINDER) && !state.HasMedalFinder();
        case 4:
            // The test accepts states beyond SECRET_UNLOCKED as well, unlike UpdateMedalsPulse_,
            // which wants exactly that state. Once a secret room has been seen, the scan is
            // skipped.
            return !state.HasASecretRoomBeenSeen() && AnyAreaHasLockStatus(state, [](GSM::SecretLockState s) {
                return s != GSM::SECRET_LOCKED;
            });
        case 5:
            return state.IsStoreItemUnlocked(GSM::GOLD_MEDAL_REDUCTION) && state.GetGoldMedalReduction() == 0;
        case 6:
            return state.IsStoreItemUnlocked(GSM::SILVER_MEDAL_REDUCTION) &&
                   state.GetSilverMedalReduction() == 0;
        default:
            return false;
    }
}

std::unique_ptr<RectText> NewText(const std::string& text, int font, double size, const Color& color,
                                  const Vec2D& pos = {0, 0}) {
    std::unique_ptr<RectText> drawable = RectText::New(text, font, size, pos);
    drawable->SetColor(color);
    return drawable;
}

// Builds the button at the origin around its label; the caller moves it into place afterwards with
// PlaceFrameAt.
std::unique_ptr<Button> NewFramedButton(const std::string& label, double fontSize,
                                        Button::TapCallback onTap) {
    std::unique_ptr<RectText> text = NewText(label, kHandwriting, fontSize, kTextColor);
    Rect rect = text->GetBoundingRect();
    // A low label gets a taller rectangle, grown equally above and below so that the text stays in
    // the middle. With a frame margin of 9 the minimum is 40 - 18 = 22, so a label 18 high is 4
    // short and gains 2 on each side. Taller labels keep their own rectangle.
    if (const double missing = kMinLabelHeight - rect.GetHeight(); missing > 0) {
        rect.v2dUpperLeft.y -= missing / 2;
        rect.v2dLowerRight.y += missing / 2;
    }
    return std::make_unique<Button>(rect, true, std::move(text), kLayer, std::move(onTap));
}

// Moves a control so that its frame's upper-left corner lands on the point.
void PlaceFrameAt(Control& control, const Vec2D& frameUpperLeft) {
    // Measures where the frame is now and shifts by the difference, so callers need not know how
    // far a frame reaches beyond its label. A frame at (-9, -9) sent to (8, 24) moves by (17, 33).
    control.Translate(frameUpperLeft - control.GetVisualBoundingRect().v2dUpperLeft);
}

// The top group hangs from the menu's top, the sliders and save buttons stand on its bottom.
double ScreenTop() {
    return GetMenuScreenRect().v2dUpperLeft.y;
}

double ScreenBottom() {
    return GetMenuScreenRect().v2dLowerRight.y;
}

// The null test matters because the menu can be hidden while there is no interface manager yet,
// and SetVisible asks this on every hide that has a game state.
bool IsMainMenuCurrent() {
    return IM::Instance && IM::Instance->GetCurrentSubHandlerEnum() == IM::MAIN_MENU;
}

}  // namespace

const std::array<MainMenuSubHandler::EntryPopupRow, 7>& MainMenuSubHandler::GetEntryPopupRows() {
    return kEntryPopupRows;
}

// The controls have to exist before the menu is hidden, because SetVisible(false) looks up the
// boxes and dereferences them without a null test.
MainMenuSubHandler::MainMenuSubHandler() {
    _m_bUseBackgroundFilter = false;
    BuildControls_();
    SetVisible(false);
}

MainMenuSubHandler::~MainMenuSubHandler() = default;

// Positions are derived from frames already placed, so the order of the steps counts: the rows
// need the placed "Start Game" frame, and the lower group is stacked upwards from the bottom edge.
// Controls are handed over to AddControl and used through the pointer it returns, while the
// labels, the icon and the version text stay owned by members and the layer is given only raw
// pointers.
void MainMenuSubHandler::BuildControls_() {
    const double top = ScreenTop();
    const double bottom = ScreenBottom();
    const double right = 320 - kMargin;

    // The upper group: "Start Game", then two rows of two screen buttons; "Exit" at the right edge.
    Button* start =
        AddControl(START_GAME, NewFramedButton("Start Game", kStartGameFontSize, &OnTapStartGame_));
    PlaceFrameAt(*start, {kMargin, top + kTopGap});
    if (DisplayBox* box = start->GetDisplayBox()) {
        box->SetBackgroundAlpha(kStartGameBackgroundAlpha);
    }
    start->PulsateDisplayBoxBorderColor(kWhite, kStartGamePulseColor, kStartGamePulsePeriod);

    Button* store =
        AddControl(SWITCH_TO_STORE, NewFramedButton("Store", kMenuFontSize, &OnTapSwitchToStore_));
    Button* settings =
        AddControl(SWITCH_TO_SETTINGS, NewFramedButton("Settings", kMenuFontSize, &OnTapSwitchToSettings_));
    Button* medals =
        AddControl(SWITCH_TO_MEDALS, NewFramedButton("Medals", kMenuFontSize, &OnTapSwitchToMedals_));
    Button* credits =
        AddControl(SWITCH_TO_CREDITS, NewFramedButton("Credits", kMenuFontSize, &OnTapSwitchToCredits_));
    const double row1 = start->GetVisualBoundingRect().v2dLowerRight.y + kFrameGap;
    const double row2 = row1 + store->GetVisualBoundingRect().GetHeight() + kFrameGap;
    // The second column starts right of the wider button in the first, so both rows line up. With
    // Store 90 wide and Medals 110, it starts at 110 + 8 + 10 = 128.
    const double column2 =
        std::max(store->GetVisualBoundingRect().GetWidth(), medals->GetVisualBoundingRect().GetWidth()) +
        kMargin + kFrameGap;
    PlaceFrameAt(*store, {kMargin, row1});
    PlaceFrameAt(*settings, {column2, row1});
    PlaceFrameAt(*medals, {kMargin, row2});
    PlaceFrameAt(*credits, {column2, row2});

    // Off Android the button has no callback, and SetVisible hides it again on each showing.
    Button* exit = AddControl(
        EXIT_BUTTON, NewFramedButton("Exit", kMenuFontSize, PLATFORM == ANDROID ? &OnTapExit_ : nullptr));
    const Rect exitFrame = exit->GetVisualBoundingRect();
    // "Exit" is centred on the gap between "Start Game" and the first button row. That gap is
    // kFrameGap high, so the centre lies 5 units below the "Start Game" frame.
    const double gapMiddle = (start->GetVisualBoundingRect().v2dLowerRight.y + row1) / 2;
    PlaceFrameAt(*exit, {right - exitFrame.GetWidth(), gapMiddle - exitFrame.GetHeight() / 2});

    // The lower group, from the bottom up: the save-file slider with "Load" and "Clear" left of it,
    // its label, the start-area slider, its label, and the medal finder's checkbox and icon.
    const double sliderLeft = right - SelectionSlider::kFrameMargin - kSliderLength;
    const double sliderHeight = kSliderIconSize + 2 * SelectionSlider::kFrameMargin;
    // The frame margin is subtracted once here and is contained twice in sliderHeight: the
    // slider's own height includes both margins, and its frame reaches one more margin beyond
    // that. The frame's lower edge thus ends kBottomGap above the screen bottom.
    const double saveSliderTop = bottom - kBottomGap - SelectionSlider::kFrameMargin - sliderHeight;
    auto* saveSlider = AddControl(SAVE_FILE_SELECTOR,
                                  std::make_unique<SelectionSlider>(Vec2D{sliderLeft, saveSliderTop},
                                                                    kSliderIconSize, kSliderLength, kLayer));
    saveSlider->SetSpriteOffset(kSaveDigitOffset);
    // Digits are added from slot 1 upwards, so the slider's selection index, which counts from 1,
    // is the slot number itself. The load callback and SetVisible pass it on without conversion.
    for (int slot = 1; slot <= GSM::_m_nNumTotalSaveFiles; ++slot) {
        saveSlider->AddSelectionSprite(
            NewText(std::to_string(slot), kSans, kSaveDigitFontSize, Color(0, 0, 0)));
    }

    m_pSaveFileLabel = NewText("Save File Select:", kHandwriting, kLabelFontSize, kLabelColor);
    const double saveLabelTop = saveSliderTop - SelectionSlider::kFrameMargin - kLabelGap -
                                m_pSaveFileLabel->GetBoundingRect().GetHeight();
    m_pSaveFileLabel->SetPos({sliderLeft, saveLabelTop});
    AddToInterfaceLayer(m_pSaveFileLabel.get(), kLayer);

    const double startSliderTop = saveLabelTop - kFrameGap - SelectionSlider::kFrameMargin - sliderHeight;
    // The start-area slider is created empty. SetSelectorMaxStartArea fills it once the reachable
    // areas are known, and until then GetSelectedStartArea returns 0.
    AddControl(START_AREA_SELECTOR,
               std::make_unique<SelectionSlider>(Vec2D{sliderLeft, startSliderTop}, kSliderIconSize,
                                                 kSliderLength, kLayer));
    m_pStartAreaLabel = NewText("Start Area Select:", kHandwriting, kLabelFontSize, kLabelColor);
    const double startLabelTop = startSliderTop - SelectionSlider::kFrameMargin - kLabelGap -
                                 m_pStartAreaLabel->GetBoundingRect().GetHeight();
    m_pStartAreaLabel->SetPos({sliderLeft, startLabelTop});
    AddToInterfaceLayer(m_pStartAreaLabel.get(), kLayer);

    const double checkTop = startLabelTop - kCheckBoxTouchSize;
    const Rect checkRect =
        Rect::New(checkTop, checkTop + kCheckBoxTouchSize, sliderLeft, sliderLeft + kCheckBoxTouchSize);
    // Half of the 32-unit image is taken off the centre, which leaves 6 units of the 44-unit touch
    // area free on each side.
    const Vec2D checkImageAt = checkRect.GetCenter() - Vec2D{16, 16};
    AddControl(MEDAL_FINDER_CHECKBOX,
               std::make_unique<ToggleButton>(
                   checkRect, false, NewInterfaceImage(kCheckBoxUncheckedImage, checkImageAt),
                   NewInterfaceImage(kCheckBoxCheckedImage, checkImageAt), kLayer, &OnToggleMedalFinder_));
    m_pMedalFinderIcon =
        NewInterfaceImage(kMedalFinderImage, {checkRect.v2dLowerRight.x + 4, checkImageAt.y});
    AddToInterfaceLayer(m_pMedalFinderIcon.get(), kLayer);

    Button* clear = AddControl(CLEAR_ALL_DATA,
                               NewFramedButton("Clear Save File", kSaveButtonFontSize, &OnTapClearAllData_));
    Button* load =
        AddControl(LOAD_GAME, NewFramedButton("Load Save File", kSaveButtonFontSize, &OnTapLoadSaveFile_));
    const double clearTop = bottom - kBottomGap - clear->GetVisualBoundingRect().GetHeight();
    PlaceFrameAt(*clear, {kMargin, clearTop});
    PlaceFrameAt(*load, {kMargin, clearTop - kFrameGap - load->GetVisualBoundingRect().GetHeight()});

    m_pVersionText = NewText(kVersionText, kSans, kVersionFontSize, Color(0, 0, 0), {4, top + 2});
    AddToInterfaceLayer(m_pVersionText.get(), kLayer);

    // The boxes; each is laid out again when it gets its text.
    AddControl(
        CLEAR_ALL_DATA_CONFIRM,
        std::make_unique<ConfirmBox>(Vec2D{0, 0}, SpriteManager::INTERFACE_4, nullptr, ConfirmBox::OK_CANCEL,
                                     &ConfirmClearAllDataCallback_, kBoxBackgroundAlpha));
    AddControl(LOAD_SAVE_CONFIRM,
               std::make_unique<ConfirmBox>(
                   Vec2D{0, 0}, SpriteManager::INTERFACE_4, nullptr, ConfirmBox::OK,
                   [](ConfirmBox::ConfirmResult) { OnConfirmLoading_(); }, kBoxBackgroundAlpha));
    AddControl(
        STORE_ITEM_AVAILABLE_POPUP,
        std::make_unique<ConfirmBox>(Vec2D{0, 0}, SpriteManager::INTERFACE_3, nullptr, ConfirmBox::OK_CANCEL,
                                     &OnConfirmStoreItemAvailable_, kBoxBackgroundAlpha));
    AddControl(
        SECRET_AVAILABLE_POPUP,
        std::make_unique<ConfirmBox>(Vec2D{0, 0}, SpriteManager::INTERFACE_3, nullptr, ConfirmBox::OK_CANCEL,
                                     &OnConfirmSecretAvailable_, kBoxBackgroundAlpha));
    // Only these two boxes have a fixed text. The load box's text depends on the slot and its
    // outcome, and the store box's text on the popup row, so both get theirs just before they are
    // shown.
    SetBoxText_(CLEAR_ALL_DATA_CONFIRM, kClearAllDataText);
    SetBoxText_(SECRET_AVAILABLE_POPUP, kSecretAvailableText);
    HideBoxes_();
}

// Swaps a box's text and repositions the box to suit the new size. The outer size is worked out
// here from the text, its border, the button area and the frame border, because the position has
// to be set before the text is handed over.
void MainMenuSubHandler::SetBoxText_(int controlId, const std::string& text) {
    auto* box = GetControlAs<ConfirmBox>(controlId);
    std::unique_ptr<RectText> drawable = NewText(text, kHandwriting, kBoxTextFontSize, kTextColor);
    const Vec2D size = drawable->GetSize();
    const double frameW = size.x + 2 * ConfirmBox::_m_dTextBorderWidth + 2 * DisplayBox::dBorderWidth;
    const double frameH = size.y + 2 * ConfirmBox::_m_dTextBorderWidth + ConfirmBox::_m_dButtonAreaHeight +
                          2 * DisplayBox::dBorderWidth;
    // Boxes are centred across the 320-unit width: a frame 280 wide starts at x = 20. The load box
    // is the exception, placed from the "Load Save File" frame, so that button must have its final
    // position before this runs for it.
    Vec2D frameUpperLeft{(320 - frameW) / 2, ScreenTop() + kBoxTopGap};
    if (controlId == LOAD_SAVE_CONFIRM) {
        // Just above "Load Save File", from its left edge.
        const Rect load = GetControl(LOAD_GAME)->GetVisualBoundingRect();
        frameUpperLeft = {load.v2dUpperLeft.x, load.v2dUpperLeft.y - kFrameGap - frameH};
    }
    // The anchor is the content's corner, inside the frame's border.
    box->SetPos(frameUpperLeft + Vec2D{DisplayBox::dBorderWidth, DisplayBox::dBorderWidth});
    box->SetInfoRenderable(std::move(drawable), true);
}

// Enabling is part of showing because a control may have been disabled earlier, as OnTapStartGame_
// does with the whole menu. Making the box modal must be matched by a CancelModalControl, which
// the box callbacks and the next showing of the menu both do.
void MainMenuSubHandler::ShowBox_(int controlId) {
    Control* box = GetControl(controlId);
    box->SetEnabled(true);
    box->SetVisible(true);
    SetModalControls(controlId);
}

// Hides the boxes but does not lift modality; a caller that may face an open box has to cancel
// that separately.
void MainMenuSubHandler::HideBoxes_() {
    for (const int id :
         {CLEAR_ALL_DATA_CONFIRM, LOAD_SAVE_CONFIRM, STORE_ITEM_AVAILABLE_POPUP, SECRET_AVAILABLE_POPUP}) {
        GetControl(id)->SetVisible(false);
    }
}

// These texts are drawables of this class and not controls, so they are switched here in addition
// to the base class call. The medal finder icon is left out because its visibility also depends on
// owning the finder.
void MainMenuSubHandler::SetTextsVisible_(bool visible) {
    for (Renderable* text :
         {static_cast<Renderable*>(m_pVersionText.get()), static_cast<Renderable*>(m_pStartAreaLabel.get()),
          static_cast<Renderable*>(m_pSaveFileLabel.get())}) {
        if (text) {
            text->SetVisible(visible);
        }
    }
}

// Works without a game state as well: the base class, the texts and the boxes are still switched,
// and whatever would read or store game values is skipped.
void MainMenuSubHandler::SetVisible(bool visible) {
    MenuSubHandler::SetVisible(visible);
    SetTextsVisible_(visible);
    GSM* state = GSM::Instance;
    if (visible) {
        if (state) {
            // The slider has to be refilled before an entry is selected in it. Areas map to
            // indices with an offset of one, so default start area 4 selects index 3, while the
            // save-file index is used unchanged.
            UpdateGUIAfterChangePoints_();
            GetStartAreaSelector()->SetCurrentSelectionIndex(state->GetDefaultStartArea() - 1);
            GetSaveFileSelector()->SetCurrentSelectionIndex(state->GetCurrentGameSaveFileIndex());
        }
        // A box left modal by an earlier showing would leave the menu deaf once hidden.
        HideBoxes_();
        CancelModalControl();
        if (PLATFORM != ANDROID) {
            GetControl(EXIT_BUTTON)->SetVisible(false);
        }
        // This comes after the boxes were hidden and modality was cancelled; done earlier, a popup
        // opened here would be closed again at once.
        if (state) {
            UpdateMedalsPulse_();
            CheckForOnEntryPopups_();
        }
        return;
    }
    // The slot keeps the start area the player left the menu with; the hiding at construction and
    // the refresh after a slot was loaded store nothing.
    if (state && IsMainMenuCurrent() && GetSelectedStartArea() > 0) {
        state->SetDefaultStartArea(GetSelectedStartArea());
    }
    if (m_pMedalFinderIcon) {
        m_pMedalFinderIcon->SetVisible(false);
    }
    HideBoxes_();
}

// Brings the slider's range and the medal finder controls in line with the game state. It
// dereferences GSM::Instance, so callers must know that it exists. It does not choose a slider
// entry; callers set that afterwards.
void MainMenuSubHandler::UpdateGUIAfterChangePoints_() {
    const GSM& state = *GSM::Instance;
    SetSelectorMaxStartArea(state.GetMaxStartArea());
    auto* checkbox = GetControlAs<ToggleButton>(MEDAL_FINDER_CHECKBOX);
    const bool has = state.HasMedalFinder();
    if (has) {
        checkbox->SetVisible(true);
        checkbox->SetToggledOn(state.GetMedalFinderOn());
    } else {
        checkbox->SetVisible(false);
    }
    if (m_pMedalFinderIcon) {
        // Owning the finder is not enough: the icon is a separate drawable and would otherwise
        // appear over another screen if this ran while the menu is hidden.
        m_pMedalFinderIcon->SetVisible(has && _m_bVisible);
    }
}

// The border pulses while at least one area is exactly SECRET_UNLOCKED. It has to be called again
// after a change to the lock states, since nothing here watches them.
void MainMenuSubHandler::UpdateMedalsPulse_() {
    auto* medals = GetControlAs<Button>(SWITCH_TO_MEDALS);
    if (AnyAreaHasLockStatus(*GSM::Instance,
                             [](GSM::SecretLockState s) { return s == GSM::SECRET_UNLOCKED; })) {
        medals->PulsateDisplayBoxBorderColor(kWhite, kMedalsPulseColor, kMedalsPulsePeriod);
    } else {
        medals->StopBorderPulsation();
    }
}

// Fills the start-area slider with one entry per area from HORIZONTAL_DRAGGING up to maxArea, in
// order, so that index + 1 is the area number.
void MainMenuSubHandler::SetSelectorMaxStartArea(int maxArea) {
    // A tampered slot must not reach past the icon list.
    maxArea =
        std::clamp(maxArea, int(RoomManager::HORIZONTAL_DRAGGING), int(RoomManager::m_nMaxAvailableArea));
    SelectionSlider& slider = *GetStartAreaSelector();
    // The areas start at 2 in this arithmetic, so a maximum of 5 means the entries 2, 3, 4 and 5,
    // which is 5 - 1 = 4. If the count already fits, the icons are kept and nothing is loaded
    // again.
    if (slider.GetNumSelectionIndicies() == maxArea - 1) {
        return;
    }
    slider.ClearSelectionsSprites();
    for (int area = RoomManager::HORIZONTAL_DRAGGING; area <= maxArea; ++area) {
        std::unique_ptr<RectSprite> icon = NewInterfaceImage(_m_vAreaIconPaths[size_t(area)], {0, 0});
        if (icon) {
            slider.AddSelectionSprite(std::move(icon));
        } else {
            // Without its image an area still needs its place on the strip.
            slider.AddSelectionSprite(
                NewText(std::to_string(area), kSans, kSaveDigitFontSize, Color(0, 0, 0)));
        }
    }
}

// Selects an area and widens the slider first if it does not reach that far; it never narrows it.
// With 3 entries the slider holds areas up to 4, so asking for area 6 refills it up to 6 and then
// selects index 5. Out-of-range requests are clamped to the nearest available area.
void MainMenuSubHandler::SelectStartArea(int area) {
    area = std::clamp(area, int(RoomManager::HORIZONTAL_DRAGGING), int(RoomManager::m_nMaxAvailableArea));
    const int held = GetStartAreaSelector()->GetNumSelectionIndicies() + 1;
    if (held < area) {
        SetSelectorMaxStartArea(area);
    }
    GetStartAreaSelector()->SetCurrentSelectionIndex(area - 1);
}

// Converts the slider's index, which counts from 1, back to an area number: index 1 is area 2. A
// result of 0 means that nothing is selected, and callers must not use it as an area.
int MainMenuSubHandler::GetSelectedStartArea() const {
    const int index = GetStartAreaSelector()->GetCurrentSelectionIndex();
    return index > 0 ? index + 1 : 0;
}

SelectionSlider* MainMenuSubHandler::GetStartAreaSelector() const {
    return GetControlAs<SelectionSlider>(START_AREA_SELECTOR);
}

SelectionSlider* MainMenuSubHandler::GetSaveFileSelector() const {
    return GetControlAs<SelectionSlider>(SAVE_FILE_SELECTOR);
}

// Opens at most one popup, the first row whose condition holds and whose counter is below its
// limit.
void MainMenuSubHandler::CheckForOnEntryPopups_() {
    if (_m_bInfoPopupShownThisGame) {
        return;
    }
    // The flag is set before the search, so a search that finds nothing also uses up the chance.
    // While it stays set, later showings of the menu return at once.
    _m_bInfoPopupShownThisGame = true;
    GSM& state = *GSM::Instance;
    for (size_t row = 0; row < kEntryPopupRows.size(); ++row) {
        const EntryPopupRow& popup = kEntryPopupRows[row];
        const auto kind = static_cast<GSM::InfoPopupKind>(popup.nKind);
        const int shown = state.GetNumTimesInfoPopupShown(kind);
        // The counter comes from the game state and is raised by one per showing. With a limit of
        // 2, rows with counts 0 and 1 still qualify and a count of 2 skips to the next row.
        if (!EntryPopupConditionHolds(state, row) || shown >= popup.nLimit) {
            continue;
        }
        const int box = popup.bStorePopup ? STORE_ITEM_AVAILABLE_POPUP : SECRET_AVAILABLE_POPUP;
        // Store rows share one box and need their own text put in. The secret box received its
        // text when the controls were built.
        if (popup.bStorePopup) {
            SetBoxText_(box, popup.sText);
        }
        ShowBox_(box);
        state.SetNumTimesInfoPopupShown(kind, shown + 1);
        return;
    }
}

// Adds a "main_menu" object to what the base class wrote. A start_area of 0 means no selection,
// and start_areas is the number of slider entries, not the highest area.
void MainMenuSubHandler::DescribeState(nlohmann::json& state) const {
    MenuSubHandler::DescribeState(state);
    const auto* checkbox = GetControlAs<ToggleButton>(MEDAL_FINDER_CHECKBOX);
    state["main_menu"] = {
        {"start_areas", GetStartAreaSelector()->GetNumSelectionIndicies()},
        {"start_area", GetSelectedStartArea()},
        {"save_file", GetSaveFileSelector()->GetCurrentSelectionIndex()},
        {"medal_finder_shown", checkbox->GetVisible()},
        {"medal_finder_on", checkbox->IsToggledOn()},
        {"medals_pulsing", GetControlAs<Button>(SWITCH_TO_MEDALS)->IsBorderPulsating()},
        {"modal", GetModalControl() != nullptr},
    };
}

// ---- callbacks ------------------------------------------------------------------------------------

MainMenuSubHandler& MainMenuSubHandler::Self_() {
    return *IM::Instance->GetSpecificSubHandlerAs<MainMenuSubHandler>(IM::MAIN_MENU);
}

void MainMenuSubHandler::OnTapStartGame_() {
    MainMenuSubHandler& menu = Self_();
    if (!LOAD_SCREEN) {
        GSM::Instance->StartNewGame();
        return;
    }
    // With the load screen on, the game starts only when the fade ends and calls OnEndLoadScreen_.
    menu.FadeToGame(true, &OnEndLoadScreen_);
    // Nothing on the menu reacts while the fade runs; the next showing enables the controls again.
    for (int id = 1; id <= NUM_CONTROLS; ++id) {
        menu.GetControl(id)->SetEnabled(false);
    }
}

void MainMenuSubHandler::OnEndLoadScreen_() {
    GSM::Instance->StartNewGame();
}

// Loads at once and uses the box only to report the outcome. The current slot is not read again,
// so picking it does not replace the running state with the stored one.
void MainMenuSubHandler::OnTapLoadSaveFile_() {
    MainMenuSubHandler& menu = Self_();
    GSM& state = *GSM::Instance;
    const int slot = menu.GetSaveFileSelector()->GetCurrentSelectionIndex();
    std::string text = "Save file " + std::to_string(slot);
    if (slot != state.GetCurrentGameSaveFileIndex()) {
        state.LoadSaveFile(slot);
        // A damaged file is not loaded, whatever took its place: the player hears of it.
        text += state.LastSlotReadSetAFileAside() ? kDamagedSlotText : "\nloaded successfully!";
    } else {
        text += "\nalready loaded!";
    }
    // The box is filled and shown after the load, since a call to SetVisible in between would hide
    // it again.
    menu.SetBoxText_(LOAD_SAVE_CONFIRM, text);
    menu.ShowBox_(LOAD_SAVE_CONFIRM);
}

// The slot was already loaded before the box opened, so the answer only gives the menu its touches
// back.
void MainMenuSubHandler::OnConfirmLoading_() {
    Self_().CancelModalControl();
}

void MainMenuSubHandler::OnTapClearAllData_() {
    Self_().ShowBox_(CLEAR_ALL_DATA_CONFIRM);
}

void MainMenuSubHandler::ConfirmClearAllDataCallback_(ConfirmBox::ConfirmResult result) {
    MainMenuSubHandler& menu = Self_();
    // Modality is lifted before the answer is examined, so cancelling also frees the menu.
    menu.CancelModalControl();
    if (result != ConfirmBox::RESULT_OK) {
        return;
    }
    GSM::Instance->ClearAllData();
    // Clearing can change the reachable areas, so the slider's range is refreshed first and the
    // default area selected in it afterwards. The save-file slider keeps its choice.
    menu.UpdateGUIAfterChangePoints_();
    menu.GetStartAreaSelector()->SetCurrentSelectionIndex(GSM::Instance->GetDefaultStartArea() - 1);
    // A cleared slot has no trial waiting: the Medals frame stops pulsing now, not at the next showing.
    menu.UpdateMedalsPulse_();
}

void MainMenuSubHandler::OnTapSwitchToMedals_() {
    IM::Instance->SetCurrentSubHandler(IM::MEDALS);
}

void MainMenuSubHandler::OnTapSwitchToStore_() {
    IM::Instance->SetCurrentSubHandler(IM::STORE);
}

void MainMenuSubHandler::OnTapSwitchToSettings_() {
    IM::Instance->SetCurrentSubHandler(IM::SETTINGS);
}

void MainMenuSubHandler::OnTapSwitchToCredits_() {
    IM::Instance->SetCurrentSubHandler(IM::CREDITS);
}

void MainMenuSubHandler::OnTapExit_() {
    // The same way out as the window's close box: the game sees the exit, then the loop stops.
    if (PLATFORM == ANDROID && plat::Platform::HasInstance()) {
        plat::Platform::Get().InjectSystemEvent(plat::SystemEventType::APPLICATION_EXIT);
    }
}

void MainMenuSubHandler::OnToggleMedalFinder_(bool on) {
    GSM::Instance->SetMedalFinderOn(on);
}

// The box is released first in both cases, so no modal control stays behind when the screen
// changes. OK then takes the same path as a tap on "Store", and another answer stays on the menu.
void MainMenuSubHandler::OnConfirmStoreItemAvailable_(ConfirmBox::ConfirmResult result) {
    Self_().CancelModalControl();
    if (result == ConfirmBox::RESULT_OK) {
        OnTapSwitchToStore_();
    }
}

void MainMenuSubHandler::OnConfirmSecretAvailable_(ConfirmBox::ConfirmResult result) {
    Self_().CancelModalControl();
    if (result == ConfirmBox::RESULT_OK) {
        OnTapSwitchToMedals_();
    }
}
