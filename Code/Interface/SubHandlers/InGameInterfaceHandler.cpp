/*
 * Runs the screen that lies over the game while it is played: the top bar, counts and times, room
 * name band, medal zoom, points counter, area intro, menu confirmation, fades and the ending. The
 * constructor builds every drawable once; events such as a new game, a death or a new medal then
 * only set flags and timers. Update advances the timers each frame and writes alphas and
 * positions, and ApplyVisibility_ derives from the flags what shows. The death flash and the
 * ending are chained by callbacks: the ending starts a flash of its own, and that flash's callback
 * closes both. Code that changes a flag must call ApplyVisibility_ afterwards, or wait for Update
 * to do it.
 */
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Code/Interface/Controls/Button.h"
#include "Code/Interface/Controls/DisplayBox.h"
#include "Code/Interface/Controls/HoldButton.h"
#include "Code/Interface/Controls/ToggleButton.h"
#include "Code/Interface/InGameTexts.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"

namespace {

using SM = SpriteManager;
using GSM = GameStateManager;

constexpr const char* kBlackImage = "Textures/Interface/Windowing/BlackBackground.png";
constexpr const char* kWhiteImage = "Textures/Interface/Windowing/WhiteBackground.png";
constexpr const char* kPointsBackdropImage = "Textures/Interface/Windowing/PointsBackground.png";
constexpr const char* kBandMiddleImage = "Textures/Interface/Windowing/BlueBackground.png";
constexpr const char* kBandFadeImage = "Textures/Interface/Windowing/BlueFadeout.png";
constexpr std::array<const char*, 3> kMedalImages{"Textures/Interface/Medals/BronzeMedal.png",
                                                  "Textures/Interface/Medals/SilverMedal.png",
                                                  "Textures/Interface/Medals/GoldMedal.png"};

constexpr int kHandwriting = RectText::OMG_WRITE_LIKE_TOLVANE;
constexpr int kSans = RectText::OLD_SANS_BLACK;
const Color kInGameFontColor(255, 255, 153);
const Color kSilverColor(240, 240, 240);
const Color kGoldColor(255, 220, 55);
const Color kBronzeColor(230, 157, 53);

// The counts are drawn inside their icons. A two-digit number starts 5 further left than a
// one-digit one, which keeps it near the same middle.
constexpr double kCountFontSize = 14;
constexpr Vec2D kCountOffsetOneDigit{12, 9};
constexpr Vec2D kCountOffsetTwoDigits{7, 9};
constexpr double kRoomNameBandFade = 16;
// The band's alpha at full strength; the room name's fade multiplies it, so at half fade the band
// has 0.15.
constexpr double dRoomBackgroundFullAlpha_ = 0.3;
constexpr double kEarnedMedalScale = 0.75;
constexpr double kTrialFilterAlpha = 0.4;
// The room time and the medal target end at this x, so they are placed by their width and grow to
// the left.
constexpr double kTimeTextsRight = 312;
// Names ending in BelowT are distances down from T_() and those ending in AboveB distances up from
// B_(), so these elements follow the device screen's edges.
constexpr double kRoomTimeBelowT = 44;
constexpr double kMedalTargetBelowT = 62;
constexpr double kPointsCounterBelowT = 46;
constexpr double kNewMedalCentreBelowT = 110;
constexpr double kFramedButtonFontSize = 22;
// Low enough that its frame clears the room name band's text.
constexpr double kMainMenuLabelAboveB = 38;

// Accepts null, since an interface image may be absent, and clamps, so callers can pass a plain
// timer ratio: 1.2 at the end of a fade becomes 1.
void SetAlpha(Renderable* drawable, double alpha) {
    if (drawable) {
        drawable->SetAlpha(std::clamp(alpha, 0.0, 1.0));
    }
}

// Scales a sprite (drawn scaled about its centre) so that it covers the rectangle.
void Cover(RectSprite* sprite, const Rect& rect) {
    if (!sprite) {
        return;
    }
    const Vec2D size = sprite->GetSize();
    // A sprite without a size would make the scale below divide by zero, so it is left as it is.
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    sprite->SetPos(rect.v2dUpperLeft);
    // Each axis gets its own scale, so the image may stretch: a sprite 64 wide over a 328 wide
    // band is scaled by 5.125 across.
    sprite->SetScale({rect.GetWidth() / size.x, rect.GetHeight() / size.y}, true);
}

// Centres a drawable, scaled about its centre, on a point.
void CentreOn(Renderable* drawable, const Vec2D& centre, double scale) {
    if (!drawable) {
        return;
    }
    // The position comes from the unscaled size, because scaling about the centre does not move
    // the centre. A drawable 100 wide centred on 160 is put at x 110 whatever its scale.
    drawable->SetPos(centre - drawable->GetSize() / 2.0);
    drawable->SetScale({scale, scale});
}

// The device screen's whole area, at least the full content area, from its upper-left corner.
Rect FullScreenRect() {
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const double width = std::max(device.GetWidth(), ScreenMetrics::FullContentResolution.x);
    const double height = std::max(device.GetHeight(), ScreenMetrics::FullContentResolution.y);
    return Rect::New(device.v2dUpperLeft.y, device.v2dUpperLeft.y + height, device.v2dUpperLeft.x,
                     device.v2dUpperLeft.x + width);
}

// iconX is the icon's own left edge, while top is the top of the touch area. The area reaches
// kIconInset beyond the icon on all four sides, so Icon has to draw that much below top for the
// two to match.
Rect IconTouchRect(double iconX, double top) {
    return Rect::New(top, top + InGameInterfaceHandler::kIconSize + 2 * InGameInterfaceHandler::kIconInset,
                     iconX - InGameInterfaceHandler::kIconInset,
                     iconX + InGameInterfaceHandler::kIconSize + InGameInterfaceHandler::kIconInset);
}

std::unique_ptr<Renderable> Icon(const char* path, double iconX, double top) {
    return NewInterfaceImage(path, {iconX, top + InGameInterfaceHandler::kIconInset});
}

std::unique_ptr<Button> FramedTextButton(const std::string& label, double fontSize, const Vec2D& pos,
                                         int layer, Button::TapCallback onTap) {
    std::unique_ptr<RectText> text = RectText::New(label, kHandwriting, fontSize, pos);
    text->SetColor(kInGameFontColor);
    // The frame is measured before the text is moved into the button, after which the local
    // pointer is empty.
    const Rect rect = text->GetBoundingRect();
    return std::make_unique<Button>(rect, true, std::move(text), layer, std::move(onTap));
}

// Gives the static end-of-game callback its way back to the screen; it needs InterfaceManager to
// exist and to hold this handler as IN_GAME.
InGameInterfaceHandler& Self() {
    return *InterfaceManager::Instance->GetSpecificSubHandlerAs<InGameInterfaceHandler>(
        InterfaceManager::IN_GAME);
}

int CountDigits(long long value) {
    return GeneralMath::GetNumIntegerDigits(static_cast<double>(value));
}

}  // namespace

