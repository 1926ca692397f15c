// What level objects answer characters and one another: blocked movement, overlaps, the tie-break
// priorities, the order a group moves in and the walk-on report to the rooms.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "GameHarness.h"

namespace {

// The reference is looked up again on every call, so no helper holds on to a manager from an
// earlier test.
LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// Gives each test a running game and short ways to place objects in it. The helpers add objects
// through the manager, which hands back an ID, and turn that ID into a reference. The manager
// keeps the object, so a reference holds only until FreeLevelObject is called for it.
class CharacterHooksTest : public ::testing::Test {
protected:
    // The ID must belong to an object the manager still holds, because the pointer is dereferenced
    // as it comes.
    LevelObject& Get(int id) { return *Objects().GetLevelObject(id); }
    // A horizontal bar 32 thick, or a vertical one.
    LevelObject& Bar(const Vec2D& pos, double length, bool vertical = false) {
        return Get(Objects().AddLinkedFloor(
            pos, LevelObject::NOT_DRAGGABLE, false, length, false,
            vertical ? LinkedFloor::VERTICAL_ORIENTATION : LinkedFloor::HORIZONTAL_ORIENTATION, false));
    }
    LevelObject& Block(const Vec2D& pos) {
        return Get(Objects().AddBreakableBlock(pos, LevelObject::NOT_DRAGGABLE, false));
    }
    // The cast holds because AddSwitchBlock made the object. The tests need the derived type to
    // call SetSolid_ and to set the block's own overlap flag.
    SwitchBlock& SwitchBlockAt(const Vec2D& pos, bool solid) {
        return static_cast<SwitchBlock&>(
            Get(Objects().AddSwitchBlock(pos, LevelObject::NOT_DRAGGABLE, false, solid, Switch::YELLOW)));
    }
    // Moves the game's one player instead of adding another, so a reference from an earlier call
    // follows every later call.
    Player& Hero(const Vec2D& pos) {
        Player& hero = *Objects().GetPlayer();
        hero.SetPos(pos);
        return hero;
    }

