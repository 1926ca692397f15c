#pragma once
// Game modes, the start and end of games, death and respawn, speed, settings and save slots.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/Managers/GameStateRecords.h"
#include "Code/System/Singleton.h"

class Room;
class RoomTemplate;

class GameStateManager : public Singleton<GameStateManager> {
public:
    enum GameMode : int { OUT_OF_GAME = 1, NORMAL_GAME = 2, SECRET_ROOM_GAME = 3 };
    // A better medal is a larger number.
    enum MedalKind : int { NO_MEDAL = 0, BRONZE = 1, SILVER = 2, GOLD = 3 };
    enum AreaExperience : int { NEW = 1, INTRO = 2, NORMAL = 3, ADVANCED = 4 };
    // Of an area's trial.
    enum SecretLockState : int { SECRET_LOCKED = 1, SECRET_UNLOCKED = 2, SECRET_BEATEN = 3 };
    enum StoreItem : int {
        EXTRA_LIFE = 1,
        START_AREA = 2,
        SCROLL_DOWN = 3,
        SLOW_DOWN = 4,
        MEDAL_FINDER = 5,
        GOLD_MEDAL_REDUCTION = 6,
        SILVER_MEDAL_REDUCTION = 7,
        NUM_STORE_ITEMS = 7
    };
    // The main menu's information popups.
    enum InfoPopupKind : int {
        POINTS_AVAILABLE_POPUP = 1,
        SCROLL_DOWNS_AVAILABLE_POPUP = 2,
        SLOW_DOWNS_AVAILABLE_POPUP = 3,
        MEDAL_FINDER_AVAILABLE_AVAILABLE_POPUP = 4,
        SECRET_ROOM_AVAILABLE_POPUP = 5,
        MEDAL_REDUCTION_AVAILABLE_POPUP = 6,
        NUM_POPUPS = 6
    };

    static constexpr int _m_nNumTotalSaveFiles = SettingsRecord::kNumSaveFiles;
    static constexpr const char* kSettingsFileName = "SettingsData.json";

    // Store limits.
    static constexpr int _m_nInitialStartingLives = SaveGameRecord::kMinStartingLives;
    static constexpr int _m_nMaxStartingLives = SaveGameRecord::kMaxStartingLives;
    static constexpr int _m_nInitialMaxStartArea = SaveGameRecord::kMinMaxStartArea;
    static constexpr int _m_nMaxMaxStartArea = SaveGameRecord::kMaxMaxStartArea;
    static constexpr int _m_nInitialScrollDowns = 0;
    static constexpr int _m_nMaxStartingScrollDowns = SaveGameRecord::kMaxStartingScrollDowns;
    static constexpr int _m_nInitialSlowDowns = 0;
    static constexpr int _m_nMaxStartingSlowDowns = SaveGameRecord::kMaxStartingSlowDowns;
    static constexpr int _m_nInitialGoldMedalReductions = 0;
    static constexpr int _m_nMaxGoldMedalReductions = SaveGameRecord::kMaxGoldMedalReductions;
    static constexpr int _m_nInitialSilverMedalReductions = 0;
    static constexpr int _m_nMaxSilverMedalReductions = SaveGameRecord::kMaxSilverMedalReductions;
    static constexpr int64_t _m_nMedalFinderCost = 7500;
    // Entry n - 1 is the price of the n-th purchase.
    static constexpr std::array<int64_t, 30> _m_vExtraLifePrices = {
        10,   40,   70,   100,  150,  200,  300,  400,  500,  600,  700,  800,  900,  1000, 1100,
        1250, 1400, 1550, 1700, 1850, 2050, 2250, 2450, 2650, 2900, 3200, 3500, 3800, 4200, 4600};
    // The 15th entry belongs to no purchase: the 14th reaches the highest start area.
    static constexpr std::array<int64_t, 15> _m_vStartAreaPrices = {
        100, 250, 550, 950, 1450, 2000, 2700, 3500, 4400, 5400, 6500, 7700, 9000, 10500, 12000};
    static constexpr std::array<int64_t, 24> _m_vScrollDownPrices = {
        100, 150, 200, 250,  300,  350,  400,  450,  500,  550,  600,  650,
        700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800};
    static constexpr std::array<int64_t, 14> _m_vSlowDownPrices = {850,  950,  1050, 1150, 1300, 1450, 1600,
                                                                   1750, 1900, 2050, 2200, 2350, 2500, 2650};
    static constexpr std::array<int64_t, 5> _m_vGoldMedalReductionPrices = {12500, 25000, 37500, 50000,
                                                                            62500};
    static constexpr std::array<int64_t, 4> _m_vSilverMedalReductionPrices = {10000, 20000, 30000, 40000};
    // Golds (and silvers or golds) an area needs before its trial opens, less the reductions bought.
    static constexpr int kMedalsToUnlockSecret = 24;