// Positions here come from T_() and B_() as they are at construction. Texts start with
// placeholders and get their values from the update methods. The layer and the order of adding
// decide what covers what, so keep that order when inserting a drawable.
InGameInterfaceHandler::InGameInterfaceHandler() {
    _m_bUsesSidebars = true;
    const double top = T_();
    const double bottom = B_();
    const Rect full = FullScreenRect();

    // The trial's dark filter lies under everything else of the screen.
    m_pTrialFilter = NewInterfaceImage(kBlackImage, full.v2dUpperLeft);
    AddToInterfaceLayer(m_pTrialFilter.get(), SM::INTERFACE_1);
    Cover(m_pTrialFilter.get(), full);
    SetAlpha(m_pTrialFilter.get(), kTrialFilterAlpha);

    // The callback captures this, which works because the handler keeps the toggle as one of its
    // own controls. The toggle's new state is passed on to OnPausePlayToggle_.
    auto pause = std::make_unique<ToggleButton>(IconTouchRect(kPauseIconX, top), false,
                                                Icon("Textures/Interface/Pause.png", kPauseIconX, top),
                                                Icon("Textures/Interface/Play.png", kPauseIconX, top),
                                                SM::INTERFACE_1, [this](bool on) { OnPausePlayToggle_(on); });
    m_pPauseToggle = AddControl(PAUSE_PLAY_TOGGLE, std::move(pause));
    m_pFastForward =
        AddControl(FAST_FORWARD_HOLD,
                   std::make_unique<HoldButton>(
                       IconTouchRect(kFastForwardIconX, top), false,
                       Icon("Textures/Interface/FastForward.png", kFastForwardIconX, top), SM::INTERFACE_1));
    // One row for each aid button, so a single loop builds all three. The button field points at
    // the member that receives the finished control, and onTap is the member function that a tap
    // runs.
    struct Aid {
        int id;
        const char* image;
        const char* disabledImage;
        double x;
        Button** button;
        void (InGameInterfaceHandler::*onTap)();
    };
    const std::array<Aid, 3> aids{{
        {ALARM_CLOCK_BUTTON, "Textures/Interface/AlarmClock.png",
         "Textures/Interface/AlarmClock_Disabled.png", kAlarmClockIconX, &m_pAlarmClock,
         &InGameInterfaceHandler::OnTapAlarmClock_},
        {SCROLL_DOWN_BUTTON, "Textures/Interface/ScrollDown.png",
         "Textures/Interface/ScrollDown_Disabled.png", kScrollDownIconX, &m_pScrollDown,
         &InGameInterfaceHandler::OnTapScrollDown_},
        {SLOW_DOWN_BUTTON, "Textures/Interface/SlowDown.png", "Textures/Interface/SlowDown_Disabled.png",
         kSlowDownIconX, &m_pSlowDown, &InGameInterfaceHandler::OnTapSlowDown_},
    }};
    for (const Aid& aid : aids) {
        // Copied out so that the callback holds the member function pointer by value; the table
        // itself is gone when the constructor returns.
        auto onTap = aid.onTap;
        auto button = std::make_unique<Button>(IconTouchRect(aid.x, top), false, Icon(aid.image, aid.x, top),
                                               SM::INTERFACE_1, [this, onTap] { (this->*onTap)(); });
        // The disabled look is set only if its image could be made.
        if (std::unique_ptr<Renderable> disabled = Icon(aid.disabledImage, aid.x, top)) {
            button->SetDisabledRenderable(std::move(disabled));
        }
        *aid.button = AddControl(aid.id, std::move(button));
    }

    // The counts over their icons.
    m_pLivesText = RectText::New("0", kSans, kCountFontSize, {kAlarmClockIconX, top + kIconInset});
    m_pLivesText->SetColor(0, 0, 0);
    AddToInterfaceLayer(m_pLivesText.get(), SM::INTERFACE_1);
    m_pScrollDownsText = RectText::New("0", kSans, kCountFontSize, {kScrollDownIconX, top + kIconInset});
    m_pScrollDownsText->SetColor(0, 0, 0);
    AddToInterfaceLayer(m_pScrollDownsText.get(), SM::INTERFACE_2);
    m_pSlowDownsText = RectText::New("0", kSans, kCountFontSize, {kSlowDownIconX, top + kIconInset});
    m_pSlowDownsText->SetColor(0, 0, 0);
    AddToInterfaceLayer(m_pSlowDownsText.get(), SM::INTERFACE_2);

    // The room time and the medal target under pause and fast-forward, on dark backings.
    m_pRoomTimeBackdrop = NewInterfaceImage(kPointsBackdropImage, {0, 0});
    AddToInterfaceLayer(m_pRoomTimeBackdrop.get(), SM::INTERFACE_1);
    // An image can be null, so each direct use of one is guarded; the helpers that take a drawable
    // make the same check themselves.
    if (m_pRoomTimeBackdrop) {
        m_pRoomTimeBackdrop->SetColor(0, 0, 0);
        m_pRoomTimeBackdrop->SetAlpha(0.5);
    }
    m_pRoomTimeText = RectText::New("0.00", kHandwriting, 16, {0, top + kRoomTimeBelowT});
    m_pRoomTimeText->SetColor(255, 255, 255);
    AddToInterfaceLayer(m_pRoomTimeText.get(), SM::INTERFACE_1);
    m_pMedalTargetBackdrop = NewInterfaceImage(kPointsBackdropImage, {0, 0});
    AddToInterfaceLayer(m_pMedalTargetBackdrop.get(), SM::INTERFACE_1);
    if (m_pMedalTargetBackdrop) {
        m_pMedalTargetBackdrop->SetColor(kSilverColor);
    }
    m_pMedalTargetText = RectText::New("0.00", kHandwriting, 16, {0, top + kMedalTargetBelowT});
    m_pMedalTargetText->SetColor(0, 0, 0);
    AddToInterfaceLayer(m_pMedalTargetText.get(), SM::INTERFACE_1);

    // The points counter, which slides in from the left edge.
    m_dPointsYPos = top + kPointsCounterBelowT;
    // The counter's height is kept in m_dPointsYPos, because LayOutPointsCounter_ sets a new x on
    // each animated frame and needs the same y again.
    m_pPointsBackdrop = NewInterfaceImage(kPointsBackdropImage, {0, 0});
    AddToInterfaceLayer(m_pPointsBackdrop.get(), SM::INTERFACE_1);
    if (m_pPointsBackdrop) {
        m_pPointsBackdrop->SetColor(0, 0, 50);
        m_pPointsBackdrop->SetAlpha(0.5);
    }
    m_pPointsCounterText = RectText::New("0", kHandwriting, 28, {-95, m_dPointsYPos});
    m_pPointsCounterText->SetColor(255, 255, 255);
    AddToInterfaceLayer(m_pPointsCounterText.get(), SM::INTERFACE_2);

    // The room name band near the bottom, laid out for each name.
    m_pBandTop = NewInterfaceImage(kBandFadeImage, {0, 0});
    m_pBandMiddle = NewInterfaceImage(kBandMiddleImage, {0, 0});
    m_pBandBottom = NewInterfaceImage(kBandFadeImage, {0, 0});
    AddToInterfaceLayer(m_pBandTop.get(), SM::INTERFACE_1);
    AddToInterfaceLayer(m_pBandMiddle.get(), SM::INTERFACE_1);
    AddToInterfaceLayer(m_pBandBottom.get(), SM::INTERFACE_1);
    m_pRoomNameText = RectText::New(" ", kHandwriting, 32, {0, bottom - 82});
    m_pRoomNameText->SetColor(kInGameFontColor);
    AddToInterfaceLayer(m_pRoomNameText.get(), SM::INTERFACE_2);
    for (const char* path : kMedalImages) {
        m_vEarnedMedals.push_back(NewInterfaceImage(path, {0, 0}));
        AddToInterfaceLayer(m_vEarnedMedals.back().get(), SM::INTERFACE_1);
        if (RectSprite* medal = m_vEarnedMedals.back().get()) {
            const Vec2D size = medal->GetSize();
            // Earned medals never move, so they are placed once here. The expression amounts to B
            // + 5 minus half the scaled height: a medal 60 high after scaling is centred 25 above
            // B, its lower edge 5 below B.
            const double scaledHeight = size.y * kEarnedMedalScale;
            CentreOn(medal, {160, bottom - scaledHeight + 5 + scaledHeight / 2}, kEarnedMedalScale);
        }
    }
    for (const char* path : kMedalImages) {
        // Only loaded here; UpdateNewMedalAndPoints_ gives the zooming medal its place and scale
        // on each frame.
        m_vNewMedals.push_back(NewInterfaceImage(path, {0, 0}));
        AddToInterfaceLayer(m_vNewMedals.back().get(), SM::INTERFACE_1);
    }
    m_pNewMedalPointsText = RectText::New("+0", kHandwriting, 74, {0, 0});
    AddToInterfaceLayer(m_pNewMedalPointsText.get(), SM::INTERFACE_2);

    // The area intro.
    const Rect introRect =
        Rect::New(top + AreasData::kIntroBoxTopBelowT, bottom - AreasData::kIntroBoxBottomAboveB,
                  AreasData::kIntroBoxLeft, AreasData::kIntroBoxRight);
    m_pAreaIntroBox = std::make_unique<DisplayBox>(introRect, 0.65);
    m_pAreaIntroBox->AssignToRenderLayer(SM::INTERFACE_3);
    const InGameTextBox& introText = AreasData::kIntroTextBox;
    m_pAreaIntroText =
        RectText::New(" ", kHandwriting, introText.fontSize, {introText.left + 1, top + introText.top + 3});
    m_pAreaIntroText->SetColor(kInGameFontColor);
    AddToInterfaceLayer(m_pAreaIntroText.get(), SM::INTERFACE_3);
    m_pAreaIntroOK = AddControl(
        AREA_INTRO_OK_BUTTON,
        FramedTextButton("OK", 24, {250, bottom - 80}, SM::INTERFACE_3, [this] { OnTapAreaIntroOK_(); }));

    // The back-to-menu confirmation across the middle.
    m_pBackToMenuBox = std::make_unique<DisplayBox>(Rect::New(150, 320, 16, 304), 0.65);
    m_pBackToMenuBox->AssignToRenderLayer(SM::INTERFACE_1);
    const InGameTextBox& confirmText = kBackToMenuConfirmTextBox;
    m_pBackToMenuText = RectText::New(std::string(kBackToMenuConfirmText), kHandwriting, confirmText.fontSize,
                                      {confirmText.left + 1, confirmText.top + 3});
    m_pBackToMenuText->SetColor(kInGameFontColor);
    AddToInterfaceLayer(m_pBackToMenuText.get(), SM::INTERFACE_1);
    m_pBackConfirm =
        AddControl(BACK_CONFIRM, FramedTextButton("OK", kFramedButtonFontSize, {50, 281}, SM::INTERFACE_1,
                                                  [this] { OnTapBackConfirm_(); }));
    m_pBackCancel =
        AddControl(BACK_CANCEL, FramedTextButton("Cancel", kFramedButtonFontSize, {200, 281}, SM::INTERFACE_1,
                                                 [this] { OnTapBackCancel_(); }));
    m_pMainMenu =
        AddControl(MAIN_MENU_BUTTON,
                   FramedTextButton("Main Menu", kFramedButtonFontSize, {16, bottom - kMainMenuLabelAboveB},
                                    SM::INTERFACE_1, [this] { ShowBackToMenuConfirmPopup(); }));
    if (DisplayBox* frame = m_pMainMenu->GetDisplayBox()) {
        frame->SetBackgroundAlpha(0.65);
    }

    // The fade filter, the ending's texts over it, and the death flash over everything.
    m_pFadeFilter = NewInterfaceImage(kBlackImage, full.v2dUpperLeft);
    AddToInterfaceLayer(m_pFadeFilter.get(), SM::INTERFACE_4);
    Cover(m_pFadeFilter.get(), full);
    m_pEndOfGameText = RectText::New(std::string(kEndOfGameText), kHandwriting, kEndOfGameTextBox.fontSize,
                                     {kEndOfGameTextBox.left + 1, kEndOfGameTextBox.top + 3});
    m_pEndOfGameText->SetColor(kInGameFontColor);
    AddToInterfaceLayer(m_pEndOfGameText.get(), SM::INTERFACE_4);
    m_pChallengesText = RectText::New(
        std::string(kEndOfGameChallengesText), kHandwriting, kEndOfGameChallengesTextBox.fontSize,
        {kEndOfGameChallengesTextBox.left + 1, kEndOfGameChallengesTextBox.top + 3});
    m_pChallengesText->SetColor(kInGameFontColor);
    AddToInterfaceLayer(m_pChallengesText.get(), SM::INTERFACE_4);
    m_pDeathFlash = NewInterfaceImage(kWhiteImage, full.v2dUpperLeft);
    AddToInterfaceLayer(m_pDeathFlash.get(), SM::INTERFACE_4);
    Cover(m_pDeathFlash.get(), full);

    // Also runs ApplyVisibility_, which by now has every control it reads. This call must stay
    // last.
    SetVisible(false);
}

