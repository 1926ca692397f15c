// Portals and their sparks in the running game: a room's portals paired as loaded, links that follow every
// move and the screen's bottom, teleports of walkers and star balls with the exit test and the exit guard, a
// moving portal meeting two characters, the hooks' answers to pushes and carries, the spark pool and streams,
// and nothing left pointing at a freed portal, room or star ball.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Code/App/Scenes.h"
#include "Code/App/StateDump.h"
#include "Code/App/WorldBuilder.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/PortalSpark.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/System/BuildFlags.h"
#include "GameHarness.h"
#include "tests/TestRooms.h"

namespace {

constexpr double kStep = 1.0 / 64;

LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

int Teleports() {
    const auto& played = SoundEffectsManager::Instance->m_vRequestedSoundEffects;
    return static_cast<int>(std::count(played.begin(), played.end(), SoundEffectsManager::TELEPORT));
}

// What the state dump gives as the portal's link: its id, or null.
nlohmann::json DumpedLink(const Portal& portal) {
    const nlohmann::json dump = DumpGameState();
    for (const auto& o : dump["objects"]) {
        if (o["id"] == portal._m_nID) {
            return o["state"]["linked_portal"];
        }
    }
    return "missing";
}

const LevelObject* LinkOf(const Portal& portal) {
    return portal._pConnectingPortal.Get();
}

std::vector<PortalSpark*> SparksOf(const Portal& portal) {
    std::vector<PortalSpark*> sparks;
    for (const int id : portal._m_vPortalSparkIDs) {
        sparks.push_back(portal.GetSpark(id));
    }
    return sparks;
}

bool AnyFlying(const Portal& portal) {
    const std::vector<PortalSpark*> sparks = SparksOf(portal);
    return std::any_of(sparks.begin(), sparks.end(),
                       [](const PortalSpark* s) { return s->_m_nLifeCycleState == PortalSpark::VISIBLE; });
}

bool AllOut(const Portal& portal) {
    const std::vector<PortalSpark*> sparks = SparksOf(portal);
    return std::all_of(sparks.begin(), sparks.end(), [](const PortalSpark* s) {
        return s->_m_nLifeCycleState == PortalSpark::FADED_OUT && !s->GetSprite().GetVisible();
    });
}

// A started game on the game screen with the camera held, and one room to hold portals.
struct PortalWorld {
    PortalWorld() {
        WorldBuilder::EnterGame();
        WorldBuilder::HoldCameraStill();
    }
    Portal& Add(const Vec2D& pos, int flavor = Portal::FIRST, const WorldPiece& piece = {}) {
        return world.AddPortal(pos, flavor, piece, room.get());
    }
    // Steps until the test holds, at most the frames given; whether it came to hold.
    template <class Test>
    bool StepUntil(const Test& test, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (test()) {
                return true;
            }
            h.Step(1);
        }
        return test();
    }

    GameHarness h;
    WorldBuilder world;
    // Goes before the game: objects outliving their room forget it.
    std::unique_ptr<Room> room = std::make_unique<Room>(nullptr, 480);
};

}  // namespace

