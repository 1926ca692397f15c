#pragma once
// The in-game screen over the world: the top bar (retry, scroll-down and slow-down with their counts,
// pause and fast-forward), the back-to-menu confirmation, the room name band with the medal already
// held, the room time and the medal target, the medal zoom and the points counter at each exit
// ladder, the area intros, the death flash, the end-of-game sequence, a trial's dark filter and the
// fade-in of each game. Every timer runs on frame time.

#include <memory>
#include <string>
#include <vector>

#include "Code/Interface/SubHandlers/SubHandler.h"

class Button;
class DisplayBox;
class HoldButton;
class RectSprite;
class RectText;
class Renderable;
class Room;
class ToggleButton;

class InGameInterfaceHandler : public SubHandler {
public:
    // A plain function: the game state's callbacks fetch the game state themselves.
    using Callback = void (*)();

    // Ids are the tap order: at x 280 the pause toggle wins over fast-forward.
    enum InGameControlId : int {
        PAUSE_PLAY_TOGGLE = 1,
        FAST_FORWARD_HOLD = 2,
        ALARM_CLOCK_BUTTON = 3,
        SCROLL_DOWN_BUTTON = 4,
        SLOW_DOWN_BUTTON = 5,
        AREA_INTRO_OK_BUTTON = 6,
        BACK_CONFIRM = 7,
        BACK_CANCEL = 8,
        MAIN_MENU_BUTTON = 9,
    };
    enum PointsSlideState : int {
        OFF_SCREEN = 1,
        SLIDING_ON = 2,
        SHOWING_OLD = 3,
        SHOWING_NEW = 4,
        SLIDING_OFF = 5,
    };

    static constexpr double _dDeathFlashDuration = 1;  // seconds of frame time
    static constexpr double dFadeInDuration_ = 0.75;
    static constexpr double dRoomNameDuration_ = 3.3;
    static constexpr double dRoomNameFadeoutTime_ = 0.5;
    static constexpr double dNewMedalDuration_ = 1.5;
    static constexpr double kNewMedalFadeStart = 1.0;
    static constexpr double kPointsSlidePhase = 0.5;  // each of the counter's four phases
    // The end-of-game sequence: the fade to black, the black, the ending text fading in and staying.
    static constexpr double dEndOfGameFadeOutDuration_ = 3.5;
    static constexpr double dEndOfGameFullBlackDuration_ = 2;
    static constexpr double dEndOfGameFadeInTextDuration_ = 1;
    static constexpr double dEndOfGameShowTextDuration_ = 7;
    static constexpr double kEndOfGameBeforeFlash =
        dEndOfGameFadeOutDuration_ + dEndOfGameFullBlackDuration_ + dEndOfGameFadeInTextDuration_ +
        dEndOfGameShowTextDuration_;

    // Top bar geometry: 32-unit icons 4 below the device screen's top; each touch rect is its icon
    // grown by 4.
    static constexpr double kIconSize = 32;
    static constexpr double kIconInset = 4;
    static constexpr double kAlarmClockIconX = 4, kScrollDownIconX = 48, kSlowDownIconX = 92;
    static constexpr double kPauseIconX = 244, kFastForwardIconX = 284;

    // Over the world: it shows with the side bars.
    InGameInterfaceHandler();
    ~InGameInterfaceHandler() override;

    void SetVisible(bool visible) override;

