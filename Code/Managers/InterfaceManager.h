#pragma once
// Owns the screens and the two black side bars, builds every screen once, keeps exactly one current
// and shown, and is the one door through which the game loop reaches the interface: Update first in
// every frame, then every touch start, move, end, tap and cancel before the game may act on them.
//
// Positions are screen points of the 320 by 480 logical screen, as the platform reports touches; the
// interface layers do not scroll, so they are also where the interface draws.

#include <array>
#include <memory>

#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"
#include "Code/System/Singleton.h"

class InGameInterfaceHandler;
class RectSprite;
class RectText;
class Renderable;
class SubHandler;

class InterfaceManager : public Singleton<InterfaceManager> {
public:
    enum SubHandlerId : int {
        NONE = 0,  // only before the first switch
        IN_GAME = 1,
        MAIN_MENU = 2,
        MEDALS = 3,
        STORE = 4,
        SETTINGS = 5,
        CREDITS = 6,
        NUM_SUB_HANDLERS = 6,
    };

    static constexpr const char* kSidebarImage = "Textures/Interface/Windowing/BlackBackground.png";
    // The icon of each area by AreaId 2 to 16; "" for the others.
    static constexpr std::array<const char*, 17> _m_vAreaIconPaths{
        "",
        "",
        "Textures/Interface/AreaIcons/Icon_HorDrag.png",
        "Textures/Interface/AreaIcons/Icon_VertDrag.png",
        "Textures/Interface/AreaIcons/Icon_Springs.png",
        "Textures/Foreground/NonArea/Nightmare.png",
        "Textures/Foreground/NonArea/RollerBall.png",
        "Textures/Interface/AreaIcons/Icon_MovingObjects.png",
        "Textures/Interface/AreaIcons/Icon_FreeDrag.png",
        "Textures/Foreground/SwitchBlockA.png",
        "Textures/Interface/AreaIcons/Icon_MoveGroup.png",
        "Textures/Interface/AreaIcons/Icon_Everything1.png",
        "Textures/Interface/AreaIcons/Icon_Portal.png",
        "Textures/Interface/AreaIcons/Icon_BreakableBlock.png",
        "Textures/Interface/AreaIcons/Icon_DirBoosters.png",
        "Textures/Interface/AreaIcons/Icon_CrumblingBlock.png",
        "Textures/Interface/AreaIcons/Icon_LinkedFloor.png",
    };
    static const char* GetAreaIconPath(int area) {
        return area >= 0 && area < static_cast<int>(_m_vAreaIconPaths.size()) ? _m_vAreaIconPaths[area] : "";
    }

    // "UNKNOWN" for a value that names no screen.
    static const char* GetSubHandlerName(int id);

    InterfaceManager();
    ~InterfaceManager();

    // Runs once after SpriteManager and ObjectManipulationManager exist: the interface layers stop
    // scrolling, the side bars are made and every screen is built, hidden. No screen is current.
    void Init();
    // Clears the touch state (the old screen's controls cancel their touches), hides the old screen
    // while it is still current, then shows the new one. Nothing happens for the current id.
    void SetCurrentSubHandler(SubHandlerId id);
    SubHandlerId GetCurrentSubHandlerEnum() const { return _m_nCurrentSubHandler; }
    // Nothing while NONE is current.
    SubHandler* GetCurrentSubHandler() const;
    SubHandler* GetSpecificSubHandler(SubHandlerId id) const;
    // The screen of that id as its own class, e.g. GetSpecificSubHandlerAs<MainMenuSubHandler>(MAIN_MENU).
    template <class Screen>
    Screen* GetSpecificSubHandlerAs(SubHandlerId id) const {
        return dynamic_cast<Screen*>(GetSpecificSubHandler(id));
    }
    // The in-game screen while it is current, else nothing.
    InGameInterfaceHandler* GetCurrentInGameScreen() const;
    // Frame time in real seconds; only the current screen is updated.
    void Update(double frameTime);

    // Every forwarder answers false while no screen is current. OnTouchBegin true: the interface owns
    // the touch, its moves and end come here and no level object is grabbed. OnTap true: handled, no
    // level object gets it.
    bool OnTouchBegin(const Vec2D& point);
    bool OnTouchMove(const Vec2D& point);
    bool OnTouchEnd();
    bool OnTap(const Vec2D& point);
    // Every control of the current screen cancels its touch handling.
    void CancelTouchEvents();
    // True only while the in-game screen is current and not paused (a death flash or the ending does
    // not count as paused).
    bool IsGameActive() const;
    // The phone's "back" or "menu" key: the current screen answers it.
    void OnBackKey();

    // The side bars cover the device screen left and right of the logical screen (x 0 to 320), over
    // the full content area's height or the device's, whichever is larger.
    void SetSidebarsVisible(bool visible);
    bool AreSidebarsVisible() const { return m_bSidebarsVisible; }
    // left true: the left bar.
    Rect GetSidebarRect(bool left) const { return left ? m_LeftSidebarRect : m_RightSidebarRect; }
    Renderable* GetSidebarRenderable(bool left) const;

    // Fits the in-game points backdrop (a 64-unit wide image) to the number the text shows, with extra
    // digits counted as if shown.
    static void SetPointsBackgroundToNumberString_(Renderable& backdrop, const RectText& numberText,
                                                   int extraDigits = 0);

private:
    void MakeSidebars_();

    SubHandlerId _m_nCurrentSubHandler = NONE;
    std::array<std::unique_ptr<SubHandler>, NUM_SUB_HANDLERS + 1> _m_vSubHandlers;
    std::unique_ptr<RectSprite> _m_pLeftSidebar;
    std::unique_ptr<RectSprite> _m_pRightSidebar;
    Rect m_LeftSidebarRect;
    Rect m_RightSidebarRect;
    bool m_bSidebarsVisible = false;
};
