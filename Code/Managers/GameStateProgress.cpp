// The rules of the player's progress: points, the best medal of each room and the counts per area,
// visits and experience, trial locks, and what the store offers at which price.

#include <algorithm>
#include <limits>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/RoomManager.h"

namespace {

// The functions below rely on this check before area - 1 indexes the record's per-area lists or
// area indexes _m_vMedalsByArea. An area outside the range must never reach those lists.
bool IsArea(int area) {
    return area >= RoomManager::START_ROOM && area <= RoomManager::NUM_AREAS;
}

// The limit is tested by subtraction, so the sum itself is never formed when it would overflow.
// This holds only for b of zero or more, because max - b would itself overflow for a negative b;
// callers clamp the points to zero first.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

// Entry n of a price list, for the n-th purchase; nothing past its end.
template <size_t N>
std::optional<int64_t> PriceOfPurchase(const std::array<int64_t, N>& prices, int purchase) {
    // The getters pass the number already bought plus one, so an item bought to the end of its
    // list asks for entry N + 1 and gets nothing. With five prices, purchase 5 gets the last and
    // purchase 6 none. Testing below 1 first keeps a negative number from turning huge in the
    // cast.
    if (purchase < 1 || size_t(purchase) > N) {
        return std::nullopt;
    }
    return prices[size_t(purchase - 1)];
}

}  // namespace

// Points.

void GameStateManager::AddGamePoints(int64_t points) {
    // A negative amount counts as zero, which SaturatingAdd needs. AddTotalPoints clamps again
    // because it can also be called directly.
    points = std::max<int64_t>(points, 0);
    _m_nPointsThisGame = SaturatingAdd(_m_nPointsThisGame, points);
    // The points of this game live only in the manager. The same amount goes into the save record
    // here, and that call does the saving.
    AddTotalPoints(points);
}

void GameStateManager::AddTotalPoints(int64_t points) {
    points = std::max<int64_t>(points, 0);
    // Both totals rise together, but SpendPoints lowers only this one, so nTotalPointsEver keeps
    // counting points already spent.
    _m_pSaveGameData->nTotalCurrentPoints = SaturatingAdd(_m_pSaveGameData->nTotalCurrentPoints, points);
    _m_pSaveGameData->nTotalPointsEver = SaturatingAdd(_m_pSaveGameData->nTotalPointsEver, points);
    SaveCurrentSlot_();
}

bool GameStateManager::SpendPoints(int64_t points) {
    // A negative amount is refused because subtracting it would raise the balance. Spending
    // exactly the whole balance is allowed, and a refusal changes and saves nothing.
    if (points < 0 || points > _m_pSaveGameData->nTotalCurrentPoints) {
        return false;
    }
    _m_pSaveGameData->nTotalCurrentPoints -= points;
    SaveCurrentSlot_();
    return true;
}

GameStateManager::MedalKind GameStateManager::MedalForRoomTime(const RoomTemplate& roomTemplate, double t) {
    MedalKind medal = BRONZE;
    if (t < roomTemplate._m_dSilverTime) {
        medal = SILVER;
    }
    // Tested last so that gold replaces the silver set just above.
    if (t < roomTemplate._m_dGoldTime) {
        medal = GOLD;
    }
    return medal;
}

int64_t GameStateManager::PointsForCompletedRoom(int gameMode, int area, MedalKind medal, bool secretBeaten) {
    if (gameMode == NORMAL_GAME) {
        // The start room gets a base of its own, the same 10 as area 2. Area 5 has a base of 40,
        // so it pays 40 for bronze, 80 for silver and 120 for gold.
        const int64_t base = area == RoomManager::START_ROOM ? 10 : int64_t(area - 1) * 10;
        return base * (medal == GOLD ? 3 : medal == SILVER ? 2 : 1);
    }
    if (gameMode == SECRET_ROOM_GAME) {
        // The medal plays no part here. In area 5 the first win pays 4000 and a later one 1000, so
        // secretBeaten has to be the state from before this win.
        return int64_t(area - 1) * (secretBeaten ? 250 : 1000);
    }
    return 0;
}

