// Ladders: their extents, sections and records, the grab reach, climbing to the top and on to a ladder
// above, the tie between two ladders, ladders moving with and onto characters, and the room manager's
// part in ladders (leaving a room by one, freeing an entrance ladder, respawning at one).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/Ledge.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "tests/CharacterWorld.h"

namespace {

constexpr double kEps = 1e-6;

TEST(Ladders, HeightsRoundToSixteenAndDrawAsFullSectionsWithAHalfAtTheFoot) {
    const std::string p = "Textures/Foreground/House/House_";
    GameHarness h;
    const int id = LevelObjectManager::Instance->AddLadder({10, -20}, LevelObject::NOT_DRAGGABLE, false, 40,
                                                           BackgroundManager::HOUSE);
    const auto& ladder = static_cast<Ladder&>(*LevelObjectManager::Instance->GetLevelObject(id));
    EXPECT_EQ(ladder._m_nType, LevelObject::LADDER);
    EXPECT_TRUE(ladder._m_bIsNonSolidPlatform && ladder._m_bIsOverlappableByCharacters);
    EXPECT_EQ(ladder._m_dHeight, 48);
    EXPECT_EQ(ladder._m_VisualBoundingRect, Rect::New2Points({10, -20}, {42, 28}));
    EXPECT_EQ(ladder._m_nSpecialFunction, Ladder::NO_SPECIAL_FUNCTION);
    const std::vector<SectionImage> expected = {
        {p + "Ladder.png", p + "Ladder_Disabled.png", {0, 0}},
        {p + "Ladder_Half.png", p + "Ladder_Half_Disabled.png", {0, 32}},
    };
    EXPECT_EQ(Ladder::GetSectionImages(40, BackgroundManager::HOUSE), expected);
}

TEST(Ladders, ARecordSetsHeightSpecialFunctionAndPenetrationAndBadOnesMakeNothing) {
    GameHarness h;
    ObjectRecordReader reader({"8", "144", "-160", "128", "0", "1", "1", "3", "END"});
    const std::optional<int> id = LevelObject::LoadObject(reader, 480, BackgroundManager::HOUSE, false);
    ASSERT_TRUE(id);
    EXPECT_EQ(reader.ReadText(), "END");
    const auto& ladder = static_cast<Ladder&>(*LevelObjectManager::Instance->GetLevelObject(*id));
    EXPECT_EQ(ladder._m_v2dPos, Vec2D(144, 320));
    EXPECT_EQ(ladder._m_dHeight, 128);
    EXPECT_TRUE(ladder._m_bPenetrateAboveFloor);
    EXPECT_EQ(ladder._m_nSpecialFunction, Ladder::EXIT);

    ObjectRecordReader skipper({"8", "144", "-160", "128", "0", "1", "0", "2", "END"});
    EXPECT_TRUE(LevelObject::SkipObject(skipper));
    EXPECT_EQ(skipper.ReadText(), "END");

    const size_t before = LevelObjectManager::Instance->GetAllLevelObjects().size();
    for (const std::vector<std::string>& fields : std::vector<std::vector<std::string>>{
             {"8", "144", "-160", "128", "0", "1", "0"},       // a field short
             {"8", "144", "-160", "128", "0", "1", "0", "9"},  // no such special function
         }) {
        ObjectRecordReader bad(fields);
        EXPECT_FALSE(LevelObject::LoadObject(bad, 480, BackgroundManager::HOUSE, false));
        EXPECT_TRUE(bad.Failed());
    }
    EXPECT_EQ(LevelObjectManager::Instance->GetAllLevelObjects().size(), before);
}

TEST(Ladders, AWalkerStopsInLineClimbsAndWalksOffTheTop) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    Ladder& ladder = w.world.AddLadder({160, 352}, 96);
    TestWalker& walker = w.AddWalkerOn(floor, 115);
    w.Step(64);
    EXPECT_EQ(walker._m_v2dPos, Vec2D(160, 384));
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    w.Step();
    EXPECT_EQ(walker._m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(walker._m_pLadderClimbingOn.Get(), &ladder);
    EXPECT_EQ(walker._m_v2dPos.x, 160);
    EXPECT_EQ(walker._m_dForwardVelocity, 0);
    // 96 up at 45 a second: the top is reached 0.533... into frame 201, the rest of it is walked.
    w.Step(135);
    EXPECT_EQ(walker._m_nMovementState, Character::CLIMBING);
    w.Step();
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(walker.IsWalkingOn(ladder));
    EXPECT_FALSE(walker._m_pLadderClimbingOn);
    EXPECT_NEAR(walker._m_v2dPos.y, 288, kEps);
    EXPECT_NEAR(walker._m_v2dPos.x, 160.328125, kEps);
    EXPECT_EQ(walker._m_dForwardVelocity, 45);
}

TEST(Ladders, TheGrabReachDecidesBetweenClimbingSteppingUpAndWalkingThrough) {
    struct Case {
        const char* name;
        double ladderY;
        double height;
        Character::MovementState state;
        Vec2D posAfter;
    };
    // The walker's feet are at 448. A grab comes with its left edge on the ladder's (x 160) at the
    // start of frame 65, which is then climbed; a side stop comes early in frame 19, and the 65 frames
    // of walking end 0.001 (walked through) or 0.0001 (stepped up) further on.
    const std::vector<Case> cases = {
        {"foot 17 above the feet: grabbed", 335, 96, Character::CLIMBING, {160, 383.296875}},
        {"foot 18 above: moved 0.001 in and walked through", 334, 96, Character::WALKING, {160.704125, 384}},
        {"top 8 above the feet: stepped onto", 440, 16, Character::WALKING, {160.703225, 376}},
        {"top 9 above: climbed", 439, 16, Character::CLIMBING, {160, 383.296875}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        w.world.AddLadder({160, c.ladderY}, c.height);
        TestWalker& walker = w.AddWalkerOn(floor, 115);
        w.Step(65);
        EXPECT_EQ(walker._m_nMovementState, c.state);
        EXPECT_NEAR(walker._m_v2dPos.x, c.posAfter.x, kEps);
        EXPECT_NEAR(walker._m_v2dPos.y, c.posAfter.y, kEps);
    }
}

TEST(Ladders, WithNoRoomAboveTheWalkerPassesTheLadderOrTurnsWhereItCannot) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    w.world.AddLadder({160, 352}, 96);
    w.AddSolid({140, 319.95}, {64, 64});  // 0.05 above the walker's head at the grab point
    TestWalker& walker = w.AddWalkerOn(floor, 115);
    w.Step(65);
    EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    EXPECT_NEAR(walker._m_v2dPos.x, 160.704125, kEps);

    CharacterWorld boxed;
    TestSolid& floor2 = boxed.AddFloor(0, 448, 320);
    boxed.world.AddLadder({160, 352}, 96);
    boxed.AddSolid({140, 319.95}, {64, 64});
    boxed.AddSolid({192, 384}, {16, 64});  // right against the walker's front once it is in line
    TestWalker& turned = boxed.AddWalkerOn(floor2, 115);
    boxed.Step(65);
    EXPECT_EQ(turned._m_nMovementState, Character::WALKING);
    EXPECT_EQ(turned._m_dMovementDirectionCoefficient, -1);
}

TEST(Ladders, AClimberPassesOnToALadderJoinedAboveAndAFallerPassesTheJoint) {
    CharacterWorld w;
    TestSolid& floor = w.AddFloor(0, 448, 320);
    Ladder& lower = w.world.AddLadder({160, 352}, 96);
    Ladder& upper = w.world.AddLadder({170, 248}, 96);  // foot 8 above the lower top, 10 to the right
    TestWalker& walker = w.AddWalkerOn(floor, 115);
    w.Step(201);
    EXPECT_EQ(walker._m_nMovementState, Character::CLIMBING);
    EXPECT_EQ(walker._m_pLadderClimbingOn.Get(), &upper);
    EXPECT_NEAR(walker._m_v2dPos.x, 170, kEps);
    EXPECT_NEAR(walker._m_v2dPos.y, 287.671875, kEps);
    EXPECT_EQ(lower.GetConnectedAboveLadder(), nullptr);

    // Stacked exactly, the joint is no top to land on.
    CharacterWorld stacked;
    TestSolid& base = stacked.AddFloor(0, 448, 320);
    Ladder& foot = stacked.world.AddLadder({160, 352}, 96);
    Ladder& top = stacked.world.AddLadder({160, 256}, 96);
    EXPECT_EQ(foot.GetConnectedAboveLadder(), &top);
    TestWalker& faller = stacked.Add<TestWalker>(Vec2D{160, 150});
    faller.BeginFalling();
    faller._m_dForwardVelocity = 0;
    faller._m_bCanClimbLadders = false;
    stacked.Step(64);
    EXPECT_TRUE(faller.IsWalkingOn(top));
    faller.BeginFalling();
    faller._m_pPlatformWalkingOn = {};
    faller._m_dForwardVelocity = 0;
    faller._m_dDownwardVelocity = 0;
    faller.SetPos({160, 200});  // feet below the upper top, falling past the joint at 352
    stacked.Step(96);
    EXPECT_TRUE(faller.IsWalkingOn(base));
}

TEST(Ladders, OfTwoLaddersStoppingAWalkerTogetherTheOneInReachWinsInEitherOrder) {
    for (const bool reachableFirst : {true, false}) {
        SCOPED_TRACE(reachableFirst);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        Ladder* reachable = nullptr;
        // The second ladder's foot is 18 above the feet: it only stops the walker at its side, at the
        // moment the walker comes in line with the first.
        if (reachableFirst) {
            reachable = &w.world.AddLadder({160, 352}, 96);
            w.world.AddLadder({192, 334}, 96);
        } else {
            w.world.AddLadder({192, 334}, 96);
            reachable = &w.world.AddLadder({160, 352}, 96);
        }
        TestWalker& walker = w.AddWalkerOn(floor, 115);
        w.Step(65);
        EXPECT_EQ(walker._m_nMovementState, Character::CLIMBING);
        EXPECT_EQ(walker._m_pLadderClimbingOn.Get(), reachable);
    }
}

TEST(Ladders, AMovingLadderCarriesItsClimbersAndItsFootTakesOnOneWalker) {
    // Swept sideways over a walker whose feet are at its foot: he is put on the ladder, in line.
    {
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        Ladder& ladder = w.world.AddLadder({200, 352}, 96, {.drag = LevelObject::HORIZONTAL});
        TestWalker& walker = w.AddWalkerOn(floor, 160);
        LevelObjectManager::Instance->AttemptObjectMovement(ladder._m_nID, {-50, 0}, CharacterWorld::kStep);
        EXPECT_EQ(ladder._m_v2dPos, Vec2D(150, 352));
        EXPECT_EQ(walker._m_v2dPos, Vec2D(150, 384));
        EXPECT_EQ(walker._m_nMovementState, Character::CLIMBING);
        EXPECT_EQ(walker._m_pLadderClimbingOn.Get(), &ladder);
    }
    // Rising by less than the grab reach, the foot reaches no new feet.
    {
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320);
        Ladder& ladder = w.world.AddLadder({160, 352}, 96, {.drag = LevelObject::VERTICAL});
        TestWalker& walker = w.AddWalkerOn(floor, 160);
        walker._m_dForwardVelocity = 0;
        LevelObjectManager::Instance->AttemptObjectMovement(ladder._m_nID, {0, -16}, CharacterWorld::kStep);
        EXPECT_EQ(ladder._m_v2dPos, Vec2D(160, 336));
        EXPECT_EQ(walker._m_nMovementState, Character::WALKING);
    }
    // A climber goes up with his ladder.
    {
        CharacterWorld w;
        w.AddFloor(0, 448, 320);
        Ladder& ladder = w.world.AddLadder({160, 300}, 128, {.drag = LevelObject::VERTICAL});
        TestWalker& climber = w.Add<TestWalker>(Vec2D{160, 340});
        ladder.HaveCharacterClimbThis_(climber);
        LevelObjectManager::Instance->AttemptObjectMovement(ladder._m_nID, {0, -10}, CharacterWorld::kStep);
        EXPECT_EQ(ladder._m_v2dPos, Vec2D(160, 290));
        EXPECT_EQ(climber._m_v2dPos, Vec2D(160, 330));
        EXPECT_EQ(climber._m_pLadderClimbingOn.Get(), &ladder);
    }
}

