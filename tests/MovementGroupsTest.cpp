// Movement groups: who carries which stretch of the group's outline glow, how a group splits when a
// member is destroyed (and what a finger holding it then holds), the depth-first split order, and
// the copies and states a group hands out.

#include <gtest/gtest.h>

#include <vector>

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Renderables/DraggabilityLine.h"
#include "Code/Renderables/RectSprite.h"
#include "tests/CharacterWorld.h"

namespace {

// Builds rows of 32-unit blocks in a GroupWorld, has the LevelObjectManager singleton group,
// split, move or disband them by ID, and reads the outcome back off the objects. Glow turns an
// object's lines into sides and spans through Describe, so that an expected outline can be written
// as plain numbers. Every test makes its GroupWorld before it first calls Objects(), which
// dereferences the static Instance pointer without a null check. Tests that split a group build a
// new world for each case of their table.
LevelObjectManager& Objects() {
    return *LevelObjectManager::Instance;
}

// A glowing stretch as the line's sparks lay it out: side, and from and to along the side.
struct Stretch {
    int side = 0;
    double from = 0;
    double to = 0;
    // The comparison is exact, doubles included, so an expected span has to equal the sum Describe
    // computes and not merely come near it.
    bool operator==(const Stretch&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, for the elements of a vector too, so a
// failed comparison prints sides and spans instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Stretch& s) {
    return os << "{side " << s.side << ", " << s.from << " to " << s.to << "}";
}

// Reads the side and the start off the first spark alone and takes the length as range times
// number of sparks, so it relies on a line's sparks sharing one orientation, direction and range.
// The line must hold at least one spark, as front() of an empty list is undefined.
Stretch Describe(const DraggabilityLine& line) {
    IndexRecyclingArray<DraggabilityParticle>& pool = *DraggabilityLine::GetParticleAlloc();
    const DraggabilityParticle& first = *pool.GetObject(line._m_vParticleIDs.front());
    const bool runsDown = first._m_nOrientation == DraggabilityParticle::VERTICAL;
    const bool negative = first._m_nMovementDirection == DraggabilityParticle::NEGATIVE;
    // The orientation leaves two parallel sides to choose from and the direction settles which: a
    // vertical run is the left side when negative, a horizontal one the top.
    const int side = runsDown ? (negative ? DraggabilityLine::LEFT : DraggabilityLine::RIGHT)
                              : (negative ? DraggabilityLine::TOP : DraggabilityLine::BOTTOM);
    // The offset counts from the carrying object, not from the world: a block of a row stands at y
    // 100, yet its left side is expected to begin at 0.
    const double from = runsDown ? first._m_v2dBasePositionOffset.y : first._m_v2dBasePositionOffset.x;
    return {side, from, from + first._m_dRange * static_cast<double>(line._m_vParticleIDs.size())};
}

// Keeps the order of the object's lines, so the expectations below fix that order as well as the
// spans. An object without glow gives an empty list.
std::vector<Stretch> Glow(const LevelObject& object) {
    std::vector<Stretch> stretches;
    for (const auto& line : object._m_vDraggabilityLines) {
        stretches.push_back(Describe(*line));
    }
    return stretches;
}

// Blocks of 32 by 32 with their visuals, so that each shows its own icon and glow until grouped.
struct GroupWorld {
    TestSolid& Block(double x, double y, LevelObject::Draggability d = LevelObject::HORIZONTAL) {
        TestSolid& block = w.AddSolid({x, y}, {32, 32}, d);
        block.LoadVisuals();
        block.SetEnabled(true, 0, true);
        return block;
    }
    // The IDs run from left to right, which lets the tables below name a member by its index in
    // the row.
    std::vector<int> Row(int count, LevelObject::Draggability d = LevelObject::HORIZONTAL) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            // The step equals the block's width, so neighbours share an edge with neither gap nor
            // overlap, at x 0, 32, 64 and so on.
            ids.push_back(Block(32.0 * i, 100, d)._m_nID);
        }
        return ids;
    }
    CharacterWorld w;
};

constexpr int kTop = DraggabilityLine::TOP;
constexpr int kBottom = DraggabilityLine::BOTTOM;
constexpr int kLeft = DraggabilityLine::LEFT;
constexpr int kRight = DraggabilityLine::RIGHT;

}  // namespace

