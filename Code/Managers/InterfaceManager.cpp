/*
 * Holds the game's screens and the two sidebars, and keeps one screen current. Init builds the
 * screens from the kScreens table, whose row order matches the screen ids, so an id can index the
 * table directly. SetCurrentSubHandler hides the old screen and shows the new one; frame updates,
 * touches and the back key then go to whichever screen is current. With no current screen, updates
 * do nothing and touches report false.
 */
#include "Code/Managers/InterfaceManager.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/SubHandlers/CreditsSubHandler.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/Interface/SubHandlers/MedalsSubHandler.h"
#include "Code/Interface/SubHandlers/MenuSubHandler.h"
#include "Code/Interface/SubHandlers/SettingsSubHandler.h"
#include "Code/Interface/SubHandlers/StoreSubHandler.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"

namespace {

using IM = InterfaceManager;
using MakeScreen = std::unique_ptr<SubHandler> (*)();

// Gives each screen class a plain function of the same signature, whose address can stand in the
// constexpr table.
template <class Screen>
std::unique_ptr<SubHandler> Make() {
    return std::make_unique<Screen>();
}

// The screens, one row each. A new screen is its class and its row.
struct ScreenRow {
    // Must equal the row's index in kScreens; RowsFollowTheIds checks it at compile time.
    IM::SubHandlerId nId;
    const char* sName;
    MakeScreen pMake;  // none for NONE
};

constexpr ScreenRow kScreens[] = {
    {IM::NONE, "NONE", nullptr},
    {IM::IN_GAME, "IN_GAME", &Make<InGameInterfaceHandler>},
    {IM::MAIN_MENU, "MAIN_MENU", &Make<MainMenuSubHandler>},
    {IM::MEDALS, "MEDALS", &Make<MedalsSubHandler>},
    {IM::STORE, "STORE", &Make<StoreSubHandler>},
    {IM::SETTINGS, "SETTINGS", &Make<SettingsSubHandler>},
    {IM::CREDITS, "CREDITS", &Make<CreditsSubHandler>},
};

// The extra row is NONE, which NUM_SUB_HANDLERS does not count: seven rows for six real screens.
static_assert(std::size(kScreens) == IM::NUM_SUB_HANDLERS + 1, "every screen id has exactly one row");

// Two swapped rows would pass the count check above. Init would still store each screen under its
// own nId, but GetSubHandlerName goes by index and would return the wrong name.
constexpr bool RowsFollowTheIds() {
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        // Row i is screen i.
        if (kScreens[i].nId != static_cast<int>(i) || kScreens[i].sName == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowTheIds(), "the rows are in the order of SubHandlerId, each named");

// Init turns scrolling off for these layers; a new layer for interface art belongs here if it must
// stay put as well.
constexpr int kInterfaceLayers[] = {SpriteManager::INTERFACE_1, SpriteManager::INTERFACE_2,
                                    SpriteManager::INTERFACE_3, SpriteManager::INTERFACE_4,
                                    SpriteManager::SIDEBARS};

// The points backdrop by the number of digits shown: where it sits from the text's left edge and
// how much wider than the text it is drawn. Five digits and more share the last row.
struct PointsBackdropRow {
    // Added to a starting point 8 units left of the text's left edge, so a negative x moves the
    // backdrop further left.
    Vec2D v2dOffset;
    // Added to the scale factor, not to a width: 0.1 widens a 64-unit image by 6.4 units.
    Vec2D v2dScaleAddition;
};
constexpr PointsBackdropRow kPointsBackdropRows[] = {
    {{-14, 0}, {0, 0}}, {{-5, 0}, {0.1, 0}}, {{2, 0}, {0.2, 0}}, {{6, 0}, {0.2, 0}}, {{13, 0}, {0.2, 0}},
};
constexpr double kPointsBackdropImageWidth = 64;

// A text that is no number counts as 0, one digit.
double NumericValue(const std::string& text) {
    // strtod reads as far as the text looks like a number, so "12 pts" gives 12. If end has not
    // moved, nothing was read.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0 : value;
}

// Stretches an image over a rectangle, about its centre.
void PlaceOver(RectSprite& sprite, const Rect& rect) {
    // The position is worked out for the unscaled image, since scaling keeps the centre. An image
    // 10 wide over a rectangle from 0 to 40 gets x = 15 and scale 4. Neither side of the image may
    // be zero, as both are divisors.
    const Vec2D size = sprite.GetSize();
    sprite.SetPos(rect.GetCenter() - size * 0.5);
    sprite.SetScale({rect.GetWidth() / size.x, rect.GetHeight() / size.y});
}

}  // namespace

// The upper bound is inclusive because the NONE row makes the table one longer than
// NUM_SUB_HANDLERS. Any int may be passed.
const char* InterfaceManager::GetSubHandlerName(int id) {
    return (id >= 0 && id <= NUM_SUB_HANDLERS) ? kScreens[id].sName : "UNKNOWN";
}

// Defined here, where the screen and sprite classes are complete types, as the owning pointers
// need for destroying what they hold.
InterfaceManager::InterfaceManager() = default;
InterfaceManager::~InterfaceManager() = default;

// Selects no screen itself; one shows after SetCurrentSubHandler. A second call would replace the
// screens, leaving pointers handed out earlier dangling.
void InterfaceManager::Init() {
    if (SpriteManager::Instance) {
        for (const int layer : kInterfaceLayers) {
            SpriteManager::Instance->SetLayerScrollingEnabled(layer, false);
        }
    }
    MakeSidebars_();
    for (const ScreenRow& row : kScreens) {
        // NONE has no maker, so nothing is stored for it.
        if (row.pMake) {
            _m_vSubHandlers[row.nId] = row.pMake();
        }
    }
}

// Asking for the screen already current does nothing: it is not shown afresh and the touch state
// stays.
void InterfaceManager::SetCurrentSubHandler(SubHandlerId id) {
    if (id == _m_nCurrentSubHandler) {
        return;
    }
    // Drops the touch state before the switch, so that a touch begun on the old screen does not
    // carry over to the new one.
    if (ObjectManipulationManager::Instance) {
        ObjectManipulationManager::Instance->ClearTouchVariables();
    }
    // Must run before the id changes, because GetCurrentSubHandler looks the screen up by that id.
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->SetVisible(false);
    }
    // Set before the new screen is shown, so code run by its SetVisible that asks for the current
    // screen already gets the new one.
    _m_nCurrentSubHandler = id;
    SubHandler* next = GetCurrentSubHandler();
    // A menu's backdrop fills the whole window; the world never shows past the full content area.
    if (plat::Platform::HasInstance()) {
        // A null next also casts to null, so clipping is on when there is no screen, just as for a
        // screen that is no menu.
        plat::Platform::Get().Display().SetClipToFullContent(dynamic_cast<MenuSubHandler*>(next) == nullptr);
    }
    if (next) {
        next->SetVisible(true);
    }
}

