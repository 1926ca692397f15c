// The object registry: IDs and handles, spatial queries, trial clones, the passes and the scroll-in
// states. Every test boots the game headless, so the hero (ID 1) and the two side wrappers (2, 3)
// already stand in the world; test objects keep clear of x 0 and 320, where the wrappers' edges lie.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "GameHarness.h"

namespace {

using QueryOptions = LevelObjectManager::QueryOptions;

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

int AddBlock(const Vec2D& pos) {
    return Objects().AddSpringBox(pos, LevelObject::NOT_DRAGGABLE, false, SpringBox::NORMAL);
}

// Records which objects a pass reached, in order; may free another object when updated.
std::vector<std::string>* g_pUpdateLog = nullptr;

class UpdateProbe : public LevelObject {
public:
    UpdateProbe(std::string name, const Vec2D& pos)
        : LevelObject(pos, NOT_DRAGGABLE), m_sName(std::move(name)) {
        SetRectsFromSize_(v2dBlockSize);
        _m_bScrolledInState = SCROLLED_IN;
    }
    void Update(double) override {
        g_pUpdateLog->push_back(m_sName);
        if (m_nFreeOnUpdate != 0) {
            LevelObjectManager::Instance->FreeLevelObject(m_nFreeOnUpdate);
        }
    }
    void OnPause() override { g_pUpdateLog->push_back("pause " + m_sName); }

    std::string m_sName;
    int m_nFreeOnUpdate = 0;
};

class CharacterProbe : public Character {
public:
    CharacterProbe(std::string name, const Vec2D& pos)
        : Character(pos, NOT_DRAGGABLE), m_sName(std::move(name)) {
        SetRectsFromSize_({32, 64});
        _m_bScrolledInState = SCROLLED_IN;
    }
    void Update(double) override { g_pUpdateLog->push_back(m_sName); }
    std::string m_sName;
};

// A kind whose interaction rectangle is the lower half of its visual one.
class HalfInteractionProbe : public LevelObject {
public:
    explicit HalfInteractionProbe(const Vec2D& pos) : LevelObject(pos, NOT_DRAGGABLE) {
        SetRectsRelativeToPos_(Rect({0, 0}, {32, 32}), Rect({0, 16}, {32, 32}));
    }
};

class LevelObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override { g_pUpdateLog = &log; }
    void TearDown() override { g_pUpdateLog = nullptr; }

    int Register(std::unique_ptr<LevelObject> object) {
        return Objects().RegisterLevelObject(std::move(object));
    }

    GameHarness h;
    std::vector<std::string> log;
};

TEST_F(LevelObjectManagerTest, FreedIDsComeBackMostRecentFirstAndAClearStartsAgainAtOne) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(AddBlock({40.0 + 40 * i, 100}));
    }
    ASSERT_EQ(ids, (std::vector<int>{4, 5, 6}));
    Objects().FreeLevelObject(5);
    Objects().FreeLevelObject(4);
    EXPECT_EQ(Objects().GetLevelObject(5), nullptr);
    EXPECT_EQ(AddBlock({40, 200}), 4);
    EXPECT_EQ(AddBlock({80, 200}), 5);
    EXPECT_EQ(AddBlock({120, 200}), 7);

    Objects().ClearAllObjects();
    EXPECT_EQ(Objects().GetPlayer(), nullptr);
    EXPECT_TRUE(Objects().GetAllLevelObjects().empty());
    EXPECT_TRUE(Objects().GetCharacters().empty());
    EXPECT_EQ(Objects().AddPlayer({32, 384}), 1);
    EXPECT_EQ(AddBlock({40, 100}), 2);
}

// Bug class: a link to an object that was freed (the floor under a walking hero) must read as no
// object, even after its ID went to a newer object.
TEST_F(LevelObjectManagerTest, AHandleToAFreedObjectReadsAsNothingEvenOnceItsIDIsReused) {
    const int floorID = AddBlock({40, 100});
    const LevelObjectHandle under = Objects().GetHandle(floorID);
    ASSERT_EQ(under.Get(), Objects().GetLevelObject(floorID));
    Room room(nullptr, 480);
    room.TakeLevelObject(*Objects().GetLevelObject(floorID));

    Objects().FreeLevelObject(floorID);
    EXPECT_EQ(under.Get(), nullptr);
    EXPECT_FALSE(under);
    EXPECT_TRUE(room.GetLevelObjectsOfType(LevelObject::SPRING_BOX).empty());

    const int newcomer = AddBlock({40, 100});
    ASSERT_EQ(newcomer, floorID);
    EXPECT_EQ(under.Get(), nullptr);
    EXPECT_NE(Objects().GetHandle(newcomer).Get(), nullptr);

    // A clear restarts the IDs from 1 but not the handles' generations.
    const LevelObjectHandle hero = Objects().GetHandle(1);
    Objects().ClearAllObjects();
    Objects().AddPlayer({32, 384});
    EXPECT_EQ(hero.Get(), nullptr);
    EXPECT_EQ(LevelObjectHandle{}.Get(), nullptr);
}