TEST(Portals, LinksFollowMovesAndTheScreensBottomAndTheDumpNamesThem) {
    PortalWorld w;
    // Three of one flavour in a row at equal spacing, and one alone of the other.
    Portal& left = w.Add({32, 200});
    Portal& middle = w.Add({144, 200});
    Portal& right = w.Add({256, 200});
    Portal& alone = w.Add({144, 300}, Portal::SECOND);
    WorldBuilder::Finish();
    const auto expectLinks = [&](const LevelObject* l, const LevelObject* m, const LevelObject* r,
                                 const std::string& when) {
        EXPECT_EQ(LinkOf(left), l) << when;
        EXPECT_EQ(LinkOf(middle), m) << when;
        EXPECT_EQ(LinkOf(right), r) << when;
        EXPECT_EQ(LinkOf(alone), nullptr) << when;
    };
    expectLinks(&middle, &left, &middle, "built");
    EXPECT_EQ(DumpedLink(middle), left._m_nID);
    EXPECT_EQ(DumpedLink(alone), nullptr);

    // A move relinks at once: the middle one now lies nearer the right one.
    middle.SetPos({160, 200});
    expectLinks(&middle, &right, &middle, "moved");
    // Setting a portal where it stands changes nothing, not even a link cleared by hand.
    left._pConnectingPortal = {};
    left.SetPos({32, 200});
    EXPECT_EQ(LinkOf(left), nullptr);
    middle.SetPos({144, 200});
    expectLinks(&middle, &left, &middle, "moved back");

    // Below the screen's bottom it drops out of the pairing at the next step, while enabled.
    const double bottom = ScrollingManager::Instance->GetCurrentBaseScreenRect().v2dLowerRight.y;
    middle.SetPos({144, bottom + 1});
    // Still in the pairing: the outer ones are nearer each other now.
    expectLinks(&right, &left, &left, "moved below, not yet stepped");
    w.h.Step(1);
    ASSERT_TRUE(middle._m_bScrolledOff);
    expectLinks(&right, nullptr, &left, "scrolled off");
    EXPECT_EQ(DumpedLink(middle), nullptr);
    middle.SetPos({144, 200});
    expectLinks(&right, nullptr, &left, "back in view, not yet stepped");
    w.h.Step(1);
    expectLinks(&middle, &left, &middle, "back in view");

    // A disabled portal keeps its marking: the scroll-off test waits for the portal to be enabled.
    WorldBuilder::Enable(middle, false);
    middle.SetPos({144, bottom + 1});
    w.h.Step(1);
    EXPECT_FALSE(middle._m_bScrolledOff);
}

