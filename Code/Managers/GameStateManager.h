#pragma once
// Game modes, the start and end of games, death and respawn, speed, settings and save slots.

#include <map>
#include <string>

#include "Code/System/Singleton.h"

class RoomTemplate;

class GameStateManager : public Singleton<GameStateManager> {
public:
    enum GameMode : int { OUT_OF_GAME = 1, NORMAL_GAME = 2, SECRET_ROOM_GAME = 3 };
    enum MedalKind : int { NO_MEDAL = 0, BRONZE = 1, SILVER = 2, GOLD = 3 };  // better is larger
    enum AreaExperience : int { NEW = 1, INTRO = 2, NORMAL = 3, ADVANCED = 4 };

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
    // Records the end of the climb; the end-of-game sequence is not shown yet.
    void OnReachTerminalRoomEnd() { ++m_nTerminalRoomEnds; }

    // Progress answers for room selection, read from the plain members below (which tests set).
    AreaExperience GetExperienceForArea(int area) const;
    MedalKind GetMedalForRoomTemplate(const RoomTemplate& roomTemplate) const;
    bool GetMedalFinderOn() const { return m_bMedalFinderOn; }

    GameMode _m_nGameMode = OUT_OF_GAME;
    bool _m_bSlowDownActive = false;
    double _m_dSlowDownTimer = 0;
    bool _m_bDeathSequenceRunning = false;
    bool _m_bEndGameSequenceRunning = false;
    double _m_dPrevPhysicsSpeedMultiplier = 1;
    bool m_bDisableAndroidButtons = false;
    std::map<int, AreaExperience> m_mAreaExperiences;  // by area; an area not listed is NEW
    std::map<std::string, MedalKind> m_mRoomMedals;    // by internal name; a room not listed has none
    bool m_bMedalFinderOn = false;
    int m_nTerminalRoomEnds = 0;
};
