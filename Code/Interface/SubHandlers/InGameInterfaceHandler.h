#pragma once
// The in-game screen: pause, fast-forward, retry and the back-to-menu confirmation, the death flash
// and the end-of-game sequence.

#include <vector>

#include "Code/Interface/SubHandlers/SubHandler.h"

class Room;

class InGameInterfaceHandler : public SubHandler {
public:
    // A plain function: the game state's callbacks fetch the game state themselves.
    using Callback = void (*)();

    static constexpr double _dDeathFlashDuration = 1;  // seconds of frame time
    // From the start of the end-of-game sequence to its closing flash: the fade to black, the black,
    // the ending text fading in and staying.
    static constexpr double kEndOfGameBeforeFlash = 3.5 + 2 + 1 + 7;

    // Over the world: it shows with the side bars.
    InGameInterfaceHandler();

    // Shows the back-to-menu confirmation, which pauses the game; nothing while it, an area intro, a
    // death flash or the end-of-game sequence already shows.
    void ShowBackToMenuConfirmPopup();
    void OnBackKey() override { ShowBackToMenuConfirmPopup(); }
    bool IsPaused() const { return m_bPauseToggleOn || m_bAreaIntroUp || m_bBackToMenuConfirmUp; }
    bool IsFastForward() const { return m_bFastForwardHeld; }
    // These record what the climb asks to show.
    void PopupAreaIntro(int area) { m_vAreaIntros.push_back(area); }
    bool IsAreaIntroUp() const { return m_bAreaIntroUp; }
    void ShowRoomNameAndEarnedMedals(const Room* room) { m_vRoomNamesShown.push_back(room); }
    void SetMedalTimeGUIElements() { ++m_nMedalTimeShows; }
    void ShowNewMedalAndPoints(int medal, long long points) {
        m_vMedalsAndPointsShown.push_back({medal, points});
    }
    // A new game starts unpaused.
    void OnStartNewGame();
    void OnRespawn() { ++m_nRespawns; }
    void OnSlowDownEnd() { ++m_nSlowDownEnds; }
    void SetRoomTimerEnabled(bool enabled) { m_bRoomTimerEnabled = enabled; }

    // The screen turns white over 1 s of frame time; once it is full the callback runs (a flash
    // started without one keeps the stored callback).
    void ShowDeathFlash(Callback onFull = nullptr);
    void CancelDeathFlash();
    // About 14.5 s of frame time, then the callback; nothing pauses or leaves the game meanwhile.
    void ShowEndGame(Callback onFinish);
    // Drops a running sequence and its callback.
    void CancelEndGame();
    bool IsInEndOfGame() const { return m_bEndOfGameRunning; }
    // Runs the flash and the sequence on frame time, whether or not the game is active.
    void Update(double frameTime) override;

    bool m_bPauseToggleOn = false;
    bool m_bAreaIntroUp = false;
    bool m_bBackToMenuConfirmUp = false;
    bool m_bDeathFlashUp = false;
    bool m_bFastForwardHeld = false;
    bool m_bRoomTimerEnabled = false;
    std::vector<int> m_vAreaIntros;
    std::vector<const Room*> m_vRoomNamesShown;
    struct MedalAndPoints {
        int medal;
        long long points;
        bool operator==(const MedalAndPoints&) const = default;
    };
    std::vector<MedalAndPoints> m_vMedalsAndPointsShown;
    int m_nMedalTimeShows = 0;
    int m_nNewGames = 0;
    int m_nRespawns = 0;
    int m_nSlowDownEnds = 0;
    int m_nDeathFlashes = 0;
    int m_nEndGames = 0;

private:
    static void EndEndOfGameProcedure_();

    double m_dDeathFlashTimer = 0;
    bool m_bDeathFlashFull = false;
    Callback m_pOnEndDeathFlashCallback = nullptr;
    bool m_bEndOfGameRunning = false;
    bool m_bEndOfGameFlashStarted = false;
    double m_dEndOfGameTimer = 0;
    Callback m_pOnFinishEndOfGameCallback = nullptr;
};
