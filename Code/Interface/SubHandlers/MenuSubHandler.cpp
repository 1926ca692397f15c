/*
 * Keeps the backdrop, filter and load screen that all menu screens share, and runs the fade that
 * leads from a menu into the game. The first screen constructed creates the shared drawables and
 * the last one destroyed releases them, while the fade state and its timers belong to each screen.
 * FadeToGame starts the fade, and Update carries it through black and, if asked for, the load
 * texts, until EndFadeToGameProcedure_ resets it and calls the callback. Hiding the screen before
 * that cancels the fade without the callback.
 */
#include "Code/Interface/SubHandlers/MenuSubHandler.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "Code/Color/Color.h"
#include "Code/Interface/InterfaceArt.h"
#include "Code/Interface/LoadTipsData.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/RectText.h"
#include "Code/System/Globals.h"

namespace {

constexpr const char* kTileImagePrefix = "Textures/Backgrounds/Title/Title_";
constexpr const char* kFilterImage = "Textures/Interface/Windowing/TitleSubMenuBackground.png";
constexpr const char* kBlackImage = "Textures/Interface/Windowing/BlackBackground.png";
constexpr double kGrownTileOverlap = 1;

// Made by the first menu screen and shared by all of them; released with the last one, so that a
// new platform (a new run in the tests) gets drawables of its own.
struct SharedDrawables {
    // The number of living menu screens. The constructor raises it and the destructor lowers it,
    // and only the steps from and to zero create or release the drawables.
    int users = 0;
    std::array<std::unique_ptr<RectSprite>, MenuSubHandler::kTileColumns * MenuSubHandler::kTileRows> tiles;
    std::unique_ptr<RectSprite> filter;
    std::unique_ptr<RectText> loadMessage;
    std::unique_ptr<RectText> loadTip;
    std::unique_ptr<RectSprite> darken;
};

SharedDrawables& Shared() {
    static SharedDrawables shared;
    return shared;
}

// The filter and the black overlay cover the whole device screen, at least the content area.
void CoverDeviceScreen(RectSprite* sprite) {
    // Width and height are stretched separately, so the image's proportions don't matter: one 64
    // wide over an area 320 wide is scaled by 5. This is done once, when the drawables are made,
    // and uses the device rectangle of that moment.
    if (!sprite) {
        return;
    }
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const Vec2D size = sprite->GetSize();
    const double w = std::max(MenuSubHandler::kContentWidth, device.GetWidth());
    const double h = std::max(MenuSubHandler::kContentHeight, device.GetHeight());
    sprite->SetPos(device.v2dUpperLeft);
    sprite->SetScale({w / size.x, h / size.y}, true);
}

// Texts are centred across the device screen; they are set anew at every change of their words.
void PlaceLoadTexts() {
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    SharedDrawables& shared = Shared();
    if (shared.loadMessage) {
        // SetPos takes the left edge, so half the width is subtracted: a text 200 wide on a screen
        // centred at 160 starts at 60. The width depends on the words, so this must run after
        // SetText.
        const double w = shared.loadMessage->GetSize().x;
        shared.loadMessage->SetPos(
            {device.GetCenter().x - w / 2, device.v2dLowerRight.y - MenuSubHandler::kLoadMessageAboveBottom});
    }
    if (shared.loadTip) {
        const double w = shared.loadTip->GetSize().x;
        shared.loadTip->SetPos(
            {device.GetCenter().x - w / 2, device.v2dUpperLeft.y + MenuSubHandler::kLoadTipBelowTop});
    }
}

// Hides the black overlay as well as the two texts, whereas ResetFade_ hides the texts only. The
// casts give the three pointers one type for the list.
void HideLoadScreen() {
    SharedDrawables& shared = Shared();
    for (Renderable* drawable :
         {static_cast<Renderable*>(shared.loadMessage.get()), static_cast<Renderable*>(shared.loadTip.get()),
          static_cast<Renderable*>(shared.darken.get())}) {
        if (drawable) {
            drawable->SetVisible(false);
        }
    }
}

}  // namespace

