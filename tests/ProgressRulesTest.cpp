// The progress rules over a save slot: points, medals, visits, experience, trial locks and the store.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"

namespace fs = std::filesystem;
using GSM = GameStateManager;

namespace {

// A game state over a rooms file of made-up templates, saving into a folder of its own.
class ProgressRules : public ::testing::Test {
protected:
    // The room manager must exist before AddTemplate, which files templates into its instance. The
    // process id and a random number in the folder name keep test processes running side by side
    // out of each other's save slot.
    void SetUp() override {
        std::random_device rd;
        documents_ = fs::temp_directory_path() /
                     ("progress-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(documents_);
        platform_ =
            plat::CreateHeadlessPlatform(plat::PlatformConfig{documents_.string(), documents_.string()});
        RoomManager::CreateInstance();
        bedroom_ = AddTemplate(RoomManager::START_ROOM, "Bedroom");
        GameStateManager::CreateInstance();
    }
    // Undoes SetUp in reverse, so the platform outlives both managers. Passing an error_code keeps
    // a failed removal from throwing out of the teardown.
    void TearDown() override {
        GameStateManager::DestroyInstance();
        RoomManager::DestroyInstance();
        platform_.reset();
        std::error_code ec;
        fs::remove_all(documents_, ec);
    }

    // Builds a template and files it where its kind belongs: a SECRET one in its area's trial
    // slot, one for START_ROOM in the single start slot, and others among the area's COMMON rooms.
    // SECRET is tested first, so it wins over the area. With silver at 20 and gold at 10, the
    // times are the same for each template made here.
    RoomTemplate* AddTemplate(int area, const std::string& name, int difficulty = RoomTemplate::NORMAL) {
        auto roomTemplate = std::make_unique<RoomTemplate>();
        roomTemplate->_m_sName = roomTemplate->_m_sInternalName = name;
        roomTemplate->_m_nArea = area;
        roomTemplate->_m_nDifficulty = difficulty;
        roomTemplate->_m_dSilverTime = 20;
        roomTemplate->_m_dGoldTime = 10;
        RoomManager& rooms = *RoomManager::Instance;
        if (difficulty == RoomTemplate::SECRET) {
            rooms._m_vSecretRoomTemplates[area] = roomTemplate.get();
        } else if (area == RoomManager::START_ROOM) {
            rooms._m_pStartRoomTemplate = roomTemplate.get();
        } else {
            rooms._m_vRoomTemplates[size_t(area)][RoomTemplate::COMMON].push_back(roomTemplate.get());
        }
        // The name goes into both the list and the lookup map, as the record knows rooms by
        // internal name only.
        rooms._m_vRoomTemplateInternalNames.push_back(name);
        rooms._m_mRoomTemplateInternalNamesToRoomTemplates[name] = roomTemplate.get();
        templates_.push_back(std::move(roomTemplate));
        // The local pointer is null after the move, so the result is taken from the vector. The
        // raw pointers handed to the manager stay good when the vector grows, since only the
        // unique_ptrs move and not the templates.
        return templates_.back().get();
    }
    // n rooms of the area, named "<area>-<i>".
    std::vector<RoomTemplate*> AddArea(int area, int n) {
        // AddArea(5, 3) gives "5-0", "5-1" and "5-2". The order of the result matches the index in
        // the name, so tests can pick rooms by number.
        std::vector<RoomTemplate*> added;
        for (int i = 0; i < n; ++i) {
            added.push_back(AddTemplate(area, std::to_string(area) + "-" + std::to_string(i)));
        }
        return added;
    }
    // Reads the (empty) folder, so the record has every name at no medal and the counts are built.
    GSM& Start() {
        // Rooms have to be added before this call to be in the starting counts. Tests that loop
        // over cases call it again for a fresh record; where a case awards medals, the loop
        // removes the slot file first, or Init would find the last case's progress.
        GameStateManager::Instance->Init();
        return *GameStateManager::Instance;
    }
    void Award(GSM::MedalKind medal, RoomTemplate* roomTemplate) {
        // The medal call takes a Room, so a temporary one is wrapped around the template and lives
        // just for this call.
        Room room(roomTemplate);
        GameStateManager::Instance->AwardMedalForRoom(medal, &room);
    }
    fs::path SlotFile() const { return documents_ / "SaveGameData1.json"; }
    // True once, for each write of the slot since the last call.
    bool SlotWasWritten() {
        // Removing the file is what makes the next call report only newer writes. Several writes
        // between two calls show as one, and a call whose result is dropped still clears the slot.
        const bool written = fs::exists(SlotFile());
        fs::remove(SlotFile());
        return written;
    }
    void SeeAreas(int n) {
        // Areas 2 to n + 1, each seen in an earlier game.
        for (int area = 2; area <= n + 1; ++area) {
            // The vectors count from 0, so area 2 sits at index 1, and SeeAreas(20) reaches index
            // 20. The bedroom at index 0 is left out because it does not count as an area seen.
            // The record is changed in memory, without a save.
            GameStateManager::Instance->_m_pSaveGameData->vNumTimesAreaPreviouslySeen[size_t(area - 1)] = 1;
        }
    }
    // Marks the trials of areas 2 to n + 1 as beaten, with the same shift by one as SeeAreas:
    // BeatTrials(3) sets indexes 1, 2 and 3.
    void BeatTrials(int n) {
        for (int area = 2; area <= n + 1; ++area) {
            GameStateManager::Instance->_m_pSaveGameData->vSecretBeaten[size_t(area - 1)] = true;
        }
    }

    // Given to the platform for both of its folders, and removed with its contents in TearDown.
    fs::path documents_;
    std::unique_ptr<plat::Platform> platform_;
    // Owns the templates that the room manager points to. It is freed with the fixture, after
    // TearDown has destroyed the managers, so they hold no dangling pointers while alive.
    std::vector<std::unique_ptr<RoomTemplate>> templates_;
    RoomTemplate* bedroom_ = nullptr;
};

// A medal needs a time strictly below its limit: 9.999 is gold, while 10 is already silver and 20
// already bronze. There is no time too slow for bronze.
TEST_F(ProgressRules, MedalByRoomTimeFallsToTheLowerMedalOnEqualTimes) {
    RoomTemplate room;
    room._m_dSilverTime = 20;
    room._m_dGoldTime = 10;
    const struct {
        double t;
        GSM::MedalKind medal;
    } cases[] = {{0, GSM::GOLD},        {9.999, GSM::GOLD}, {10, GSM::SILVER},
                 {19.999, GSM::SILVER}, {20, GSM::BRONZE},  {500, GSM::BRONZE}};
    for (const auto& c : cases) {
        EXPECT_EQ(GSM::MedalForRoomTime(room, c.t), c.medal) << c.t;
    }
}

// The normal rows fit 10 points for each area past the first, with at least 10, times 1, 2 or 3
// for bronze, silver or gold: area 7 with gold is 60 * 3 = 180. Areas 1 and 2 therefore pay the
// same. The trial of area 12 pays 11 * 1000, and a quarter of that, 2750, once it has been beaten.
// Out of a game nothing is paid.
TEST_F(ProgressRules, PointsByModeAreaAndMedal) {
    const struct {
        int mode, area;
        GSM::MedalKind medal;
        bool beaten;
        int64_t points;
    } cases[] = {
        {GSM::NORMAL_GAME, 7, GSM::BRONZE, false, 60},
        {GSM::NORMAL_GAME, 7, GSM::SILVER, false, 120},
        {GSM::NORMAL_GAME, 7, GSM::GOLD, false, 180},
        {GSM::NORMAL_GAME, 1, GSM::BRONZE, false, 10},
        {GSM::NORMAL_GAME, 1, GSM::SILVER, false, 20},
        {GSM::NORMAL_GAME, 1, GSM::GOLD, false, 30},
        {GSM::NORMAL_GAME, 2, GSM::BRONZE, false, 10},
        {GSM::SECRET_ROOM_GAME, 12, GSM::GOLD, false, 11000},
        {GSM::SECRET_ROOM_GAME, 12, GSM::GOLD, true, 2750},
        {GSM::OUT_OF_GAME, 7, GSM::GOLD, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GSM::PointsForCompletedRoom(c.mode, c.area, c.medal, c.beaten), c.points)
            << "mode " << c.mode << " area " << c.area << " medal " << c.medal;
    }
}

// Game points also go into the two totals, while total points leave the current game alone: 180
// and then 10000 make 10180 in both totals, with 180 still in the game.
TEST_F(ProgressRules, PointsAddUpSaveAndSpendingMoreThanThereIsRefused) {
    GSM& state = Start();
    state.AddGamePoints(180);
    EXPECT_TRUE(SlotWasWritten());
    state.AddTotalPoints(10000);
    EXPECT_TRUE(SlotWasWritten());
    EXPECT_EQ(state.GetCurrentGamePoints(), 180);
    EXPECT_EQ(state.GetTotalPoints(), 10180);
    EXPECT_EQ(state.GetTotalPointsEver(), 10180);

    EXPECT_TRUE(state.SpendPoints(10000));
    // This check also clears the slot, so the one after the refused calls would catch a write made
    // by either of them.
    EXPECT_TRUE(SlotWasWritten());
    // 180 points are left, so 181 is the smallest sum that has to be refused. A negative sum is
    // refused too, as taking it off would add points.
    EXPECT_FALSE(state.SpendPoints(181));
    EXPECT_FALSE(state.SpendPoints(-5));
    EXPECT_FALSE(SlotWasWritten());
    // Spending lowers only the points at hand; the total ever earned and the current game's points
    // keep their values.
    EXPECT_EQ(state.GetTotalPoints(), 180);
    EXPECT_EQ(state.GetTotalPointsEver(), 10180);
    EXPECT_EQ(state.GetCurrentGamePoints(), 180);
}

TEST_F(ProgressRules, AwardKeepsTheBestMedalPerRoomAndTheCountsPerArea) {
    // Added before Start, so that the area's three rooms begin in the NO_MEDAL count.
    const std::vector<RoomTemplate*> rooms = AddArea(5, 3);
    RoomTemplate* trial = AddTemplate(5, "5-trial", RoomTemplate::SECRET);
    GSM& state = Start();
    ASSERT_EQ(state.GetMedalsOfTypeForArea(GSM::NO_MEDAL, 5), 3);  // the trial room is not counted

    // Each step: a medal for a room, then the room's best and the area's counts (none, bronze,
    // silver, gold).
    const struct {
        GSM::MedalKind medal;
        int room;
        GSM::MedalKind best;
        std::array<int, 4> counts;
    } steps[] = {
        {GSM::SILVER, 0, GSM::SILVER, {2, 0, 1, 0}},
        {GSM::BRONZE, 0, GSM::SILVER, {2, 0, 1, 0}},  // a worse medal changes nothing
        {GSM::SILVER, 0, GSM::SILVER, {2, 0, 1, 0}},  // nor does an equal one
        {GSM::GOLD, 1, GSM::GOLD, {1, 0, 1, 1}},      // a first gold leaves the NO_MEDAL count
        {GSM::GOLD, 0, GSM::GOLD, {1, 0, 0, 2}},
        {GSM::BRONZE, 2, GSM::BRONZE, {0, 1, 0, 2}},
    };
    // The steps build on each other. Gold for room 0 in the fifth step moves it from silver to
    // gold, taking {1, 0, 1, 1} to {1, 0, 0, 2}; the four counts add up to the area's 3 rooms
    // after each step.
    for (const auto& step : steps) {
        // Cleared before the award, so a flag found afterwards was set by this step and not by an
        // earlier one. Index 4 below is area 5.
        state._m_pSaveGameData->vWasAreaSeenThisGame.assign(21, false);
        Award(step.medal, rooms[size_t(step.room)]);
        const std::string what =
            "medal " + std::to_string(step.medal) + " to room " + std::to_string(step.room);
        EXPECT_EQ(state.GetMedalForRoomTemplate(rooms[size_t(step.room)]), step.best) << what;
        for (int kind = GSM::NO_MEDAL; kind <= GSM::GOLD; ++kind) {
            EXPECT_EQ(state.GetMedalsOfTypeForArea(GSM::MedalKind(kind), 5), step.counts[size_t(kind)])
                << what;
        }
        // Marked seen and saved whatever the medal.
        EXPECT_TRUE(state._m_pSaveGameData->vWasAreaSeenThisGame[4]) << what;
        EXPECT_TRUE(SlotWasWritten()) << what;
    }
    // With the last argument true, better medals count as well. From the final {0, 1, 0, 2},
    // bronze or better is 1 + 0 + 2 = 3 and silver or better is 0 + 2 = 2.
    EXPECT_EQ(state.GetMedalsOfTypeForArea(GSM::BRONZE, 5, true), 3);
    EXPECT_EQ(state.GetMedalsOfTypeForArea(GSM::SILVER, 5, true), 2);
    EXPECT_EQ(state.GetMedalsOfTypeForArea(GSM::GOLD, 5, true), 2);

    // A medal on the trial room is kept by name but moves no count.
    Award(GSM::GOLD, trial);
    EXPECT_EQ(state.GetMedalForRoomTemplate(trial), GSM::GOLD);
    EXPECT_EQ(state.GetMedalsOfTypeForArea(GSM::GOLD, 5), 2);

    // The counts rebuilt from the record are the ones kept up to date.
    const std::array<int, 4> kept = state._m_vMedalsByArea[5];
    // The copy above is taken first, since this call overwrites the live counts. An award adjusts
    // the counts step by step while this goes through the whole record, so both have to leave out
    // the trial room's gold to agree.
    state.InitMedalsByAreaFromPersistentData();
    EXPECT_EQ(state._m_vMedalsByArea[5], kept);
}

TEST_F(ProgressRules, RoomsBeatenCountTheBedroomAndOnlyRoomsOfTheRoomsFile) {
    const std::vector<RoomTemplate*> rooms = AddArea(2, 2);
    GSM& state = Start();
    Award(GSM::BRONZE, bedroom_);
    Award(GSM::GOLD, rooms[1]);
    // Written straight into the record, as no template has this name to make an award with. The
    // result stays at 2: the bedroom and one room of area 2.
    state._m_pSaveGameData->mInternalRoomNamesToMedals["A room no longer in the file"] = GSM::GOLD;
    EXPECT_EQ(state.GetNumRoomsBeaten(), 2);
    // The bedroom is a room of START_ROOM in the counts per area, although it is filed in its own
    // slot.
    EXPECT_EQ(state.GetMedalsOfTypeForArea(GSM::BRONZE, RoomManager::START_ROOM), 1);
}

TEST_F(ProgressRules, VisitsAreFoldedInAndCountedFromTheSecondArea) {
    GSM& state = Start();
    SaveGameRecord& record = *state._m_pSaveGameData;
    // An area counts as seen if it was visited in this game or an earlier one, and only once if
    // both. Index 4 is set in both ways here, while index 20 has just an earlier visit.
    record.vWasAreaSeenThisGame[0] = true;  // the bedroom
    record.vWasAreaSeenThisGame[1] = true;
    record.vWasAreaSeenThisGame[4] = true;
    record.vNumTimesAreaPreviouslySeen[4] = 2;
    record.vNumTimesAreaPreviouslySeen[20] = 1;
    EXPECT_EQ(state.GetNumAreasSeen(), 3);  // areas 2, 5 and 21

    // Each flag of this game adds one earlier visit and is then cleared: index 4 goes from 2 to 3,
    // and index 20, without a flag, stays at 1. The number of areas seen cannot change by this, as
    // a flag turns into a visit. Clearing the flags keeps a second call from counting the same
    // game twice.
    state.CompileAreasSeenThisGame();
    EXPECT_FALSE(SlotWasWritten());  // its callers save
    EXPECT_EQ(record.vNumTimesAreaPreviouslySeen[0], 1);
    EXPECT_EQ(record.vNumTimesAreaPreviouslySeen[1], 1);
    EXPECT_EQ(record.vNumTimesAreaPreviouslySeen[4], 3);
    EXPECT_EQ(record.vNumTimesAreaPreviouslySeen[20], 1);
    EXPECT_EQ(std::count(record.vWasAreaSeenThisGame.begin(), record.vWasAreaSeenThisGame.end(), true), 0);
    EXPECT_EQ(state.GetNumAreasSeen(), 3);

    record.vSecretBeaten[0] = true;  // no trial in the bedroom counts
    record.vSecretBeaten[3] = true;
    record.vSecretBeaten[15] = true;
    // Indexes 3 and 15 count, index 0 does not.
    EXPECT_EQ(state.GetNumSecretsBeaten(), 2);
}

// Two things raise the level: earlier visits, and the rooms known, which are those with a medal
// plus those loaded this game without one. One or two rooms or one earlier game give INTRO, three
// rooms or two earlier games NORMAL, and ten rooms ADVANCED. With 10 loaded and medals on 4 of
// them, 4 + 6 makes ten; with 9 loaded and medals on the same 9, the sum is still nine.
TEST_F(ProgressRules, ExperienceByVisitsRoomsLoadedAndMedals) {
    const std::vector<RoomTemplate*> rooms = AddArea(6, 12);
    const struct {
        const char* what;
        int previousVisits;
        int loaded;      // rooms 0 .. loaded - 1 were loaded into the area this game
        int withMedals;  // rooms 0 .. withMedals - 1 hold a bronze
        GSM::AreaExperience experience;
    } cases[] = {
        {"never seen, nothing loaded", 0, 0, 0, GSM::NEW},
        {"one room loaded", 0, 1, 0, GSM::INTRO},
        {"two rooms loaded", 0, 2, 0, GSM::INTRO},
        {"one earlier game", 1, 0, 0, GSM::INTRO},
        {"three rooms loaded", 0, 3, 0, GSM::NORMAL},
        {"two earlier games", 2, 0, 0, GSM::NORMAL},
        {"nine with medals", 2, 0, 9, GSM::NORMAL},
        {"ten with medals", 2, 0, 10, GSM::ADVANCED},
        {"medals and loaded without one make ten", 0, 10, 4, GSM::ADVANCED},
        {"loaded rooms with a medal count once", 0, 9, 9, GSM::NORMAL},
    };
    for (const auto& c : cases) {
        GSM& state = Start();
        // Index 5 is area 6, the area under test.
        state._m_pSaveGameData->vNumTimesAreaPreviouslySeen[5] = c.previousVisits;
        for (int i = 0; i < c.withMedals; ++i) {
            Award(GSM::BRONZE, rooms[size_t(i)]);
        }
        // A reference into the room manager, which Start does not create anew, so the list is
        // emptied at the end of the case.
        std::vector<RoomTemplate*>& loaded =
            RoomManager::Instance->_m_vRoomTemplatesLoadedIntoAreaThisGame[6];
        loaded.assign(rooms.begin(), rooms.begin() + c.loaded);
        EXPECT_EQ(state.GetExperienceForArea(6), c.experience) << c.what;
        // Progress in area 6 must not leak into its neighbour.
        EXPECT_EQ(state.GetExperienceForArea(7), GSM::NEW) << c.what;
        loaded.clear();
        // The awards saved the slot; without the removal, the next Start would begin with these
        // medals.
        fs::remove(SlotFile());
    }
}

// Two conditions have to hold together: golds of at least 24 less the gold reductions, and silvers
// and golds together of at least 24 less the silver reductions. A gold reduction alone thus lets a
// silver stand in for a gold. With 19 golds and reductions 5/4, the golds suffice at 19, but 20
// medals are needed in all, so one silver decides. A beaten trial reports SECRET_BEATEN whatever
// the medals.
TEST_F(ProgressRules, TrialLockByGoldsSilversAndReductions) {
    const std::vector<RoomTemplate*> rooms = AddArea(3, 30);
    const struct {
        int golds, silvers, goldReductions, silverReductions;
        bool beaten;
        GSM::SecretLockState state;
    } cases[] = {
        {24, 0, 0, 0, false, GSM::SECRET_UNLOCKED},
        {23, 1, 0, 0, false, GSM::SECRET_LOCKED},
        {23, 1, 1, 0, false, GSM::SECRET_UNLOCKED},
        {23, 0, 1, 0, false, GSM::SECRET_LOCKED},
        {23, 0, 1, 1, false, GSM::SECRET_UNLOCKED},
        {20, 3, 4, 0, false, GSM::SECRET_LOCKED},  // 23 rooms with silver or gold of 24
        {20, 4, 4, 0, false, GSM::SECRET_UNLOCKED},
        {19, 0, 5, 4, false, GSM::SECRET_LOCKED},
        {19, 1, 5, 4, false, GSM::SECRET_UNLOCKED},
        {0, 0, 0, 0, true, GSM::SECRET_BEATEN},
        {24, 0, 0, 0, true, GSM::SECRET_BEATEN},
    };
    for (const auto& c : cases) {
        GSM& state = Start();
        for (int i = 0; i < c.golds + c.silvers; ++i) {
            // The first rooms get gold and those after them silver, one medal per room, since a
            // room keeps only its best. The largest case needs 24 of the 30 rooms.
            Award(i < c.golds ? GSM::GOLD : GSM::SILVER, rooms[size_t(i)]);
        }
        // The record is set directly, so the case does not depend on buying reductions or on the
        // setters. Index 2 is area 3.
        state._m_pSaveGameData->nNumGoldMedalRedutions = c.goldReductions;
        state._m_pSaveGameData->nNumSilverMedalRedutions = c.silverReductions;
        state._m_pSaveGameData->vSecretBeaten[2] = c.beaten;
        EXPECT_EQ(state.GetAreaSecretLockStatus(3), c.state)
            << c.golds << " golds, " << c.silvers << " silvers, reductions " << c.goldReductions << "/"
            << c.silverReductions << (c.beaten ? ", beaten" : "");
        fs::remove(SlotFile());
    }
}

// The start area opens at 2 areas seen, the scroll-down at 4, the medal finder at 6 and the
// slow-down at 9. One trial beaten opens the gold reduction; the silver one needs three trials and
// a gold reduction already held, which is why {0, 3, 0} and {0, 2, 1} both lack it.
TEST_F(ProgressRules, StoreOffersItemsByAreasSeenAndTrialsBeaten) {
    const struct {
        int seen, beaten, goldReductions;
        std::vector<GSM::StoreItem> offered;
    } cases[] = {
        {0, 0, 0, {GSM::EXTRA_LIFE}},
        {1, 0, 0, {GSM::EXTRA_LIFE}},
        {2, 0, 0, {GSM::EXTRA_LIFE, GSM::START_AREA}},
        {3, 0, 0, {GSM::EXTRA_LIFE, GSM::START_AREA}},
        {4, 0, 0, {GSM::EXTRA_LIFE, GSM::START_AREA, GSM::SCROLL_DOWN}},
        {6, 0, 0, {GSM::EXTRA_LIFE, GSM::START_AREA, GSM::SCROLL_DOWN, GSM::MEDAL_FINDER}},
        {8, 0, 0, {GSM::EXTRA_LIFE, GSM::START_AREA, GSM::SCROLL_DOWN, GSM::MEDAL_FINDER}},
        {9, 0, 0, {GSM::EXTRA_LIFE, GSM::START_AREA, GSM::SCROLL_DOWN, GSM::SLOW_DOWN, GSM::MEDAL_FINDER}},
        {0, 1, 0, {GSM::EXTRA_LIFE, GSM::GOLD_MEDAL_REDUCTION}},
        {0, 3, 0, {GSM::EXTRA_LIFE, GSM::GOLD_MEDAL_REDUCTION}},
        {0, 2, 1, {GSM::EXTRA_LIFE, GSM::GOLD_MEDAL_REDUCTION}},
        {0, 3, 1, {GSM::EXTRA_LIFE, GSM::GOLD_MEDAL_REDUCTION, GSM::SILVER_MEDAL_REDUCTION}},
    };
    for (const auto& c : cases) {
        GSM& state = Start();
        SeeAreas(c.seen);
        BeatTrials(c.beaten);
        state._m_pSaveGameData->nNumGoldMedalRedutions = c.goldReductions;
        for (int item = GSM::EXTRA_LIFE; item <= GSM::NUM_STORE_ITEMS; ++item) {
            // Items missing from the row must be refused, so each case also catches one that opens
            // too early.
            const bool expected =
                std::find(c.offered.begin(), c.offered.end(), GSM::StoreItem(item)) != c.offered.end();
            EXPECT_EQ(state.IsStoreItemUnlocked(GSM::StoreItem(item)), expected)
                << "item " << item << " with " << c.seen << " seen, " << c.beaten << " beaten";
        }
    }
}

// Extra lives allow two levels per area seen, at least 2 and at most 30. The start area allows one
// level less than the areas seen, up to 14; the scroll-down three less, so 20 areas give 17, and
// the slow-down eight less. Gold reduction level n needs 3n - 2 trials (1, 4, 7, 10, 13) and
// silver level n needs 3n (3, 6, 9, 12).
TEST_F(ProgressRules, PurchaseLevelsOpenWithAreasSeenAndTrialsBeaten) {
    // For each item and progress: the highest purchase level allowed (0: none).
    const struct {
        GSM::StoreItem item;
        int seen, beaten, goldReductions, silverReductions;
        int highestLevel;
    } cases[] = {
        {GSM::EXTRA_LIFE, 0, 0, 0, 0, 2},
        {GSM::EXTRA_LIFE, 1, 0, 0, 0, 2},
        {GSM::EXTRA_LIFE, 3, 0, 0, 0, 6},
        {GSM::EXTRA_LIFE, 20, 0, 0, 0, 30},  // not past the last purchase
        {GSM::START_AREA, 1, 0, 0, 0, 0},
        {GSM::START_AREA, 2, 0, 0, 0, 1},
        {GSM::START_AREA, 3, 0, 0, 0, 2},  // up to area 4
        {GSM::START_AREA, 20, 0, 0, 0, 14},
        {GSM::SCROLL_DOWN, 3, 0, 0, 0, 0},
        {GSM::SCROLL_DOWN, 4, 0, 0, 0, 1},
        {GSM::SCROLL_DOWN, 20, 0, 0, 0, 17},
        {GSM::SLOW_DOWN, 8, 0, 0, 0, 0},
        {GSM::SLOW_DOWN, 9, 0, 0, 0, 1},
        {GSM::SLOW_DOWN, 20, 0, 0, 0, 12},
        {GSM::MEDAL_FINDER, 5, 0, 0, 0, 0},
        {GSM::MEDAL_FINDER, 6, 0, 0, 0, 1},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 0, 0, 0, 0},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 1, 0, 0, 1},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 3, 0, 0, 1},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 4, 0, 0, 2},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 7, 0, 0, 3},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 10, 0, 0, 4},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 12, 0, 0, 4},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 13, 0, 0, 5},
        {GSM::GOLD_MEDAL_REDUCTION, 0, 20, 0, 0, 5},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 2, 5, 0, 0},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 3, 5, 0, 1},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 5, 5, 0, 1},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 6, 5, 0, 2},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 9, 5, 0, 3},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 12, 5, 0, 4},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 20, 5, 0, 4},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 12, 0, 0, 0},  // needs more gold than silver reductions
        {GSM::SILVER_MEDAL_REDUCTION, 0, 12, 2, 2, 0},
        {GSM::SILVER_MEDAL_REDUCTION, 0, 12, 3, 2, 4},
    };
    for (const auto& c : cases) {
        GSM& state = Start();
        SeeAreas(c.seen);
        BeatTrials(c.beaten);
        state._m_pSaveGameData->nNumGoldMedalRedutions = c.goldReductions;
        state._m_pSaveGameData->nNumSilverMedalRedutions = c.silverReductions;
        int highest = 0;
        // Stops at the first level refused, so a gap in the levels shows as a lower result. The
        // bound of 40 lies above the highest expected level, 30, so an item without a top fails
        // the check instead of looping on.
        for (int level = 1; level <= 40 && state.IsStoreItemAvailableAtLevel(c.item, level); ++level) {
            highest = level;
        }
        EXPECT_EQ(highest, c.highestLevel)
            << "item " << c.item << " with " << c.seen << " seen, " << c.beaten << " beaten, reductions "
            << c.goldReductions << "/" << c.silverReductions;
        // Levels start at 1, so level 0 is refused even for an item that is open.
        EXPECT_FALSE(state.IsStoreItemAvailableAtLevel(c.item, 0));
    }
}

