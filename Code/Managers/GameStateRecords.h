#pragma once
// The two records the player keeps between runs: the settings and one save slot's progress. Each is
// one JSON object in its own file; the keys are the fields' names, spelt exactly so.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct SettingsRecord {
    static constexpr int kNumSaveFiles = 5;

    int nSettingsFileVersion = 1;
    int nSaveFileNumber = 1;
    bool bMusicEnabled = true;
    bool bSoundEnabled = true;
    bool bRoomTimerEnabled = false;
    bool bAndroidButtonsDisabled = false;

    nlohmann::json ToJson() const;
    // Every value checked: a missing flag is off, a value of the wrong type takes its default, and a
    // slot number outside 1 to 5 falls back to 1.
    static SettingsRecord FromJson(const nlohmann::json& table);
};

struct SaveGameRecord {
    static constexpr int kNumAreas = 21;
    static constexpr int kNumPopups = 6;

    // Limits of the values a file may hold; the store's limits, and the price lists' lengths.
    static constexpr int kMinStartingLives = 4, kMaxStartingLives = 34;
    static constexpr int kMaxStartingScrollDowns = 24;
    static constexpr int kMaxStartingSlowDowns = 14;
    static constexpr int kMinMaxStartArea = 2, kMaxMaxStartArea = 16;
    static constexpr int kMaxGoldMedalReductions = 5;
    static constexpr int kMaxSilverMedalReductions = 4;
    static constexpr int kMaxMedal = 3;

    int nSaveFileVersion = 1;
    int64_t nTotalCurrentPoints = 0;
    int64_t nTotalPointsEver = 0;
    int64_t nMostPointsInSingleGame = 0;
    // Names the rooms file no longer defines are kept, so they survive a round trip, but no rule
    // counts them.
    std::map<std::string, int> mInternalRoomNamesToMedals;
    int nNumStartingLives = kMinStartingLives;
    int nNumStartingScrollDowns = 0;
    int nNumStartingSlowDowns = 0;
    int nCurrentMaxStartArea = kMinMaxStartArea;
    bool bHasMedalFinder = false;
    int nNumGoldMedalRedutions = 0;
    int nNumSilverMedalRedutions = 0;
    std::vector<int> vNumTimesAreaPreviouslySeen = std::vector<int>(kNumAreas, 0);
    std::vector<bool> vWasAreaSeenThisGame = std::vector<bool>(kNumAreas, false);
    int nCurrentDefaultStartAreaSelection = 1;
    bool bCurrentMedalFinderState = false;
    bool bSecretSeen = false;
    std::vector<bool> vSecretBeaten = std::vector<bool>(kNumAreas, false);
    std::vector<int> vNumTimesInfoPopupShown = std::vector<int>(kNumPopups, 0);
    int nNumTimesGameBeaten = 0;

    // The defaults: every internal name at no medal.
    static SaveGameRecord Defaults(const std::vector<std::string>& internalRoomNames);
    nlohmann::json ToJson() const;
    // Read over the defaults: what the table lacks or holds with the wrong type keeps its default, a
    // fraction is cut to a whole number, and every value is clamped into its limits, so nothing from
    // a file reaches an index or a path unchecked.
    static SaveGameRecord FromJson(const nlohmann::json& table,
                                   const std::vector<std::string>& internalRoomNames);
    // Brings every value into its limits.
    void Clamp();
};