void MenuSubHandler::InitStaticMembers_() {
    SharedDrawables& shared = Shared();
    // Without a platform all the drawables stay null, which is why the other methods test them
    // before use. The screen has been counted already, so later screens don't try again until the
    // count has gone back to zero.
    if (!plat::Platform::HasInstance()) {
        return;
    }
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const Rect backdrop = GetBackdropRect();
    // One size serves both directions, because GetBackdropRect scales width and height of the grid
    // by the same factor.
    const double tileSize = backdrop.GetWidth() / kTileColumns;
    for (int row = 0; row < kTileRows; ++row) {
        for (int column = 0; column < kTileColumns; ++column) {
            // The file name has the column first and then the row, while the array is filled row
            // by row. GetBackgroundTile uses the same index.
            const std::string path =
                kTileImagePrefix + std::to_string(column) + "_" + std::to_string(row) + ".jpg";
            auto& tile = shared.tiles[size_t(row * kTileColumns + column)];
            tile = NewInterfaceImage(path, backdrop.v2dUpperLeft + Vec2D{column * tileSize, row * tileSize});
            if (tile && tileSize != kTileSize) {
                // Grown tiles fall between device pixels; overlapping a little, they show no seams.
                const double scale = (tileSize + kGrownTileOverlap) / kTileSize;
                // The tiles keep their spacing and only their drawn size gets the extra unit. A
                // tile of 256 that has to span 320 would be scaled by 321 / 256 and reach one unit
                // into its neighbour.
                tile->SetScale({scale, scale}, true);
            }
            AddToInterfaceLayer(tile.get(), SpriteManager::INTERFACE_1);
        }
    }
    shared.filter = NewInterfaceImage(kFilterImage, device.v2dUpperLeft);
    CoverDeviceScreen(shared.filter.get());
    if (shared.filter) {
        // Starts clear; Update raises the alpha once a screen that uses the filter is updated.
        shared.filter->SetAlpha(0);
    }
    AddToInterfaceLayer(shared.filter.get(), SpriteManager::INTERFACE_1);

    shared.darken = NewInterfaceImage(kBlackImage, device.v2dUpperLeft);
    CoverDeviceScreen(shared.darken.get());
    if (shared.darken) {
        shared.darken->SetAlpha(0);
    }
    AddToInterfaceLayer(shared.darken.get(), SpriteManager::INTERFACE_4);

    shared.loadMessage = RectText::New("", RectText::OMG_WRITE_LIKE_TOLVANE, kLoadMessageFontSize, {0, 0});
    shared.loadMessage->SetColor(Color::white);
    AddToInterfaceLayer(shared.loadMessage.get(), SpriteManager::INTERFACE_4);
    shared.loadTip = RectText::New("", RectText::OMG_WRITE_LIKE_TOLVANE, kLoadTipFontSize, {0, 0});
    shared.loadTip->SetColor(Color::white);
    AddToInterfaceLayer(shared.loadTip.get(), SpriteManager::INTERFACE_4);

    // Nothing of the menus shows before a menu screen does.
    for (auto& tile : shared.tiles) {
        if (tile) {
            tile->SetVisible(false);
        }
    }
    if (shared.filter) {
        shared.filter->SetVisible(false);
    }
    HideLoadScreen();
}

