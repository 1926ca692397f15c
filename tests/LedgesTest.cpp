// Ledges: their extents, sections and records, walkers meeting them from above, from the side and from
// below, and ledges moved under and with the characters on them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/Ledge.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "tests/CharacterWorld.h"

namespace {

// Far smaller than the 0.0001 and 0.001 nudges that a ledge's side gives a walker, so the near
// comparisons can still tell those two outcomes apart.
constexpr double kEps = 1e-6;

// Half of sixteen rounds up: 40 is 2.5 sixteenths and becomes 48, 8 becomes 16, while 7 drops to
// 0. A length of 48 is then drawn as one full section of 32 and a half section of 16. A ledge
// rounded to 0 is still registered, with an empty width and no sections.
TEST(Ledges, LengthsRoundToSixteenAndDrawAsFullSectionsWithAHalfAtTheRightEnd) {
    struct Case {
        double length;
        double rounded;
        std::vector<std::string> files;
    };
    const std::string p = "Textures/Foreground/House/House_";
    const std::vector<Case> cases = {
        {40, 48, {"Ledge.png", "Ledge_Half.png"}},
        {24, 32, {"Ledge.png"}},
        {8, 16, {"Ledge_Half.png"}},
        {7, 0, {}},
        {64, 64, {"Ledge.png", "Ledge.png"}},
    };
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const int id = LevelObjectManager::Instance->AddLedge({10, -20}, LevelObject::NOT_DRAGGABLE, false,
                                                              c.length, BackgroundManager::HOUSE);
        const LevelObject& ledge = *LevelObjectManager::Instance->GetLevelObject(id);
        EXPECT_EQ(ledge._m_nType, LevelObject::LEDGE);
        EXPECT_TRUE(ledge._m_bIsNonSolidPlatform && ledge._m_bIsOverlappableByCharacters);
        EXPECT_FALSE(ledge._m_bIsSolid || ledge._m_bIsOverlappableByNonCharacters || ledge._m_bEnabled);
        // Only the right end depends on the length. The height is fixed at 32, so a ledge placed
        // at y -20 reaches down to 12.
        EXPECT_EQ(ledge._m_VisualBoundingRect, Rect::New2Points({10, -20}, {10 + c.rounded, 12}));
        EXPECT_EQ(ledge._m_InteractionBoundingRect, ledge._m_VisualBoundingRect);

        // The unrounded length goes in, so this call has to round in the same way as the ledge
        // itself does.
        const std::vector<SectionImage> sections =
            Ledge::GetSectionImages(c.length, BackgroundManager::HOUSE);
        // Must stop the test on a mismatch, because the loop below indexes the expected files by
        // section number.
        ASSERT_EQ(sections.size(), c.files.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].sFile, p + c.files[i]);
            EXPECT_EQ(sections[i].sDisabledFile,
                      p + c.files[i].substr(0, c.files[i].size() - 4) + "_Disabled.png");
            // A plain step of 32 for each section works because the half section can only come
            // last.
            EXPECT_EQ(sections[i].v2dOffset, Vec2D(32.0 * double(i), 0));
        }
    }
}

// END stands behind the record as a sentinel. Reading it next proves that loading and skipping
// both consumed exactly the ledge's own fields; one field too many or too few would put every
// later object in a level out of step.
TEST(Ledges, ARecordMakesAFixedLedgeAndSkippingReadsItsThreeFields) {
    GameHarness h;
    ObjectRecordReader reader({"7", "32", "-64", "40", "0", "1", "END"});
    const std::optional<int> id = LevelObject::LoadObject(reader, 480, BackgroundManager::HOUSE, false);
    ASSERT_TRUE(id);
    EXPECT_EQ(reader.ReadText(), "END");
    const auto& ledge = static_cast<Ledge&>(*LevelObjectManager::Instance->GetLevelObject(*id));
    EXPECT_EQ(ledge._m_nType, LevelObject::LEDGE);
    // The record's y is relative to the base height passed to LoadObject: 480 - 64 = 416.
    EXPECT_EQ(ledge._m_v2dPos, Vec2D(32, 416));
    EXPECT_EQ(ledge._m_dLength, 48);
    EXPECT_EQ(ledge._m_nDraggability, LevelObject::NOT_DRAGGABLE);

    ObjectRecordReader skipper({"7", "32", "-64", "40", "0", "1", "END"});
    EXPECT_TRUE(LevelObject::SkipObject(skipper));
    EXPECT_EQ(skipper.ReadText(), "END");

    // A length that is not a number yields no object, and the reader remembers the failure.
    ObjectRecordReader bad({"7", "32", "-64", "forty", "0", "1"});
    EXPECT_FALSE(LevelObject::LoadObject(bad, 480, BackgroundManager::HOUSE, false));
    EXPECT_TRUE(bad.Failed());
}