    // GoogleTest builds a new fixture for each test, so objects placed by one test are gone in the
    // next. The harness outlives the test body, and with it any local the body has handed to a
    // manager.
    GameHarness h;
};

// The gap is 108 - 104 = 4. For the movement (10, 10) contact comes at 4/10 of the way: without
// sliding the whole movement is scaled to (4, 4), while sliding cuts only x and keeps the full 10
// in y.
TEST_F(CharacterHooksTest, AMovingObjectStopsAtTheFirstBlockerAndSlidesAlongIt) {
    LevelObject& floor = Bar({40, 100}, 64);        // right edge at 104
    LevelObject& wall = Bar({108, 50}, 128, true);  // 4 units to the right
    struct Case {
        const char* name;
        Vec2D movement;
        Vec2D sliding;
        Vec2D nonSliding;
    };
    const std::vector<Case> cases = {
        {"straight at the wall", {10, 0}, {4, 0}, {4, 0}},
        {"diagonally into its side", {10, 10}, {4, 10}, {4, 4}},
        {"away from it", {-10, 0}, {-10, 0}, {-10, 0}},
    };
    for (const Case& c : cases) {
        // Asking for the allowed movement does not move the floor, so every case starts from the
        // same gap of 4.
        const LevelObject::AllowedMovement sliding = floor.GetAllowedMovement(c.movement);
        EXPECT_TRUE(sliding.v2dMovement.ApproxEqual(c.sliding)) << c.name << ": " << sliding.v2dMovement;
        const LevelObject::AllowedMovement straight = floor.GetAllowedNonSlidingMovement(c.movement);
        EXPECT_TRUE(straight.v2dMovement.ApproxEqual(c.nonSliding)) << c.name << ": " << straight.v2dMovement;
        // A blocker is expected only when the sliding result is shorter than the request; the
        // movement away from the wall must name none.
        const bool cut = !c.sliding.ApproxEqual(c.movement);
        EXPECT_EQ(sliding.pBlocker, cut ? &wall : nullptr) << c.name;
    }
    // Excluded objects never block.
    const std::vector<int> excluded{wall._m_nID};
    // Uncut movements are compared exactly, here and below, since they come back as they were
    // given. Cut ones are computed and only need to be approximately equal.
    EXPECT_EQ(floor.GetAllowedMovement({10, 0}, &excluded).v2dMovement, Vec2D(10, 0));
}

TEST_F(CharacterHooksTest, ALaterCutThatBringsAnEarlierObjectIntoThePathRestartsTheWalk) {
    // The bar at the lower left comes first in the hash's order and lies off the diagonal path; the
    // wall on the right then turns the move into a slide almost straight down, onto that bar.
    LevelObject& mover = Block({64, 64});         // 64..96 both ways
    LevelObject& lowerLeft = Bar({40, 110}, 32);  // 40..72 x 110..142
    Bar({100, 0}, 128, true);                     // 4 to the right of the mover
    // On the straight diagonal the mover would be 14 to the right when its bottom edge reaches y
    // 110, so its left edge, at 78, has passed the bar's right edge at 72. The wall holds x to 4,
    // which leaves the left edge at 68, above the bar. The fall then ends after 110 - 96 = 14. A
    // walk that did not look at the bar again would give (4, 40).
    const LevelObject::AllowedMovement result = mover.GetAllowedMovement({40, 40});
    EXPECT_TRUE(result.v2dMovement.ApproxEqual({4, 14})) << result.v2dMovement;
    // The blocker named is the one that made the last cut, not the wall that was met first.
    EXPECT_EQ(result.pBlocker, &lowerLeft);
}

// Whether a movement is cut depends on the pair: the same hero stops a floor when characters are
// counted, passes a portal and is stopped by a block. Each pair is set 4 units apart and moved by
// 10, so (4, 0) means blocked and (10, 0) means let through. The groups lie at different heights
// to keep out of each other's way.
TEST_F(CharacterHooksTest, WhoBlocksWhomFollowsTheFlagsOfBothObjects) {
    LevelObject& floor = Bar({40, 100}, 64);
    Player& hero = Hero({108, 80});
    // Characters are ignored unless asked for.
    EXPECT_EQ(floor.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(10, 0));
    const LevelObject::AllowedMovement withCharacters = floor.GetAllowedMovement({10, 0}, nullptr, false);
    EXPECT_TRUE(withCharacters.v2dMovement.ApproxEqual({4, 0}));
    EXPECT_EQ(withCharacters.pBlocker, &hero);

    // A character walks through a portal but not into a block.
    Hero({40, 300});
    Get(Objects().AddPortal({76, 300}, LevelObject::NOT_DRAGGABLE, false, Portal::FIRST));
    EXPECT_EQ(hero.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(10, 0));
    Block({76, 400});
    // This moves the same player that `hero` refers to, away from the portal and level with the
    // block.
    Hero({40, 400});
    EXPECT_TRUE(hero.GetAllowedMovement({10, 0}).v2dMovement.ApproxEqual({4, 0}));

    // Objects pass through switches, which are overlappable by everything.
    LevelObject& low = Bar({40, 500}, 64);
    Get(Objects().AddSwitch({108, 500}, LevelObject::NOT_DRAGGABLE, false, Switch::GREEN));
    EXPECT_EQ(low.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(10, 0));
}

TEST_F(CharacterHooksTest, ObjectsThatAlreadyOverlapDoNotBlockEachOther) {
    LevelObject& floor = Bar({40, 100}, 64);
    // The block's left edge is at 102 and the floor's right edge at 104. Moving right by 10 drives
    // the floor deeper in, and even that is allowed, so overlapping objects can always be pulled
    // apart.
    Block({102, 100});  // 2 units inside the floor
    const LevelObject::AllowedMovement result = floor.GetAllowedMovement({10, 0});
    EXPECT_EQ(result.v2dMovement, Vec2D(10, 0));
    EXPECT_EQ(result.pBlocker, nullptr);
}

TEST_F(CharacterHooksTest, SwitchBlocksBlockOnlyWhileSolidAndLetOutWhatTheyCaught) {
    LevelObject& floor = Bar({40, 100}, 64);
    SwitchBlock& block = SwitchBlockAt({108, 100}, false);
    EXPECT_EQ(floor.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(10, 0));
    // A passable switch block moves through everything.
    EXPECT_EQ(block.GetAllowedMovement({-10, 0}).v2dMovement, Vec2D(-10, 0));

    // The block turns solid where it stands, 4 units from the floor, without touching anything.
    block.SetSolid_(true, true);
    EXPECT_TRUE(floor.GetAllowedMovement({10, 0}).v2dMovement.ApproxEqual({4, 0}));
    // The flag is set by hand to stand for a block that became solid around something. While it is
    // set, the block stops nobody, not even the floor outside it.
    block._m_bOverlappingObjectsWhileSolid = true;
    EXPECT_EQ(floor.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(10, 0));
    block._m_bOverlappingObjectsWhileSolid = false;

    // Caught inside a solid block, the floor moves out of it freely...
    LevelObject& caught = Bar({40, 300}, 64);
    // The block begins at 96 and the bar ends at 104, so they overlap by 8. The flag on the next
    // line is again set by hand.
    SwitchBlockAt({96, 300}, true);
    caught._m_bInsideSolidSwitchBlocks = true;
    EXPECT_EQ(caught.GetAllowedMovement({-10, 0}).v2dMovement, Vec2D(-10, 0));
    EXPECT_EQ(caught.GetAllowedMovement({10, 0}).v2dMovement, Vec2D(10, 0));
    caught._m_bEnabled = true;
    // Update looks at the overlap again and keeps the flag, because the bar is still 8 units
    // inside the block.
    caught.Update(0.01);
    EXPECT_TRUE(caught._m_bInsideSolidSwitchBlocks);

    // ...and once clear of every solid block, the next one stops it as any blocker would.
    caught.SetPos({40, 200});
    // The floor makes room at y 100, where the caught bar goes next to face the first switch
    // block. That block is still solid, and its overlap flag was reset above.
    floor.SetPos({40, 600});
    EXPECT_TRUE(caught.GetAllowedMovement({10, 0}).v2dMovement.ApproxEqual({10, 0}));
    caught.SetPos({40, 100});
    // Update has not run since the flag was last seen set, yet the bar is stopped after 4: the
    // flag does not open the way through a block the bar is not inside.
    EXPECT_TRUE(caught.GetAllowedMovement({10, 0}).v2dMovement.ApproxEqual({4, 0}));
    // Now that the bar overlaps no solid block, Update drops the flag.
    caught.Update(0.01);
    EXPECT_FALSE(caught._m_bInsideSolidSwitchBlocks);
}

// The floor's right edge is at 104. A block starting at 104 shares only the edge and does not
// count, one starting at 103 does, and a switch 14 units inside is no penetration at all.
TEST_F(CharacterHooksTest, PenetrationNeedsARealOverlapOfAnObjectThatMayNotBeOverlapped) {
    LevelObject& floor = Bar({40, 100}, 64);
    struct Case {
        const char* name;
        Vec2D blockPos;
        bool isSwitch;
        bool penetrating;
    };
    const std::vector<Case> cases = {
        {"touching edges", {104, 100}, false, false},
        {"one unit inside", {103, 100}, false, true},
        {"a switch may be overlapped", {90, 100}, true, false},
    };
    for (const Case& c : cases) {
        const int id = c.isSwitch
                           ? Objects().AddSwitch(c.blockPos, LevelObject::NOT_DRAGGABLE, false, Switch::GREEN)
                           : Objects().AddBreakableBlock(c.blockPos, LevelObject::NOT_DRAGGABLE, false);
        EXPECT_EQ(floor.IsPenetratingObject(), c.penetrating) << c.name;
        EXPECT_EQ(floor.GetPenetratingObjects().size(), c.penetrating ? 1u : 0u) << c.name;
        // Each case must see only its own object, or the block left at 103 would make the switch
        // case fail.
        Objects().FreeLevelObject(id);
    }
}

TEST_F(CharacterHooksTest, PriorityBreaksTiesAndGroupsMovePortalsFirstAndNightmaresLast) {
    using LO = LevelObject;
    EXPECT_GT(LO::GetObjectTypeInteractionPriority(LO::PORTAL),
              LO::GetObjectTypeInteractionPriority(LO::LEDGE));
    EXPECT_GT(LO::GetObjectTypeInteractionPriority(LO::SIDE_WRAPPER),
              LO::GetObjectTypeInteractionPriority(LO::PORTAL));
    EXPECT_EQ(LO::GetObjectTypeInteractionPriority(LO::SIDE_WRAPPER), 16);
    EXPECT_EQ(LO::GetObjectTypeInteractionPriority(LO::NIGHTMARE), 1);
    EXPECT_EQ(LO::GetObjectTypeInteractionPriority(LO::ARROW), 0);
    // A number that is no object type gets the lowest priority, the same as an arrow.
    EXPECT_EQ(LO::GetObjectTypeInteractionPriority(99), 0);

    std::vector<std::unique_ptr<LO>> owned;
    std::vector<LO*> group;
    for (const LO::LevelObjectType type : {LO::NIGHTMARE, LO::FLOOR, LO::LADDER, LO::SWITCH, LO::PORTAL}) {
        // These objects are never registered with the manager; `owned` keeps them alive while
        // `group` holds plain pointers that the sort can reorder. Only the type matters to the
        // comparison, so it is simply overwritten.
        owned.push_back(std::make_unique<LO>(Vec2D{}, LO::NOT_DRAGGABLE));
        owned.back()->_m_nType = type;
        group.push_back(owned.back().get());
    }
    // The input is the exact reverse of the expected order. A stable sort leaves ties as they
    // were, so two neighbouring types that compared as equal would stay reversed and fail the
    // test.
    std::stable_sort(group.begin(), group.end(), [](const LO* a, const LO* b) {
        return LO::ShouldObjectBeGroupMovedBeforeOtherObject(*a, *b);
    });
    std::vector<int> order;
    for (const LO* object : group) {
        order.push_back(object->_m_nType);
    }
    EXPECT_EQ(order, (std::vector<int>{LO::PORTAL, LO::SWITCH, LO::LADDER, LO::FLOOR, LO::NIGHTMARE}));
}

TEST_F(CharacterHooksTest, TheDefaultHooksLetCharactersThrough) {
    LevelObject& portal =
        Get(Objects().AddPortal({100, 100}, LevelObject::NOT_DRAGGABLE, false, Portal::FIRST));
    Player& hero = Hero({40, 100});
    // With true as the last argument the portal only answers how far the character may go, and the
    // hero stays put. With false, two lines on, it also moves him, from (40, 100) to (43, 104).
    EXPECT_EQ(portal.HandleCharacterPushingIntoThis(hero, {3, 4}, {}, true), Vec2D(3, 4));
    EXPECT_EQ(hero.GetPos(), Vec2D(40, 100));
    EXPECT_EQ(portal.HandleCharacterPushingIntoThis(hero, {3, 4}, {}, false), Vec2D(3, 4));
    EXPECT_EQ(hero.GetPos(), Vec2D(43, 104));
    EXPECT_EQ(portal.HandleCharacterInteractionFromThisMovement({5, 6}, 0.1, {}, false, false), Vec2D(5, 6));
    EXPECT_EQ(portal.HandleCharacterWalkDraggingThroughThis(hero, 7, 0.1), 7);
}

// A report needs three things at once: the walker is the player, the object is solid ground, and
// it belongs to a room or corridor other than the one the player is in. The last three cases each
// take away one of these.
TEST_F(CharacterHooksTest, SteppingOntoAnObjectOfAHigherRoomOrCorridorIsReported) {
    RoomManager& rooms = *RoomManager::Instance;
    Room current(nullptr, 480);
    Room above(nullptr, 0);
    Corridor corridor;
    current._m_pAboveCorridor = &corridor;
    rooms._m_pCurrentRoom = &current;
    Player& hero = Hero({40, 300});
    auto character = std::make_unique<Character>(Vec2D{200, 300}, LevelObject::NOT_DRAGGABLE);
    // The manager takes over the character, so only its ID is kept and the object is looked up
    // when a case needs it.
    const int ball = Objects().RegisterLevelObject(std::move(character));

    struct Case {
        const char* name;
        LevelObjectHolder* holder;
        bool inCorridor;
        bool solid;
        bool byHero;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"a floor of the room above", &above, false, true, true, true},
        {"a floor of the current room", &current, false, true, true, false},
        {"the corridor above, while not in it", &corridor, false, true, true, true},
        {"the corridor above, while in it", &corridor, true, true, true, false},
        {"the current room, while in its corridor", &current, true, true, true, true},
        {"a portal of the room above", &above, false, false, true, false},
        {"another character on the room above", &above, false, true, false, false},
        {"an object of no room", nullptr, false, true, true, false},
    };
    for (const Case& c : cases) {
        rooms._m_bInCorridor = c.inCorridor;
        // Reports pile up in this list, so it is emptied before each case to keep an earlier one
        // from counting.
        rooms.m_vObjectsReachedOutOfCurrentRoom.clear();
        LevelObject& object =
            c.solid ? Block({100, 200})
                    : Get(Objects().AddPortal({100, 200}, LevelObject::NOT_DRAGGABLE, false, Portal::FIRST));
        // Without a holder the object belongs to no room, which is what the last case asks for.
        if (c.holder) {
            c.holder->TakeLevelObject(object);
        }
        object.OnWalkOnThis(c.byHero ? static_cast<Character&>(hero) : static_cast<Character&>(Get(ball)));
        const bool reported = !rooms.m_vObjectsReachedOutOfCurrentRoom.empty();
        EXPECT_EQ(reported, c.reported) << c.name;
        if (reported) {
            EXPECT_EQ(rooms.m_vObjectsReachedOutOfCurrentRoom.front().Get(), &object) << c.name;
        }
        // Freed only after the report has been compared with the object's address, and before the
        // next case puts its own object on the same spot.
        Objects().FreeLevelObject(object._m_nID);
    }
    // The rooms are locals of this test while the manager lives on in the fixture, so it must not
    // keep a pointer to them.
    rooms._m_pCurrentRoom = nullptr;
    rooms._m_bInCorridor = false;
}

}  // namespace