TEST_F(ProgressRules, PricesFollowTheListsAndThereIsNoneAtTheMaximum) {
    // Ties an item's price function to a setter for the number bought, so one loop can walk
    // through different kinds of purchase. The price is empty when there is nothing more to buy.
    struct Item {
        const char* name;
        std::function<std::optional<int64_t>(GSM&)> price;
        std::function<void(GSM&, int)> setPurchases;  // sets the count bought
        std::vector<int64_t> prices;
    };
    // Copies the first n prices, n being how many can be bought. The lists differ in type, hence
    // the generic parameter.
    const auto list = [](const auto& prices, size_t n) {
        return std::vector<int64_t>(prices.begin(), prices.begin() + long(n));
    };
    const Item items[] = {
        {"extra life", &GSM::GetBuyLifeCost, [](GSM& s, int n) { s.SetStartingLives(4 + n); },
         list(GSM::_m_vExtraLifePrices, 30)},
        {"start area", &GSM::GetBuyStartAreaCost, [](GSM& s, int n) { s.SetMaxStartArea(2 + n); },
         list(GSM::_m_vStartAreaPrices, 14)},
        {"scroll-down", &GSM::GetBuyScrollDownCost, [](GSM& s, int n) { s.SetStartingScrollDowns(n); },
         list(GSM::_m_vScrollDownPrices, 24)},
        {"slow-down", &GSM::GetBuySlowDownCost, [](GSM& s, int n) { s.SetStartingSlowDowns(n); },
         list(GSM::_m_vSlowDownPrices, 14)},
        {"medal finder",
         &GSM::GetBuyMedalFinderCost,
         [](GSM& s, int n) { s.SetHasMedalFinder(n > 0); },
         {7500}},
        {"gold reduction",
         &GSM::GetBuyGoldMedalReductionCost,
         [](GSM& s, int n) { s.SetGoldMedalReduction(n); },
         {12500, 25000, 37500, 50000, 62500}},
        {"silver reduction",
         &GSM::GetBuySilverMedalReductionCost,
         [](GSM& s, int n) { s.SetSilverMedalReduction(n); },
         {10000, 20000, 30000, 40000}},
    };
    // One state serves all the items, as each entry sets the count it is about to ask a price for.
    GSM& state = Start();
    for (const Item& item : items) {
        // The price asked is that of the next purchase, so with nothing bought it is the first in
        // the list. Lives start at 4 and the start area at 2, so their setters add the count to
        // those values.
        for (size_t bought = 0; bought < item.prices.size(); ++bought) {
            item.setPurchases(state, int(bought));
            EXPECT_EQ(item.price(state), item.prices[bought]) << item.name << " after " << bought;
        }
        // As many purchases as there are prices is the maximum: 4 + 30 = 34 lives, or start area 2
        // + 14 = 16.
        item.setPurchases(state, int(item.prices.size()));
        EXPECT_EQ(item.price(state), std::nullopt) << item.name << " at its maximum";
    }
    // The last prices, as the store shows them.
    EXPECT_EQ(GSM::_m_vExtraLifePrices.back(), 4600);
    // Index 13 is the fourteenth price, the last one the test expects to be sold.
    EXPECT_EQ(GSM::_m_vStartAreaPrices[13], 10500);
    EXPECT_EQ(GSM::_m_vScrollDownPrices.back(), 1800);
    EXPECT_EQ(GSM::_m_vSlowDownPrices.back(), 2650);
    // The scroll-down list climbs by 50 to 700, then by 100; the slow-down list by 100 to 1150, then by
    // 150.
    for (size_t i = 1; i < GSM::_m_vScrollDownPrices.size(); ++i) {
        // Twelve steps of 50 end at 700, so the list starts at 100; eleven steps of 100 then lead
        // to the 1800 checked above.
        EXPECT_EQ(GSM::_m_vScrollDownPrices[i] - GSM::_m_vScrollDownPrices[i - 1], i < 13 ? 50 : 100) << i;
    }
    for (size_t i = 1; i < GSM::_m_vSlowDownPrices.size(); ++i) {
        // Three steps of 100 end at 1150, so the list starts at 850; ten steps of 150 then lead to
        // 2650.
        EXPECT_EQ(GSM::_m_vSlowDownPrices[i] - GSM::_m_vSlowDownPrices[i - 1], i < 4 ? 100 : 150) << i;
    }
}