// The walker covers 45 units in 64 frames, from 83 to 128, where his left edge just touches the
// ledge's right end. Touching is not support, so he starts to fall in that same frame: his speed
// is already one frame's gravity, 250 / 64, but his height has not changed yet.
TEST(Ledges, AWalkerLeavesItsLedgeAtTheEndAndFallsFromRest) {
    CharacterWorld w;
    Ledge& ledge = w.world.AddLedge({0, 448}, 128);
    TestWalker& walker = w.AddWalkerOn(ledge, 83);
    w.Step(64);
    EXPECT_EQ(walker._m_v2dPos, Vec2D(128, 384));
    EXPECT_EQ(walker._m_nMovementState, Character::FALLING);
    EXPECT_EQ(walker._m_dDownwardVelocity, 250.0 / 64);
    EXPECT_FALSE(walker._m_pPlatformWalkingOn);
}

TEST(Ledges, AWalkerAtALedgeSideStepsUpOrWalksThrough) {
    struct Case {
        const char* name;
        double ledgeTop;
        Vec2D posAfter;
        bool onLedge;
    };
    // The walker's right edge meets the ledge's left end (x 160) at the end of frame 64.
    const std::vector<Case> cases = {
        {"top 8 above the feet: steps up", 440, {128.703225, 376}, true},
        {"top 48 above: moved 0.001 in and walks through", 400, {128.704125, 384}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        Ledge& ledge = w.world.AddLedge({160, c.ledgeTop}, 64);
        TestWalker& walker = w.AddWalkerOn(floor, 83);
        // At 0.703125 a frame, 65 frames lead from 83 to 128.703125. The expected x values lie
        // 0.0001 and 0.001 beyond that, which are the nudges for stepping up and for walking
        // through.
        w.Step(65);
        EXPECT_NEAR(walker._m_v2dPos.x, c.posAfter.x, kEps);
        EXPECT_NEAR(walker._m_v2dPos.y, c.posAfter.y, kEps);
        // A solid wall could turn a walker round; meeting a ledge's side must leave his direction
        // alone.
        EXPECT_EQ(walker._m_dMovementDirectionCoefficient, 1);
        EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
        EXPECT_EQ(walker.IsWalkingOn(ledge), c.onLedge);
    }
}

TEST(Ledges, AWalkerLevelWithALedgeButOnItsFloorWalksOverIt) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    w.world.AddLedge({160, 448}, 64);
    TestWalker& walker = w.AddWalkerOn(floor, 83);
    w.Step(128);
    EXPECT_EQ(walker._m_v2dPos, Vec2D(173, 384));
    EXPECT_TRUE(walker.IsWalkingOn(floor));
}

TEST(Ledges, ACharacterRisesThroughALedgeFromBelowAndLandsOnItsTop) {
    CharacterWorld w;
    w.AddFloor(0, 448, 320);
    Ledge& ledge = w.world.AddLedge({0, 300}, 320);
    TestWalker& jumper = w.Add<TestWalker>(Vec2D{100, 384});
    // The velocities are set after this call so that nothing it does to them can replace the
    // values the test needs.
    jumper.BeginFalling();
    jumper._m_dForwardVelocity = 0;
    jumper._m_dDownwardVelocity = -300;  // rises 180: the feet clear the ledge's top by 32
    double highestFeet = 448;
    // Ends at the landing; the cap of 192 frames keeps a jumper who never lands from hanging the
    // test.
    for (int frame = 0; frame < 192 && jumper._m_nMovementState == Character::FALLING; ++frame) {
        w.Step();
        // The peak has to be recorded on the way, since the final position alone would not show
        // that the feet rose above the top before landing.
        highestFeet = std::min(highestFeet, jumper._m_InteractionBoundingRect.v2dLowerRight.y);
    }
    EXPECT_LT(highestFeet, 300);
    EXPECT_EQ(jumper._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(jumper.IsWalkingOn(ledge));
    EXPECT_NEAR(jumper._m_v2dPos.y, 236, kEps);
}

TEST(Ledges, AFallerGrazingALedgeEndFallsPastIt) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    w.world.AddLedge({0, 300}, 100);
    TestWalker& faller = w.Add<TestWalker>(Vec2D{100, 200});
    faller.BeginFalling();
    faller._m_dForwardVelocity = 0;
    // The feet start at 264 and have 184 to fall to the floor, about 78 frames under a gravity of
    // 250, so 192 frames leave ample time to land.
    w.Step(192);
    EXPECT_TRUE(faller.IsWalkingOn(floor));
    EXPECT_NEAR(faller._m_v2dPos.y, 384, kEps);
}

TEST(Ledges, AStarBallLandingOnALedgeBouncesAudiblyAndRollsOn) {
    CharacterWorld w;
    Ledge& ledge = w.world.AddLedge({0, 400}, 320);
    RollerBall& ball = w.world.AddStarBall({100, 300}, RollerBall::RIGHT);
    // Drops requests made during set-up, so the exact comparison below proves that the landing
    // asked for one bounce sound and nothing else.
    SoundEffectsManager::Instance->m_vRequestedSoundEffects.clear();
    w.Step(64);
    EXPECT_TRUE(ball.IsWalkingOn(ledge));
    EXPECT_NEAR(ball._m_v2dPos.y, 368, kEps);
    EXPECT_EQ(SoundEffectsManager::Instance->m_vRequestedSoundEffects,
              std::vector<SoundEffectsManager::SoundEffectId>{SoundEffectsManager::BALL_BOUNCE});
}