    // Shows the back-to-menu confirmation; nothing while it, an area intro, a death flash or the
    // end-of-game sequence already shows. It does not pause by itself, but the game stops while it
    // shows.
    void ShowBackToMenuConfirmPopup();
    void OnBackKey() override { ShowBackToMenuConfirmPopup(); }
    bool IsPaused() const { return m_bPauseToggleOn || m_bAreaIntroUp || m_bBackToMenuConfirmUp; }
    // While the finger that began on the fast-forward button stays on it (or m_bFastForwardHeld).
    bool IsFastForward() const;
    // Areas 1 to 16 stop the game for their intro until "OK"; every area refreshes the medal target.
    void PopupAreaIntro(int area);
    bool IsAreaIntroUp() const { return m_bAreaIntroUp; }
    // The room's name on its band for 3.3 s, with the medal the save holds for it.
    void ShowRoomNameAndEarnedMedals(const Room* room);
    // The target time of the next medal for the current room.
    void SetMedalTimeGUIElements();
    // The medal zoom and the points counter sliding in with the old total and out with the new.
    void ShowNewMedalAndPoints(int medal, long long points);
    // A new game starts unpaused, fading in from black.
    void OnStartNewGame();
    void OnRespawn();
    void OnSlowDownEnd();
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
    void Update(double frameTime) override;

    // Adds "in_game": what a script needs to see of the screen.
    void DescribeState(nlohmann::json& state) const override;

    // 7 -> "7.00", 2.5 -> "2.50", 0.005 -> "0.01": rounded to hundredths, always two decimals.
    static std::string Add2TralingZeros_(double value);
    // Where the points counter rests off and on the screen, by the number of digits it shows.
    struct PointsSlideBounds {
        double offScreenX, onScreenX;
    };
    static PointsSlideBounds GetPointsSlideBounds(int digits);

    // What the screen shows, read by the state dump and the tests.
    std::string GetLivesText() const;
    std::string GetScrollDownsText() const;
    std::string GetSlowDownsText() const;
    std::string GetRoomTimeText() const;
    std::string GetMedalTargetText() const;
    std::string GetPointsCounterText() const;
    std::string GetRoomNameText() const;
    double GetRoomNameAlpha() const;
    double GetDeathFlashAlpha() const;
    double GetFadeFilterAlpha() const;
    double GetEndOfGameTextAlpha() const;
    bool IsRoomNameShown() const { return m_bRoomNameShowing; }
    bool IsDeathFlashUp() const { return m_bDeathFlashUp; }
    bool IsChallengesTextShown() const;
    bool IsTrialFilterShown() const;
    PointsSlideState GetPointsSlideState() const { return m_nPointsSlideState; }
    int GetEarnedMedalShown() const { return m_nEarnedMedalShown; }
    const Renderable* GetRoomNameBand() const;
    const Renderable* GetEarnedMedalSprite() const;
    const Renderable* GetNewMedalSprite() const;
    const RectText* GetNewMedalPointsText() const { return m_pNewMedalPointsText.get(); }
    const RectText* GetPointsCounter() const { return m_pPointsCounterText.get(); }
    const RectText* GetMedalTargetTextDrawable() const { return m_pMedalTargetText.get(); }
    const Renderable* GetMedalTargetBackdrop() const;
    const RectText* GetLivesCounter() const { return m_pLivesText.get(); }

    bool m_bPauseToggleOn = false;
    bool m_bAreaIntroUp = false;
    bool m_bBackToMenuConfirmUp = false;
    bool m_bDeathFlashUp = false;
    bool m_bFastForwardHeld = false;  // held without a finger, as scripts and tests do
    bool m_bRoomTimerEnabled = false;
    // Off for worlds that must start active mid-climb (developer scenes, scripted runs): an area
    // change then only refreshes the medal target.
    bool m_bAreaIntrosEnabled = true;
    // What the climb asked to show, in order.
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
    void OnPausePlayToggle_(bool on);
    void OnTapAlarmClock_();
    void OnTapScrollDown_();
    void OnTapSlowDown_();
    void OnTapAreaIntroOK_();
    void OnTapBackConfirm_();
    void OnTapBackCancel_();
    void HideBackToMenuConfirmPopup_();