// A bug class: the lift counted the share of the move the climber had already made a second time.
TEST(Ladders, AClimberWhoseLadderIsDraggedDownOntoAFloorEndsAtTheLaddersNewFoot) {
    struct Case {
        const char* name;
        double floorY;
    };
    // The ladder's foot goes from 428 to 448; the climber's feet start at 440.
    const Case cases[] = {
        {"floor at the new foot", 448},
        {"floor below the new foot", 452},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        w.AddFloor(0, c.floorY, 320);
        Ladder& ladder = w.world.AddLadder({160, 332}, 96, {.drag = LevelObject::VERTICAL});
        TestWalker& climber = w.Add<TestWalker>(Vec2D{160, 440 - TestWalker::kSize.y});
        ladder.HaveCharacterClimbThis_(climber);
        ladder._m_bInUserDraggingMovement = true;
        LevelObjectManager::Instance->AttemptObjectDragging(ladder._m_nID, {0, 20}, CharacterWorld::kStep);
        EXPECT_EQ(ladder._m_v2dPos, Vec2D(160, 352));
        EXPECT_NEAR(climber._m_v2dPos.y + TestWalker::kSize.y, 448, kEps);
        EXPECT_EQ(climber._m_nMovementState, Character::CLIMBING);
        EXPECT_EQ(climber._m_pLadderClimbingOn.Get(), &ladder);
    }
}