Rect MenuSubHandler::GetBackdropRect() {
    const Rect& device = ScreenMetrics::DeviceLogicalRect;
    const double gridW = kTileColumns * kTileSize;
    const double gridH = kTileRows * kTileSize;
    // At its own size the grid is centred on the full content area.
    Vec2D corner{device.v2dUpperLeft.x - (kContentWidth - device.GetWidth()) / 2,
                 device.v2dUpperLeft.y - (kContentHeight - device.GetHeight()) / 2};
    // The smallest factor, but at least 1, with which the grid covers the device screen in both
    // directions. A device 600 wide and a grid 512 wide need 600 / 512, about 1.17, if the height
    // doesn't ask for more.
    const double scale = std::max({1.0, device.GetWidth() / gridW, device.GetHeight() / gridH});
    if (scale > 1) {
        // Grown about the device screen's centre, then slid so that no edge of the screen shows past it.
        const Vec2D centre = device.GetCenter();
        corner = centre + (corner - centre) * scale;
    }
    // The left edge may lie no further right than the screen's left, and no further left than
    // where the grid's right edge meets the screen's right. The factor above makes the grid at
    // least as large as the screen, which keeps the lower bound from passing the upper one, as
    // std::clamp requires.
    corner.x = std::clamp(corner.x, device.v2dLowerRight.x - gridW * scale, device.v2dUpperLeft.x);
    corner.y = std::clamp(corner.y, device.v2dLowerRight.y - gridH * scale, device.v2dUpperLeft.y);
    return Rect::New(corner.y, corner.y + gridH * scale, corner.x, corner.x + gridW * scale);
}

MenuSubHandler::MenuSubHandler() {
    // The count is compared before it is raised, so only the first screen gets in here.
    if (Shared().users++ == 0) {
        InitStaticMembers_();
    }
}

MenuSubHandler::~MenuSubHandler() {
    if (--Shared().users == 0) {
        // Assigning an empty set destroys the old drawables at once. The static object itself
        // lives on, ready for the next first screen.
        Shared() = SharedDrawables{};
    }
}

// This and the getters below hand out borrowed pointers. They are null before the first menu
// screen exists, without a platform, or where an image is missing, and they end with the last
// screen.
RectText* MenuSubHandler::GetLoadMessageText() {
    return Shared().loadMessage.get();
}
RectText* MenuSubHandler::GetLoadTipText() {
    return Shared().loadTip.get();
}
RectSprite* MenuSubHandler::GetStartGameDarkenFilter() {
    return Shared().darken.get();
}
RectSprite* MenuSubHandler::GetSubMenuBackgroundFilter() {
    return Shared().filter.get();
}
RectSprite* MenuSubHandler::GetBackgroundTile(int column, int row) {
    // An index outside the array makes at() throw. A column that is too large in any row but the
    // last gives a tile of a later row instead, so the caller has to keep the column in range.
    return Shared().tiles.at(size_t(row * kTileColumns + column)).get();
}

// The backdrop follows the last call from any menu screen. When one screen replaces another, the
// old one must therefore be hidden before the new one is shown, or the backdrop disappears.
void MenuSubHandler::SetVisible(bool visible) {
    SubHandler::SetVisible(visible);
    SharedDrawables& shared = Shared();
    for (auto& tile : shared.tiles) {
        if (tile) {
            tile->SetVisible(visible);
        }
    }
    if (shared.filter) {
        shared.filter->SetVisible(visible);
    }
    // Done on showing too, since the overlay is left black after a completed fade and would
    // otherwise cover the menu when the player comes back.
    HideLoadScreen();
    // A fade that ended normally is already back to IN_MENU, so this catches only a screen hidden
    // halfway through.
    if (!visible && _m_nFadeState != IN_MENU) {
        ResetFade_();
    }
}

