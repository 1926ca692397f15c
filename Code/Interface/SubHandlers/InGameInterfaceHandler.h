#pragma once
// The in-game screen: pause, fast-forward, retry and the back-to-menu confirmation.

#include "Code/Interface/SubHandlers/SubHandler.h"

class InGameInterfaceHandler : public SubHandler {
public:
    // Shows the back-to-menu confirmation, which pauses the game; nothing while it, an area intro or
    // a death flash already shows.
    void ShowBackToMenuConfirmPopup();
    void OnBackKey() override { ShowBackToMenuConfirmPopup(); }
    bool IsPaused() const { return m_bPauseToggleOn || m_bAreaIntroUp || m_bBackToMenuConfirmUp; }
    bool IsFastForward() const { return m_bFastForwardHeld; }

    bool m_bPauseToggleOn = false;
    bool m_bAreaIntroUp = false;
    bool m_bBackToMenuConfirmUp = false;
    bool m_bDeathFlashUp = false;
    bool m_bFastForwardHeld = false;
};
