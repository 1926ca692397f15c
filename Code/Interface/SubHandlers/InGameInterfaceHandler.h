#pragma once
// The in-game screen: pause, fast-forward, retry and the back-to-menu confirmation.

#include <vector>

#include "Code/Interface/SubHandlers/SubHandler.h"

class Room;

class InGameInterfaceHandler : public SubHandler {
public:
    // Shows the back-to-menu confirmation, which pauses the game; nothing while it, an area intro or
    // a death flash already shows.
    void ShowBackToMenuConfirmPopup();
    void OnBackKey() override { ShowBackToMenuConfirmPopup(); }
    bool IsPaused() const { return m_bPauseToggleOn || m_bAreaIntroUp || m_bBackToMenuConfirmUp; }
    bool IsFastForward() const { return m_bFastForwardHeld; }
    // These record what the climb asks to show.
    void PopupAreaIntro(int area) { m_vAreaIntros.push_back(area); }
    bool IsAreaIntroUp() const { return m_bAreaIntroUp; }
    void ShowRoomNameAndEarnedMedals(const Room* room) { m_vRoomNamesShown.push_back(room); }
    void SetMedalTimeGUIElements() { ++m_nMedalTimeShows; }

    bool m_bPauseToggleOn = false;
    bool m_bAreaIntroUp = false;
    bool m_bBackToMenuConfirmUp = false;
    bool m_bDeathFlashUp = false;
    bool m_bFastForwardHeld = false;
    std::vector<int> m_vAreaIntros;
    std::vector<const Room*> m_vRoomNamesShown;
    int m_nMedalTimeShows = 0;
};