TEST(Portals, ATravellerArrivesCentredOnTheLinkedPortalWithItsSpeedsUnlessTheExitIsTaken) {
    enum Exit { ON_FLOOR, IN_THE_AIR, WALL_IN_IT, BALL_IN_IT };
    struct Case {
        std::string what;
        bool ball;  // a star ball travels, else the hero
        Exit exit;
        bool entranceEnabled;
        bool teleported;
        Character::MovementState after;
        double arrivalDrop;  // the traveller's top below the exit portal's top
    };
    const std::vector<Case> cases = {
        {"hero, exit on a floor", false, ON_FLOOR, true, true, Character::WALKING, 0},
        {"hero, exit in the air", false, IN_THE_AIR, true, true, Character::FALLING, 0},
        {"hero through a disabled portal", false, ON_FLOOR, false, true, Character::WALKING, 0},
        {"hero, a wall in the exit", false, WALL_IN_IT, true, false, Character::WALKING, 0},
        {"hero, a star ball in the exit", false, BALL_IN_IT, true, false, Character::WALKING, 0},
        {"star ball, exit on a floor", true, ON_FLOOR, true, true, Character::FALLING, 16},
    };
    for (const Case& c : cases) {
        PortalWorld w;
        Floor& floor = w.world.AddFloor({0, 448}, 320);
        WorldPiece entrancePiece;
        entrancePiece.enabled = c.entranceEnabled;
        Portal& entrance = w.Add({96, 384}, Portal::FIRST, entrancePiece);
        const Vec2D exitPos{224, 200};
        Portal& exit = w.Add(exitPos);
        if (c.exit != IN_THE_AIR) {
            w.world.AddFloor({192, 264}, 96);
        }
        if (c.exit == WALL_IN_IT) {
            w.world.AddWall({224, 232}, 32);
        } else if (c.exit == BALL_IN_IT) {
            // Beside the inner part, or the exit would send the ball itself away.
            w.world.AddStarBall({250, 232}, RollerBall::STOPPED);
        }
        Character* traveller = nullptr;
        if (c.ball) {
            Player& hero = WorldBuilder::PlaceHeroWalking(0, 448, 1);
            hero._m_dForwardVelocity = 0;
            traveller = &WorldBuilder::PlaceOn(w.world.AddStarBall({52, 416}, RollerBall::RIGHT), floor, 52);
        } else {
            traveller = &WorldBuilder::PlaceHeroWalking(52, 448, 1);
        }
        WorldBuilder::Finish();
        const double speed = traveller->_m_dForwardVelocity;
        ASSERT_GT(speed, 0) << c.what;
        const double startX = traveller->GetPos().x;

        const bool arrived = w.StepUntil([&] { return traveller->GetPos().y < 300; }, 120);
        ASSERT_EQ(arrived, c.teleported) << c.what;
        if (!c.teleported) {
            // It walked over the portal as if it were not there, and nothing sounded.
            EXPECT_NEAR(traveller->GetPos().x, startX + speed * 120 * kStep, 1e-6) << c.what;
            EXPECT_GT(traveller->GetPos().x, entrance.GetVisualBoundingRect().v2dLowerRight.x) << c.what;
            EXPECT_EQ(Teleports(), 0) << c.what;
            continue;
        }
        // The rest of the step is spent at the exit, going on as before.
        EXPECT_EQ(Teleports(), 1) << c.what;
        EXPECT_GE(traveller->GetPos().x, exitPos.x) << c.what;
        EXPECT_LE(traveller->GetPos().x, exitPos.x + speed * kStep + 1e-9) << c.what;
        EXPECT_NEAR(traveller->GetPos().y, exitPos.y + c.arrivalDrop, 0.5) << c.what;
        EXPECT_EQ(traveller->_m_nMovementState, c.after) << c.what;
        EXPECT_EQ(traveller->_m_dMovementDirectionCoefficient, 1) << c.what;
        EXPECT_EQ(traveller->_m_dForwardVelocity, speed) << c.what;

        if (c.exit == ON_FLOOR && !c.ball) {
            // The exit links back, but the hero is not sent back before he has left it.
            ASSERT_EQ(LinkOf(exit), &entrance);
            EXPECT_EQ(exit._m_vCharactersJustExited.size(), 1u);
            for (int i = 0; i < 64; ++i) {
                w.h.Step(1);
                ASSERT_LT(traveller->GetPos().y, 300) << "sent back at frame " << i;
            }
            EXPECT_EQ(Teleports(), 1);
            EXPECT_TRUE(exit._m_vCharactersJustExited.empty());
        }
    }
}

TEST(Portals, APortalMovedOverTwoCharactersTeleportsOnlyTheNearestPerStep) {
    PortalWorld w;
    w.world.AddFloor({0, 448}, 320);
    Portal& moving = w.Add({32, 384});
    w.Add({224, 200});
    w.world.AddFloor({192, 264}, 96);
    RollerBall& near = w.world.AddStarBall({150, 416}, RollerBall::STOPPED);
    RollerBall& far = w.world.AddStarBall({200, 416}, RollerBall::STOPPED);
    WorldBuilder::PlaceHeroWalking(0, 448, 1)._m_dForwardVelocity = 0;
    WorldBuilder::Finish();

    Objects().AttemptObjectMovement(moving._m_nID, {176, 0}, kStep);
    EXPECT_EQ(moving.GetPos(), Vec2D(208, 384));
    EXPECT_EQ(near.GetPos(), Vec2D(224, 216));
    EXPECT_EQ(far.GetPos(), Vec2D(200, 416));
    EXPECT_EQ(Teleports(), 1);
}