TEST(Ledges, AMovedLedgeLiftsFeetItMeetsAndCarriesItsRidersButPushesNobodyAside) {
    struct Case {
        const char* name;
        LevelObject::Draggability draggability;
        Vec2D move;
        double riderX;
        bool riderStartsOnLedge;
        Vec2D riderAfter;
        bool riderOnLedge;
    };
    // The rider's feet are at 448; the ledge lies at (64, 448) and is 128 long, a floor ends at its left.
    const std::vector<Case> cases = {
        {"moved up under the feet: lifted onto it",
         LevelObject::VERTICAL,
         {0, -10},
         50,
         false,
         {50, 374},
         true},
        {"moved down: its rider sinks with it", LevelObject::VERTICAL, {0, 10}, 96, true, {96, 394}, true},
        {"moved sideways: its rider rides along",
         LevelObject::HORIZONTAL,
         {10, 0},
         96,
         true,
         {106, 384},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        // The floor spans -64 to 64. A rider at 50 is 32 wide and straddles the seam, standing on
        // the floor with 18 units over the ledge, which is why raising the ledge catches his feet.
        TestSolid& floor = w.AddFloor(-64, 448, 128);
        Ledge& ledge = w.world.AddLedge({64, 448}, 128, {.drag = c.draggability});
        // The cast gives both branches a common type; the floor converts to the same base.
        TestWalker& rider =
            w.AddWalkerOn(c.riderStartsOnLedge ? static_cast<LevelObject&>(ledge) : floor, c.riderX);
        rider._m_dForwardVelocity = 0;
        // No frame is stepped, so the lifting and carrying must happen within this call. With the
        // rider's own speed at zero, his whole displacement comes from the ledge.
        LevelObjectManager::Instance->AttemptObjectMovement(ledge._m_nID, c.move, CharacterWorld::kStep);
        EXPECT_EQ(ledge._m_v2dPos, Vec2D(64, 448) + c.move);
        EXPECT_NEAR(rider._m_v2dPos.x, c.riderAfter.x, kEps);
        EXPECT_NEAR(rider._m_v2dPos.y, c.riderAfter.y, kEps);
        EXPECT_EQ(rider.IsWalkingOn(ledge), c.riderOnLedge);
    }

    // Driven sideways into a walker beside it, the ledge passes through him.
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    Ledge& ledge = w.world.AddLedge({100, 400}, 64, {.drag = LevelObject::HORIZONTAL});
    TestWalker& walker = w.AddWalkerOn(floor, 170);
    // The ledge ends up spanning 120 to 184 and overlaps the walker, who starts at 170, by 14. It
    // is neither stopped short nor allowed to shift him.
    LevelObjectManager::Instance->AttemptObjectMovement(ledge._m_nID, {20, 0}, CharacterWorld::kStep);
    EXPECT_EQ(ledge._m_v2dPos, Vec2D(120, 400));
    EXPECT_EQ(walker._m_v2dPos, Vec2D(170, 384));
}

TEST(Ledges, ALaunchedCharacterIsNotLandedAndAPushDownOntoTheTopStopsThere) {
    CharacterWorld w;
    Ledge& ledge = w.world.AddLedge({0, 300}, 320);
    TestWalker& walker = w.Add<TestWalker>(Vec2D{100, 236});
    // The feet are exactly on the top, at 236 + 64 = 300, so only the running jump time keeps him
    // from being landed. Without that refusal a jump could be cancelled as it starts.
    walker._m_dJustJumpedTime = 0.001;
    ledge.HaveCharacterWalkOnThis(walker);
    EXPECT_EQ(walker._m_nMovementState, Character::FALLING);
    walker._m_dJustJumpedTime = 0;
    ledge.HaveCharacterWalkOnThis(walker);
    EXPECT_TRUE(walker.IsWalkingOn(ledge));
    // A trial push of a walker down onto the top keeps its sideways part and stops on the top.
    TestWalker& above = w.Add<TestWalker>(Vec2D{200, 230});
    above.BeginFalling();
    // The feet are at 294, so only 6 of the 10 units down are allowed. The last argument makes it
    // a trial: the permitted move is returned and the walker stays where he is.
    EXPECT_EQ(ledge.HandleCharacterPushingIntoThis(above, {4, 10}, {}, true), Vec2D(4, 6));
    EXPECT_EQ(above._m_v2dPos, Vec2D(200, 230));
    // A push upwards comes back whole, as the top only limits downward movement.
    EXPECT_EQ(ledge.HandleCharacterPushingIntoThis(above, {4, -10}, {}, true), Vec2D(4, -10));
}

}  // namespace