TEST(MovementGroups, OutlineGlowIsCarriedByTheFirstMemberOnEachEdgeInTheGroupColour) {
    GroupWorld g;
    const std::vector<int> row = g.Row(3);
    Objects().CreateGroup(row, LevelObject::HORIZONTAL);
    const std::vector<LevelObject*> m = Objects().GetLevelObjects(row);

    // The top and bottom of a sideways group glow too, and one member carries each whole edge.
    EXPECT_EQ(Glow(*m[0]), (std::vector<Stretch>{{kLeft, 0, 32}, {kBottom, 0, 96}, {kTop, 0, 96}}));
    // The middle block has only its top and bottom on the outline, and the first member already
    // carries both.
    EXPECT_TRUE(Glow(*m[1]).empty());
    EXPECT_EQ(Glow(*m[2]), (std::vector<Stretch>{{kRight, 0, 32}}));
    int particles = 0;
    int beams = 0;
    for (const LevelObject* member : m) {
        // Each block had an icon of its own before grouping; none may be left on a member.
        EXPECT_EQ(member->_m_DraggabilityIconSprite, nullptr);
        for (const auto& line : member->_m_vDraggabilityLines) {
            particles += static_cast<int>(line->_m_vParticleIDs.size());
            beams += static_cast<int>(line->_m_vBeamSprites.size());
            for (const auto& beam : line->_m_vBeamSprites) {
                // The colour is read from the display node, so this checks what is drawn and not
                // just what the line was told.
                const plat::Node& node = *g.w.h.Platform().Display().Get(beam->_m_DisplayObject);
                EXPECT_EQ(Color(node.r, node.g, node.b), Color(255, 0, 0));
            }
        }
    }
    // The totals cover four lines, two of 32 and two of 96, and would grow if a member kept its
    // own glow beside the group's.
    EXPECT_EQ(particles, 22);
    EXPECT_EQ(beams, 16);
}

// A bug class: the outline of a group made of disabled members glowed in full colour.
TEST(MovementGroups, AGroupsOutlineTakesItsMembersEnabledOrDisabledLook) {
    GroupWorld g;
    const auto block = [&](double x, bool enabled) -> TestSolid& {
        TestSolid& b = g.w.AddSolid({x, 100}, {32, 32}, LevelObject::HORIZONTAL);
        b.LoadVisuals();
        b.SetEnabled(enabled, 0, true);
        return b;
    };
    // Every beam of an object's glow, in the colour it is drawn.
    const auto beamColors = [&](const LevelObject& object) {
        std::vector<Color> colors;
        for (const auto& line : object._m_vDraggabilityLines) {
            for (const auto& beam : line->_m_vBeamSprites) {
                const plat::Node& node = *g.w.h.Platform().Display().Get(beam->_m_DisplayObject);
                colors.emplace_back(node.r, node.g, node.b);
            }
        }
        return colors;
    };
    const Color full = LevelObject::GetDraggabilityColor(LevelObject::HORIZONTAL);
    const Color dim = LevelObject::GetDisabledDraggabilityColor(LevelObject::HORIZONTAL);
    TestSolid& lone = block(200, false);
    // Without this an object with no beams would pass the next check, since an empty list equals a
    // list of zero dim colours.
    ASSERT_FALSE(beamColors(lone).empty());
    EXPECT_EQ(beamColors(lone), std::vector<Color>(beamColors(lone).size(), dim));

    TestSolid& first = block(0, false);
    TestSolid& second = block(32, false);
    Objects().CreateGroup({first._m_nID, second._m_nID}, LevelObject::HORIZONTAL);
    for (TestSolid* member : {&first, &second}) {
        EXPECT_EQ(beamColors(*member), std::vector<Color>(beamColors(*member).size(), dim));
    }
    // The first member is checked while the second is still disabled, so the look has to follow
    // each member and not wait for the whole group.
    for (TestSolid* member : {&first, &second}) {
        member->SetEnabled(true, 0, true);
        EXPECT_EQ(beamColors(*member), std::vector<Color>(beamColors(*member).size(), full));
    }
}