TEST(Portals, PushesAndCarriesIntoAPortalTeleportOrPassAsTheExitAllows) {
    struct Case {
        std::string what;
        bool linked;
        bool carry;  // a carry by dx, else a push by the move
        Vec2D move;
        Vec2D answer;    // of a push
        double carried;  // of a carry
        bool teleported;
    };
    const std::vector<Case> cases = {
        {"push", true, false, {3, 0}, {0, 0}, 0, true},
        {"zero push", true, false, {0, 0}, {0, 0}, 0, false},
        {"push with no link", false, false, {3, 4}, {3, 4}, 0, false},
        {"carry reaching the inner part", true, true, {13, 0}, {}, 0, true},
        {"carry short of it", true, true, {11, 0}, {}, 11, false},
        {"carry with no link", false, true, {13, 0}, {}, 13, false},
    };
    for (const Case& c : cases) {
        PortalWorld w;
        Portal& entrance = w.Add({96, 384});
        if (c.linked) {
            w.Add({224, 200});
        }
        // The hero's right edge 93, the inner part from 104.
        Player& hero = WorldBuilder::PlaceHeroWalking(61, 448, 1);
        WorldBuilder::Finish();
        const Vec2D start = hero.GetPos();
        if (c.carry) {
            EXPECT_EQ(entrance.HandleCharacterWalkDraggingThroughThis(hero, c.move.x, kStep), c.carried)
                << c.what;
        } else {
            EXPECT_EQ(entrance.HandleCharacterPushingIntoThis(hero, c.move, {}, true), c.move) << c.what;
            EXPECT_EQ(entrance.HandleCharacterPushingIntoThis(hero, c.move, {}, false), c.answer) << c.what;
        }
        const Vec2D expected = c.teleported ? Vec2D(224, 200) : c.carry ? start : start + c.answer;
        EXPECT_EQ(hero.GetPos(), expected) << c.what;
        EXPECT_EQ(Teleports(), c.teleported ? 1 : 0) << c.what;
    }
}

TEST(Portals, SparksComeFromOnePoolThatGrowsOnlyForThe24thPortal) {
    PortalWorld w;
    Portal& first = w.Add({0, 0});
    std::vector<int> expected;
    for (int id = 230; id > 220; --id) {
        expected.push_back(id);
    }
    EXPECT_EQ(first._m_vPortalSparkIDs, expected);
    EXPECT_EQ(first._m_vParticleUpdateGroups[0], (std::vector<int>{230, 228, 226, 224, 222}));

    std::vector<Portal*> portals{&first};
    for (int i = 1; i < 23; ++i) {
        portals.push_back(&w.Add({double(i % 8) * 40, double(i / 8) * 70}));
    }
    EXPECT_EQ(Portal::GetNumSparksMade(), 230);
    Portal& last = w.Add({0, 300});
    EXPECT_EQ(Portal::GetNumSparksMade(), 240);
    // A portal freed gives its sparks back, and the next one takes them: nothing more is made.
    const std::vector<int> given = portals[5]->_m_vPortalSparkIDs;
    Objects().FreeLevelObject(portals[5]->_m_nID);
    for (const int id : given) {
        EXPECT_FALSE(Portal::GetSparkAlloc()->IsIDActive(id));
    }
    Portal& next = w.Add({100, 300});
    EXPECT_EQ(Portal::GetNumSparksMade(), 240);
    EXPECT_EQ(std::set<int>(next._m_vPortalSparkIDs.begin(), next._m_vPortalSparkIDs.end()),
              std::set<int>(given.begin(), given.end()));
    for (PortalSpark* spark : SparksOf(next)) {
        EXPECT_EQ(spark->_m_pEmittingPortal, &next);
    }
    (void)last;
}

TEST(Portals, AMutualPairStreams16ApartAndAOneWayLinkAlongTheStraightLine) {
    PortalWorld w;
    Portal& left = w.Add({32, 200});
    Portal& middle = w.Add({144, 200});
    Portal& right = w.Add({256, 200});
    WorldBuilder::Finish();
    ASSERT_EQ(LinkOf(right), &middle);
    // Sideways from the straight line, as seen on the screen: left of the way each spark flies.
    const std::vector<std::pair<Portal*, double>> streams = {{&left, -8}, {&middle, 8}, {&right, 0}};
    std::vector<int> seen(streams.size(), 0);
    for (int frame = 0; frame < 192; ++frame) {
        w.h.Step(1);
        for (size_t i = 0; i < streams.size(); ++i) {
            const auto& [portal, offset] = streams[i];
            const double lineY = PortalSpark::GetSparkPoint(*portal).y;
            for (PortalSpark* spark : SparksOf(*portal)) {
                if (spark->_m_nLifeCycleState == PortalSpark::VISIBLE) {
                    ++seen[i];
                    ASSERT_NEAR(spark->GetSprite().GetPos().y - lineY, offset, 1e-6) << i;
                }
            }
        }
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        EXPECT_GT(seen[i], 0) << i;
    }
}