// A bug class: the group's ladder answered from where it stood before the move, pulled the rider
// back onto that line and left him climbing out of line with it, so that he fell.
TEST(Ladders, ARiderOnALedgeOfTheLaddersOwnGroupIsCarriedWithTheGroup) {
    CharacterWorld w;
    Ledge& ledge = w.Add<Ledge>(Vec2D{0, 400}, LevelObject::HORIZONTAL, false, 160, BackgroundManager::HOUSE);
    ledge.SetEnabled(true, 0, true);
    Ladder& ladder = w.world.AddLadder({100, 304}, 96, {.drag = LevelObject::HORIZONTAL});
    LevelObjectManager::Instance->CreateGroup({ledge._m_nID, ladder._m_nID}, LevelObject::HORIZONTAL);
    TestWalker& rider = w.AddWalkerOn(ledge, 94);
    rider._m_dForwardVelocity = 0;
    LevelObjectManager::Instance->AttemptObjectDragging(ledge._m_nID, {10, 0}, CharacterWorld::kStep);
    EXPECT_EQ(ladder._m_v2dPos, Vec2D(110, 304));
    w.Step(2);
    EXPECT_NEAR(rider._m_v2dPos.x, 104, kEps);
    EXPECT_EQ(rider._m_v2dPos.y, 336);
    EXPECT_EQ(rider._m_nMovementState, Character::WALKING);
    EXPECT_TRUE(rider.IsWalkingOn(ledge));
}