    GameStateManager();
    ~GameStateManager();

    // The file of save slot n.
    static std::string SaveFileName(int slot);

    static constexpr double _m_dSlowDownDuration = 8;  // seconds of frame time
    static constexpr double kFastForwardMultiplier = 3;
    static constexpr double _m_dSlowDownPhysicsMultiplier = 0.66;
    // Where the hero waits between games: x 32, the base content height 480 less 96.
    static constexpr double kHeroBetweenGamesX = 32;
    static constexpr double kHeroBetweenGamesY = 384;
    // Backgrounds start this far below an area's start height.
    static constexpr double kBackgroundStartBelowArea = 46;
    // A trial's camera stops with the full content area's top this far below the room's top.
    static constexpr double kTrialCameraMargin = 80;

    // Sets the settings and save data to their defaults and loads the files over them.
    void Init();
    // Counts a slow-down out on frame time and announces a changed speed to the objects.
    void Update(double frameTime);
    // Fast-forward x3 (only while the in-game screen is current), a slow-down x0.66, both x1.98.
    double GetCurrentPhysicsSpeedMultiplier() const;
    // The in-game screen is current and not paused, and neither a death nor the end of the game runs.
    bool IsGameActive() const;

    // The flow of a game. A normal game starts in the area the main menu's start-area selector
    // shows; a trial in the area given, and not at all in an area without a trial room.
    void StartNewGame();
    void StartSecretRoom(int area);
    // The hero has lost a life: the alarm, the death flash, and once it is full the respawn or the
    // end. Nothing while the end-of-game sequence runs.
    void HandlePlayerDeath();
    // The top of the climb (or of a trial's exit ladder). Nothing while the hero dies.
    void OnReachTerminalRoomEnd();
    // Back to the main menu (after a trial the medals screen); the hero waits for the next game.
    void OnEndGame();
    void OnPauseGame();
    void OnResumeGame();
    int GetRemainingScrollDowns() const { return _m_nCurrentScrollDowns; }
    int GetRemainingSlowDowns() const { return _m_nCurrentSlowDowns; }
    // Each spends one; nothing when none is left, or (a slow-down) while one runs.
    void UseScrollDown();
    void UseSlowDown();
    void EndSlowDown();
    bool IsSlowDownActive() const { return _m_bSlowDownActive; }
    int GetCurrentSecretArea() const { return _m_nCurrentSecretArea; }