// Medals and areas.

void GameStateManager::AwardMedalForRoom(MedalKind medal, const Room* room) {
    // The medal range is checked because the medal becomes an index into the counts below.
    if (!room || !room->_m_pRoomTemplate || medal < NO_MEDAL || medal > GOLD) {
        return;
    }
    const RoomTemplate& roomTemplate = *room->_m_pRoomTemplate;
    const int area = roomTemplate._m_nArea;
    // A room without an entry gets one here with the value 0, which is NO_MEDAL, so the code below
    // needs no separate case for a first medal.
    int& stored = _m_pSaveGameData->mInternalRoomNamesToMedals[roomTemplate._m_sInternalName];
    // Only a better medal is stored; an equal or lower one leaves both the record and the counts
    // alone.
    if (stored < medal) {
        // A trial room is in no area's counts.
        if (IsArea(area) && roomTemplate._m_nDifficulty != RoomTemplate::SECRET) {
            // The room moves from its old medal's count to the new one, so the area's four counts
            // keep the same sum. Going from silver to gold takes one from SILVER and adds one to
            // GOLD. This must happen before stored is overwritten, and it relies on
            // InitMedalsByAreaFromPersistentData having counted the room under its old medal.
            --_m_vMedalsByArea[size_t(area)][size_t(stored)];
            ++_m_vMedalsByArea[size_t(area)][size_t(medal)];
        }
        stored = medal;
    }
    // Outside the test for a better medal, so replaying a room without improving still marks its
    // area as seen. CompileAreasSeenThisGame later turns the mark into a visit.
    if (IsArea(area)) {
        _m_pSaveGameData->vWasAreaSeenThisGame[size_t(area - 1)] = true;
    }
    SaveCurrentSlot_();
}

GameStateManager::MedalKind GameStateManager::GetMedalForRoom(const Room* room) const {
    return room ? GetMedalForRoomTemplate(room->_m_pRoomTemplate) : NO_MEDAL;
}

GameStateManager::MedalKind GameStateManager::GetMedalForRoomTemplate(
    const RoomTemplate* roomTemplate) const {
    if (!roomTemplate) {
        return NO_MEDAL;
    }
    const auto& medals = _m_pSaveGameData->mInternalRoomNamesToMedals;
    // A lookup with find adds no entry for a room that has none, so asking about a medal never
    // changes the record.
    const auto found = medals.find(roomTemplate->_m_sInternalName);
    return found == medals.end() ? NO_MEDAL : MedalKind(found->second);
}

int GameStateManager::GetMedalsOfTypeForArea(MedalKind medal, int area, bool cumulative) const {
    if (!IsArea(area) || medal < NO_MEDAL || medal > GOLD) {
        return 0;
    }
    const std::array<int, 4>& counts = _m_vMedalsByArea[size_t(area)];
    // NO_MEDAL is never summed upwards. With counts of 5, 4, 3 and 2 from NO_MEDAL to GOLD, a
    // cumulative BRONZE gives 9 and a cumulative SILVER 5, while NO_MEDAL gives 5 either way.
    if (!cumulative || medal == NO_MEDAL) {
        return counts[size_t(medal)];
    }
    int total = 0;
    for (int better = medal; better <= GOLD; ++better) {
        total += counts[size_t(better)];
    }
    return total;
}

int GameStateManager::GetNumRoomsBeaten() const {
    // Names the rooms file no longer defines stay in the record but count for nothing.
    int beaten = 0;
    // This goes through the names instead of adding up _m_vMedalsByArea, which leaves trial rooms
    // out.
    for (const std::string& name : RoomTemplateInternalNames_()) {
        const auto found = _m_pSaveGameData->mInternalRoomNamesToMedals.find(name);
        if (found != _m_pSaveGameData->mInternalRoomNamesToMedals.end() && found->second != NO_MEDAL) {
            ++beaten;
        }
    }
    return beaten;
}