TEST(Ladders, ARiderCarriedPastALadderLineGrabsItUnlessItCannotClimb) {
    for (const bool canClimb : {true, false}) {
        SCOPED_TRACE(canClimb);
        CharacterWorld w;
        TestSolid& floor = w.AddFloor(0, 448, 320, LevelObject::HORIZONTAL);
        floor.SetEnabled(true, 0, true);
        Ladder& ladder = w.world.AddLadder({200, 352}, 96);
        TestWalker& rider = w.AddWalkerOn(floor, 160);
        rider._m_bCanClimbLadders = canClimb;
        EXPECT_EQ(ladder.HandleCharacterWalkDraggingThroughThis(rider, 50, CharacterWorld::kStep),
                  canClimb ? 40 : 50);
        EXPECT_EQ(rider._m_v2dPos.x, canClimb ? 200 : 160);
        EXPECT_EQ(rider._m_nMovementState, canClimb ? Character::CLIMBING : Character::WALKING);
    }
}

TEST(Ladders, TheHeroClimbingOrWalkingOntoAnOrdinaryLadderOutsideHisRoomTellsTheRoomManager) {
    enum Holder { CURRENT_ROOM, ROOM_ABOVE, NO_HOLDER };
    struct Case {
        const char* name;
        Holder holder;
        Ladder::LadderSpecialFunction function;
        size_t reports;
    };
    const std::vector<Case> cases = {
        {"ordinary ladder of another room", ROOM_ABOVE, Ladder::NO_SPECIAL_FUNCTION, 1},
        {"ordinary ladder of the current room", CURRENT_ROOM, Ladder::NO_SPECIAL_FUNCTION, 0},
        {"entrance ladder of another room", ROOM_ABOVE, Ladder::ENTRANCE, 0},
        {"exit ladder of another room", ROOM_ABOVE, Ladder::EXIT, 0},
        // The final ladder belongs to no room to climb into.
        {"ladder with no holder", NO_HOLDER, Ladder::NO_SPECIAL_FUNCTION, 0},
    };
    for (const bool climbing : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (climbing ? ", grabbed" : ", walked onto"));
            // The rooms outlive the objects they hold.
            RoomTemplate roomTemplate;
            Room current(&roomTemplate);
            Room above(&roomTemplate, -480);
            GameHarness h;
            RoomManager& rooms = *RoomManager::Instance;
            rooms._m_pCurrentRoom = &current;
            rooms.m_vObjectsReachedOutOfCurrentRoom.clear();
            const int id = LevelObjectManager::Instance->AddLadder({160, 352}, LevelObject::NOT_DRAGGABLE,
                                                                   false, 96, BackgroundManager::HOUSE);
            auto& ladder = static_cast<Ladder&>(*LevelObjectManager::Instance->GetLevelObject(id));
            ladder._m_nSpecialFunction = c.function;
            if (c.holder != NO_HOLDER) {
                (c.holder == CURRENT_ROOM ? current : above).TakeLevelObject(ladder);
            }
            Player& hero = *LevelObjectManager::Instance->GetPlayer();
            if (climbing) {
                ladder.HaveCharacterClimbThis_(hero);
            } else {
                ladder.OnWalkOnThis(hero);
            }
            EXPECT_EQ(rooms.m_vObjectsReachedOutOfCurrentRoom.size(), c.reports);
            rooms._m_pCurrentRoom = nullptr;
        }
    }
}

