// Characters moved by the world: pushes with everything in the way taking its share, trial pushes
// that change nothing, launches shared among stacked characters, and the shunt out of solids.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/CharacterWorld.h"

namespace {
// An object that characters pass through and that counts them.
class PassOverCounter : public LevelObject {
public:
    explicit PassOverCounter(const Vec2D& pos) : LevelObject(pos, NOT_DRAGGABLE) {
        _m_bHasNonBlockingCharacterInteraction = true;
        _m_bIsOverlappableByCharacters = true;
        SetRectsFromSize_({16, 16});
        FinishConstruction_(NOT_DRAGGABLE, false);
    }
    void HandlePassOverCharacterInteraction(Character& /*character*/) override { ++passes; }
    int passes = 0;
};

// A character that, asked in a trial, always says it would give way.
class YieldingWalker : public TestWalker {
public:
    using TestWalker::TestWalker;
    Vec2D HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                         const std::vector<int>& excludedIDs, bool testOnly) override {
        return testOnly ? movement
                        : TestWalker::HandleCharacterPushingIntoThis(character, movement, excludedIDs, false);
    }
};

TEST(CharacterPushing, NeedsOnlyThePartOfAPushNotYetMade) {
    struct Case {
        Vec2D push;
        Vec2D needed;
    };
    CharacterWorld w;
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 300});
    CharacterWorld::StartPushes();
    walker.Translate({4, 0});
    for (const Case& c : {Case{{10, 0}, {6, 0}}, Case{{3, 0}, {0, 0}}, Case{{-3, 0}, {-7, 0}},
                          Case{{0, 5}, {0, 5}}, Case{{4, -2}, {0, -2}}}) {
        SCOPED_TRACE(c.push);
        EXPECT_EQ(walker.GetNeededPushingMovement(c.push), c.needed);
    }
}

TEST(CharacterPushing, APushAlreadyPartlyMadeIsCompletedNotRepeated) {
    CharacterWorld w;
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 300});
    CharacterWorld::StartPushes();
    walker.Translate({4, 0});
    EXPECT_EQ(walker.AttemptPushing({10, 0}), Vec2D(10, 0));
    EXPECT_EQ(walker._m_v2dPos, Vec2D(110, 300));
}

TEST(CharacterPushing, AFreshCharacterIsPushedFromWhereItStands) {
    // Nothing has started a push yet: the push must count from the character's own place, not from
    // the origin.
    CharacterWorld w;
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 300});
    EXPECT_EQ(walker.AttemptPushing({5, 0}), Vec2D(5, 0));
    EXPECT_EQ(walker._m_v2dPos, Vec2D(105, 300));
}

TEST(CharacterPushing, PushedIntoAWallSlidesAlongIt) {
    CharacterWorld w;
    w.AddSolid({200, 200}, {32, 300});
    TestWalker& walker = w.Add<TestWalker>(Vec2D{164, 300});
    CharacterWorld::StartPushes();
    // 4 free, then the wall takes the rest of x and lets y through.
    EXPECT_EQ(walker.AttemptPushing({10, 5}), Vec2D(4, 5));
    EXPECT_NEAR(walker._m_v2dPos.x, 168, 1e-9);
    EXPECT_NEAR(walker._m_v2dPos.y, 305, 1e-9);
}

TEST(CharacterPushing, ACharacterAgainstAWallStopsThePushAtFirstContact) {
    for (const bool testOnly : {true, false}) {
        SCOPED_TRACE(testOnly);
        CharacterWorld w;
        w.AddSolid({168, 200}, {32, 300});
        TestWalker& pushed = w.Add<TestWalker>(Vec2D{100, 300});
        TestWalker& behind = w.Add<TestWalker>(Vec2D{136, 300});
        CharacterWorld::StartPushes();
        EXPECT_EQ(pushed.AttemptPushing({10, 0}, {}, testOnly), Vec2D(4, 0));
        EXPECT_EQ(pushed._m_v2dPos, Vec2D(testOnly ? 100 : 104, 300));
        EXPECT_EQ(behind._m_v2dPos, Vec2D(136, 300));
        // Every trial copy has left the spatial hash again.
        EXPECT_EQ(LevelObjectManager::Instance->GetNumTestClones(), 0);
    }
}