InGameInterfaceHandler::~InGameInterfaceHandler() = default;

// Fast-forward has two sources, the flag and the held button. To stop it, both must be ended, as
// OnStartNewGame and ShowEndGame do.
bool InGameInterfaceHandler::IsFastForward() const {
    return m_bFastForwardHeld || (m_pFastForward && m_pFastForward->IsButtonDown());
}

// The device screen's top and bottom, kept inside the full content area: nothing of the game is
// drawn beyond it on a screen taller than a phone's.
double InGameInterfaceHandler::T_() const {
    // The larger value is the lower edge. If half the difference were 44, a device top of -60
    // would give -44, while -20 would stay -20.
    return std::max(ScreenMetrics::DeviceLogicalRect.v2dUpperLeft.y,
                    -ScreenMetrics::_m_v2dHalfBaseToFullContentDifference.y);
}

double InGameInterfaceHandler::B_() const {
    // The mirror image of T_(): with a base height of 480 and the same 44, the bottom never lies
    // below 524.
    return std::min(
        ScreenMetrics::DeviceLogicalRect.v2dLowerRight.y,
        ScreenMetrics::BaseContentResolution.y + ScreenMetrics::_m_v2dHalfBaseToFullContentDifference.y);
}

// The secret room game is what this screen treats as a trial: it darkens the background and hides
// the aids, times and points. Without a GameStateManager the answer is false.
bool InGameInterfaceHandler::InTrial_() const {
    return GSM::Instance && GSM::Instance->GetCurrentGameMode() == GSM::SECRET_ROOM_GAME;
}

// Goes by the flags fixed at the game's start, not by what is left now, so a button whose count
// has dropped to 0 stays in the bar, disabled.
void InGameInterfaceHandler::ShowAidButtons_() {
    const bool trial = InTrial_();
    m_pScrollDown->SetVisible(_m_bVisible && m_bScrollDownsShownThisGame && !trial);
    m_pSlowDown->SetVisible(_m_bVisible && m_bSlowDownsShownThisGame && !trial);
}

// Takes the count a game starts with. An aid the player starts without gets no button for that
// whole game.
bool InGameInterfaceHandler::AidsShown_(int startingCount) const {
    return startingCount > 0 && !InTrial_();
}

void InGameInterfaceHandler::SetVisible(bool visible) {
    // The base call comes first because the methods below read _m_bVisible.
    SubHandler::SetVisible(visible);
    if (!m_pPauseToggle) {
        return;  // still building
    }
    if (visible) {
        m_pPauseToggle->SetToggledOn(m_bPauseToggleOn, false);
        ShowAidButtons_();
    }
    ApplyVisibility_();
}