TEST_F(LevelObjectManagerTest, FreeingAnUnregisteredIDChangesNothing) {
    const int id = AddBlock({40, 100});
    Objects().FreeLevelObject(id);
    Objects().FreeLevelObject(id);  // a second free must not queue the ID twice
    Objects().FreeLevelObject(999);
    Objects().FreeLevelObject(0);
    EXPECT_EQ(AddBlock({40, 100}), id);
    EXPECT_EQ(AddBlock({80, 100}), id + 1);
}

TEST_F(LevelObjectManagerTest, FreeingTheHeroForgetsHimAndTakesHimOffTheCharacterList) {
    ASSERT_NE(Objects().GetPlayer(), nullptr);
    Objects().FreeLevelObject(1);
    EXPECT_EQ(Objects().GetPlayer(), nullptr);
    EXPECT_TRUE(Objects().GetCharacters().empty());
    EXPECT_TRUE(Objects().GetLevelObjectIDsOnPoint({40, 10000}).empty());
}

TEST_F(LevelObjectManagerTest, QueriesFilterByKindFlagsAndRectAndCountTouchingEdges) {
    const int block = AddBlock({64, 64});  // 64..96 both ways
    const int nightmare = Objects().AddNightmare({128, 64}, LevelObject::NOT_DRAGGABLE, false, false);
    const int cosmetic = AddBlock({64, 128});
    Objects().GetLevelObject(cosmetic)->_m_bIsCosmetic = true;
    const int destroyed = AddBlock({128, 128});
    Objects().GetLevelObject(destroyed)->Destroy();
    const int half = Register(std::make_unique<HalfInteractionProbe>(Vec2D{200, 64}));
    auto* hero = Objects().GetPlayer();
    hero->SetPos({200, 128});  // 200..232 x 128..192

    const Rect all = Rect::New(64, 200, 40, 260);
    QueryOptions firstOnly;
    firstOnly.bFirstOnly = true;
    QueryOptions interaction;
    interaction.nBoundingRectType = LevelObjectManager::INTERACTION_BOUNDING_RECT;
    QueryOptions nightmares;
    nightmares.nType = LevelObject::NIGHTMARE;
    QueryOptions characters;
    characters.bCharactersOnly = true;
    QueryOptions everything;
    everything.bIncludeCosmetic = true;
    everything.bIncludeDestroyed = true;

    struct Case {
        const char* name;
        Rect rect;
        QueryOptions options;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"defaults leave out cosmetic and destroyed", all, {}, {block, nightmare, half, 1}},
        {"asked for, they are found", all, everything, {block, cosmetic, nightmare, destroyed, half, 1}},
        {"a rect that only touches an edge", Rect::New(40, 64, 40, 64), {}, {block}},
        {"a gap of a hair finds nothing", Rect::New(40, 63.999, 40, 64), {}, {}},
        {"first only", all, firstOnly, {block}},
        {"by kind", all, nightmares, {nightmare}},
        {"characters only", all, characters, {1}},
        {"interaction rects", Rect::New(64, 70, 200, 210), interaction, {}},
        {"interaction rects, lower half", Rect::New(64, 80, 200, 210), interaction, {half}},
    };
    for (const Case& c : cases) {
        std::vector<int> got = Objects().GetLevelObjectIDsInRect(c.rect, c.options);
        std::vector<int> expected = c.expected;
        // Candidate order follows the hash's cells; which objects are found is what is checked.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }

    // Points count the edges too; first-only that meets nothing gives none.
    EXPECT_EQ(Objects().GetLevelObjectIDsOnPoint({96, 96}), (std::vector<int>{block}));
    EXPECT_TRUE(Objects().GetLevelObjectsOnPoint({97, 97}, firstOnly).empty());
    EXPECT_EQ(Objects().GetLevelObjectsInRect(Rect::New(64, 70, 64, 70), firstOnly),
              (std::vector<LevelObject*>{Objects().GetLevelObject(block)}));
}

