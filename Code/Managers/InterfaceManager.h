#pragma once
// Owns the screens, switches between them and routes touches and taps to their controls.

#include <array>
#include <memory>

#include "Code/Math/Vec2D.h"
#include "Code/System/Singleton.h"

class InGameInterfaceHandler;
class SubHandler;

class InterfaceManager : public Singleton<InterfaceManager> {
public:
    enum SubHandlerId : int {
        NONE = 0,
        IN_GAME = 1,
        MAIN_MENU = 2,
        MEDALS = 3,
        STORE = 4,
        SETTINGS = 5,
        CREDITS = 6,
        NUM_SUB_HANDLERS = 6,
    };

    // "UNKNOWN" for a value that names no screen.
    static const char* GetSubHandlerName(int id);

    InterfaceManager();
    ~InterfaceManager();

    // Builds the side bars and every screen; none is current.
    void Init();
    void SetCurrentSubHandler(SubHandlerId id);
    SubHandlerId GetCurrentSubHandlerEnum() const { return _m_nCurrentSubHandler; }
    SubHandler* GetCurrentSubHandler() const;
    SubHandler* GetSpecificSubHandler(SubHandlerId id) const;
    // The in-game screen while it is current, else nothing.
    InGameInterfaceHandler* GetCurrentInGameScreen() const;
    void Update(double frameTime);

    bool OnTouchBegin(const Vec2D& point);
    bool OnTouchMove(const Vec2D& point);
    void OnTouchEnd();
    bool OnTap(const Vec2D& point);
    // True only while the in-game screen is current and not paused.
    bool IsGameActive() const;
    void CancelTouchEvents();
    // The phone's "back" or "menu" key: the current screen answers it.
    void OnBackKey();

private:
    SubHandlerId _m_nCurrentSubHandler = NONE;
    std::array<std::unique_ptr<SubHandler>, NUM_SUB_HANDLERS + 1> _m_vSubHandlers;
};
