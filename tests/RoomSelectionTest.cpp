// Room selection: which template a draw gives for the player's experience of an area, the frequency
// odds, the pools a game's rooms leave, the medal finder's preference, and the fallbacks when an area
// has nothing left. Every draw is replayed on a second generator, so the order and number of draws
// are checked too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"
#include "GameHarness.h"

namespace {

constexpr int kArea = 2;
using GSM = GameStateManager;

struct RoomEntry {
    const char* name;
    int frequency;
    int difficulty;
    GSM::MedalKind medal = GSM::NO_MEDAL;
};

// One draw: the experience it is made with, the frequency its first draw gives and which of the
// `count` choices its pick gives (count 0: the list is expected empty, so no pick is drawn), and the
// name of the room that comes out ("" for nothing).
struct DrawStep {
    GSM::AreaExperience experience;
    int frequency;
    int pick;
    int count;
    const char* expected;
    bool filler = false;
    bool commonFallback = false;
};

class RoomSelection : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = GameStateManager::Instance;
        state_->InitRoomTemplatesToNoMedal();
        state_->_m_pSaveGameData->mInternalRoomNamesToMedals.clear();
    }

    // The player's experience of an area, through what it is made of: earlier visits, and medals
    // held in the area (ten or more make an experienced player advanced).
    void SetExperience(int area, GSM::AreaExperience experience) {
        if (area < RoomManager::START_ROOM || area > RoomManager::NUM_AREAS) {
            return;  // no area: no experience to have
        }
        SaveGameRecord& record = *state_->_m_pSaveGameData;
        record.vNumTimesAreaPreviouslySeen[size_t(area - 1)] = experience == GSM::NEW     ? 0
                                                               : experience == GSM::INTRO ? 1
                                                                                          : 2;
        state_->_m_vMedalsByArea[size_t(area)][GSM::BRONZE] = experience == GSM::ADVANCED ? 10 : 0;
        ASSERT_EQ(state_->GetExperienceForArea(area), experience);
    }

    RoomTemplate* Add(const RoomEntry& entry, int area = kArea) {
        auto roomTemplate = std::make_unique<RoomTemplate>();
        roomTemplate->_m_sName = roomTemplate->_m_sInternalName = entry.name;
        roomTemplate->_m_nArea = area;
        roomTemplate->_m_nFrequency = entry.frequency;
        roomTemplate->_m_nDifficulty = entry.difficulty;
        if (entry.medal != GSM::NO_MEDAL) {
            state_->_m_pSaveGameData->mInternalRoomNamesToMedals[entry.name] = entry.medal;
        }
        rooms_->_m_vRoomTemplates[area][entry.frequency].push_back(roomTemplate.get());
        owned_.push_back(std::move(roomTemplate));
        return owned_.back().get();
    }

    void AddAll(const std::vector<RoomEntry>& entries, int area = kArea) {
        for (const RoomEntry& entry : entries) {
            Add(entry, area);
        }
        rooms_->InitAvailableRooms();
    }

    // Seeds the generator for the step and returns the seed; the draws it makes are replayed from it.
    uint32_t SeedFor(const DrawStep& step) {
        for (uint32_t seed = 1; seed < 100000; ++seed) {
            plat::Random replay;
            replay.Seed(seed);
            if (!step.commonFallback &&
                RoomManager::GetFrequencyFromDraw_(replay.Random01()) != step.frequency) {
                continue;
            }
            if (step.count == 0 || replay.RandomInt(1, step.count) == step.pick) {
                h_.Platform().Rng().Seed(seed);
                return seed;
            }
        }
        ADD_FAILURE() << "no seed gives that draw";
        return 0;
    }

    std::string Draw(const DrawStep& step, int area = kArea) {
        SetExperience(area, step.experience);
        const uint32_t seed = SeedFor(step);
        const RoomTemplate* picked =
            rooms_->SelectRoomTemplateFromArea_(area, step.filler, step.commonFallback);
        // The draw took exactly the frequency (not for the fallback) and the pick (not when the list
        // was empty) from the generator, nothing more.
        plat::Random replay;
        replay.Seed(seed);
        if (!step.commonFallback) {
            replay.Random01();
        }
        if (step.count > 0) {
            replay.RandomInt(1, step.count);
        }
        EXPECT_EQ(h_.Platform().Rng().Random01(), replay.Random01()) << "draws out of step";
        return picked ? picked->_m_sName : "";
    }

    std::vector<std::string> Names(const std::vector<RoomTemplate*>& list) const {
        std::vector<std::string> names;
        for (const RoomTemplate* roomTemplate : list) {
            names.push_back(roomTemplate->_m_sName);
        }
        return names;
    }

    // Every pool of the area, by frequency and difficulty.
    std::vector<std::vector<std::string>> Pools(int area = kArea) {
        std::vector<std::vector<std::string>> pools;
        for (int frequency = RoomTemplate::COMMON; frequency <= RoomTemplate::NUM_FREQUENCIES; ++frequency) {
            for (int difficulty = RoomTemplate::FIRST; difficulty <= RoomTemplate::NUM_DIFFICULTIES;
                 ++difficulty) {
                pools.push_back(Names(rooms_->GetAvailableRoomTemplates(area, frequency, difficulty)));
            }
        }
        return pools;
    }

    GameHarness h_;
    GameStateManager* state_ = nullptr;
    std::unique_ptr<RoomManager> rooms_ = std::make_unique<RoomManager>();
    std::vector<std::unique_ptr<RoomTemplate>> owned_;
};