TEST_F(LevelObjectManagerTest, ScreenCoordinatesAreTurnedIntoWorldCoordinatesByTheRoundedCamera) {
    const int block = AddBlock({64, -200});
    ScrollingManager::Instance->SetCurrentUpperY(-210.4);  // rounds to -210
    QueryOptions screen;
    screen.nCoords = LevelObjectManager::SCREEN_COORDS;
    EXPECT_EQ(Objects().GetLevelObjectIDsOnPoint({70, 10}, screen), (std::vector<int>{block}));
    EXPECT_TRUE(Objects().GetLevelObjectIDsOnPoint({70, 10}).empty());
    EXPECT_EQ(Objects().GetLevelObjectIDsInRect(Rect::New(-5, 10, 60, 70), screen),
              (std::vector<int>{block}));
}

// Bug class: a trial clone left in the hash would block or be found for the rest of the game.
TEST_F(LevelObjectManagerTest, TrialClonesAreMetByQueriesOnlyWhileHeldAndLeaveOnEveryPath) {
    Player* hero = Objects().GetPlayer();
    hero->SetPos({100, 100});
    const Rect around = Rect::New(90, 200, 90, 140);
    {
        LevelObjectManager::TestClone clone = Objects().GetTestClone(*hero);
        EXPECT_EQ(Objects().GetNumTestClones(), 1);
        EXPECT_EQ(Objects().GetLevelObjectsInRect(around).size(), 2u);
        // Both share the hero's ID.
        EXPECT_EQ(Objects().GetLevelObjectIDsInRect(around), (std::vector<int>{1, 1}));
        // A trial move files the clone where it went.
        clone->Translate({0, 200});
        EXPECT_EQ(Objects().GetLevelObjectsOnPoint({110, 350}), (std::vector<LevelObject*>{clone.get()}));
        EXPECT_EQ(Objects().GetLevelObjectsInRect(around), (std::vector<LevelObject*>{hero}));
    }
    EXPECT_EQ(Objects().GetNumTestClones(), 0);
    EXPECT_TRUE(Objects().GetLevelObjectsOnPoint({110, 350}).empty());

    // An early return with the clone held.
    auto trial = [&](bool giveUpEarly) {
        LevelObjectManager::TestClone clone = Objects().GetTestClone(*hero);
        if (giveUpEarly) {
            return false;
        }
        clone->Translate({5, 0});
        return true;
    };
    EXPECT_FALSE(trial(true));
    EXPECT_TRUE(trial(false));
    EXPECT_EQ(Objects().GetNumTestClones(), 0);
    EXPECT_EQ(Objects().GetLevelObjectsInRect(around), (std::vector<LevelObject*>{hero}));

    // A clear while a clone is held does not leave the clone behind either.
    LevelObjectManager::TestClone held = Objects().GetTestClone(*hero);
    Objects().ClearAllObjects();
    held.reset();
    EXPECT_EQ(Objects().GetNumTestClones(), 0);
    EXPECT_TRUE(Objects().GetLevelObjectsInRect(around).empty());
}

TEST_F(LevelObjectManagerTest, UpdatesReachActiveObjectsFirstThenCharactersInListOrder) {
    Objects().FreeLevelObject(1);  // the hero is below the world; only the probes take part
    auto add = [&](const std::string& name, int state, bool pre = false, bool post = false,
                   bool destroyed = false) {
        auto probe = std::make_unique<UpdateProbe>(name, Vec2D{40, 100});
        probe->_m_bScrolledInState = state;
        probe->_m_bPreScrollInUpdate = pre;
        probe->_m_bPostScrollOutUpdate = post;
        probe->_m_bDestroyed = destroyed;
        return Register(std::move(probe));
    };
    Register(std::make_unique<CharacterProbe>("hero-like first character", Vec2D{100, 100}));
    add("in", LevelObject::SCROLLED_IN);
    add("not yet in", LevelObject::NOT_SCROLLED_IN);
    add("not yet in, pre-updated", LevelObject::NOT_SCROLLED_IN, true);
    add("out", LevelObject::SCROLLED_OUT);
    add("out, post-updated", LevelObject::SCROLLED_OUT, false, true);
    add("in but destroyed", LevelObject::SCROLLED_IN, false, false, true);
    Register(std::make_unique<CharacterProbe>("second character", Vec2D{150, 100}));

    Objects().UpdateAllObjects(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"in", "not yet in, pre-updated", "out, post-updated",
                                             "hero-like first character", "second character"}));

    // Pause hooks reach every object, active or not.
    log.clear();
    Objects().PauseAllObjects();
    EXPECT_EQ(log.size(), 6u);
}