// The one place where flags become visibility. It only reads state, so it can be called any number
// of times, and each element also needs the screen itself to be visible.
void InGameInterfaceHandler::ApplyVisibility_() {
    const bool on = _m_bVisible;
    const bool trial = InTrial_();
    SetVisibleIfPresent(m_pTrialFilter.get(), on && trial);

    // The top bar's buttons are set only as the screen shows and a game starts.
    SetVisibleIfPresent(m_pLivesText.get(), on && m_pAlarmClock->GetVisible());
    SetVisibleIfPresent(m_pScrollDownsText.get(), on && m_pScrollDown->GetVisible());
    SetVisibleIfPresent(m_pSlowDownsText.get(), on && m_pSlowDown->GetVisible());

    const bool timer = on && !trial && m_bRoomTimerEnabled;
    SetVisibleIfPresent(m_pRoomTimeBackdrop.get(), timer);
    SetVisibleIfPresent(m_pRoomTimeText.get(), timer);
    const bool target = on && !trial;
    SetVisibleIfPresent(m_pMedalTargetBackdrop.get(), target);
    SetVisibleIfPresent(m_pMedalTargetText.get(), target);
    // The counter is drawn only during its slide, from SLIDING_ON until the state is OFF_SCREEN
    // again.
    const bool counter = on && !trial && m_nPointsSlideState != OFF_SCREEN;
    SetVisibleIfPresent(m_pPointsBackdrop.get(), counter);
    SetVisibleIfPresent(m_pPointsCounterText.get(), counter);

    const bool name = on && m_bRoomNameShowing;
    SetVisibleIfPresent(m_pBandTop.get(), name);
    SetVisibleIfPresent(m_pBandMiddle.get(), name);
    SetVisibleIfPresent(m_pBandBottom.get(), name);
    SetVisibleIfPresent(m_pRoomNameText.get(), name);
    for (size_t i = 0; i < m_vEarnedMedals.size(); ++i) {
        // Medals count from 1 and the array from 0: medal 2 shows index 1, the silver image. Medal
        // 0 matches no index, so none shows.
        SetVisibleIfPresent(m_vEarnedMedals[i].get(), name && m_nEarnedMedalShown == int(i) + 1);
    }
    // The zoom waits behind the confirmation, which it would cover.
    const bool zoom = on && m_bNewMedalShowing && !m_bBackToMenuConfirmUp;
    for (size_t i = 0; i < m_vNewMedals.size(); ++i) {
        SetVisibleIfPresent(m_vNewMedals[i].get(), zoom && m_nNewMedal == int(i) + 1);
    }
    SetVisibleIfPresent(m_pNewMedalPointsText.get(), zoom);

    const bool intro = on && m_bAreaIntroUp;
    m_pAreaIntroBox->SetVisible(intro);
    SetVisibleIfPresent(m_pAreaIntroText.get(), intro);
    m_pAreaIntroOK->SetVisible(intro);

    const bool confirm = on && m_bBackToMenuConfirmUp;
    m_pBackToMenuBox->SetVisible(confirm);
    SetVisibleIfPresent(m_pBackToMenuText.get(), confirm);
    m_pBackConfirm->SetVisible(confirm);
    m_pBackCancel->SetVisible(confirm);
    // The way out to the menu is offered only while the pause toggle is on.
    m_pMainMenu->SetVisible(on && m_bPauseToggleOn);

    const bool ending = on && m_bEndOfGameRunning;
    // One black image serves both the fade at a game's start and the ending. ShowEndGame clears
    // m_bFadingIn so that the two never write its alpha together.
    SetVisibleIfPresent(m_pFadeFilter.get(), on && (m_bFadingIn || ending));
    // The ending's texts wait until the picture has faded out and the black has stood for its full
    // duration.
    SetVisibleIfPresent(
        m_pEndOfGameText.get(),
        ending && m_dEndOfGameTimer >= dEndOfGameFadeOutDuration_ + dEndOfGameFullBlackDuration_);
    SetVisibleIfPresent(m_pChallengesText.get(),
                        ending && m_bChallengesTextOn &&
                            m_dEndOfGameTimer >= dEndOfGameFadeOutDuration_ + dEndOfGameFullBlackDuration_);
    SetVisibleIfPresent(m_pDeathFlash.get(), on && m_bDeathFlashUp);
}

// ---- the top bar ----------------------------------------------------------------------------------

void InGameInterfaceHandler::OnPausePlayToggle_(bool on) {
    m_bPauseToggleOn = on;
    if (GSM::Instance) {
        if (on) {
            GSM::Instance->OnPauseGame();
        } else {
            GSM::Instance->OnResumeGame();
        }
    }
    if (!on) {
        HideBackToMenuConfirmPopup_();
    }
    ApplyVisibility_();
}

// Spends a life on purpose to restart. It needs more than one life left, so the last one cannot be
// spent this way; this matches the button, which is disabled when the spare count is 0.
void InGameInterfaceHandler::OnTapAlarmClock_() {
    if (!GSM::Instance || !GSM::Instance->IsGameActive()) {
        return;
    }
    if (Player* hero = LevelObjectManager::Instance->GetPlayer(); hero && hero->GetLivesLeft() > 1) {
        hero->CauseDeath();
    }
}

void InGameInterfaceHandler::OnTapScrollDown_() {
    GSM* game = GSM::Instance;
    // Spent only when a scroll can start now: a drag earlier in the frame may have changed that.
    if (!game || !game->IsGameActive() || game->GetRemainingScrollDowns() <= 0 ||
        !ScrollingManager::Instance->IsScrollDownUseAvailable()) {
        return;
    }
    // The scroll starts first and the count drops after it. UpdateCounts_ then shows the new
    // number at once, while the button's enabled state is worked out again in Update.
    ScrollingManager::Instance->HandleScrollDownUse();
    game->UseScrollDown();
    UpdateCounts_();
}

// Ignored while a slow-down is running, so a second tap cannot spend another one.
void InGameInterfaceHandler::OnTapSlowDown_() {
    GSM* game = GSM::Instance;
    if (!game || !game->IsGameActive() || game->IsSlowDownActive() || game->GetRemainingSlowDowns() <= 0) {
        return;
    }
    game->UseSlowDown();
    // Stays disabled for as long as the slow-down lasts; OnSlowDownEnd enables it again if some
    // are left.
    m_pSlowDown->SetEnabled(false);
    UpdateCounts_();
}

// After the last slow-down has been used the count is 0, so the button stays disabled for the rest
// of the game unless the count rises before a later end.
void InGameInterfaceHandler::OnSlowDownEnd() {
    ++m_nSlowDownEnds;
    if (m_pSlowDown && GSM::Instance) {
        m_pSlowDown->SetEnabled(GSM::Instance->GetRemainingSlowDowns() > 0);
    }
}

// Shows spare lives, not lives: a hero with 3 left shows 2, and one on the last life shows 0.
// Without a hero the count is 0 as well.
void InGameInterfaceHandler::UpdateLivesRemaining_() {
    const Player* hero = LevelObjectManager::Instance ? LevelObjectManager::Instance->GetPlayer() : nullptr;
    const int spare = hero ? std::max(hero->GetLivesLeft() - 1, 0) : 0;
    // The shown value is remembered so that the text is written and placed only on a change. The
    // same test covers the button's enabled state below, so other code must not change that state
    // without resetting m_nShownSpareLives.
    if (spare == m_nShownSpareLives) {
        return;
    }
    m_nShownSpareLives = spare;
    m_pLivesText->SetText(std::to_string(spare));
    const Vec2D offset = spare >= 10 ? kCountOffsetTwoDigits : kCountOffsetOneDigit;
    m_pLivesText->SetPos(Vec2D(kAlarmClockIconX, T_() + kIconInset) + offset);
    m_pAlarmClock->SetEnabled(spare != 0);
}

// Remembers the two shown counts in the same way, and writes only the texts. Whether the buttons
// are enabled is decided by Update for scrolling and by the tap and end handlers for slowing down.
void InGameInterfaceHandler::UpdateCounts_() {
    if (!GSM::Instance) {
        return;
    }
    const int scrollDowns = GSM::Instance->GetRemainingScrollDowns();
    if (scrollDowns != m_nShownScrollDowns) {
        m_nShownScrollDowns = scrollDowns;
        m_pScrollDownsText->SetText(std::to_string(scrollDowns));
        const Vec2D offset = scrollDowns >= 10 ? kCountOffsetTwoDigits : kCountOffsetOneDigit;
        m_pScrollDownsText->SetPos(Vec2D(kScrollDownIconX, T_() + kIconInset) + offset);
    }
    const int slowDowns = GSM::Instance->GetRemainingSlowDowns();
    if (slowDowns != m_nShownSlowDowns) {
        m_nShownSlowDowns = slowDowns;
        m_pSlowDownsText->SetText(std::to_string(slowDowns));
        const Vec2D offset = slowDowns >= 10 ? kCountOffsetTwoDigits : kCountOffsetOneDigit;
        m_pSlowDownsText->SetPos(Vec2D(kSlowDownIconX, T_() + kIconInset) + offset);
    }
}

// ---- pause and the confirmation -------------------------------------------------------------------

void InGameInterfaceHandler::ShowBackToMenuConfirmPopup() {
    // Does nothing if the question is already up, or while an intro, a death flash or the ending
    // holds the screen.
    if (m_bBackToMenuConfirmUp || m_bAreaIntroUp || m_bDeathFlashUp || m_bEndOfGameRunning) {
        return;
    }
    m_bBackToMenuConfirmUp = true;
    // Drops a drag in progress and ends a fast-forward hold.
    if (ObjectManipulationManager::Instance) {
        ObjectManipulationManager::Instance->ClearTouchVariables();
    }
    m_bFastForwardHeld = false;
    ApplyVisibility_();
}

