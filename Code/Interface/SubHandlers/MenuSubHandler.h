#pragma once
// The base of the five menu screens. They share one backdrop, the title picture in tiles, with a
// dimming filter that fades in on the sub-menus and out on the main menu; it covers the whole window,
// so they show without the side bars and unclipped by the content area. A menu also runs the fade into a
// game: to black, then (optionally) the load screen, a load message with a cycling ellipsis and a tip, and
// then the completion callback, which starts the game.

#include <array>
#include <functional>
#include <memory>

#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Math/Rect.h"

class RectSprite;
class RectText;

class MenuSubHandler : public SubHandler {
public:
    enum MenuFadeState : int {
        IN_MENU = 1,
        FADING_TO_BLACK = 2,
        FULL_BLACK = 3,
        FADING_IN_LOAD_TEXT = 4,
        SHOWING_LOAD_TEXT = 5,
        FADING_OUT_LOAD_TEXT = 6,
    };
    using FadeCallback = std::function<void()>;

    static constexpr double _m_dBackgroundFilterFadeRate = 3;  // alpha per second
    static constexpr double _m_dFadeToBlackDuration = 0.7;     // seconds, and the ones below
    static constexpr double _m_dFullBlackDuration = 0.15;
    static constexpr double _m_dFadeInLoadTextDuration = 2;
    static constexpr double _m_dShowLoadTextDuration = 2;
    static constexpr double _m_dFadeOutLoadTextDuration = 1;
    static constexpr double _m_dEllipsisStepDuration = 0.3;
    static constexpr std::array<const char*, 4> _m_vEllipsisStrings{"", ".", "..", "..."};
    static constexpr double kMusicVolumeDuringFade = 0.2;

    static constexpr int kTileColumns = 3, kTileRows = 5;
    static constexpr double kTileSize = 128;
    // The area the backdrop is centred on, the full content area.
    static constexpr double kContentWidth = 380, kContentHeight = 570;
    static constexpr double kLoadMessageFontSize = 22;
    static constexpr double kLoadTipFontSize = 26;
    // The load message's top above the device screen's bottom, and the tip's top below its top.
    static constexpr double kLoadMessageAboveBottom = 64;
    static constexpr double kLoadTipBelowTop = 40;

    MenuSubHandler();
    ~MenuSubHandler() override;

    // Where the backdrop's tile grid lies: the full content area's tiles, grown evenly when the device
    // screen reaches past them, so it always covers the device screen whole.
    static Rect GetBackdropRect();

    // The tiles and the dimming filter take the flag; the load texts and the black overlay are hidden
    // either way. A fade still running when its screen is hidden ends there without its callback,
    // the music back at full volume: the player left it, and must not be taken into a game later.
    void SetVisible(bool visible) override;
    void Update(double frameTime) override;

    // Restarts from the fade to black in any state. Without a callback the one given before stays.
    // The caller disables its controls; showing the screen again enables them.
    void FadeToGame(bool showLoadScreen, FadeCallback onComplete = {});
    MenuFadeState GetFadeState() const { return _m_nFadeState; }
    // From 1; 0 while no load screen shows.
    int GetLoadMessageIndex() const { return _m_nLoadMessageIndex; }

    // The shared drawables; nothing without a platform or their images.
    static RectText* GetLoadMessageText();
    static RectText* GetLoadTipText();
    static RectSprite* GetStartGameDarkenFilter();
    static RectSprite* GetSubMenuBackgroundFilter();
    static RectSprite* GetBackgroundTile(int column, int row);

    void DescribeState(nlohmann::json& state) const override;

protected:
    bool _m_bUseBackgroundFilter = false;

private:
    void UpdateEllipsisCycle_(double frameTime);
    void SetUpLoadScreen_();
    void EndFadeToGameProcedure_();
    void ResetFade_();
    static void InitStaticMembers_();

    MenuFadeState _m_nFadeState = IN_MENU;
    double _m_dFadeToGameTimer = 0;
    int _m_nLoadMessageIndex = 0;
    int _m_nEllipsisStep = 0;
    double _m_dEllipsisTimer = 0;
    bool _m_bShowLoadScreen = false;
    FadeCallback _m_fpOnLoadScreenComplete;
};