// Bug class: an object freed during a pass must neither be reached nor end the pass early.
TEST_F(LevelObjectManagerTest, AnObjectFreedDuringAPassIsSkippedAndThePassGoesOn) {
    auto first = std::make_unique<UpdateProbe>("first", Vec2D{40, 100});
    UpdateProbe* freer = first.get();
    Register(std::move(first));
    const int doomed = Register(std::make_unique<UpdateProbe>("doomed", Vec2D{80, 100}));
    Register(std::make_unique<UpdateProbe>("last", Vec2D{120, 100}));
    freer->m_nFreeOnUpdate = doomed;
    Objects().UpdateAllObjects(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
}

class LevelObjectManagerScrollTest : public LevelObjectManagerTest {
protected:
    // The band runs from the camera's upper y down to 621 below it.
    static constexpr double kBandDepth = 621;

    int StateOf(int id) { return Objects().GetLevelObject(id)->_m_bScrolledInState; }
    void MoveCameraTo(double upperY) {
        ScrollingManager::Instance->SetCurrentUpperY(upperY);
        Objects().UpdateObjectsScrollInStatus();
    }
};

TEST_F(LevelObjectManagerScrollTest, InitSortsObjectsByTheBandAndSideWrappersAreAlwaysIn) {
    ScrollingManager::Instance->SetCurrentUpperY(0);
    const int inside = AddBlock({40, 300});
    const int above = AddBlock({40, -100});
    const int below = AddBlock({40, kBandDepth + 1});
    const int onBottomEdge = AddBlock({80, kBandDepth});
    const int destroyedBelow = AddBlock({120, kBandDepth + 50});
    Objects().GetLevelObject(destroyedBelow)->Destroy();
    Objects().GetLevelObject(inside)->_m_bScrolledInState = LevelObject::SCROLLED_OUT;

    Objects().InitObjectsScrollInStatus();
    EXPECT_EQ(StateOf(inside), LevelObject::SCROLLED_IN);
    EXPECT_EQ(StateOf(above), LevelObject::NOT_SCROLLED_IN);
    EXPECT_EQ(StateOf(below), LevelObject::SCROLLED_OUT);
    EXPECT_EQ(StateOf(onBottomEdge), LevelObject::SCROLLED_IN);
    EXPECT_EQ(StateOf(destroyedBelow), LevelObject::SCROLLED_OUT);
    EXPECT_EQ(StateOf(2), LevelObject::SCROLLED_IN);
    EXPECT_EQ(StateOf(3), LevelObject::SCROLLED_IN);
    EXPECT_EQ(StateOf(1), LevelObject::SCROLLED_OUT);  // the hero waits far below
}

TEST_F(LevelObjectManagerScrollTest, AJumpUpScrollsInEverythingUncoveredAndOutWhatFellBelow) {
    ScrollingManager::Instance->SetCurrentUpperY(0);
    const int high = AddBlock({40, -150});
    const int higher = AddBlock({80, -198});
    const int tooHigh = AddBlock({120, -240});
    const int nearBottom = AddBlock({40, kBandDepth - 150});  // its top falls below the band after the jump
    const int deep = AddBlock({80, kBandDepth - 300});
    Objects().InitObjectsScrollInStatus();
    ASSERT_EQ(StateOf(high), LevelObject::NOT_SCROLLED_IN);

    MoveCameraTo(-200);
    EXPECT_EQ(StateOf(high), LevelObject::SCROLLED_IN);
    EXPECT_EQ(StateOf(higher), LevelObject::SCROLLED_IN);
    EXPECT_EQ(StateOf(tooHigh), LevelObject::NOT_SCROLLED_IN);
    EXPECT_EQ(StateOf(nearBottom), LevelObject::SCROLLED_OUT);
    EXPECT_EQ(StateOf(deep), LevelObject::SCROLLED_IN);

    // With the camera still, an object that reaches two units into the band comes back in.
    const double bottomNow = -200 + kBandDepth;
    Objects().GetLevelObject(nearBottom)->SetPos({40, bottomNow + 0.5});
    MoveCameraTo(-200);
    EXPECT_EQ(StateOf(nearBottom), LevelObject::SCROLLED_OUT);
    Objects().GetLevelObject(nearBottom)->SetPos({40, bottomNow - 2});
    MoveCameraTo(-200);
    EXPECT_EQ(StateOf(nearBottom), LevelObject::SCROLLED_IN);

    // The camera sinking leaves what it passes at the top scrolled in.
    MoveCameraTo(0);
    EXPECT_EQ(StateOf(higher), LevelObject::SCROLLED_IN);
}

}  // namespace