// Leaves the pause as it was, so after Cancel the player is back on the paused game if it was
// paused before.
void InGameInterfaceHandler::HideBackToMenuConfirmPopup_() {
    m_bBackToMenuConfirmUp = false;
    ApplyVisibility_();
}

void InGameInterfaceHandler::OnTapBackConfirm_() {
    // A tap counts only while the question is open, so a late or repeated one cannot end the game
    // twice.
    if (!m_bBackToMenuConfirmUp) {
        return;
    }
    if (m_bPauseToggleOn) {
        m_pPauseToggle->SetToggledOn(false);
    }
    // The popup's state is cleared and applied before the game ends, so the screen is not left
    // with an open question for the next game.
    m_bBackToMenuConfirmUp = false;
    ApplyVisibility_();
    // Switches to the main menu: nothing of this screen's state is read after it.
    if (GSM::Instance) {
        GSM::Instance->OnEndGame();
    }
}

void InGameInterfaceHandler::OnTapBackCancel_() {
    HideBackToMenuConfirmPopup_();
}

// ---- the game's start and the hero's deaths ------------------------------------------------------

void InGameInterfaceHandler::OnStartNewGame() {
    ++m_nNewGames;
    m_bPauseToggleOn = false;
    m_pPauseToggle->SetToggledOn(false, false);
    m_pPauseToggle->SetEnabled(true);
    m_bAreaIntroUp = false;
    m_bBackToMenuConfirmUp = false;
    m_bFastForwardHeld = false;
    m_pFastForward->CancelTouchEvent();
    EndRoomName_();
    CancelNewMedalAndPoints_();
    m_bFadingIn = true;
    m_dFadeInTimer = 0;
    // The fade starts fully black here, so the first frame does not flash the room before Update
    // begins to lighten it.
    SetAlpha(m_pFadeFilter.get(), 1);
    if (m_pFadeFilter) {
        m_pFadeFilter->BringToFront();
    }
    // The spare count is never below 0, so -1 always differs and forces the text and the button to
    // be set. The two counts below use the same marker.
    m_nShownSpareLives = -1;
    m_nShownScrollDowns = -1;
    m_nShownSlowDowns = -1;
    const GSM* game = GSM::Instance;
    // Decided once from the starting counts. A player who starts with 2 scroll-downs keeps the
    // button after using both.
    m_bScrollDownsShownThisGame = game && AidsShown_(game->GetRemainingScrollDowns());
    m_bSlowDownsShownThisGame = game && AidsShown_(game->GetRemainingSlowDowns());
    m_pSlowDown->SetEnabled(game && game->GetRemainingSlowDowns() > 0);
    // Disabled until Update, with the game active, finds that a scroll is possible.
    m_pScrollDown->SetEnabled(false);
    ShowAidButtons_();
    UpdateLivesRemaining_();
    UpdateCounts_();
    SetMedalTimeGUIElements();
    UpdateRoomTime_();
    ApplyVisibility_();
}

// Sets the medal target again, since the medal held for the current room decides which time is
// shown.
void InGameInterfaceHandler::OnRespawn() {
    ++m_nRespawns;
    SetMedalTimeGUIElements();
}

// Starts the white fade from alpha 0. When it is full, Update runs the stored callback once and
// the white stays up until CancelDeathFlash removes it.
void InGameInterfaceHandler::ShowDeathFlash(Callback onFull) {
    ++m_nDeathFlashes;
    m_bDeathFlashUp = true;
    m_bDeathFlashFull = false;
    m_dDeathFlashTimer = 0;
    // A null onFull keeps the callback stored earlier; only CancelDeathFlash clears it.
    if (onFull) {
        m_pOnEndDeathFlashCallback = onFull;
    }
    m_pPauseToggle->SetEnabled(false);
    SetAlpha(m_pDeathFlash.get(), 0);
    if (m_pDeathFlash) {
        m_pDeathFlash->BringToFront();
    }
    ApplyVisibility_();
}

// Resets the flash completely, its callback included, so a later flash that passes none runs
// nothing.
void InGameInterfaceHandler::CancelDeathFlash() {
    m_bDeathFlashUp = false;
    m_bDeathFlashFull = false;
    m_dDeathFlashTimer = 0;
    m_pOnEndDeathFlashCallback = nullptr;
    if (m_pPauseToggle) {
        // Flash, intro and ending each block the pause button. Whichever ends first must leave it
        // disabled if another is still up.
        m_pPauseToggle->SetEnabled(!m_bAreaIntroUp && !m_bEndOfGameRunning);
    }
    SetAlpha(m_pDeathFlash.get(), 0);
    ApplyVisibility_();
}

// Starts the ending's single timer at 0; Update derives the fade to black, the texts and the
// closing flash from it. Pausing and fast-forward are stopped for its duration.
void InGameInterfaceHandler::ShowEndGame(Callback onFinish) {
    ++m_nEndGames;
    m_bEndOfGameRunning = true;
    m_bEndOfGameFlashStarted = false;
    m_dEndOfGameTimer = 0;
    m_pOnFinishEndOfGameCallback = onFinish;
    // The text about the challenges is for players who have not seen a secret room yet. The choice
    // is made once, so it cannot change while the ending runs.
    m_bChallengesTextOn = GSM::Instance && !GSM::Instance->HasASecretRoomBeenSeen();
    m_bFastForwardHeld = false;
    m_pFastForward->CancelTouchEvent();
    m_pPauseToggle->SetEnabled(false);
    if (MusicManager::Instance) {
        MusicManager::Instance->FadeVolume(0, 5);
    }
    SetAlpha(m_pFadeFilter.get(), 0);
    SetAlpha(m_pEndOfGameText.get(), 0);
    SetAlpha(m_pChallengesText.get(), 0);
    // The start-of-game fade uses the same filter; left on, it would write its own alpha in the
    // frames of the ending.
    m_bFadingIn = false;
    // Each one is brought in front of the last, so the order of this list puts the two texts over
    // the black filter.
    for (Renderable* drawable : std::initializer_list<Renderable*>{
             m_pFadeFilter.get(), m_pEndOfGameText.get(), m_pChallengesText.get()}) {
        if (drawable) {
            drawable->BringToFront();
        }
    }
    ApplyVisibility_();
}

// Clears the ending's state without running its callback. The pause button comes back only if no
// intro or flash still blocks it.
void InGameInterfaceHandler::CancelEndGame() {
    m_bEndOfGameRunning = false;
    m_bEndOfGameFlashStarted = false;
    m_dEndOfGameTimer = 0;
    m_pOnFinishEndOfGameCallback = nullptr;
    if (m_pPauseToggle) {
        m_pPauseToggle->SetEnabled(!m_bAreaIntroUp && !m_bDeathFlashUp);
    }
    ApplyVisibility_();
}

// Runs when the ending's flash is fully white. The callback is copied before CancelEndGame clears
// it and is called last, so if it starts something new, nothing here resets that afterwards.
void InGameInterfaceHandler::EndEndOfGameProcedure_() {
    InGameInterfaceHandler& screen = Self();
    if (MusicManager::Instance) {
        MusicManager::Instance->FadeVolume(1, 1);
    }
    screen.CancelDeathFlash();
    const Callback onFinish = screen.m_pOnFinishEndOfGameCallback;
    screen.CancelEndGame();
    if (onFinish) {
        onFinish();
    }
}

// ---- area intros ----------------------------------------------------------------------------------

void InGameInterfaceHandler::PopupAreaIntro(int area) {
    m_vAreaIntros.push_back(area);
    SetMedalTimeGUIElements();
    const std::string_view text = GetAreaIntroText(area);
    if (text.empty() || !m_bAreaIntrosEnabled) {
        return;
    }
    // Stops the level's objects directly and locks the pause toggle, so the player cannot resume
    // play behind the intro. OnTapAreaIntroOK_ undoes both.
    LevelObjectManager::Instance->PauseAllObjects();
    m_pPauseToggle->SetEnabled(false);
    m_pAreaIntroText->SetText(std::string(text));
    m_bAreaIntroUp = true;
    // Drops a drag in progress, which would otherwise still be held when the intro closes.
    if (ObjectManipulationManager::Instance) {
        ObjectManipulationManager::Instance->ClearTouchVariables();
    }
    m_bFastForwardHeld = false;
    ApplyVisibility_();
}

