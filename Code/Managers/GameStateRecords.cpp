/*
 * Turns the settings and one save slot's progress into JSON and back. Reading starts from a
 * default record and lays each value of the table over it through small helpers, which check the
 * type and the fixed range and leave the default standing when a value is unusable. A save record
 * then passes through Clamp, which also applies the rules that tie one field to another. Writing
 * does no checks: the fields go out as they stand, under the same keys that reading looks up.
 */
#include "Code/Managers/GameStateRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using nlohmann::json;

namespace {

// A whole number, or nothing for anything but a number. A fraction is cut toward zero; a value too
// large for 64 bits saturates.
std::optional<int64_t> WholeNumber(const json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const uint64_t n = value.get<uint64_t>();
            // The parser stores non-negative integers as unsigned, so this branch handles ordinary
            // values too. Without the test, 9223372036854775808 (2^63) would turn into a negative
            // number in the cast.
            return n > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                     : int64_t(n);
        }
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        // Cuts toward zero on both sides: 2.9 becomes 2 and -2.9 becomes -2.
        const double d = std::trunc(value.get<double>());
        // NaN is the one value unequal to itself; casting it to an integer would be undefined.
        if (!(d == d)) {
            return std::nullopt;
        }
        // The bound lies a little below 2^63 (about 9.223e18), so the cast at the end stays in
        // range. The price is that a float such as 9.21e18 already saturates.
        if (d >= 9.2e18) {
            return std::numeric_limits<int64_t>::max();
        }
        if (d <= -9.2e18) {
            return std::numeric_limits<int64_t>::min();
        }
        return int64_t(d);
    }
    return std::nullopt;
}

// The pointer leads into the table, so it holds only while the table lives unchanged. A table that
// is no JSON object gives null as well, because find then returns end(). A key holding JSON null
// is found and gives a non-null pointer.
const json* Find(const json& table, const char* key) {
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &*it;
}

// An out-of-range number is moved to the nearer limit, not refused: 50 starting lives become 34.
// With a missing key or a value that is no number, out keeps what the caller put there.
void ReadNumber(const json& table, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    if (const json* value = Find(table, key)) {
        if (const std::optional<int64_t> n = WholeNumber(*value)) {
            out = std::clamp(*n, lo, hi);
        }
    }
}

// Clamps in 64 bits before narrowing, so 5000000000 under a limit of kMaxCount becomes 2147483647
// instead of wrapping. Starting from out keeps the default when nothing is read.
void ReadNumber(const json& table, const char* key, int lo, int hi, int& out) {
    int64_t wide = out;
    // The type of wide picks the 64-bit overload, so this is no recursion.
    ReadNumber(table, key, lo, hi, wide);
    out = int(wide);
}

// A flag the table lacks counts as off; one of the wrong type keeps its default.
void ReadFlag(const json& table, const char* key, bool& out) {
    // A key holding JSON null is present, so it counts as a wrong type and keeps the default
    // instead of turning the flag off.
    const json* value = Find(table, key);
    if (!value) {
        out = false;
    } else if (value->is_boolean()) {
        out = value->get<bool>();
    }
}

// Entry i of the list is entry i of the array; entries past its end or of the wrong type keep their
// defaults, and entries past the list's length are dropped.
void ReadNumberList(const json& table, const char* key, int lo, int hi, std::vector<int>& out) {
    const json* value = Find(table, key);
    if (!value || !value->is_array()) {
        return;
    }
    for (size_t i = 0; i < out.size() && i < value->size(); ++i) {
        // An unusable entry still uses up its index, so the entries after it stay with their own
        // areas or popups.
        if (const std::optional<int64_t> n = WholeNumber((*value)[i])) {
            out[i] = int(std::clamp(*n, int64_t(lo), int64_t(hi)));
        }
    }
}

// Unlike a single flag in ReadFlag, a missing list leaves its defaults in place. The length of out
// is fixed by the caller and does not change here.
void ReadFlagList(const json& table, const char* key, std::vector<bool>& out) {
    const json* value = Find(table, key);
    if (!value || !value->is_array()) {
        return;
    }
    for (size_t i = 0; i < out.size() && i < value->size(); ++i) {
        if ((*value)[i].is_boolean()) {
            out[i] = (*value)[i].get<bool>();
        }
    }
}

// Upper limits for counters without a cap of their own; for those, only the lower limit of 0 has a
// say beyond fitting the type.
constexpr int kMaxCount = std::numeric_limits<int>::max();
constexpr int64_t kMaxPoints = std::numeric_limits<int64_t>::max();

}  // namespace