TEST_F(ProgressRules, SettersClampToTheLimitsAndSaveOnlyOnAChange) {
    // The initial value equals the lower limit in each row, so lo + 1 further down is sure to be a
    // change.
    const struct {
        const char* name;
        std::function<void(GSM&, int)> set;
        std::function<int(GSM&)> get;
        int initial, lo, hi;
    } setters[] = {
        {"lives", &GSM::SetStartingLives, &GSM::GetStartingLives, 4, 4, 34},
        {"scroll-downs", &GSM::SetStartingScrollDowns, &GSM::GetStartingScrollDowns, 0, 0, 24},
        {"slow-downs", &GSM::SetStartingSlowDowns, &GSM::GetStartingSlowDowns, 0, 0, 14},
        {"max start area", &GSM::SetMaxStartArea, &GSM::GetMaxStartArea, 2, 2, 16},
        {"gold reductions", &GSM::SetGoldMedalReduction, &GSM::GetGoldMedalReduction, 0, 0, 5},
        {"silver reductions", &GSM::SetSilverMedalReduction, &GSM::GetSilverMedalReduction, 0, 0, 4},
        {"popups shown",
         [](GSM& s, int n) { s.SetNumTimesInfoPopupShown(GSM::SECRET_ROOM_AVAILABLE_POPUP, n); },
         [](GSM& s) { return s.GetNumTimesInfoPopupShown(GSM::SECRET_ROOM_AVAILABLE_POPUP); }, 0, 0, 1 << 30},
    };
    GSM& state = Start();
    for (const auto& setter : setters) {
        EXPECT_EQ(setter.get(state), setter.initial) << setter.name;
        setter.set(state, setter.initial);
        EXPECT_FALSE(SlotWasWritten()) << setter.name << ": the same value writes nothing";
        setter.set(state, setter.lo + 1);
        EXPECT_EQ(setter.get(state), setter.lo + 1) << setter.name;
        EXPECT_TRUE(SlotWasWritten()) << setter.name;
        // The popup count has no upper limit under test, so its row sets the large value itself.
        // The others go 50 past the top and must be cut back to it: 84 lives become 34.
        setter.set(state, setter.hi == 1 << 30 ? setter.hi : setter.hi + 50);
        EXPECT_EQ(setter.get(state), setter.hi) << setter.name;
        setter.set(state, setter.lo - 50);
        EXPECT_EQ(setter.get(state), setter.lo) << setter.name;
        // Drops the file left by the two clamped calls. Otherwise the next setter's check that an
        // equal value writes nothing would find it and fail.
        SlotWasWritten();
    }

    // The medal finder switches on only once bought, and goes off if the purchase goes.
    state.SetMedalFinderOn(true);
    EXPECT_FALSE(state.GetMedalFinderOn());
    EXPECT_FALSE(SlotWasWritten());
    state.SetHasMedalFinder(true);
    state.SetMedalFinderOn(true);
    EXPECT_TRUE(state.GetMedalFinderOn());
    EXPECT_TRUE(SlotWasWritten());
    state.SetHasMedalFinder(false);
    EXPECT_FALSE(state.GetMedalFinderOn());

    // The default start area is kept as the area less one, between area 2 and the highest start area.
    state.SetMaxStartArea(6);
    state.SetDefaultStartArea(5);
    EXPECT_EQ(state.GetDefaultStartArea(), 5);
    // Area 5 is stored as 4, so code that reads the field directly has to add one.
    EXPECT_EQ(state._m_pSaveGameData->nCurrentDefaultStartAreaSelection, 4);
    state.SetDefaultStartArea(9);
    EXPECT_EQ(state.GetDefaultStartArea(), 6);
    // Lowering the highest start area pulls a default above it down as well: 6 becomes 3 without a
    // new call to SetDefaultStartArea.
    state.SetMaxStartArea(3);
    EXPECT_EQ(state.GetDefaultStartArea(), 3);
    EXPECT_EQ(state.GetNumTimesInfoPopupShown(GSM::InfoPopupKind(7)), 0);
}

}  // namespace