void InGameInterfaceHandler::OnTapAreaIntroOK_() {
    if (!m_bAreaIntroUp) {
        return;
    }
    m_bAreaIntroUp = false;
    LevelObjectManager::Instance->UnPauseAllObjects();
    m_pPauseToggle->SetEnabled(!m_bDeathFlashUp && !m_bEndOfGameRunning);
    ApplyVisibility_();
    // The room's name is announced only once the intro is gone, so that its limited time is not
    // spent behind the box.
    if (RoomManager::Instance) {
        ShowRoomNameAndEarnedMedals(RoomManager::Instance->GetCurrentRoom());
    }
}

// ---- room name, times, medals and points ----------------------------------------------------------

void InGameInterfaceHandler::ShowRoomNameAndEarnedMedals(const Room* room) {
    m_vRoomNamesShown.push_back(room);
    // Without a room or a template there is nothing to announce, and a name still showing is ended
    // too.
    if (!room || !room->_m_pRoomTemplate) {
        EndRoomName_();
        return;
    }
    // An empty name becomes a single space, as in the constructor, so the text is never set to an
    // empty string.
    m_pRoomNameText->SetText(room->_m_pRoomTemplate->_m_sName.empty() ? " "
                                                                      : room->_m_pRoomTemplate->_m_sName);
    const Vec2D size = m_pRoomNameText->GetSize();
    // The name's lower edge is 50 above B whatever its height. With B at 480 and a text 40 high,
    // nameTop is 390, the band's middle runs from 386 to 434, and the fading strips from 370 to
    // 386 and from 434 to 450.
    const double nameTop = B_() - 50 - size.y;
    m_pRoomNameText->SetPos({160 - size.x / 2, nameTop});
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    // The band reaches 4 past both sides of the device screen, so no edge of it can be seen.
    const double left = device.v2dUpperLeft.x - 4;
    const double right = device.v2dLowerRight.x + 4;
    const double middleTop = nameTop - 4;
    const double middleBottom = nameTop + size.y + 4;
    Cover(m_pBandTop.get(), Rect::New(middleTop - kRoomNameBandFade, middleTop, left, right));
    Cover(m_pBandMiddle.get(), Rect::New(middleTop, middleBottom, left, right));
    Cover(m_pBandBottom.get(), Rect::New(middleBottom, middleBottom + kRoomNameBandFade, left, right));
    if (m_pBandBottom) {
        // Top and bottom use the same fading image; turned by half a circle, the lower one fades
        // downwards.
        m_pBandBottom->SetRotation(180);
    }
    // Medal 0, also used without a GameStateManager, means that no earned medal is drawn under the
    // name.
    m_nEarnedMedalShown = GSM::Instance ? GSM::Instance->GetMedalForRoom(room) : 0;
    m_bRoomNameShowing = true;
    m_dRoomNameTimer = dRoomNameDuration_;
    // A step of zero time sets the starting alpha, 0, before the elements become visible;
    // otherwise they would show for a frame with the alpha of an earlier name.
    UpdateRoomName_(0);
    ApplyVisibility_();
}

void InGameInterfaceHandler::EndRoomName_() {
    m_bRoomNameShowing = false;
    m_dRoomNameTimer = 0;
    ApplyVisibility_();
}

// The timer counts down, so the first branch is the fade-in and the second the fade-out, both of
// the same length. If the duration were 4 and the fade 1, then 3.5 left would give 0.5, 2 left
// would give 1 and 0.25 left would give 0.25.
double InGameInterfaceHandler::GetRoomNameAlpha() const {
    if (!m_bRoomNameShowing) {
        return 0;
    }
    const double t = m_dRoomNameTimer;
    if (t > dRoomNameDuration_ - dRoomNameFadeoutTime_) {
        return std::clamp((dRoomNameDuration_ - t) / dRoomNameFadeoutTime_, 0.0, 1.0);
    }
    if (t < dRoomNameFadeoutTime_) {
        return std::clamp(t / dRoomNameFadeoutTime_, 0.0, 1.0);
    }
    return 1;
}

void InGameInterfaceHandler::UpdateRoomName_(double frameTime) {
    if (!m_bRoomNameShowing) {
        return;
    }
    m_dRoomNameTimer -= frameTime;
    if (m_dRoomNameTimer <= 0) {
        EndRoomName_();
        return;
    }
    const double f = GetRoomNameAlpha();
    SetAlpha(m_pRoomNameText.get(), f);
    // All three medals get the alpha, though ApplyVisibility_ lets at most one of them show.
    for (auto& medal : m_vEarnedMedals) {
        SetAlpha(medal.get(), f);
    }
    SetAlpha(m_pBandTop.get(), dRoomBackgroundFullAlpha_ * f);
    SetAlpha(m_pBandMiddle.get(), dRoomBackgroundFullAlpha_ * f);
    SetAlpha(m_pBandBottom.get(), dRoomBackgroundFullAlpha_ * f);
}

std::string InGameInterfaceHandler::Add2TralingZeros_(double value) {
    // Rounds to whole hundredths first, then prints two decimals: 3.14159 becomes 314 and "3.14",
    // and 7.5 becomes "7.50".
    const double hundredths = std::round(value * 100);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", hundredths / 100);
    return buffer;
}

void InGameInterfaceHandler::SetMedalTimeGUIElements() {
    ++m_nMedalTimeShows;
    const Room* room = RoomManager::Instance ? RoomManager::Instance->GetCurrentRoom() : nullptr;
    if (!room || !room->_m_pRoomTemplate || !GSM::Instance) {
        return;
    }
    const int held = GSM::Instance->GetMedalForRoom(room);
    // The target is the next medal's time. With no medal or bronze that is the silver time; with
    // silver it is the gold time, which also stays once gold is held.
    const bool goldNext = held == GSM::SILVER || held == GSM::GOLD;
    const RoomTemplate& roomTemplate = *room->_m_pRoomTemplate;
    m_pMedalTargetText->SetText(
        Add2TralingZeros_(goldNext ? roomTemplate._m_dGoldTime : roomTemplate._m_dSilverTime));
    const Rect r = m_pMedalTargetText->GetBoundingRect();
    // Right-aligned: a text 40 wide starts at 312 - 40 = 272. It is measured after SetText,
    // because the width depends on the digits.
    m_pMedalTargetText->SetPos({kTimeTextsRight - r.GetWidth(), T_() + kMedalTargetBelowT});
    if (m_pMedalTargetBackdrop) {
        m_pMedalTargetBackdrop->SetColor(goldNext ? kGoldColor : kSilverColor);
        // The backdrop is fitted to the text, so this must follow the text's move.
        InterfaceManager::SetPointsBackgroundToNumberString_(*m_pMedalTargetBackdrop, *m_pMedalTargetText);
    }
}

void InGameInterfaceHandler::UpdateRoomTime_() {
    if (!m_bRoomTimerEnabled || !RoomManager::Instance) {
        return;
    }
    const std::string text = Add2TralingZeros_(RoomManager::Instance->GetCurrentRoomTime());
    // Compared as text, so the layout is redone only when the displayed hundredths change and not
    // on a frame that rounds to the same value, such as while the time stands still.
    if (text == m_pRoomTimeText->GetText()) {
        return;
    }
    m_pRoomTimeText->SetText(text);
    const Rect r = m_pRoomTimeText->GetBoundingRect();
    m_pRoomTimeText->SetPos({kTimeTextsRight - r.GetWidth(), T_() + kRoomTimeBelowT});
    if (m_pRoomTimeBackdrop) {
        InterfaceManager::SetPointsBackgroundToNumberString_(*m_pRoomTimeBackdrop, *m_pRoomTimeText);
    }
}