void GameStateManager::InitMedalsByAreaFromPersistentData() {
    // Clearing first makes a repeated call rebuild the counts instead of doubling them. Without a
    // RoomManager they stay at zero.
    for (std::array<int, 4>& counts : _m_vMedalsByArea) {
        counts.fill(0);
    }
    if (!RoomManager::Instance) {
        return;
    }
    const RoomManager& rooms = *RoomManager::Instance;
    // Each template passed in lands in exactly one count, NO_MEDAL included, which
    // AwardMedalForRoom needs when it takes one away. The trial and area conditions must match the
    // ones there.
    const auto count = [this](const RoomTemplate* roomTemplate) {
        if (roomTemplate && roomTemplate->_m_nDifficulty != RoomTemplate::SECRET &&
            IsArea(roomTemplate->_m_nArea)) {
            ++_m_vMedalsByArea[size_t(roomTemplate->_m_nArea)][size_t(GetMedalForRoomTemplate(roomTemplate))];
        }
    };
    // The start room's template is fetched by its own call, so the loop begins one area later.
    count(rooms.GetStartRoomTemplate());
    for (int area = RoomManager::START_ROOM + 1; area <= RoomManager::NUM_AREAS; ++area) {
        for (int frequency = RoomTemplate::COMMON; frequency <= RoomTemplate::NUM_FREQUENCIES; ++frequency) {
            for (const RoomTemplate* roomTemplate : rooms.GetRoomTemplates(area, frequency)) {
                count(roomTemplate);
            }
        }
    }
}

GameStateManager::AreaExperience GameStateManager::GetExperienceForArea(int area) const {
    if (!IsArea(area)) {
        return NEW;
    }
    // Gives the reference below an empty list to refer to when there is no RoomManager.
    static const std::vector<RoomTemplate*> kNoneLoaded;
    const std::vector<RoomTemplate*>& loaded =
        RoomManager::Instance ? RoomManager::Instance->GetRoomTemplatesLoadedIntoAreaThisGame(area)
                              : kNoneLoaded;
    const size_t n = loaded.size();
    // s is the number of earlier games that saw the area, and n the number of templates loaded
    // into it in this game.
    const int s = _m_pSaveGameData->vNumTimesAreaPreviouslySeen[size_t(area - 1)];
    if (s == 0 && n == 0) {
        return NEW;
    }
    // Both must be low: s = 1 with n = 2 is still INTRO, while s = 1 with n = 3 or s = 2 with n =
    // 0 goes on to the count below.
    if (s < 2 && n < 3) {
        return INTRO;
    }
    // Counts the area's rooms that hold a medal, then adds the loaded ones that hold none, so a
    // loaded room with a medal is not counted twice. Seven rooms with medals and three loaded
    // without give 10, which is ADVANCED.
    int c = GetMedalsOfTypeForArea(BRONZE, area, true);
    for (const RoomTemplate* roomTemplate : loaded) {
        if (GetMedalForRoomTemplate(roomTemplate) == NO_MEDAL) {
            ++c;
        }
    }
    return c < 10 ? NORMAL : ADVANCED;
}

GameStateManager::SecretLockState GameStateManager::GetAreaSecretLockStatus(int area) const {
    if (!IsArea(area)) {
        return SECRET_LOCKED;
    }
    // Tested before the medals, so a beaten trial stays beaten whatever the counts say.
    if (_m_pSaveGameData->vSecretBeaten[size_t(area - 1)]) {
        return SECRET_BEATEN;
    }
    const int g = GetMedalsOfTypeForArea(GOLD, area);
    // Silver is counted without gold because g is added separately in the condition below. With rg
    // = 2 and rs = 1, 22 golds meet the first part and the second then asks for 24 - 22 - 1 = 1
    // silver. With 21 golds the trial stays locked however many silvers there are.
    const int v = GetMedalsOfTypeForArea(SILVER, area);
    const int rg = _m_pSaveGameData->nNumGoldMedalRedutions;
    const int rs = _m_pSaveGameData->nNumSilverMedalRedutions;
    return g >= kMedalsToUnlockSecret - rg && v >= kMedalsToUnlockSecret - g - rs ? SECRET_UNLOCKED
                                                                                  : SECRET_LOCKED;
}