TEST(Portals, ASparkCurvesTowardAMovedPartnerTurningAtMost90DegreesPer100Units) {
    PortalWorld w;
    Portal& from = w.Add({32, 300});
    Portal& to = w.Add({256, 300});
    WorldBuilder::Finish();
    PortalSpark& spark = *SparksOf(from).front();
    for (int i = 0; i < 64 && spark._m_nLifeCycleState != PortalSpark::VISIBLE; ++i) {
        spark.Update(2 * kStep);
    }
    ASSERT_EQ(spark._m_nLifeCycleState, PortalSpark::VISIBLE);
    ASSERT_NEAR(spark._m_dOrientationAngle, 360, 1e-9);  // heading right
    to.SetPos({256, 0});
    double heading = spark._m_dOrientationAngle;
    int turns = 0;
    for (int i = 0; i < 1000 && spark._m_nLifeCycleState == PortalSpark::VISIBLE; ++i) {
        const Vec2D before = spark.GetSprite().GetPos();
        spark.Update(2 * kStep);
        if (spark._m_nLifeCycleState != PortalSpark::VISIBLE) {
            break;
        }
        const double travelled = before.DistanceToPoint(spark.GetSprite().GetPos());
        const double turned = std::fabs(spark._m_dOrientationAngle - heading);
        EXPECT_LE(turned, 90 * travelled / 100 + 1e-9);
        turns += turned > 1e-9 ? 1 : 0;
        heading = spark._m_dOrientationAngle;
    }
    EXPECT_GT(turns, 0);
    // It arrived at the partner's new place, turned up the screen on the way, and vanished within
    // one step of it.
    EXPECT_EQ(spark._m_nLifeCycleState, PortalSpark::INVISIBLE);
    EXPECT_LT(heading, 360);
    const Vec2D destination = PortalSpark::GetSparkPoint(to) + spark._m_v2dPositionOffset;
    EXPECT_LE(spark.GetSprite().GetPos().DistanceToPoint(destination), spark._m_dCurrentSpeed * 2 * kStep);
}

TEST(Portals, AStreamWhoseLinkIsLostFadesOutAndStaysOutUntilThePortalIsReset) {
    PortalWorld w;
    Portal& from = w.Add({32, 200});
    Portal& partner = w.Add({256, 200});
    WorldBuilder::Finish();
    ASSERT_TRUE(w.StepUntil([&] { return AnyFlying(from); }, 128));

    // The partner freed: every spark is out within 0.2 s, flying or waiting.
    Objects().FreeLevelObject(partner._m_nID);
    EXPECT_EQ(LinkOf(from), nullptr);
    w.h.Step(14);
    EXPECT_TRUE(AllOut(from));
    // A new partner does not bring the stream back.
    Portal& another = w.Add({256, 100});
    ASSERT_EQ(LinkOf(from), &another);
    w.h.Step(128);
    EXPECT_TRUE(AllOut(from));
    // A reset does.
    from.Reset();
    w.room->RecalculatePortalConnections();
    EXPECT_TRUE(w.StepUntil([&] { return AnyFlying(from); }, 128));
}