// Longer numbers need a start further left to be hidden and a slightly different resting place.
// Counts below 1 are treated as 1, and five digits or more share the last pair.
InGameInterfaceHandler::PointsSlideBounds InGameInterfaceHandler::GetPointsSlideBounds(int digits) {
    switch (std::max(digits, 1)) {
        case 1:
            return {-10, 10};
        case 2:
            return {-50, 10};
        case 3:
            return {-70, 15};
        case 4:
            return {-75, 17};
        default:
            return {-95, 17};
    }
}

// Starts two animations that run side by side: the zoom of the medal with its gain, and the slide
// of the points counter.
void InGameInterfaceHandler::ShowNewMedalAndPoints(int medal, long long points) {
    m_vMedalsAndPointsShown.push_back({medal, points});
    // Limits the value to what m_vNewMedals can be indexed with. At 0 no medal is drawn and only
    // the gain zooms.
    m_nNewMedal = std::clamp(medal, 0, 3);
    m_bNewMedalShowing = true;
    m_dNewMedalTimer = 0;
    std::string gain = "+";  // appended, not "+" + ...: g++ 12 at -O2 warns falsely of an overlap
    gain += std::to_string(points);
    m_pNewMedalPointsText->SetText(gain);
    m_pNewMedalPointsText->SetColor(medal == GSM::GOLD     ? kGoldColor
                                    : medal == GSM::SILVER ? kSilverColor
                                                           : kBronzeColor);
    // The game's total is expected to include the gain already, so the old total is found by
    // subtraction: 1250 with a gain of 250 makes the counter slide in with 1000. Without a
    // GameStateManager it starts at 0.
    const long long total = GSM::Instance ? GSM::Instance->GetCurrentGamePoints() : points;
    m_nPointsBefore = total - points;
    m_pPointsCounterText->SetText(std::to_string(m_nPointsBefore));
    m_nPointsSlideState = SLIDING_ON;
    m_dPointsSlideTimer = 0;
    // Places and scales everything for time 0 before it becomes visible.
    UpdateNewMedalAndPoints_(0);
    ApplyVisibility_();
}

// Stops both animations at once. m_nNewMedal keeps its value, but without m_bNewMedalShowing
// nothing of it shows.
void InGameInterfaceHandler::CancelNewMedalAndPoints_() {
    m_bNewMedalShowing = false;
    m_dNewMedalTimer = 0;
    m_nPointsSlideState = OFF_SCREEN;
    m_dPointsSlideTimer = 0;
    ApplyVisibility_();
}

void InGameInterfaceHandler::LayOutPointsCounter_() {
    // The digits are counted from the text on display, so it must hold a plain number; std::stoll
    // throws otherwise. When the total grows from 950 to 1050 the resting x moves from 15 to 17.
    const int digits = CountDigits(std::stoll(m_pPointsCounterText->GetText()));
    const PointsSlideBounds bounds = GetPointsSlideBounds(digits);
    double x = bounds.onScreenX;
    const double p = std::clamp(m_dPointsSlideTimer / kPointsSlidePhase, 0.0, 1.0);
    if (m_nPointsSlideState == SLIDING_ON) {
        // A straight line between the two bounds: for three digits, halfway in, x is -70 + 85 *
        // 0.5 = -27.5. In the states between the two slides x stays at onScreenX.
        x = bounds.offScreenX + (bounds.onScreenX - bounds.offScreenX) * p;
    } else if (m_nPointsSlideState == SLIDING_OFF) {
        x = bounds.onScreenX + (bounds.offScreenX - bounds.onScreenX) * p;
    }
    m_pPointsCounterText->SetPos({x, m_dPointsYPos});
    if (m_pPointsBackdrop) {
        InterfaceManager::SetPointsBackgroundToNumberString_(*m_pPointsBackdrop, *m_pPointsCounterText);
    }
}

void InGameInterfaceHandler::UpdateNewMedalAndPoints_(double frameTime) {
    if (m_bNewMedalShowing) {
        m_dNewMedalTimer += frameTime;
        if (m_dNewMedalTimer >= dNewMedalDuration_) {
            m_bNewMedalShowing = false;
        } else {
            const double p = m_dNewMedalTimer / dNewMedalDuration_;
            // Fully opaque until kNewMedalFadeStart, then down to 0 over the next 0.5 of the
            // timer; SetAlpha clamps what would fall below.
            const double alpha =
                m_dNewMedalTimer < kNewMedalFadeStart ? 1 : 1 - (m_dNewMedalTimer - kNewMedalFadeStart) / 0.5;
            const Vec2D centre{160, T_() + kNewMedalCentreBelowT};
            double medalHalfHeight = 0;
            if (m_nNewMedal >= 1) {
                if (RectSprite* sprite = m_vNewMedals[size_t(m_nNewMedal - 1)].get()) {
                    // The medal grows from half its size to one and a half times it while its
                    // centre stays in place.
                    CentreOn(sprite, centre, 0.5 + p);
                    SetAlpha(sprite, alpha);
                    medalHalfHeight = sprite->GetSize().y * (0.5 + p) / 2;
                }
            }
            const double gainScale = 0.3 + 0.7 * p;
            // The gain's upper edge touches the medal's lower edge at every scale. At p = 0.5 a
            // medal 64 high has scale 1 and reaches 32 below the centre; the gain then adds half
            // its own height at scale 0.65. With no medal the gain hangs from the centre itself.
            CentreOn(m_pNewMedalPointsText.get(),
                     centre + Vec2D(0, medalHalfHeight + m_pNewMedalPointsText->GetSize().y * gainScale / 2),
                     gainScale);
            SetAlpha(m_pNewMedalPointsText.get(), alpha);
        }
    }
    if (m_nPointsSlideState != OFF_SCREEN) {
        m_dPointsSlideTimer += frameTime;
        // A loop, so that a long frame can pass through several phases, with the remainder carried
        // over. If a phase lasted 1, a step of 2.5 would move two states on and leave 0.5 on the
        // timer.
        while (m_nPointsSlideState != OFF_SCREEN && m_dPointsSlideTimer >= kPointsSlidePhase) {
            m_dPointsSlideTimer -= kPointsSlidePhase;
            // Relies on the states being declared in the order in which they play, with
            // SLIDING_OFF the last of the slide.
            m_nPointsSlideState = static_cast<PointsSlideState>(m_nPointsSlideState + 1);
            if (m_nPointsSlideState == SHOWING_NEW && GSM::Instance) {
                // The new total is read when this state begins, so it includes points gained since
                // the slide started.
                m_pPointsCounterText->SetText(std::to_string(GSM::Instance->GetCurrentGamePoints()));
            }
            if (m_nPointsSlideState > SLIDING_OFF) {
                m_nPointsSlideState = OFF_SCREEN;
            }
        }
        if (m_nPointsSlideState != OFF_SCREEN) {
            LayOutPointsCounter_();
        }
    }
    ApplyVisibility_();
}

// ---- each frame -----------------------------------------------------------------------------------