    void UpdateLivesRemaining_();
    void UpdateCounts_();
    void UpdateRoomTime_();
    void UpdateRoomName_(double frameTime);
    void UpdateNewMedalAndPoints_(double frameTime);
    void LayOutPointsCounter_();
    void EndRoomName_();
    void CancelNewMedalAndPoints_();
    // Sets every drawable that is not a control to what the screen's state shows.
    void ApplyVisibility_();
    bool AidsShown_(int startingCount) const;
    void ShowAidButtons_();
    bool InTrial_() const;

    double T_() const;
    double B_() const;

    // Top bar and popups.
    ToggleButton* m_pPauseToggle = nullptr;
    HoldButton* m_pFastForward = nullptr;
    Button* m_pAlarmClock = nullptr;
    Button* m_pScrollDown = nullptr;
    Button* m_pSlowDown = nullptr;
    Button* m_pAreaIntroOK = nullptr;
    Button* m_pBackConfirm = nullptr;
    Button* m_pBackCancel = nullptr;
    Button* m_pMainMenu = nullptr;

    std::unique_ptr<RectSprite> m_pTrialFilter;
    std::unique_ptr<RectText> m_pLivesText;
    std::unique_ptr<RectText> m_pScrollDownsText;
    std::unique_ptr<RectText> m_pSlowDownsText;
    std::unique_ptr<RectSprite> m_pRoomTimeBackdrop;
    std::unique_ptr<RectText> m_pRoomTimeText;
    std::unique_ptr<RectSprite> m_pMedalTargetBackdrop;
    std::unique_ptr<RectText> m_pMedalTargetText;
    std::unique_ptr<RectSprite> m_pPointsBackdrop;
    std::unique_ptr<RectText> m_pPointsCounterText;
    std::unique_ptr<RectSprite> m_pBandTop;
    std::unique_ptr<RectSprite> m_pBandMiddle;
    std::unique_ptr<RectSprite> m_pBandBottom;
    std::unique_ptr<RectText> m_pRoomNameText;
    std::vector<std::unique_ptr<RectSprite>> m_vEarnedMedals;  // bronze, silver, gold
    std::vector<std::unique_ptr<RectSprite>> m_vNewMedals;
    std::unique_ptr<RectText> m_pNewMedalPointsText;
    std::unique_ptr<DisplayBox> m_pAreaIntroBox;
    std::unique_ptr<RectText> m_pAreaIntroText;
    std::unique_ptr<DisplayBox> m_pBackToMenuBox;
    std::unique_ptr<RectText> m_pBackToMenuText;
    std::unique_ptr<RectSprite> m_pFadeFilter;
    std::unique_ptr<RectText> m_pEndOfGameText;
    std::unique_ptr<RectText> m_pChallengesText;
    std::unique_ptr<RectSprite> m_pDeathFlash;

    int m_nShownSpareLives = -1;
    int m_nShownScrollDowns = -1;
    int m_nShownSlowDowns = -1;
    bool m_bScrollDownsShownThisGame = false;
    bool m_bSlowDownsShownThisGame = false;

    bool m_bRoomNameShowing = false;
    double m_dRoomNameTimer = 0;
    int m_nEarnedMedalShown = 0;

    bool m_bNewMedalShowing = false;
    double m_dNewMedalTimer = 0;
    int m_nNewMedal = 0;
    PointsSlideState m_nPointsSlideState = OFF_SCREEN;
    double m_dPointsSlideTimer = 0;
    long long m_nPointsBefore = 0;
    double m_dPointsYPos = 0;

    bool m_bFadingIn = false;
    double m_dFadeInTimer = 0;

    double m_dDeathFlashTimer = 0;
    bool m_bDeathFlashFull = false;
    Callback m_pOnEndDeathFlashCallback = nullptr;
    bool m_bEndOfGameRunning = false;
    bool m_bEndOfGameFlashStarted = false;
    bool m_bChallengesTextOn = false;
    double m_dEndOfGameTimer = 0;
    Callback m_pOnFinishEndOfGameCallback = nullptr;
};