constexpr int C = RoomTemplate::COMMON;
constexpr int U = RoomTemplate::UNCOMMON;
constexpr int R = RoomTemplate::RARE;

}  // namespace

TEST_F(RoomSelection, FrequencyOddsAreFortyFiveThirtyFiveAndTwentyPercent) {
    const struct {
        double r;
        int frequency;
    } cases[] = {{0, C}, {0.4499, C}, {0.45, U}, {0.7999, U}, {0.8, R}, {0.9999, R}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoomManager::GetFrequencyFromDraw_(c.r), c.frequency) << c.r;
    }
}

TEST_F(RoomSelection, CandidatesOpenUpWithExperienceAndFillersTakeEveryDifficulty) {
    AddAll({{"cf1", C, RoomTemplate::FIRST},
            {"cf2", C, RoomTemplate::FIRST},
            {"ci", C, RoomTemplate::INTRO},
            {"ca", C, RoomTemplate::ADVANCED},
            {"ua", U, RoomTemplate::ADVANCED},
            {"un", U, RoomTemplate::NORMAL},
            {"ui", U, RoomTemplate::INTRO},
            {"uf", U, RoomTemplate::FIRST},
            {"rn", R, RoomTemplate::NORMAL}});
    const struct {
        GSM::AreaExperience experience;
        int frequency;
        bool filler;
        std::vector<std::string> choices;  // by difficulty, then in file order
    } cases[] = {
        {GSM::NEW, R, false, {"cf1", "cf2"}},  // whatever frequency was asked
        {GSM::NEW, U, false, {"cf1", "cf2"}},
        {GSM::INTRO, U, false, {"uf", "ui"}},
        {GSM::INTRO, R, false, {}},
        {GSM::NORMAL, U, false, {"uf", "ui", "un"}},
        {GSM::NORMAL, R, false, {"rn"}},
        {GSM::ADVANCED, U, false, {"uf", "ui", "un", "ua"}},
        {GSM::ADVANCED, C, false, {"cf1", "cf2", "ci", "ca"}},
        {GSM::NEW, U, true, {"uf", "ui", "un", "ua"}},
        {GSM::INTRO, C, true, {"cf1", "cf2", "ci", "ca"}},
    };
    for (const auto& c : cases) {
        SetExperience(kArea, c.experience);
        EXPECT_EQ(Names(rooms_->GetRoomChoicesByAreaExperience_(kArea, c.frequency, c.filler)), c.choices)
            << "experience " << c.experience << ", frequency " << c.frequency << ", filler " << c.filler;
    }
}