void GameStateManager::CompileAreasSeenThisGame() {
    SaveGameRecord& record = *_m_pSaveGameData;
    for (size_t i = 0; i < size_t(SaveGameRecord::kNumAreas); ++i) {
        // An area gains one visit per game however many of its rooms were finished. Clearing the
        // mark makes a second call add nothing.
        if (record.vWasAreaSeenThisGame[i]) {
            int& count = record.vNumTimesAreaPreviouslySeen[i];
            count = count < std::numeric_limits<int>::max() ? count + 1 : count;
            record.vWasAreaSeenThisGame[i] = false;
        }
    }
}

int GameStateManager::GetNumAreasSeen() const {
    // The bedroom never counts.
    int seen = 0;
    // Index 0 is area 1. The marks of the running game count too, so a newly reached area can open
    // store items before its visit is compiled, and an area seen both before and now counts once.
    for (size_t i = 1; i < size_t(SaveGameRecord::kNumAreas); ++i) {
        if (_m_pSaveGameData->vNumTimesAreaPreviouslySeen[i] != 0 ||
            _m_pSaveGameData->vWasAreaSeenThisGame[i]) {
            ++seen;
        }
    }
    return seen;
}

int GameStateManager::GetNumSecretsBeaten() const {
    int beaten = 0;
    // Starts at index 1, as in GetNumAreasSeen.
    for (size_t i = 1; i < size_t(SaveGameRecord::kNumAreas); ++i) {
        if (_m_pSaveGameData->vSecretBeaten[i]) {
            ++beaten;
        }
    }
    return beaten;
}

// Store.

bool GameStateManager::IsStoreItemUnlocked(StoreItem item) const {
    // These limits concern the item as a whole; IsStoreItemAvailableAtLevel judges a single
    // purchase of it.
    const int seen = GetNumAreasSeen();
    const int beaten = GetNumSecretsBeaten();
    switch (item) {
        case EXTRA_LIFE:
            return true;
        case START_AREA:
            return seen >= 2;
        case SCROLL_DOWN:
            return seen >= 4;
        case MEDAL_FINDER:
            return seen >= 6;
        case SLOW_DOWN:
            return seen >= 9;
        case GOLD_MEDAL_REDUCTION:
            return beaten >= 1;
        case SILVER_MEDAL_REDUCTION:
            // Silver reductions also need a gold reduction bought first, however many trials are
            // beaten.
            return beaten >= 3 && _m_pSaveGameData->nNumGoldMedalRedutions >= 1;
    }
    return false;
}