void MenuSubHandler::Update(double frameTime) {
    SubHandler::Update(frameTime);

    if (RectSprite* filter = Shared().filter.get()) {
        const double alpha = filter->GetAlpha();
        // The filter belongs to all screens, so its alpha carries over: going between two screens
        // that use it causes no new fade. The limits near 1 and 0 end the work once the target is
        // reached, and min and max stop a long frame from overshooting.
        if (_m_bUseBackgroundFilter && alpha < 0.99999) {
            filter->SetAlpha(std::min(alpha + _m_dBackgroundFilterFadeRate * frameTime, 1.0));
        } else if (!_m_bUseBackgroundFilter && alpha > 0.00001) {
            filter->SetAlpha(std::max(alpha - _m_dBackgroundFilterFadeRate * frameTime, 0.0));
        }
    }

    // The timer also runs in IN_MENU, where nothing reads it; FadeToGame sets it to zero before it
    // counts.
    _m_dFadeToGameTimer += frameTime;
    SharedDrawables& shared = Shared();
    auto setLoadTextsAlpha = [&shared](double alpha) {
        if (shared.loadMessage) {
            shared.loadMessage->SetAlpha(alpha);
        }
        if (shared.loadTip) {
            shared.loadTip->SetAlpha(alpha);
        }
    };
    switch (_m_nFadeState) {
        case FADING_TO_BLACK:
            // At most one state change happens per Update, and the time left over is dropped with
            // the reset to zero. However long a frame takes, no state is skipped. Testing for the
            // end first also keeps the alpha below from going over 1.
            if (_m_dFadeToGameTimer >= _m_dFadeToBlackDuration) {
                if (shared.darken) {
                    shared.darken->SetAlpha(1);
                }
                _m_dFadeToGameTimer = 0;
                _m_nFadeState = FULL_BLACK;
            } else if (shared.darken) {
                shared.darken->SetAlpha(_m_dFadeToGameTimer / _m_dFadeToBlackDuration);
            }
            break;
        case FULL_BLACK:
            if (_m_dFadeToGameTimer > _m_dFullBlackDuration) {
                // The choice made in FadeToGame takes effect here: either the load texts follow,
                // or the fade ends with the callback straight from black.
                if (_m_bShowLoadScreen) {
                    SetUpLoadScreen_();
                    _m_dFadeToGameTimer = 0;
                    _m_nFadeState = FADING_IN_LOAD_TEXT;
                } else {
                    EndFadeToGameProcedure_();
                }
            }
            break;
        case FADING_IN_LOAD_TEXT:
            if (_m_dFadeToGameTimer >= _m_dFadeInLoadTextDuration) {
                setLoadTextsAlpha(1);
                _m_dFadeToGameTimer = 0;
                _m_nFadeState = SHOWING_LOAD_TEXT;
            } else {
                UpdateEllipsisCycle_(frameTime);
                setLoadTextsAlpha(_m_dFadeToGameTimer / _m_dFadeInLoadTextDuration);
            }
            break;
        case SHOWING_LOAD_TEXT:
            if (_m_dFadeToGameTimer > _m_dShowLoadTextDuration) {
                if (MusicManager::Instance) {
                    // The state changes in the same branch, so the music manager is told once per
                    // fade.
                    MusicManager::Instance->OnFadeOutLoadText();
                }
                _m_dFadeToGameTimer = 0;
                _m_nFadeState = FADING_OUT_LOAD_TEXT;
            } else {
                UpdateEllipsisCycle_(frameTime);
            }
            break;
        case FADING_OUT_LOAD_TEXT:
            if (_m_dFadeToGameTimer > _m_dFadeOutLoadTextDuration) {
                // The reset inside this call hides the texts, so their alpha needs no last step to
                // 0.
                EndFadeToGameProcedure_();
            } else {
                UpdateEllipsisCycle_(frameTime);
                setLoadTextsAlpha(1 - _m_dFadeToGameTimer / _m_dFadeOutLoadTextDuration);
            }
            break;
        case IN_MENU:
            break;
    }
}

void MenuSubHandler::SetUpLoadScreen_() {
    SharedDrawables& shared = Shared();
    // The draws in this order: the message, then whatever the tip rule draws.
    _m_nLoadMessageIndex = plat::Platform::Get().Rng().RandomInt(1, int(LoadTipsData::vLoadMessages.size()));
    if (shared.loadMessage) {
        shared.loadMessage->SetText(
            std::string(LoadTipsData::vLoadMessages[size_t(_m_nLoadMessageIndex - 1)]) +
            _m_vEllipsisStrings[0]);
        shared.loadMessage->SetAlpha(0);
        shared.loadMessage->SetVisible(true);
        // FadeToGame brought the black overlay to the front, so the message and the tip have to be
        // brought forward after it to be seen.
        shared.loadMessage->BringToFront();
    }
    const std::string tip(LoadTipsData::GetTipForGameExperience());
    if (shared.loadTip) {
        shared.loadTip->SetText(tip);
        shared.loadTip->SetAlpha(0);
        shared.loadTip->SetVisible(true);
        shared.loadTip->BringToFront();
    }
    PlaceLoadTexts();
    _m_dEllipsisTimer = 0;
    _m_nEllipsisStep = 1;
}