SubHandler* InterfaceManager::GetCurrentSubHandler() const {
    return GetSpecificSubHandler(_m_nCurrentSubHandler);
}

// Returns null for NONE and for ids out of range, and the manager keeps ownership. Valid ids run
// from 1 to NUM_SUB_HANDLERS inclusive.
SubHandler* InterfaceManager::GetSpecificSubHandler(SubHandlerId id) const {
    if (id <= NONE || id > NUM_SUB_HANDLERS) {
        return nullptr;
    }
    return _m_vSubHandlers[id].get();
}

// Screens that are not current get no frame time from here.
void InterfaceManager::Update(double frameTime) {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->Update(frameTime);
    }
}

// The result is the screen's own answer; the other touch methods below follow the same pattern.
bool InterfaceManager::OnTouchBegin(const Vec2D& point) {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTouchBegin(point);
}

bool InterfaceManager::OnTouchMove(const Vec2D& point) {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTouchMove(point);
}

bool InterfaceManager::OnTouchEnd() {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTouchEnd();
}

bool InterfaceManager::OnTap(const Vec2D& point) {
    SubHandler* current = GetCurrentSubHandler();
    return current && current->OnTap(point);
}

// Null whenever another screen is current, so callers must test the result.
InGameInterfaceHandler* InterfaceManager::GetCurrentInGameScreen() const {
    if (_m_nCurrentSubHandler != IN_GAME) {
        return nullptr;
    }
    // The in-game row of kScreens makes this class.
    return static_cast<InGameInterfaceHandler*>(GetCurrentSubHandler());
}

// False in every menu and while the game is paused.
bool InterfaceManager::IsGameActive() const {
    const InGameInterfaceHandler* screen = GetCurrentInGameScreen();
    return screen && !screen->IsPaused();
}

