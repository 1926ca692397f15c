#pragma once
// Game modes, the start and end of games, death and respawn, speed, settings and save slots.

#include "Code/System/Singleton.h"

class GameStateManager : public Singleton<GameStateManager> {
public:
    enum GameMode : int { OUT_OF_GAME = 1, NORMAL_GAME = 2, SECRET_ROOM_GAME = 3 };

    static constexpr double SlowDownDuration_ = 8;  // seconds of frame time
    static constexpr double FastForwardMultiplier_ = 3;
    static constexpr double SlowDownMultiplier_ = 0.66;

    // Sets the settings and save data to their defaults and loads the files over them.
    void Init();
    void Update(double frameTime);
    double GetCurrentPhysicsSpeedMultiplier() const;
    bool IsGameActive() const;
    void HandlePlayerDeath();
    void OnEndGame();
    bool GetDisableAndroidButtons() const { return m_bDisableAndroidButtons; }
    GameMode GetCurrentGameMode() const { return _m_nGameMode; }
    bool GetMedalFinderOn() const { return m_bMedalFinderOn; }
    // Records the end of the climb; the end-of-game sequence is not shown yet.
    void OnReachTerminalRoomEnd() { ++m_nTerminalRoomEnds; }

    GameMode _m_nGameMode = OUT_OF_GAME;
    bool _m_bSlowDownActive = false;
    double _m_dSlowDownTimer = 0;
    bool _m_bDeathSequenceRunning = false;
    bool _m_bEndGameSequenceRunning = false;
    double _m_dPrevPhysicsSpeedMultiplier = 1;
    bool m_bDisableAndroidButtons = false;
    bool m_bMedalFinderOn = false;
    int m_nTerminalRoomEnds = 0;
};