void MenuSubHandler::UpdateEllipsisCycle_(double frameTime) {
    _m_dEllipsisTimer += frameTime;
    if (_m_dEllipsisTimer < _m_dEllipsisStepDuration) {
        return;
    }
    // Steps count from 1 and wrap after the last string: with four strings 3 gives 3 % 4 + 1 = 4,
    // and 4 gives 4 % 4 + 1 = 1. A step of 0, as ResetFade_ leaves it, would go to 1.
    _m_nEllipsisStep = _m_nEllipsisStep % int(_m_vEllipsisStrings.size()) + 1;
    if (RectText* message = Shared().loadMessage.get(); message && _m_nLoadMessageIndex > 0) {
        // The text keeps its place: the dots grow to the right of a fixed message.
        const Vec2D pos = message->GetPos();
        message->SetText(std::string(LoadTipsData::vLoadMessages[size_t(_m_nLoadMessageIndex - 1)]) +
                         _m_vEllipsisStrings[size_t(_m_nEllipsisStep - 1)]);
        message->SetPos(pos);
    }
    _m_dEllipsisTimer = 0;
}

// Puts the fade back to its resting state and the music back to full volume, which FadeToGame had
// lowered. It is used both for a finished fade and for a cancelled one, and it leaves the callback
// stored.
void MenuSubHandler::ResetFade_() {
    _m_dFadeToGameTimer = 0;
    _m_nLoadMessageIndex = 0;
    _m_nEllipsisStep = 0;
    _m_dEllipsisTimer = 0;
    SharedDrawables& shared = Shared();
    if (shared.loadMessage) {
        shared.loadMessage->SetVisible(false);
    }
    if (shared.loadTip) {
        shared.loadTip->SetVisible(false);
    }
    if (MusicManager::Instance) {
        MusicManager::Instance->SetVolume(1);
    }
    _m_nFadeState = IN_MENU;
}

void MenuSubHandler::EndFadeToGameProcedure_() {
    // Comes before the callback, because the callback may hide this screen or start another fade.
    // Resetting afterwards would wipe out a fade begun there.
    ResetFade_();
    // The black overlay stays up: the game's screen hides the menu, and the overlay with it.
    if (const FadeCallback onComplete = _m_fpOnLoadScreenComplete) {
        // Runs from a local copy, so the callback stays intact even if it calls FadeToGame and the
        // stored one is replaced meanwhile.
        onComplete();
    }
}

// May be called in any state and always starts again from a clear overlay. The call returns at
// once; the rest happens in Update, so the screen has to go on being updated for the callback to
// come.
void MenuSubHandler::FadeToGame(bool showLoadScreen, FadeCallback onComplete) {
    _m_nFadeState = FADING_TO_BLACK;
    _m_dFadeToGameTimer = 0;
    if (RectSprite* darken = Shared().darken.get()) {
        darken->SetAlpha(0);
        darken->SetVisible(true);
        darken->BringToFront();
    }
    if (MusicManager::Instance) {
        MusicManager::Instance->FadeVolume(kMusicVolumeDuringFade, _m_dFadeToBlackDuration);
    }
    // An empty callback leaves the earlier one in place, and that one is then called at the end of
    // this fade.
    if (onComplete) {
        _m_fpOnLoadScreenComplete = std::move(onComplete);
    }
    _m_bShowLoadScreen = showLoadScreen;
}

void MenuSubHandler::DescribeState(nlohmann::json& state) const {
    SubHandler::DescribeState(state);
    state["fade_state"] = _m_nFadeState;
    // The index is above 0 only from SetUpLoadScreen_ to the reset, so the texts are reported just
    // while a load screen is up.
    if (_m_nLoadMessageIndex > 0 && Shared().loadMessage) {
        state["load_message"] = Shared().loadMessage->GetText();
        state["load_tip"] = Shared().loadTip ? Shared().loadTip->GetText() : "";
    }
}