TEST(Portals, EnableFadesTintTheSparksBetweenBlackAndTheFlavoursColour) {
    struct Case {
        int flavor;
        bool enabling;
        int frames;  // of a 0.5 s fade
        Color tint;
    };
    const std::vector<Case> cases = {
        {Portal::FIRST, true, 16, {50, 50, 127.5}},
        {Portal::FIRST, false, 8, {75, 75, 191.25}},
        {Portal::SECOND, true, 8, {15, 30, 15}},
    };
    for (const Case& c : cases) {
        PortalWorld w;
        WorldPiece piece;
        piece.enabled = !c.enabling;
        Portal& portal = w.Add({100, 200}, c.flavor, piece);
        // A change with no fade leaves the tint as it was.
        ASSERT_EQ(SparksOf(portal).front()->GetColor(), portal.GetSparkColor());
        portal.SetEnabled(c.enabling, 0.5, true);
        w.h.Step(c.frames);
        for (const PortalSpark* spark : SparksOf(portal)) {
            EXPECT_EQ(spark->GetColor(), c.tint) << c.flavor << " " << c.enabling;
        }
    }
}

TEST(Portals, SparksStandStillWhileTheGameIsPaused) {
    PortalWorld w;
    Portal& from = w.Add({32, 200});
    w.Add({256, 200});
    WorldBuilder::Finish();
    ASSERT_TRUE(w.StepUntil([&] { return AnyFlying(from); }, 128));
    const auto positions = [&] {
        std::vector<Vec2D> result;
        for (const PortalSpark* spark : SparksOf(from)) {
            result.push_back(spark->GetSprite().GetPos());
        }
        return result;
    };
    auto& screen = *static_cast<InGameInterfaceHandler*>(
        InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME));
    screen.m_bPauseToggleOn = true;
    GameStateManager::Instance->OnPauseGame();
    const std::vector<Vec2D> before = positions();
    w.h.Step(32);
    EXPECT_EQ(positions(), before);
    screen.m_bPauseToggleOn = false;
    GameStateManager::Instance->OnResumeGame();
    w.h.Step(2);
    EXPECT_NE(positions(), before);
}

// The rest are faults of freed objects that are still named elsewhere; each runs on after the ID
// was handed out again, so that under the sanitizer a stale pointer shows.

TEST(Portals, APortalKeptFromAFreedRoomLosesItsLinkToAPartnerFreedWithTheRoom) {
    PortalWorld w;
    w.world.AddFloor({0, 448}, 320);
    Portal& kept = w.Add({96, 384});
    Portal& gone = w.Add({96, 3000});
    // A pair that both stay on screen keeps its links.
    Portal& keptLeft = w.Add({0, 100}, Portal::SECOND);
    Portal& keptRight = w.Add({256, 100}, Portal::SECOND);
    WorldBuilder::Finish();
    ASSERT_EQ(LinkOf(kept), &gone);
    ASSERT_TRUE(w.StepUntil([&] { return AnyFlying(kept); }, 128));
    const int goneID = gone._m_nID;

    const std::vector<LevelObjectHandle> keptObjects = w.room->FreeLevelObjects();
    ASSERT_EQ(keptObjects.size(), 3u);
    w.room.reset();
    // The freed ID is the next one handed out.
    Portal& newcomer = w.world.AddPortal({224, 384}, Portal::FIRST);
    ASSERT_EQ(newcomer._m_nID, goneID);

    EXPECT_EQ(LinkOf(kept), nullptr);
    EXPECT_EQ(DumpedLink(kept), nullptr);
    Player& hero = WorldBuilder::PlaceHeroWalking(52, 448, 1);
    WorldBuilder::Finish();
    w.h.Step(120);
    EXPECT_EQ(Teleports(), 0);
    EXPECT_GT(hero.GetPos().x, 128);
    EXPECT_TRUE(AllOut(kept));
    // With its room gone, a move links nothing and reads no room.
    kept.SetPos({96, 300});
    w.h.Step(8);
    EXPECT_EQ(LinkOf(kept), nullptr);
    EXPECT_EQ(LinkOf(keptLeft), &keptRight);
    // Below the screen, a portal with no room is nobody's way out any more.
    const double bottom = ScrollingManager::Instance->GetCurrentBaseScreenRect().v2dLowerRight.y;
    keptRight.SetPos({256, bottom + 1});
    w.h.Step(1);
    EXPECT_EQ(LinkOf(keptRight), nullptr);
    EXPECT_EQ(LinkOf(keptLeft), nullptr);
}