void InGameInterfaceHandler::Update(double frameTime) {
    SubHandler::Update(frameTime);
    // m_bPauseToggleOn is the state that counts; the control is brought into line with it if the
    // two differ.
    if (m_pPauseToggle->IsToggledOn() != m_bPauseToggleOn) {
        m_pPauseToggle->SetToggledOn(m_bPauseToggleOn, false);
    }
    if (GSM::Instance) {
        m_bRoomTimerEnabled = GSM::Instance->GetRoomTimerEnabled();
    }
    UpdateRoomTime_();
    // The count is frozen during the flash, so a lost life appears in it only after the flash has
    // been cancelled.
    if (!m_bDeathFlashUp) {
        UpdateLivesRemaining_();
    }
    const bool active = GSM::Instance && GSM::Instance->IsGameActive();
    if (active) {
        UpdateRoomName_(frameTime);
    }
    // The medal and points animation goes on behind an area intro, where the room name's timer
    // stands still.
    if (active || m_bAreaIntroUp) {
        UpdateNewMedalAndPoints_(frameTime);
    }
    if (active && GSM::Instance) {
        // Whether a scroll is possible can change from frame to frame, so it is asked each time,
        // but the button is touched only on a change.
        const bool available = GSM::Instance->GetRemainingScrollDowns() > 0 && ScrollingManager::Instance &&
                               ScrollingManager::Instance->IsScrollDownUseAvailable();
        if (available != m_pScrollDown->GetEnabled()) {
            m_pScrollDown->SetEnabled(available);
        }
        UpdateCounts_();
    }

    if (m_bFadingIn) {
        m_dFadeInTimer += frameTime;
        if (m_dFadeInTimer >= dFadeInDuration_) {
            m_bFadingIn = false;
            SetAlpha(m_pFadeFilter.get(), 0);
        } else {
            // The black thins out evenly from 1 to 0 over dFadeInDuration_.
            SetAlpha(m_pFadeFilter.get(), 1 - m_dFadeInTimer / dFadeInDuration_);
        }
    }
    // Once full, the flash no longer enters this block, so its callback runs once and the timer
    // stops at the full duration.
    if (m_bDeathFlashUp && !m_bDeathFlashFull) {
        m_dDeathFlashTimer += frameTime;
        SetAlpha(m_pDeathFlash.get(), m_dDeathFlashTimer / _dDeathFlashDuration);
        if (m_dDeathFlashTimer >= _dDeathFlashDuration) {
            m_dDeathFlashTimer = _dDeathFlashDuration;
            m_bDeathFlashFull = true;
            // The old medal, points and room name are removed while the white covers them, so they
            // do not reappear after it.
            CancelNewMedalAndPoints_();
            EndRoomName_();
            // The callback may respawn the hero or end the game, and with it switch screens: nothing
            // after it reads a level object.
            if (m_pOnEndDeathFlashCallback) {
                m_pOnEndDeathFlashCallback();
            }
            // Leaves at once, because the callback may have changed everything that the lines
            // below would work on.
            return;
        }
    }
    // The ending's timer stops when its flash starts, which keeps the black and the texts at full
    // strength under the white.
    if (m_bEndOfGameRunning && !m_bEndOfGameFlashStarted) {
        m_dEndOfGameTimer += frameTime;
        const double t = m_dEndOfGameTimer;
        SetAlpha(m_pFadeFilter.get(), t / dEndOfGameFadeOutDuration_);
        const double textAlpha = GetEndOfGameTextAlpha();
        SetAlpha(m_pEndOfGameText.get(), textAlpha);
        SetAlpha(m_pChallengesText.get(), textAlpha);
        if (t >= kEndOfGameBeforeFlash) {
            // Set before the flash starts, so that the alarm and the flash are triggered only
            // once.
            m_bEndOfGameFlashStarted = true;
            if (GSM::Instance && GSM::Instance->GetSoundEnabled() && SoundEffectsManager::Instance) {
                SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::ALARM);
            }
            // The flash block above has already been passed in this frame, so the flash starts to
            // brighten in the next one. At full white it runs EndEndOfGameProcedure_.
            ShowDeathFlash(&EndEndOfGameProcedure_);
        }
    }
    ApplyVisibility_();
}

// Zero until the fade-out and the full black are over, then a linear rise to 1. If those lasted 2
// and 1 and the fade-in 2, a timer of 4 would give (4 - 2 - 1) / 2 = 0.5. Update uses the same
// value for both texts.
double InGameInterfaceHandler::GetEndOfGameTextAlpha() const {
    if (!m_bEndOfGameRunning) {
        return 0;
    }
    return std::clamp((m_dEndOfGameTimer - dEndOfGameFadeOutDuration_ - dEndOfGameFullBlackDuration_) /
                          dEndOfGameFadeInTextDuration_,
                      0.0, 1.0);
}

double InGameInterfaceHandler::GetDeathFlashAlpha() const {
    return m_bDeathFlashUp ? std::clamp(m_dDeathFlashTimer / _dDeathFlashDuration, 0.0, 1.0) : 0;
}

// Works out the filter's alpha from the timers instead of reading the image, so it also holds when
// the image is absent. The ending takes precedence over the fade-in, as it does in Update.
double InGameInterfaceHandler::GetFadeFilterAlpha() const {
    if (m_bEndOfGameRunning) {
        return std::clamp(m_dEndOfGameTimer / dEndOfGameFadeOutDuration_, 0.0, 1.0);
    }
    return m_bFadingIn ? std::clamp(1 - m_dFadeInTimer / dFadeInDuration_, 0.0, 1.0) : 0;
}

bool InGameInterfaceHandler::IsChallengesTextShown() const {
    return m_pChallengesText && m_pChallengesText->GetVisible();
}

bool InGameInterfaceHandler::IsTrialFilterShown() const {
    return _m_bVisible && InTrial_();
}

std::string InGameInterfaceHandler::GetLivesText() const {
    return m_pLivesText->GetText();
}
std::string InGameInterfaceHandler::GetScrollDownsText() const {
    return m_pScrollDownsText->GetText();
}
std::string InGameInterfaceHandler::GetSlowDownsText() const {
    return m_pSlowDownsText->GetText();
}
std::string InGameInterfaceHandler::GetRoomTimeText() const {
    return m_pRoomTimeText->GetText();
}
std::string InGameInterfaceHandler::GetMedalTargetText() const {
    return m_pMedalTargetText->GetText();
}
std::string InGameInterfaceHandler::GetPointsCounterText() const {
    return m_pPointsCounterText->GetText();
}
// Empty once the name has gone, though the text object itself still holds the last name.
std::string InGameInterfaceHandler::GetRoomNameText() const {
    return m_bRoomNameShowing ? m_pRoomNameText->GetText() : "";
}
const Renderable* InGameInterfaceHandler::GetRoomNameBand() const {
    return m_pBandMiddle.get();
}
// Picks by medal number, not by visibility, so after the name has faded this still gives the last
// medal's sprite; null means no medal or no image.
const Renderable* InGameInterfaceHandler::GetEarnedMedalSprite() const {
    return m_nEarnedMedalShown >= 1 ? m_vEarnedMedals[size_t(m_nEarnedMedalShown - 1)].get() : nullptr;
}
const Renderable* InGameInterfaceHandler::GetNewMedalSprite() const {
    return m_nNewMedal >= 1 ? m_vNewMedals[size_t(m_nNewMedal - 1)].get() : nullptr;
}
const Renderable* InGameInterfaceHandler::GetMedalTargetBackdrop() const {
    return m_pMedalTargetBackdrop.get();
}

// Reports what the screen shows, mostly through the same getters and alpha calculations as above.
// A value that is merely not showing, such as the points counter, is an empty string.
void InGameInterfaceHandler::DescribeState(nlohmann::json& state) const {
    SubHandler::DescribeState(state);
    nlohmann::json inGame = {
        {"paused", IsPaused()},
        {"pause_toggle_on", m_bPauseToggleOn},
        {"fast_forward", IsFastForward()},
        {"intro_showing", m_bAreaIntroUp},
        {"confirmation_showing", m_bBackToMenuConfirmUp},
        {"lives_shown", GetLivesText()},
        {"room_name_shown", GetRoomNameText()},
        {"room_name_alpha", GetRoomNameAlpha()},
        {"medal_target", GetMedalTargetText()},
        {"death_flash_alpha", GetDeathFlashAlpha()},
        {"end_of_game", m_bEndOfGameRunning},
        {"fade_alpha", GetFadeFilterAlpha()},
        {"trial_filter", IsTrialFilterShown()},
        {"points_counter", m_nPointsSlideState == OFF_SCREEN ? "" : GetPointsCounterText()},
    };
    // Keys for aids and the room time are left out altogether when the current game does not show
    // them, so a reader must test for the key first.
    if (m_bScrollDownsShownThisGame && !InTrial_()) {
        inGame["scroll_downs_shown"] = GetScrollDownsText();
    }
    if (m_bSlowDownsShownThisGame && !InTrial_()) {
        inGame["slow_downs_shown"] = GetSlowDownsText();
    }
    if (m_bRoomTimerEnabled && !InTrial_()) {
        inGame["room_time"] = GetRoomTimeText();
    }
    state["in_game"] = std::move(inGame);
}