// level is the number of the purchase, starting at 1. The table is indexed by StoreItem, with
// entry 0 unused, so its entries must keep the order of that enum.
bool GameStateManager::IsStoreItemAvailableAtLevel(StoreItem item, int level) const {
    // A purchase past the item's last one does not exist at any progress.
    static constexpr std::array<int, NUM_STORE_ITEMS + 1> kNumPurchases = {
        0,
        _m_nMaxStartingLives - _m_nInitialStartingLives,
        _m_nMaxMaxStartArea - _m_nInitialMaxStartArea,
        _m_nMaxStartingScrollDowns - _m_nInitialScrollDowns,
        _m_nMaxStartingSlowDowns - _m_nInitialSlowDowns,
        1,
        _m_nMaxGoldMedalReductions - _m_nInitialGoldMedalReductions,
        _m_nMaxSilverMedalReductions - _m_nInitialSilverMedalReductions};
    // The item is checked before it indexes the table, and the level limit holds ahead of all the
    // progress rules below.
    if (item < EXTRA_LIFE || item > NUM_STORE_ITEMS || level < 1 || level > kNumPurchases[size_t(item)]) {
        return false;
    }
    const int seen = GetNumAreasSeen();
    // A double, so that the divisions by 3 keep their fraction. With no trial beaten, (0 - 1) / 3
    // + 1 is about 0.67 and refuses level 1; integer division would give 1 and allow it.
    const double beaten = GetNumSecretsBeaten();
    switch (item) {
        case EXTRA_LIFE:
            // The first two lives are open from the start, then two for each area seen: five areas
            // allow up to level 10.
            return level <= 2 * seen || level <= 2;
        case START_AREA:
            // The new highest start area, level + 2, is at most one above the areas seen.
            return level + _m_nInitialMaxStartArea - 1 <= seen;
        case SCROLL_DOWN:
            // Level 1 opens at four areas seen, as in IsStoreItemUnlocked, and each further area
            // opens one more level.
            return level <= seen - 3;
        case SLOW_DOWN:
            return level <= seen - 8;
        case MEDAL_FINDER:
            return seen >= 6;
        case GOLD_MEDAL_REDUCTION:
            // One beaten trial opens level 1, four open level 2 and seven open level 3.
            return level <= (beaten - 1) / 3 + 1;
        case SILVER_MEDAL_REDUCTION:
            // Three beaten trials open level 1 and six level 2. Gold reductions must also be ahead
            // of silver ones, so each silver purchase needs another gold one before it.
            return level <= (beaten - 3) / 3 + 1 &&
                   _m_pSaveGameData->nNumGoldMedalRedutions > _m_pSaveGameData->nNumSilverMedalRedutions;
    }
    return false;
}

std::optional<int64_t> GameStateManager::GetBuyLifeCost() const {
    // At the initial number of lives this asks for purchase 1, at 10 points; with one life bought
    // it asks for purchase 2, at 40.
    return PriceOfPurchase(_m_vExtraLifePrices, GetStartingLives() - _m_nInitialStartingLives + 1);
}

std::optional<int64_t> GameStateManager::GetBuyStartAreaCost() const {
    // The list is one entry longer than the number of purchases, so its end cannot mark the
    // maximum here. Without this test the highest start area would still show a price of 12000.
    if (GetMaxStartArea() >= _m_nMaxMaxStartArea) {
        return std::nullopt;
    }
    return PriceOfPurchase(_m_vStartAreaPrices, GetMaxStartArea() - _m_nInitialMaxStartArea + 1);
}

std::optional<int64_t> GameStateManager::GetBuyScrollDownCost() const {
    return PriceOfPurchase(_m_vScrollDownPrices, GetStartingScrollDowns() - _m_nInitialScrollDowns + 1);
}

std::optional<int64_t> GameStateManager::GetBuySlowDownCost() const {
    return PriceOfPurchase(_m_vSlowDownPrices, GetStartingSlowDowns() - _m_nInitialSlowDowns + 1);
}

std::optional<int64_t> GameStateManager::GetBuyMedalFinderCost() const {
    // Bought once at a fixed price, so owning it is the maximum.
    return HasMedalFinder() ? std::nullopt : std::optional<int64_t>(_m_nMedalFinderCost);
}

std::optional<int64_t> GameStateManager::GetBuyGoldMedalReductionCost() const {
    return PriceOfPurchase(_m_vGoldMedalReductionPrices,
                           GetGoldMedalReduction() - _m_nInitialGoldMedalReductions + 1);
}

std::optional<int64_t> GameStateManager::GetBuySilverMedalReductionCost() const {
    return PriceOfPurchase(_m_vSilverMedalReductionPrices,
                           GetSilverMedalReduction() - _m_nInitialSilverMedalReductions + 1);
}