json SettingsRecord::ToJson() const {
    return json{
        {"nSettingsFileVersion", nSettingsFileVersion},
        {"nSaveFileNumber", nSaveFileNumber},
        {"bMusicEnabled", bMusicEnabled},
        {"bSoundEnabled", bSoundEnabled},
        {"bRoomTimerEnabled", bRoomTimerEnabled},
        {"bAndroidButtonsDisabled", bAndroidButtonsDisabled},
    };
}

SettingsRecord SettingsRecord::FromJson(const json& table) {
    SettingsRecord record;
    // The file version is not read, so the record keeps the version its own default gives.
    if (const json* value = Find(table, "nSaveFileNumber")) {
        // The fraction goes before the range test: 5.9 selects slot 5, while 0.9 becomes 0 and
        // leaves the default slot.
        const std::optional<int64_t> n = WholeNumber(*value);
        // A slot the selector cannot show would name a file no menu reaches.
        if (n && *n >= 1 && *n <= kNumSaveFiles) {
            record.nSaveFileNumber = int(*n);
        }
    }
    ReadFlag(table, "bMusicEnabled", record.bMusicEnabled);
    ReadFlag(table, "bSoundEnabled", record.bSoundEnabled);
    ReadFlag(table, "bRoomTimerEnabled", record.bRoomTimerEnabled);
    ReadFlag(table, "bAndroidButtonsDisabled", record.bAndroidButtonsDisabled);
    return record;
}

// An empty list is allowed and gives an empty medal map; the other fields come from their
// initialisers in the struct.
SaveGameRecord SaveGameRecord::Defaults(const std::vector<std::string>& internalRoomNames) {
    SaveGameRecord record;
    for (const std::string& name : internalRoomNames) {
        record.mInternalRoomNamesToMedals[name] = 0;
    }
    return record;
}

json SaveGameRecord::ToJson() const {
    // Made an object explicitly, because a default json value is null and an empty map would be
    // written as null instead of {}.
    json medals = json::object();
    for (const auto& [name, medal] : mInternalRoomNamesToMedals) {
        medals[name] = medal;
    }
    return json{
        {"nSaveFileVersion", nSaveFileVersion},
        {"nTotalCurrentPoints", nTotalCurrentPoints},
        {"nTotalPointsEver", nTotalPointsEver},
        {"nMostPointsInSingleGame", nMostPointsInSingleGame},
        {"mInternalRoomNamesToMedals", std::move(medals)},
        {"nNumStartingLives", nNumStartingLives},
        {"nNumStartingScrollDowns", nNumStartingScrollDowns},
        {"nNumStartingSlowDowns", nNumStartingSlowDowns},
        {"nCurrentMaxStartArea", nCurrentMaxStartArea},
        {"bHasMedalFinder", bHasMedalFinder},
        {"nNumGoldMedalRedutions", nNumGoldMedalRedutions},
        {"nNumSilverMedalRedutions", nNumSilverMedalRedutions},
        {"vNumTimesAreaPreviouslySeen", vNumTimesAreaPreviouslySeen},
        {"vWasAreaSeenThisGame", vWasAreaSeenThisGame},
        {"nCurrentDefaultStartAreaSelection", nCurrentDefaultStartAreaSelection},
        {"bCurrentMedalFinderState", bCurrentMedalFinderState},
        {"bSecretSeen", bSecretSeen},
        {"vSecretBeaten", vSecretBeaten},
        {"vNumTimesInfoPopupShown", vNumTimesInfoPopupShown},
        {"nNumTimesGameBeaten", nNumTimesGameBeaten},
    };
}