TEST(Portals, AStarBallFreedInAnExitGuardLeavesNoEntryForTheObjectThatTakesItsID) {
    PortalWorld w;
    Floor& floor = w.world.AddFloor({0, 448}, 320);
    w.Add({96, 384});
    Portal& exit = w.Add({224, 200});
    Floor& exitFloor = w.world.AddFloor({160, 264}, 160);
    WorldBuilder::PlaceHeroWalking(0, 448, 1)._m_dForwardVelocity = 0;
    RollerBall& ball = WorldBuilder::PlaceOn(w.world.AddStarBall({52, 416}, RollerBall::RIGHT), floor, 52);
    WorldBuilder::Finish();
    ASSERT_TRUE(w.StepUntil([&] { return ball.GetPos().y < 300; }, 120));
    ASSERT_EQ(exit._m_vCharactersJustExited.size(), 1u);
    const int ballID = ball._m_nID;

    Objects().FreeLevelObject(ballID);
    // A new ball under the same ID, inside the exit's inner part: it is no traveller that has just
    // arrived, so the exit sends it back through the first portal.
    RollerBall& newBall =
        WorldBuilder::PlaceOn(w.world.AddStarBall({224, 232}, RollerBall::RIGHT), exitFloor, 224);
    ASSERT_EQ(newBall._m_nID, ballID);
    WorldBuilder::Finish();
    EXPECT_TRUE(w.StepUntil([&] { return newBall.GetPos().y > 300; }, 120));
    EXPECT_EQ(Teleports(), 2);
    w.h.Step(32);
}

TEST(Portals, AFreedPortalsDrawablesAndSparksAreGoneFromItsNextIDsUse) {
    PortalWorld w;
    Portal& freed = w.Add({32, 200});
    Portal& partner = w.Add({256, 200});
    WorldBuilder::Finish();
    ASSERT_TRUE(w.StepUntil([&] { return AnyFlying(freed) && AnyFlying(partner); }, 128));
    const int freedID = freed._m_nID;
    const std::vector<int> sparkIDs = freed._m_vPortalSparkIDs;

    Objects().FreeLevelObject(freedID);
    for (const int id : sparkIDs) {
        const PortalSpark& spark = *Portal::GetSparkAlloc()->GetObject(id);
        EXPECT_EQ(spark._m_nLifeCycleState, PortalSpark::INACTIVE);
        EXPECT_EQ(spark._m_pEmittingPortal, nullptr);
        EXPECT_FALSE(spark.GetSprite().GetVisible());
    }
    // The partner's stream, which flew to the freed portal, fades out.
    w.h.Step(14);
    EXPECT_TRUE(AllOut(partner));

    Portal& reused = w.Add({32, 100}, Portal::SECOND);
    ASSERT_EQ(reused._m_nID, freedID);
    w.h.Step(64);
    for (PortalSpark* spark : SparksOf(reused)) {
        EXPECT_EQ(spark->_m_pEmittingPortal, &reused);
    }
    Objects().FreeLevelObject(partner._m_nID);
    w.h.Step(64);
}