    // Settings and save slots. Every change of the save record writes the current slot whole, every
    // change of a setting the settings file; a file is replaced only once its successor stands whole,
    // and the file before it is kept as a backup.
    int GetCurrentGameSaveFileIndex() const { return _m_pSettingsData->nSaveFileNumber; }
    // Switches to slot 1 to 5; only while the main menu is the current screen.
    void LoadSaveFile(int slot);
    // Resets the current slot to its defaults and writes it; the settings and other slots stay.
    void ClearAllData();
    bool GetMusicEnabled() const { return _m_pSettingsData->bMusicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool GetSoundEnabled() const { return _m_pSettingsData->bSoundEnabled; }
    void SetSoundEnabled(bool enabled);
    bool GetRoomTimerEnabled() const { return _m_pSettingsData->bRoomTimerEnabled; }
    void SetRoomTimerEnabled(bool enabled);
    bool GetDisableAndroidButtons() const { return _m_pSettingsData->bAndroidButtonsDisabled; }
    void SetDisableAndroidButtons(bool disabled);
    void LoadSettings();
    // False when the file could not be written; the record stays in memory either way.
    bool SaveSettings();
    void LoadGameData(int slot);
    // Whether the last slot read found its file there but unreadable (it was set aside, and the
    // record came from its backup or the defaults).
    bool LastSlotReadSetAFileAside() const { return m_bLastSlotReadSetAFileAside; }
    bool SaveGameData(int slot);
    void InitRoomTemplatesToNoMedal();

    // Points.
    void AddGamePoints(int64_t points);
    void AddTotalPoints(int64_t points);
    // Refuses (false) more than the spendable points.
    bool SpendPoints(int64_t points);
    int64_t GetCurrentGamePoints() const { return _m_nPointsThisGame; }
    int64_t GetTotalPoints() const { return _m_pSaveGameData->nTotalCurrentPoints; }
    int64_t GetTotalPointsEver() const { return _m_pSaveGameData->nTotalPointsEver; }
    // The medal of a room finished in t seconds: a time equal to a target falls to the lower medal.
    static MedalKind MedalForRoomTime(const RoomTemplate& roomTemplate, double t);
    // The points of a room finished with that medal in that area, by game mode; a trial pays its
    // first win more and always shows gold.
    static int64_t PointsForCompletedRoom(int gameMode, int area, MedalKind medal, bool secretBeaten);

    // Medals and areas.
    void AwardMedalForRoom(MedalKind medal, const Room* room);
    MedalKind GetMedalForRoom(const Room* room) const;
    MedalKind GetMedalForRoomTemplate(const RoomTemplate* roomTemplate) const;
    // With cumulative, BRONZE counts bronze or better and SILVER silver or better.
    int GetMedalsOfTypeForArea(MedalKind medal, int area, bool cumulative = false) const;
    int GetNumRoomsBeaten() const;
    AreaExperience GetExperienceForArea(int area) const;
    SecretLockState GetAreaSecretLockStatus(int area) const;
    // Folds this game's areas into the visit counts; its callers save.
    void CompileAreasSeenThisGame();
    int GetNumAreasSeen() const;
    int GetNumSecretsBeaten() const;
    bool HasASecretRoomBeenSeen() const { return _m_pSaveGameData->bSecretSeen; }
    void InitMedalsByAreaFromPersistentData();

    // Store.
    bool IsStoreItemUnlocked(StoreItem item) const;
    bool IsStoreItemAvailableAtLevel(StoreItem item, int level) const;
    // The price of the next purchase; nothing at the item's maximum, where there is none.
    std::optional<int64_t> GetBuyLifeCost() const;
    std::optional<int64_t> GetBuyStartAreaCost() const;
    std::optional<int64_t> GetBuyScrollDownCost() const;
    std::optional<int64_t> GetBuySlowDownCost() const;
    std::optional<int64_t> GetBuyMedalFinderCost() const;
    std::optional<int64_t> GetBuyGoldMedalReductionCost() const;
    std::optional<int64_t> GetBuySilverMedalReductionCost() const;
    // The setters clamp to the item's limits and save only when the value changes.
    int GetStartingLives() const { return _m_pSaveGameData->nNumStartingLives; }
    void SetStartingLives(int lives);
    int GetStartingScrollDowns() const { return _m_pSaveGameData->nNumStartingScrollDowns; }
    void SetStartingScrollDowns(int count);
    int GetStartingSlowDowns() const { return _m_pSaveGameData->nNumStartingSlowDowns; }
    void SetStartingSlowDowns(int count);
    int GetMaxStartArea() const { return _m_pSaveGameData->nCurrentMaxStartArea; }
    void SetMaxStartArea(int area);
    bool HasMedalFinder() const { return _m_pSaveGameData->bHasMedalFinder; }
    void SetHasMedalFinder(bool has);
    int GetGoldMedalReduction() const { return _m_pSaveGameData->nNumGoldMedalRedutions; }
    void SetGoldMedalReduction(int count);
    int GetSilverMedalReduction() const { return _m_pSaveGameData->nNumSilverMedalRedutions; }
    void SetSilverMedalReduction(int count);
    int GetDefaultStartArea() const { return _m_pSaveGameData->nCurrentDefaultStartAreaSelection + 1; }
    void SetDefaultStartArea(int area);
    bool GetMedalFinderOn() const { return _m_pSaveGameData->bCurrentMedalFinderState; }
    // Switching it on needs the finder bought.
    void SetMedalFinderOn(bool on);
    // While one is open, changes of the save record are written once, when the last one closes: a
    // purchase spends its points and raises its item in one write, so no file (and no backup) ever
    // holds the one without the other.
    class SaveBatch {
    public:
        explicit SaveBatch(GameStateManager& state) : state_(state) { ++state_.m_nSaveBatchDepth; }
        ~SaveBatch() {
            if (--state_.m_nSaveBatchDepth == 0 && state_.m_bSaveBatchPending) {
                state_.m_bSaveBatchPending = false;
                state_.SaveCurrentSlot_();
            }
        }
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        GameStateManager& state_;
    };
    int GetNumTimesInfoPopupShown(InfoPopupKind kind) const;
    void SetNumTimesInfoPopupShown(InfoPopupKind kind, int count);
    GameMode GetCurrentGameMode() const { return _m_nCurrentGameMode; }

    // The mode stays set after its game ended.
    GameMode _m_nCurrentGameMode = OUT_OF_GAME;
    int _m_nCurrentScrollDowns = 0;
    int _m_nCurrentSlowDowns = 0;
    bool _m_bSlowDownActive = false;
    double _m_bSlowDownTimer = 0;  // seconds, despite the prefix
    bool _m_bInDeathEffect = false;
    bool _m_bInEndOfGame = false;
    int _m_nCurrentSecretArea = -1;
    double _m_dPrevPhysicsSpeedMultiplier = 1;
    int64_t _m_nPointsThisGame = 0;
    std::unique_ptr<SettingsRecord> _m_pSettingsData;
    std::unique_ptr<SaveGameRecord> _m_pSaveGameData;
    // Per area 1 to 21 (index 0 unused), per MedalKind: how many of the area's templates, its trial
    // room not included, hold that medal as their best.
    std::array<std::array<int, 4>, SaveGameRecord::kNumAreas + 1> _m_vMedalsByArea{};

private:
    // The callbacks of the in-game screen's death flash and end-of-game sequence.
    static void OnDeathFlashEnd_();
    static void OnFinishEndOfGameProcedure_();

    // Every internal name of the rooms file, in file order.
    static std::vector<std::string> RoomTemplateInternalNames_();
    // The table of a record file: the file itself, else (when it cannot be read) its backup; a file
    // that cannot be read is moved aside first, so no later write replaces it (and setAside, when
    // given, says so).
    std::optional<nlohmann::json> LoadRecordFile_(const std::string& fileName, bool* setAside = nullptr);
    bool SaveRecordFile_(const nlohmann::json& table, const std::string& fileName);
    void SaveCurrentSlot_() {
        if (m_nSaveBatchDepth > 0) {
            m_bSaveBatchPending = true;
            return;
        }
        SaveGameData(_m_pSettingsData->nSaveFileNumber);
    }
    // Stores the value and saves only when it changes.
    template <class T>
    void SetAndSave_(T& field, T value) {
        if (field != value) {
            field = value;
            SaveCurrentSlot_();
        }
    }

    // Files that could not be read and could not be moved aside either: never written this run.
    std::vector<std::string> m_vFilesNotToWrite;
    bool m_bLastSlotReadSetAFileAside = false;
    int m_nSaveBatchDepth = 0;
    bool m_bSaveBatchPending = false;
};