// Each case is a game's run of draws in one area, from full pools.
TEST_F(RoomSelection, DrawsTakeFromThePoolsAndSpendThemByTheRules) {
    const RoomTemplate::RoomDifficulty F = RoomTemplate::FIRST, I = RoomTemplate::INTRO,
                                       N = RoomTemplate::NORMAL, A = RoomTemplate::ADVANCED;
    const struct Case {
        const char* what;
        int method;
        std::vector<RoomEntry> rooms;
        std::vector<DrawStep> steps;
    } cases[] = {
        {"a new area's first room is COMMON FIRST even when RARE is drawn, then the drawn frequency's",
         RoomManager::AREA_EXPERIENCE,
         {{"cf1", C, F}, {"cf2", C, F}, {"ci", C, I}, {"rf", R, F}, {"ri", R, I}, {"rn", R, N}},
         {{GSM::NEW, R, 2, 2, "cf2"},
          {GSM::INTRO, R, 2, 2, "ri"},
          {GSM::INTRO, R, 1, 1, "rf"},
          {GSM::INTRO, R, 0, 0, ""},  // rn waits for NORMAL
          {GSM::NEW, U, 1, 1, "cf1"}}},
        {"INTRO with the drawn frequency used up gives nothing; the fallback a COMMON room of any difficulty",
         RoomManager::AREA_EXPERIENCE,
         {{"cf", C, F}, {"ca", C, A}, {"uf", U, F}, {"ui", U, I}, {"un", U, N}},
         {{GSM::INTRO, U, 1, 2, "uf"},
          {GSM::INTRO, U, 1, 1, "ui"},
          {GSM::INTRO, U, 0, 0, ""},
          {GSM::INTRO, 0, 2, 2, "ca", false, true},
          {GSM::INTRO, C, 1, 1, "cf"},
          {GSM::INTRO, 0, 1, 2, "cf", false, true}}},  // pools aside: cf already came
        {"with NORMAL the last candidate comes every time; with INTRO it comes once",
         RoomManager::AREA_EXPERIENCE,
         {{"uf", U, F}, {"ui", U, I}},
         {{GSM::NORMAL, U, 2, 2, "ui"},
          {GSM::NORMAL, U, 1, 1, "uf"},
          {GSM::NORMAL, U, 1, 1, "uf"},
          {GSM::ADVANCED, U, 1, 1, "uf"},
          {GSM::INTRO, U, 1, 1, "uf"},
          {GSM::NORMAL, U, 0, 0, ""}}},
        {"the medal finder prefers non-gold rooms: of the drawn frequency, of others, then gold ones",
         RoomManager::MEDAL_FINDER,
         {{"cg", C, F, GSM::GOLD},
          {"us", U, F, GSM::SILVER},
          {"rg", R, F, GSM::GOLD},
          {"rb", R, I, GSM::BRONZE},
          {"rn", R, I}},
         {{GSM::INTRO, R, 2, 2, "rn"},  // choices rb, rn
          {GSM::INTRO, R, 1, 1, "rb"},
          {GSM::INTRO, R, 1, 1, "us"},  // only gold left in RARE and COMMON
          {GSM::INTRO, R, 1, 1, "rg"},  // the last of them, and it still leaves
          {GSM::INTRO, R, 0, 0, ""}}},  // cg, gold of another frequency, is not taken
        {"the medal finder tries the other frequencies in the order COMMON, UNCOMMON, RARE",
         RoomManager::MEDAL_FINDER,
         {{"rn", R, F}, {"ug", U, F, GSM::GOLD}, {"cn", C, F}},
         {{GSM::INTRO, U, 1, 1, "cn"}, {GSM::INTRO, U, 1, 1, "rn"}, {GSM::INTRO, U, 1, 1, "ug"}}},
        {"the medal finder in a new area spends gold COMMON FIRST rooms whatever frequency is drawn",
         RoomManager::MEDAL_FINDER,
         {{"cg1", C, F, GSM::GOLD}, {"cg2", C, F, GSM::GOLD}, {"rf", R, F}},
         {{GSM::NEW, R, 2, 2, "cg2"}, {GSM::NEW, U, 1, 1, "cg1"}, {GSM::NEW, R, 0, 0, ""}}},
        {"the medal finder spends the last candidate with NORMAL experience too",
         RoomManager::MEDAL_FINDER,
         {{"un", U, N}},
         {{GSM::NORMAL, U, 1, 1, "un"}, {GSM::NORMAL, U, 0, 0, ""}}},
        {"fillers take any difficulty and never shrink the pools",
         RoomManager::AREA_EXPERIENCE,
         {{"cf", C, F}, {"ca", C, A}},
         {{GSM::NEW, C, 2, 2, "ca", true},
          {GSM::NEW, C, 2, 2, "ca", true},
          {GSM::NEW, C, 1, 1, "cf"},
          {GSM::NEW, C, 1, 1, "ca", true},
          {GSM::NEW, C, 0, 0, ""}}},
        {"the medal finder's fillers never shrink the pools either",
         RoomManager::MEDAL_FINDER,
         {{"cf", C, F}, {"cg", C, A, GSM::GOLD}},
         {{GSM::INTRO, C, 1, 1, "cf", true}, {GSM::INTRO, C, 1, 1, "cf", true}, {GSM::NEW, C, 1, 1, "cf"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned_.clear();
        rooms_ = std::make_unique<RoomManager>();
        state_->_m_pSaveGameData->mInternalRoomNamesToMedals.clear();
        AddAll(c.rooms);
        rooms_->_m_nRoomSelectionMethod = c.method;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(Draw(c.steps[i]), c.steps[i].expected) << "draw " << i + 1;
        }
    }
}

TEST_F(RoomSelection, ANewGameStartsWithFullPoolsAndTheFullListsNeverChange) {
    AddAll({{"cf1", C, RoomTemplate::FIRST},
            {"cf2", C, RoomTemplate::FIRST},
            {"ui", U, RoomTemplate::INTRO},
            {"rn", R, RoomTemplate::NORMAL}});
    const auto full = Pools();
    EXPECT_EQ(Draw({GSM::NEW, R, 1, 2, "cf1"}), "cf1");
    EXPECT_EQ(Draw({GSM::INTRO, U, 1, 1, "ui"}), "ui");
    EXPECT_NE(Pools(), full);
    EXPECT_EQ(Names(rooms_->GetRoomTemplates(kArea, C)), (std::vector<std::string>{"cf1", "cf2"}));
    rooms_->InitAvailableRooms();
    EXPECT_EQ(Pools(), full);
}

// An area without rooms to give must answer nothing, never read an empty list: the climb then runs out
// of rooms instead of loading a template that is not there.
TEST_F(RoomSelection, AreasWithNothingToGiveAnswerNothing) {
    Add({"uncommon", U, RoomTemplate::NORMAL}, 3);
    Add({"rare", R, RoomTemplate::ADVANCED}, 3);
    Add({"common", C, RoomTemplate::FIRST}, 4);
    rooms_->InitAvailableRooms();
    // The fallback of an area without COMMON rooms takes from its others.
    EXPECT_EQ(Draw({GSM::INTRO, 0, 2, 2, "rare", false, true}, 3), "rare");
    EXPECT_EQ(Draw({GSM::INTRO, 0, 1, 2, "uncommon", false, true}, 3), "uncommon");
    EXPECT_EQ(Draw({GSM::NORMAL, R, 0, 0, ""}, 3), "");  // ADVANCED is not open yet
    EXPECT_EQ(Draw({GSM::ADVANCED, R, 1, 1, "rare"}, 3), "rare");
    const struct {
        int area;
        bool commonFallback;
    } empty[] = {{17, false}, {17, true},  {21, true}, {0, false},
                 {1, true},   {22, false}, {22, true}, {-3, true}};
    for (const auto& c : empty) {
        EXPECT_EQ(Draw({GSM::ADVANCED, C, 0, 0, "", false, c.commonFallback}, c.area), "")
            << "area " << c.area << ", fallback " << c.commonFallback;
    }
    EXPECT_EQ(Names(rooms_->GetAvailableRoomTemplates(4, C, RoomTemplate::FIRST)),
              (std::vector<std::string>{"common"}));
}