void GameStateManager::SetStartingLives(int lives) {
    // Clamping comes before the comparison in SetAndSave_, so a value past a limit that is already
    // reached causes no write.
    SetAndSave_(_m_pSaveGameData->nNumStartingLives,
                std::clamp(lives, _m_nInitialStartingLives, _m_nMaxStartingLives));
}

void GameStateManager::SetStartingScrollDowns(int count) {
    SetAndSave_(_m_pSaveGameData->nNumStartingScrollDowns,
                std::clamp(count, _m_nInitialScrollDowns, _m_nMaxStartingScrollDowns));
}

void GameStateManager::SetStartingSlowDowns(int count) {
    SetAndSave_(_m_pSaveGameData->nNumStartingSlowDowns,
                std::clamp(count, _m_nInitialSlowDowns, _m_nMaxStartingSlowDowns));
}

void GameStateManager::SetMaxStartArea(int area) {
    SaveGameRecord& record = *_m_pSaveGameData;
    const int clamped = std::clamp(area, _m_nInitialMaxStartArea, _m_nMaxMaxStartArea);
    // Written out instead of using SetAndSave_ because two fields change together and should go
    // into one write.
    if (record.nCurrentMaxStartArea != clamped) {
        record.nCurrentMaxStartArea = clamped;
        // The preselected start area must stay one the menu may offer.
        record.nCurrentDefaultStartAreaSelection =
            std::min(record.nCurrentDefaultStartAreaSelection, clamped - 1);
        SaveCurrentSlot_();
    }
}

void GameStateManager::SetHasMedalFinder(bool has) {
    SaveGameRecord& record = *_m_pSaveGameData;
    if (record.bHasMedalFinder != has) {
        record.bHasMedalFinder = has;
        // Losing the finder also switches it off, while gaining it does not switch it on.
        record.bCurrentMedalFinderState = record.bCurrentMedalFinderState && has;
        SaveCurrentSlot_();
    }
}

void GameStateManager::SetGoldMedalReduction(int count) {
    SetAndSave_(_m_pSaveGameData->nNumGoldMedalRedutions,
                std::clamp(count, _m_nInitialGoldMedalReductions, _m_nMaxGoldMedalReductions));
}

void GameStateManager::SetSilverMedalReduction(int count) {
    SetAndSave_(_m_pSaveGameData->nNumSilverMedalRedutions,
                std::clamp(count, _m_nInitialSilverMedalReductions, _m_nMaxSilverMedalReductions));
}

void GameStateManager::SetDefaultStartArea(int area) {
    // The record holds the area less one, and GetDefaultStartArea adds it back: area 4 is stored
    // as 3. std::clamp needs its lower limit not to exceed the upper one, which SetMaxStartArea
    // keeps true for the values it stores.
    SetAndSave_(_m_pSaveGameData->nCurrentDefaultStartAreaSelection,
                std::clamp(area, _m_nInitialMaxStartArea, GetMaxStartArea()) - 1);
}

void GameStateManager::SetMedalFinderOn(bool on) {
    // Asking for on without owning the finder stores off.
    SetAndSave_(_m_pSaveGameData->bCurrentMedalFinderState, on && HasMedalFinder());
}

int GameStateManager::GetNumTimesInfoPopupShown(InfoPopupKind kind) const {
    if (kind < POINTS_AVAILABLE_POPUP || kind > NUM_POPUPS) {
        return 0;
    }
    // Kinds start at 1 and the list at 0, hence the range check above and the subtraction.
    return _m_pSaveGameData->vNumTimesInfoPopupShown[size_t(kind - 1)];
}

void GameStateManager::SetNumTimesInfoPopupShown(InfoPopupKind kind, int count) {
    if (kind < POINTS_AVAILABLE_POPUP || kind > NUM_POPUPS) {
        return;
    }
    // A negative count is stored as zero.
    SetAndSave_(_m_pSaveGameData->vNumTimesInfoPopupShown[size_t(kind - 1)], std::max(count, 0));
}