TEST(CharacterPushing, ATestPushMovesNothingItWouldPush) {
    CharacterWorld w;
    TestWalker& pushed = w.Add<TestWalker>(Vec2D{100, 300});
    TestWalker& ahead = w.Add<TestWalker>(Vec2D{136, 300});
    CharacterWorld::StartPushes();
    EXPECT_EQ(pushed.AttemptPushing({10, 0}, {}, true), Vec2D(10, 0));
    EXPECT_EQ(pushed._m_v2dPos, Vec2D(100, 300));
    EXPECT_EQ(ahead._m_v2dPos, Vec2D(136, 300));
    EXPECT_EQ(LevelObjectManager::Instance->GetNumTestClones(), 0);
    // The real push passes the rest on to the character ahead.
    EXPECT_EQ(pushed.AttemptPushing({10, 0}), Vec2D(10, 0));
    EXPECT_EQ(pushed._m_v2dPos, Vec2D(110, 300));
    EXPECT_EQ(ahead._m_v2dPos, Vec2D(142, 300));
}

TEST(CharacterPushing, OverlappingCharactersPushedTogetherAreEachMovedOnce) {
    // Bug class: characters left overlapping (by a teleport, say) block each other at fraction 0, so
    // carrying out the push would hand it back and forth between them for ever.
    CharacterWorld w;
    TestWalker& pushed = w.Add<TestWalker>(Vec2D{100, 300});
    YieldingWalker& first = w.Add<YieldingWalker>(Vec2D{120, 300});
    YieldingWalker& second = w.Add<YieldingWalker>(Vec2D{124, 310});
    CharacterWorld::StartPushes();
    EXPECT_EQ(pushed.AttemptPushing({10, 0}), Vec2D(10, 0));
    EXPECT_EQ(pushed._m_v2dPos, Vec2D(110, 300));
    EXPECT_EQ(first._m_v2dPos, Vec2D(130, 300));
    EXPECT_EQ(second._m_v2dPos, Vec2D(134, 310));
}

TEST(CharacterPushing, TellsWhatItPassedOverUnlessExcluded) {
    CharacterWorld w;
    PassOverCounter& counter = w.Add<PassOverCounter>(Vec2D{140, 320});
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 300});
    CharacterWorld::StartPushes();
    walker.AttemptPushing({4, 0});
    EXPECT_EQ(counter.passes, 0);  // not reached yet
    CharacterWorld::StartPushes();
    walker.AttemptPushing({20, 0});
    EXPECT_EQ(counter.passes, 1);
    CharacterWorld::StartPushes();
    walker.AttemptPushing({20, 0}, {counter._m_nID});
    EXPECT_EQ(counter.passes, 1);
}

TEST(CharacterPushing, ALaunchIsSharedByEveryoneRidingOnIt) {
    struct Case {
        const char* name;
        int standing;    // characters side by side on the floor, all launched
        bool withRider;  // one more rides on the first
        double speed;
    };
    const Case cases[] = {
        {"one alone", 1, false, -200},
        {"one with a rider", 1, true, -200 / std::sqrt(2.0)},
        {"four together", 4, false, -100},
        {"nobody", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        std::vector<Character*> launched;
        for (int i = 0; i < c.standing; ++i) {
            launched.push_back(&w.AddWalkerOn(floor, 40 + 40 * i));
        }
        std::vector<Character*> everyone = launched;
        if (c.withRider) {
            TestWalker& rider = w.AddWalkerOn(*launched[0], 40);
            everyone.push_back(&rider);
        }
        Character::BounceMultipleCharacters(launched, -200);
        for (Character* character : everyone) {
            EXPECT_NEAR(character->_m_dDownwardVelocity, c.speed, 1e-9);
            EXPECT_EQ(character->_m_nMovementState, Character::FALLING);
            EXPECT_EQ(character->_m_dJustJumpedTime, Character::_m_dJustJumpedDuration);
        }
        w.Step(1);
        for (Character* character : everyone) {
            EXPECT_EQ(character->_m_dJustJumpedTime, 0);
        }
    }
}

TEST(CharacterPushing, ShuntsOutOfSolidsAlongTheShallowestSide) {
    struct Case {
        const char* name;
        Vec2D pos;
        bool splitFloor;  // the floor in two pieces that both hold the character's feet
        Vec2D after;
    };
    const Case cases[] = {
        {"feet 3 deep", {100, 387}, false, {100, 384}},
        {"near-whole x rounded", {100.000005, 387}, false, {100, 384}},
        {"x left alone", {100.00002, 387}, false, {100.00002, 384}},
        {"two pieces, one shunt", {100, 387}, true, {100, 384}},
        {"clear of solids", {100, 300.000004}, false, {100, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        if (c.splitFloor) {
            w.AddFloor(0, 448, 116);
            w.AddFloor(116, 448, 204);
        } else {
            w.AddFloor(0, 448, 320);
        }
        TestWalker& walker = w.Add<TestWalker>(c.pos);
        walker.ShuntOutOfSolidObjects();
        EXPECT_EQ(walker._m_v2dPos, c.after);
    }
}
}  // namespace