TEST(Portals, ARoomsPortalsArePairedAsLoadedAndTakeTheHeroToItsWayOut) {
    GameHarness h;
    DEBUG = true;
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({"portals.rooms"}, &checked);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(RoomManager::Instance->LoadRoomsFromBytes(compiler.EmitRoomsFile(), "portals.rooms"));
    const std::optional<std::string> testRoom = compiler.EmitTestRoom("Through the Door");
    ASSERT_TRUE(testRoom);
    ASSERT_TRUE(RoomManager::Instance->LoadTestRoomFromBytes(*testRoom, "test.room"));
    StartClimb(RoomManager::PORTAL);
    h.Step();

    const Room* room = RoomManager::Instance->GetCurrentRoom();
    ASSERT_NE(room, nullptr);
    const std::vector<LevelObject*> portals = room->GetLevelObjectsOfType(LevelObject::PORTAL);
    ASSERT_EQ(portals.size(), 2u);
    const auto& lower = *static_cast<const Portal*>(portals[0]);
    const auto& upper = *static_cast<const Portal*>(portals[1]);
    EXPECT_EQ(lower.GetPos(), Vec2D(160, 480 - 192));
    EXPECT_EQ(lower._m_nFlavor, Portal::FIRST);
    EXPECT_EQ(LinkOf(lower), &upper);
    EXPECT_EQ(LinkOf(upper), &lower);

    const Player& hero = *Objects().GetPlayer();
    const auto climbingOut = [&] {
        return hero._m_nMovementState == Character::CLIMBING &&
               hero._m_pLadderClimbingOn.Get() == room->GetExitLadder();
    };
    for (int i = 0; i < 3000 && !climbingOut(); ++i) {
        h.Step();
    }
    EXPECT_TRUE(climbingOut());
    EXPECT_EQ(Teleports(), 1);
}

TEST(Portals, ASolidDraggedByTheFingerTowardTheFarPortalStopsAtItsEdgeAndTheHeroArrivesClearOfIt) {
    // The portal stops dragged objects, so the exit a hero fills (his size is the portal's) never
    // holds a dragged solid; he arrives flush beside it, never inside it, whichever frame he comes.
    struct Case {
        std::string what;
        Vec2D blockPos;
        LevelObject::Draggability drag;
        Vec2D fingerPerFrame;
        int dragFrames;
        Vec2D stoppedAt;
    };
    const std::vector<Case> cases = {
        {"from the left, well before he comes", {176, 232}, LevelObject::HORIZONTAL, {8, 0}, 6, {192, 232}},
        {"from the left, slowly as he comes", {176, 232}, LevelObject::HORIZONTAL, {2, 0}, 24, {192, 232}},
        {"from above", {224, 150}, LevelObject::VERTICAL, {0, 4}, 10, {224, 168}},
    };
    for (const Case& c : cases) {
        PortalWorld w;
        w.world.AddFloor({0, 448}, 320);
        w.Add({96, 384});
        const Vec2D exitPos{224, 200};
        w.Add(exitPos);
        w.world.AddFloor({160, 264}, 128);
        LevelObject& block = w.world.AddBreakableBlock(c.blockPos, {c.drag});
        Player& hero = WorldBuilder::PlaceHeroWalking(52, 448, 1);
        WorldBuilder::Finish();

        Vec2D finger =
            ScrollingManager::Instance->WorldCoordsToScreenCoords(block.GetVisualBoundingRect().GetCenter());
        w.h.Touch(plat::TouchPhase::BEGAN, finger.x, finger.y);
        for (int frame = 0; frame < 120; ++frame) {
            if (frame < c.dragFrames) {
                finger += c.fingerPerFrame;
                w.h.Touch(plat::TouchPhase::MOVED, finger.x, finger.y);
            }
            w.h.Step(1);
            ASSERT_FALSE(hero.GetVisualBoundingRect().GetExpandedRect(-1e-6).IntersectsRect(
                block.GetVisualBoundingRect()))
                << c.what << ": inside the block at frame " << frame;
        }
        w.h.Touch(plat::TouchPhase::ENDED, finger.x, finger.y);
        EXPECT_NEAR(block.GetPos().x, c.stoppedAt.x, 1e-9) << c.what;
        EXPECT_NEAR(block.GetPos().y, c.stoppedAt.y, 1e-9) << c.what;
        EXPECT_EQ(Teleports(), 1) << c.what;
        EXPECT_LT(hero.GetPos().y, 300) << c.what;
    }
}