TEST(MovementGroups, AnUndraggableGroupHasNoGlowAndStripsItsMembersOwnGlow) {
    GroupWorld g;
    const std::vector<int> row = g.Row(2, LevelObject::VERTICAL);
    // Shows there was a glow to strip; otherwise the empty lists below would prove nothing.
    ASSERT_FALSE(Glow(*Objects().GetLevelObject(row[0])).empty());
    Objects().CreateGroup(row, LevelObject::NOT_DRAGGABLE);
    for (const LevelObject* member : Objects().GetLevelObjects(row)) {
        EXPECT_TRUE(member->_m_vDraggabilityLines.empty());
        EXPECT_EQ(member->_m_DraggabilityIconSprite, nullptr);
        EXPECT_EQ(member->_m_nDraggability, LevelObject::NOT_DRAGGABLE);
    }
}

// Destroying the middle of three leaves two single blocks and an empty finger, while destroying an
// end leaves one pair and passes the finger to the pair's first member.
TEST(MovementGroups, DestroyingAMemberSplitsTheGroupAndHandsOnOrDropsTheFinger) {
    struct Case {
        const char* name;
        int destroyed;
        std::vector<std::vector<int>> parts;  // indices into the row
        int heldAfter;                        // index into the row, -1 for nothing held
    };
    const Case cases[] = {
        {"middle", 1, {{0}, {2}}, -1},
        {"end", 0, {{1, 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld g;
        const std::vector<int> row = g.Row(3);
        Objects().CreateGroup(row, LevelObject::HORIZONTAL);
        // The finger must hold the member before it is destroyed, because the handing on happens
        // during Destroy.
        ObjectManipulationManager::Instance->SetCurrentlyManipulatedObjectID(row[c.destroyed]);

        Objects().GetLevelObject(row[c.destroyed])->Destroy();

        EXPECT_FALSE(Objects().IsObjectIDInGroup(row[c.destroyed]));
        for (const std::vector<int>& part : c.parts) {
            std::vector<int> ids;
            for (const int i : part) {
                ids.push_back(row[i]);
            }
            // Holds for single pieces too, since an ungrouped ID is reported as a list of itself.
            EXPECT_EQ(Objects().GetObjectIDsInGroup(ids.front()), ids);
            if (ids.size() == 1) {
                // A single piece shows its own icon and the glow of its own axis again.
                const LevelObject& single = *Objects().GetLevelObject(ids.front());
                EXPECT_NE(single._m_DraggabilityIconSprite, nullptr);
                EXPECT_EQ(Glow(single), (std::vector<Stretch>{{kLeft, 0, 32}, {kRight, 0, 32}}));
            } else {
                // The pair's outline is laid anew: the top and bottom now span 2 * 32 = 64 and
                // start at the new first member.
                EXPECT_EQ(Glow(*Objects().GetLevelObject(ids[0])),
                          (std::vector<Stretch>{{kLeft, 0, 32}, {kBottom, 0, 64}, {kTop, 0, 64}}));
                EXPECT_EQ(Glow(*Objects().GetLevelObject(ids[1])), (std::vector<Stretch>{{kRight, 0, 32}}));
            }
        }
        // The manager reports 0 when nothing is held, which the table writes as -1 because 0 is a
        // valid index there.
        EXPECT_EQ(ObjectManipulationManager::Instance->GetCurrentlyManipulatedObjectID(),
                  c.heldAfter < 0 ? 0 : row[c.heldAfter]);
    }
}

TEST(MovementGroups, SplitsIntoEdgeTouchingPartsDepthFirst) {
    struct Case {
        const char* name;
        std::vector<Vec2D> blocks;
        std::vector<std::vector<int>> parts;  // indices into blocks
    };
    // In the first case A touches only C. From C the search takes B before D, as B is listed
    // earlier, and follows B on to E before it comes back for D: 0, 2, 1, 4, 3. In the second the
    // blocks share just the point (32, 32), which does not join them.
    const Case cases[] = {
        // Breadth first would give A C B D E.
        {"depth first", {{0, 0}, {64, 0}, {32, 0}, {32, 32}, {96, 0}}, {{0, 2, 1, 4, 3}}},
        {"corner only", {{0, 0}, {32, 32}}, {{0}, {1}}},
        {"two apart", {{0, 0}, {100, 0}, {32, 0}}, {{0, 2}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld g;
        std::vector<int> ids;
        for (const Vec2D& p : c.blocks) {
            ids.push_back(g.Block(p.x + 50, p.y + 100)._m_nID);
        }
        std::vector<std::vector<int>> expected;
        for (const std::vector<int>& part : c.parts) {
            expected.emplace_back();
            for (const int i : part) {
                expected.back().push_back(ids[static_cast<size_t>(i)]);
            }
        }
        // Compares the order of the parts as well as of their members: a part stands where its
        // earliest listed block does.
        EXPECT_EQ(Objects().FindContiguousGroupsInObjectIDs(ids), expected);
    }
}

TEST(MovementGroups, ListsAreCopiesAndUngroupedIDsAreGroupsOfThemselves) {
    GroupWorld g;
    const std::vector<int> row = g.Row(2);
    const int loner = g.Block(200, 200)._m_nID;
    EXPECT_EQ(Objects().GetObjectIDsInGroup(loner), std::vector<int>{loner});
    EXPECT_FALSE(Objects().DisbandGroup(loner));

    Objects().CreateGroup(row, LevelObject::FREE_MOVEMENT);
    std::vector<int> copy = Objects().GetObjectIDsInGroup(row[1]);
    copy.push_back(loner);
    // Asked through the other member, the group must still lack the loner that was pushed onto the
    // copy.
    EXPECT_EQ(Objects().GetObjectIDsInGroup(row[0]), row);
    // The arguments go top, bottom, left, right: two blocks from x 0 to 64, between y 100 and 132.
    EXPECT_EQ(Objects().GetGroupBoundingRect(row[1]), Rect::New(100, 132, 0, 64));

    // Any member's ID moves the whole group, so the first block goes from (0, 100) to (5, 97) as
    // well.
    Objects().TranslateGroup(row[1], {5, -3});
    EXPECT_EQ(Objects().GetLevelObject(row[0])->_m_v2dPos, Vec2D(5, 97));
    EXPECT_EQ(Objects().GetLevelObject(row[1])->_m_v2dPos, Vec2D(37, 97));

    // Disbanding keeps the draggability but takes the outline away.
    EXPECT_TRUE(Objects().DisbandGroup(row[1]));
    for (const LevelObject* member : Objects().GetLevelObjects(row)) {
        EXPECT_FALSE(Objects().IsObjectIDInGroup(member->_m_nID));
        EXPECT_TRUE(member->_m_vDraggabilityLines.empty());
        // The blocks were made HORIZONTAL, so this value can only have come from the group.
        EXPECT_EQ(member->_m_nDraggability, LevelObject::FREE_MOVEMENT);
    }
}

TEST(MovementGroups, AGroupScrollsInWholeWhenAnyMemberIs) {
    GroupWorld g;
    const std::vector<int> row = g.Row(3);
    for (LevelObject* member : Objects().GetLevelObjects(row)) {
        member->_m_bScrolledInState = LevelObject::NOT_SCROLLED_IN;
    }
    // Only the last member is scrolled in, so a group that merely copied its first member's state
    // would fail.
    Objects().GetLevelObject(row[2])->_m_bScrolledInState = LevelObject::SCROLLED_IN;
    Objects().CreateGroup(row, LevelObject::HORIZONTAL);
    for (const LevelObject* member : Objects().GetLevelObjects(row)) {
        EXPECT_EQ(member->_m_bScrolledInState, LevelObject::SCROLLED_IN);
    }
}

TEST(MovementGroups, GroupContactAndOverlapsLeaveTheGroupsOwnMembersOut) {
    GroupWorld g;
    const std::vector<int> row = g.Row(2, LevelObject::FREE_MOVEMENT);
    TestSolid& wall = g.w.AddSolid({74, 0}, {32, 300});
    Objects().CreateGroup(row, LevelObject::FREE_MOVEMENT);

    // The second member meets the wall after 10 of 40; the first never would.
    const LevelObject::AllowedMovement allowed =
        Objects().GetGroupAllowedNonSlidingMovement(row[0], {40, 20});
    // The second member's right edge is at 64 and the wall at 74, a quarter of the 40 asked for,
    // so y is cut to a quarter of 20 as well. Were members to block each other, the first would be
    // stopped at once by its neighbour.
    EXPECT_EQ(allowed.v2dMovement, Vec2D(10, 5));
    EXPECT_EQ(allowed.pBlocker, &wall);
    EXPECT_TRUE(Objects().GetGroupPenetratingObjects(row[0]).empty());

    // TranslateGroup does not stop at obstacles: the right edge lands on 76, 2 inside the wall,
    // which gives the overlap to be found.
    Objects().TranslateGroup(row[0], {12, 0});
    EXPECT_EQ(Objects().GetGroupPenetratingObjects(row[0]), std::vector<LevelObject*>{&wall});
}