SaveGameRecord SaveGameRecord::FromJson(const json& table,
                                        const std::vector<std::string>& internalRoomNames) {
    // Seeding the known rooms first means a room the file does not mention still has an entry, at
    // medal 0.
    SaveGameRecord record = Defaults(internalRoomNames);
    ReadNumber(table, "nTotalCurrentPoints", 0, kMaxPoints, record.nTotalCurrentPoints);
    ReadNumber(table, "nTotalPointsEver", 0, kMaxPoints, record.nTotalPointsEver);
    ReadNumber(table, "nMostPointsInSingleGame", 0, kMaxPoints, record.nMostPointsInSingleGame);
    // The object test matters because items() on an array would yield its indices as names and add
    // rooms called "0", "1" and so on.
    if (const json* medals = Find(table, "mInternalRoomNamesToMedals"); medals && medals->is_object()) {
        for (const auto& [name, value] : medals->items()) {
            const std::optional<int64_t> medal = WholeNumber(value);
            // A medal out of range counts as none and is not clamped: 7 becomes 0, not 3, so a bad
            // value earns nothing. The index operator also adds names that are not among the known
            // rooms.
            record.mInternalRoomNamesToMedals[name] =
                medal && *medal >= 0 && *medal <= kMaxMedal ? int(*medal) : 0;
        }
    }
    ReadNumber(table, "nNumStartingLives", kMinStartingLives, kMaxStartingLives, record.nNumStartingLives);
    ReadNumber(table, "nNumStartingScrollDowns", 0, kMaxStartingScrollDowns, record.nNumStartingScrollDowns);
    ReadNumber(table, "nNumStartingSlowDowns", 0, kMaxStartingSlowDowns, record.nNumStartingSlowDowns);
    ReadNumber(table, "nCurrentMaxStartArea", kMinMaxStartArea, kMaxMaxStartArea,
               record.nCurrentMaxStartArea);
    ReadFlag(table, "bHasMedalFinder", record.bHasMedalFinder);
    ReadNumber(table, "nNumGoldMedalRedutions", 0, kMaxGoldMedalReductions, record.nNumGoldMedalRedutions);
    ReadNumber(table, "nNumSilverMedalRedutions", 0, kMaxSilverMedalReductions,
               record.nNumSilverMedalRedutions);
    ReadNumberList(table, "vNumTimesAreaPreviouslySeen", 0, kMaxCount, record.vNumTimesAreaPreviouslySeen);
    ReadFlagList(table, "vWasAreaSeenThisGame", record.vWasAreaSeenThisGame);
    // Only the fixed range 1 to 15 is applied here. The tighter limit depends on
    // nCurrentMaxStartArea and is left to Clamp.
    ReadNumber(table, "nCurrentDefaultStartAreaSelection", 1, kMaxMaxStartArea - 1,
               record.nCurrentDefaultStartAreaSelection);
    ReadFlag(table, "bCurrentMedalFinderState", record.bCurrentMedalFinderState);
    ReadFlag(table, "bSecretSeen", record.bSecretSeen);
    ReadFlagList(table, "vSecretBeaten", record.vSecretBeaten);
    ReadNumberList(table, "vNumTimesInfoPopupShown", 0, kMaxCount, record.vNumTimesInfoPopupShown);
    ReadNumber(table, "nNumTimesGameBeaten", 0, kMaxCount, record.nNumTimesGameBeaten);
    // Must follow all the reads, since some rules compare two fields.
    record.Clamp();
    return record;
}

// Running it on a record already within its limits changes nothing, so it can be repeated freely.
void SaveGameRecord::Clamp() {
    nTotalCurrentPoints = std::max<int64_t>(nTotalCurrentPoints, 0);
    nTotalPointsEver = std::max<int64_t>(nTotalPointsEver, 0);
    nMostPointsInSingleGame = std::max<int64_t>(nMostPointsInSingleGame, 0);
    for (auto& [name, medal] : mInternalRoomNamesToMedals) {
        if (medal < 0 || medal > kMaxMedal) {
            medal = 0;
        }
    }
    nNumStartingLives = std::clamp(nNumStartingLives, kMinStartingLives, kMaxStartingLives);
    nNumStartingScrollDowns = std::clamp(nNumStartingScrollDowns, 0, kMaxStartingScrollDowns);
    nNumStartingSlowDowns = std::clamp(nNumStartingSlowDowns, 0, kMaxStartingSlowDowns);
    // Must come before the start area selection is clamped below, which uses this value as its
    // limit.
    nCurrentMaxStartArea = std::clamp(nCurrentMaxStartArea, kMinMaxStartArea, kMaxMaxStartArea);
    nNumGoldMedalRedutions = std::clamp(nNumGoldMedalRedutions, 0, kMaxGoldMedalReductions);
    nNumSilverMedalRedutions = std::clamp(nNumSilverMedalRedutions, 0, kMaxSilverMedalReductions);
    // Cuts or pads the lists to their fixed lengths, so any index from 0 to kNumAreas - 1, or to
    // kNumPopups - 1 for the popups, is valid afterwards.
    vNumTimesAreaPreviouslySeen.resize(kNumAreas, 0);
    vWasAreaSeenThisGame.resize(kNumAreas, false);
    vSecretBeaten.resize(kNumAreas, false);
    vNumTimesInfoPopupShown.resize(kNumPopups, 0);
    for (int& n : vNumTimesAreaPreviouslySeen) {
        n = std::max(n, 0);
    }
    for (int& n : vNumTimesInfoPopupShown) {
        n = std::max(n, 0);
    }
    // The selection stays below the current maximum: with a maximum of 6, a stored 12 becomes 5.
    // The maximum is at least 2 by now, so the upper limit is at least 1 and std::clamp gets a
    // valid range.
    nCurrentDefaultStartAreaSelection =
        std::clamp(nCurrentDefaultStartAreaSelection, 1, nCurrentMaxStartArea - 1);
    // The finder cannot be switched on without being owned.
    if (!bHasMedalFinder) {
        bCurrentMedalFinderState = false;
    }
    nNumTimesGameBeaten = std::max(nNumTimesGameBeaten, 0);
}