TEST(Ladders, FreeingAnEntranceLadderReleasesItsRestorePointAndOthersTellNobody) {
    GameHarness h;
    RoomManager& rooms = *RoomManager::Instance;
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    const int entrance =
        objects.AddLadder({0, 0}, LevelObject::NOT_DRAGGABLE, false, 64, BackgroundManager::HOUSE);
    static_cast<Ladder*>(objects.GetLevelObject(entrance))->_m_nSpecialFunction = Ladder::ENTRANCE;
    const int ordinary =
        objects.AddLadder({64, 0}, LevelObject::NOT_DRAGGABLE, false, 64, BackgroundManager::HOUSE);
    rooms._m_mEntranceLaddersToRestorePointIDs = {{entrance, 3}, {ordinary, 4}};
    objects.FreeLevelObject(ordinary);
    EXPECT_EQ(rooms._m_mEntranceLaddersToRestorePointIDs.size(), 2u);
    objects.FreeLevelObject(entrance);
    EXPECT_EQ(rooms._m_mEntranceLaddersToRestorePointIDs, (std::map<int, int>{{ordinary, 4}}));
}

TEST(Ladders, TheHeroRespawnsAtTheLastEntranceLadderWithItsBackgroundRestorePoint) {
    GameHarness h;
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME);
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    RoomManager& rooms = *RoomManager::Instance;
    const int id =
        objects.AddLadder({144, -160}, LevelObject::NOT_DRAGGABLE, false, 128, BackgroundManager::HOUSE);
    static_cast<Ladder*>(objects.GetLevelObject(id))->_m_nSpecialFunction = Ladder::ENTRANCE;
    rooms._m_pLastEntranceLadderPassed = objects.GetHandle(id);
    // Recorded on the house alone; then the climb goes on until the roof tops begin behind it.
    BackgroundManager& backgrounds = *BackgroundManager::Instance;
    backgrounds.StartRenderingOnBackground(BackgroundManager::HOUSE);
    backgrounds.Update(1.0 / 64);
    rooms._m_mEntranceLaddersToRestorePointIDs[id] = backgrounds.CreateRestorePoint();
    ScrollingManager::Instance->SetCurrentUpperY(-1300);
    backgrounds.Update(1.0 / 64);
    ASSERT_EQ(backgrounds.GetState(), BackgroundManager::TRANSITION_1);

    Player& hero = *objects.GetPlayer();
    hero.CauseDeath();
    hero.Respawn();
    EXPECT_FALSE(hero.IsDead());
    // Restored, not started over.
    EXPECT_EQ(backgrounds.GetState(), BackgroundManager::WAITING_FOR_NEXT_BACKGROUND_START);
    EXPECT_EQ(backgrounds.m_nCurrentBackBackground, std::nullopt);
    rooms._m_pLastEntranceLadderPassed = {};
}

}  // namespace