void InterfaceManager::CancelTouchEvents() {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->CancelTouchEvents();
    }
}

void InterfaceManager::OnBackKey() {
    if (SubHandler* current = GetCurrentSubHandler()) {
        current->OnBackKey();
    } else {
        // Before any screen shows, as from any screen without an answer of its own.
        SetCurrentSubHandler(MAIN_MENU);
    }
}

void InterfaceManager::MakeSidebars_() {
    // The full content area (380 by 570) is what a phone can show of the game; a window of another
    // shape shows more, and the bars reach to its edges so that no world shows beside the screen.
    const Vec2D half = ScreenMetrics::_m_v2dHalfBaseToFullContentDifference;
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const double screenWidth = ScreenMetrics::BaseContentResolution.x;
    // Y grows downward, so min picks the higher edge and max the lower one. If half.y is 45, a
    // device top of -60 gives -60, while -20 gives -45.
    const double top = std::min(-half.y, device.v2dUpperLeft.y);
    const double bottom = std::max(ScreenMetrics::BaseContentResolution.y + half.y, device.v2dLowerRight.y);
    // The inner edges lie at x = 0 and at the base content's width, so the bars cover the margins
    // and leave the base area free.
    m_LeftSidebarRect = Rect::New(top, bottom, std::min(-half.x, device.v2dUpperLeft.x), 0);
    m_RightSidebarRect =
        Rect::New(top, bottom, screenWidth, std::max(screenWidth + half.x, device.v2dLowerRight.x));

    // The position given here is provisional; PlaceOver sets the final one together with the
    // scale.
    _m_pLeftSidebar = NewInterfaceImage(kSidebarImage, m_LeftSidebarRect.v2dUpperLeft);
    _m_pRightSidebar = NewInterfaceImage(kSidebarImage, m_RightSidebarRect.v2dUpperLeft);
    for (auto [sprite, rect] : {std::pair{_m_pLeftSidebar.get(), m_LeftSidebarRect},
                                std::pair{_m_pRightSidebar.get(), m_RightSidebarRect}}) {
        // A bar without an image is skipped, but its rectangle has already been set.
        if (!sprite) {
            continue;
        }
        PlaceOver(*sprite, rect);
        // The layer gets a raw pointer, while the member goes on owning the sprite.
        if (SpriteManager::Instance) {
            SpriteManager::Instance->AddRenderableToLayer(sprite, SpriteManager::SIDEBARS);
        }
    }
    m_bSidebarsVisible = true;
}

// The flag is stored even when a bar has no image, so it records what was asked for.
void InterfaceManager::SetSidebarsVisible(bool visible) {
    for (RectSprite* sprite : {_m_pLeftSidebar.get(), _m_pRightSidebar.get()}) {
        if (sprite) {
            sprite->SetVisible(visible);
        }
    }
    m_bSidebarsVisible = visible;
}

// May be null when the bar has no image.
Renderable* InterfaceManager::GetSidebarRenderable(bool left) const {
    return left ? _m_pLeftSidebar.get() : _m_pRightSidebar.get();
}

void InterfaceManager::SetPointsBackgroundToNumberString_(Renderable& backdrop, const RectText& numberText,
                                                          int extraDigits) {
    // extraDigits lets a caller count characters shown beyond the number itself.
    const int digits = GeneralMath::GetNumIntegerDigits(NumericValue(numberText.GetText())) + extraDigits;
    // Clamping comes before the subtraction, so the index stays within 0 to 4: 7 digits use row 4,
    // and a count of 0 uses row 0.
    const int row = std::clamp(digits, 1, static_cast<int>(std::size(kPointsBackdropRows))) - 1;
    const PointsBackdropRow& fit = kPointsBackdropRows[row];
    const Rect r = numberText.GetBoundingRect();
    // Starts from a margin of 8 units on each side of the text, then applies the row's correction.
    // For "1250" drawn 48 wide at x = 100, row 3 gives x = 100 - 8 + 6 = 98 and a horizontal scale
    // of (48 + 16) / 64 + 0.2 = 1.2.
    backdrop.SetPos(Vec2D(r.v2dUpperLeft.x - 8, r.v2dUpperLeft.y) + fit.v2dOffset);
    backdrop.SetScale(Vec2D((r.GetWidth() + 16) / kPointsBackdropImageWidth, 1) + fit.v2dScaleAddition);
}
