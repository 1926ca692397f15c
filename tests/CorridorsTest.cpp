// Corridors: the builder chosen for each pair of directions and ladder positions, every builder's
// layout by the numbers of its case (the random ones over every value of their draws), and the
// corridor as a holder: association, moving with its rooms, enabling and freeing.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/CorridorGenerator.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Platform/Platform.h"
#include "tests/GameHarness.h"

namespace {

using CG = CorridorGenerator;
using Layout = std::vector<std::string>;

constexpr int ANY = RoomTemplate::ANY;
constexpr int DK = RoomTemplate::DONT_KNOW;
constexpr int R = RoomTemplate::RIGHT;
constexpr int L = RoomTemplate::LEFT;
constexpr double B = 320;  // the corridor's bottom in every case below

// The stream prints six significant digits, so 320.0 and 320.0001 both become "320". Layouts
// compare as this text, which hides tiny rounding differences and prints readably when a test
// fails.
std::string Num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
// The pieces as the Part writes them: a position and a length or height.
std::string F(double x, double y, double length) {
    return "floor (" + Num(x) + ", " + Num(y) + ") " + Num(length);
}
// The text holds no width, so the word "thin" is what tells a half-width wall from a full one at
// the same place.
std::string W(double x, double y, double height, bool thin = false) {
    return std::string(thin ? "thin " : "") + "wall (" + Num(x) + ", " + Num(y) + ") " + Num(height);
}
std::string Lad(double x, double y, double height) {
    return "ladder (" + Num(x) + ", " + Num(y) + ") " + Num(height);
}
// The floor around the ladder column at c.
Layout C(double y, double c) {
    // Two floors fill the room's 320 width except for a 32 wide opening: c 160 gives 0 to 160 and
    // 192 to 320. At an edge one floor has length 0 (c 0 gives the first, c 288 the second) and
    // stays in the list, because the builders are expected to make it too.
    return {F(0, y, c), F(c + 32, y, 320 - (c + 32))};
}
// Keeps the order of the parts. Layouts are compared element by element, so an expected list must
// name its pieces in the order the builder adds them.
Layout Cat(std::initializer_list<Layout> parts) {
    Layout all;
    for (const Layout& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}
std::string H(double height) {
    return "H " + Num(height);
}

// What was built, in the same words, with the corridor's height last.
Layout Describe(const Corridor& corridor) {
    // The pieces follow the order of the corridor's own object list, and the height is the last
    // entry, so back() reads it alone. The EXPECT checks inside apply to whatever corridor a test
    // describes and do not stop the description.
    Layout out;
    for (const LevelObject* object : corridor.GetLevelObjects()) {
        const Rect r = object->GetInteractionBoundingRect();
        const Vec2D pos = object->GetPos();
        EXPECT_EQ(object->_m_nDraggability, LevelObject::NOT_DRAGGABLE);
        EXPECT_TRUE(object->_m_bVisualsLoaded);
        // The type decides both the words and the cast below it. Floors must be 32 thick, so their
        // text needs only a length, while walls and ladders give their height.
        switch (object->_m_nType) {
            case LevelObject::FLOOR:
                EXPECT_EQ(r.GetHeight(), 32);
                out.push_back(F(pos.x, pos.y, r.GetWidth()));
                break;
            case LevelObject::WALL:
                out.push_back(
                    W(pos.x, pos.y, r.GetHeight(), static_cast<const Wall*>(object)->_m_bIsHalfWidth));
                break;
            case LevelObject::LADDER:
                EXPECT_EQ(static_cast<const Ladder*>(object)->_m_nSpecialFunction,
                          Ladder::NO_SPECIAL_FUNCTION);
                out.push_back(Lad(pos.x, pos.y, r.GetHeight()));
                break;
            default:
                // An unknown kind becomes a line that no expected layout contains, so the caller's
                // comparison fails and shows it.
                out.push_back("object of kind " + Num(object->_m_nType));
        }
    }
    out.push_back(H(corridor._m_dHeight));
    return out;
}

// Runs one named builder, past the choice by directions, so the directions R and L are the same
// for every case and only x and e vary. Seeding just before the build makes the draws repeat for a
// given seed. The corridor is destroyed on return; only its text leaves. A GameHarness must
// already be up, as in both callers.
Layout Built(CG::Builder builder, double x, double e, uint32_t seed = 1) {
    plat::Platform::Get().Rng().Seed(seed);
    const std::unique_ptr<Corridor> corridor = CG::Build(builder, {R, x, L, e}, B, BackgroundManager::HOUSE);
    EXPECT_EQ(corridor->GetCorridorBottom(), B);
    return Describe(*corridor);
}

TEST(Corridors, TheBuilderFollowsTheDirectionsAndTheLadderPositions) {
    struct Case {
        int exit;
        double x;
        int entrance;
        double e;
        const char* builder;
    };
    // The rows come in pairs around a border where a choice flips. With X 128 and ways right then
    // left, E 176 is 48 away and still counts as even, while E 192 is 64 away and does not.
    const Case cases[] = {
        // The short cases look at the upper entrance only, with the near test at d < 163.5.
        {L, 64, R, 192, "CreateRightShort"},
        {DK, 64, DK, 192, "CreateRightShort"},
        {R, 32, L, 224, "CreateLeftWrapShort"},
        {R, 0, R, 160, "CreateRightShort"},     // d 160 is near
        {R, 0, L, 176, "CreateLeftWrapShort"},  // d 176 is not
        {L, 192, L, 64, "CreateLeftShort"},
        {R, 256, R, 32, "CreateRightWrapShort"},
        {L, 128, L, 128, "CreateEvenShort"},
        {R, 128, DK, 128, "CreateEvenShort"},
        {ANY, 128, L, 128, "CreateEvenShort"},
        {R, 128, L, 128, "CreateRightLeftEven"},
        // Opposite ways count as even within one and a half sections.
        {L, 128, R, 80, "CreateLeftRightEven"},
        {L, 128, R, 64, "CreateLeftRightRight"},
        {L, 128, R, 176, "CreateRightShort"},
        {R, 128, L, 176, "CreateRightLeftEven"},
        {R, 128, L, 192, "CreateRightLeftLeft"},
        {R, 128, L, 64, "CreateLeftShort"},
        {R, 224, L, 0, "CreateRightLeftRight"},
        {L, 32, R, 288, "CreateLeftRightLeft"},
        // The general rows, for the cases no short layout takes.
        {ANY, 160, R, 96, "CreateRightRightRight"},
        {R, 0, R, 288, "CreateRightRightLeft"},  // far, yet wanting right,
        {L, 96, L, 96, "CreateEvenShort"},
        {L, 288, L, 96, "CreateLeftLeftRight"},
        {L, 0, L, 96, "CreateLeftLeftLeft"},
        {DK, 96, R, 96, "CreateDontKnowRightEven"},
        {DK, 160, R, 96, "CreateDontKnowRightRight"},
        {DK, 0, R, 288, "CreateDontKnowRightLeft"},
        {DK, 96, L, 96, "CreateDontKnowLeftEven"},
        {DK, 288, L, 32, "CreateDontKnowLeftRight"},
        {DK, 64, L, 160, "CreateDontKnowLeftLeft"},
        // No builder serves an upper entrance of ANY: it is taken as either way.
        {R, 64, ANY, 192, "CreateRightShort"},
        {DK, 96, ANY, 96, "CreateEvenShort"},
        {DK, 288, ANY, 96, "CreateRightWrapShort"},
    };
    // The names are compared by their characters. Choosing needs no running game, so this loop
    // comes before the harness is made.
    for (const Case& c : cases) {
        EXPECT_STREQ(CG::GetBuilderName(CG::ChooseBuilder({c.exit, c.x, c.entrance, c.e})), c.builder)
            << "exit " << c.exit << " X " << c.x << ", entrance " << c.entrance << " E " << c.e;
    }
    // Ladders in one column with equal ways always take the short ladder; the general case alone
    // still has its even builders for them.
    EXPECT_STREQ(CG::GetBuilderName(CG::ChooseGeneralBuilder_({R, 96, R, 96})), "CreateRightRightEven");
    // This builder's name has no "Create" in front, and the comparison needs it exactly so.
    EXPECT_STREQ(CG::GetBuilderName(CG::ChooseGeneralBuilder_({L, 96, L, 96})), "LeftLeftEven");
    // These ladders are 64 apart, which the full choice would count as near and give a short
    // layout, as it does for E 176 above. Asked directly, the general choice gives the long one.
    EXPECT_STREQ(CG::GetBuilderName(CG::ChooseGeneralBuilder_({L, 128, R, 192})), "CreateLeftRightLeft");
    // From here on corridors are really built, which needs the game's managers and random
    // generator.
    GameHarness h;
    // The even short layout is a single ladder from B up to B - 48, that is from 320 to 272, so
    // the corridor is 48 high.
    EXPECT_EQ(Describe(*CG::GenerateCorridor({L, 128, L, 128}, B, BackgroundManager::HOUSE)),
              Layout({Lad(128, B - 48, 48), H(48)}));
    // This builder draws how far its floor runs on, so the pieces depend on the generator's state.
    // The height is 32 for all of its draws, so only the last entry is compared.
    EXPECT_EQ(Describe(*CG::GenerateCorridor_({L, 128, R, 192}, B, BackgroundManager::HOUSE)).back(), H(32));
}

TEST(Corridors, TheFixedBuildersLayOutTheirPiecesByTheNumbers) {
    struct Case {
        CG::Builder builder;
        double x, e;
        Layout expected;
    };
    // Y grows downwards: a ladder of height 96 standing on B starts at B - 96, and that is also
    // the corridor's height when it is the way up. A wall of 96 at B - 64 ends at B + 32, level
    // with the underside of a floor at B, so it closes the side of the floor as well as the space
    // above it.
    const Case cases[] = {
        {CG::CREATE_RIGHT_RIGHT_RIGHT, 160, 64, Cat({C(B, 160), {H(0)}})},
        {CG::CREATE_RIGHT_RIGHT_LEFT, 0, 96, Cat({C(B, 0), {H(0)}})},  // a floor of length 0 at the edge
        {CG::CREATE_RIGHT_LEFT_LEFT,
         64,
         192,
         {F(0, B, 64), W(96, B - 64, 96), F(192, B, 128), Lad(192, B - 32, 32), H(32)}},
        {CG::LEFT_LEFT_EVEN, 96, 96, {H(0)}},
        {CG::CREATE_LEFT_LEFT_RIGHT, 256, 96, {F(96, B, 160), H(0)}},
        {CG::CREATE_LEFT_LEFT_LEFT, 32, 96, {F(0, B, 32), F(96, B, 224), H(0)}},  // 64 to 96 stays open
        {CG::CREATE_LEFT_LEFT_LEFT, 32, 80, Cat({C(B, 32), {H(0)}})},
        {CG::CREATE_DONT_KNOW_RIGHT_EVEN, 96, 96,
         Cat({{W(64, B - 64, 96), F(128, B, 32), Lad(128, B - 96, 96)}, C(B - 96, 128), {H(96)}})},
        {CG::CREATE_DONT_KNOW_RIGHT_RIGHT, 256, 96,  // one section to the right: k is 1 without a draw
         Cat({{W(224, B - 64, 96), F(288, B, 32), Lad(288, B - 96, 96)}, C(B - 96, 288), {H(96)}})},
        {CG::CREATE_DONT_KNOW_RIGHT_LEFT, 64, 160, {W(32, B - 32, 64), F(96, B, 128), H(0)}},
        {CG::CREATE_DONT_KNOW_LEFT_EVEN, 96, 96,
         Cat({{W(128, B - 64, 96), F(64, B, 32), Lad(64, B - 96, 96)}, C(B - 96, 64), {H(96)}})},
        {CG::CREATE_DONT_KNOW_LEFT_RIGHT, 160, 32, {W(192, B - 32, 64), F(32, B, 128), H(0)}},
        {CG::CREATE_DONT_KNOW_LEFT_LEFT, 64, 160,
         Cat({{W(32, B - 64, 96), F(96, B, 128), Lad(192, B - 96, 96)},
              C(B - 96, 192),
              {W(224, B - 128, 32), H(96)}})},
        {CG::CREATE_RIGHT_SHORT, 64, 192, {W(32, B - 64, 96), F(96, B, 128), H(0)}},
        {CG::CREATE_LEFT_WRAP_SHORT, 32, 224, {W(64, B - 64, 96), F(0, B, 32), F(224, B, 96), H(0)}},
        {CG::CREATE_LEFT_SHORT, 192, 64, {W(224, B - 64, 96), F(64, B, 128), H(0)}},
        {CG::CREATE_RIGHT_WRAP_SHORT, 256, 32, {W(224, B - 64, 96), F(288, B, 32), F(0, B, 64), H(0)}},
        {CG::CREATE_EVEN_SHORT, 128, 128, {Lad(128, B - 48, 48), H(48)}},
    };
    // One harness serves all the cases. Describe reads only the objects the corridor at hand
    // lists, so the cases do not mix.
    GameHarness h;
    for (const Case& c : cases) {
        EXPECT_EQ(Built(c.builder, c.x, c.e), c.expected)
            << CG::GetBuilderName(c.builder) << " X " << c.x << " E " << c.e;
    }
}

// Over many seeds a random builder makes only the layouts of its draws, and each of them.
TEST(Corridors, TheRandomBuildersLayOutTheirPiecesForEveryValueOfTheirDraws) {
    // The family lists every layout the builder's draws may give for this x and e, without
    // repeats; the count at the end relies on both.
    struct Case {
        const char* name;
        CG::Builder builder;
        double x, e;
        std::vector<Layout> family;
    };
    std::vector<Case> cases;
    {
        Case c{"a ladder of 0 to 3 sections", CG::CREATE_RIGHT_RIGHT_EVEN, 96, 96, {}};
        // With n 0 the ladder is still there, at B with height 0, and the corridor has no height.
        // With n 3 it starts at 320 - 96 = 224.
        for (int n = 0; n <= 3; ++n) {
            c.family.push_back({Lad(96, B - 32 * n, 32 * n), H(32 * n)});
        }
        cases.push_back(c);
    }
    // k is how many sections right of the exit the climbing ladder stands, r how many sections it
    // is high. For x 64, e 96, k 1, r 3: p is 96 and q is 224, the upper floor has length p - e =
    // 0, the wall is at (128, 160), the last ladder runs from 224 up to 192, and the height is 32
    // * 4 = 128. The name stays empty here and is set after the push.
    auto rightLeftEven = [](double x, double e, int kMin) {
        Case c{"", CG::CREATE_RIGHT_LEFT_EVEN, x, e, {}};
        for (int k = kMin; k <= 4; ++k) {
            for (int r = 3; r <= 5; ++r) {
                const double p = x + 32 * k;
                const double q = B - 32 * r;
                c.family.push_back({F(x + 32, B, 32 * k), Lad(p, q, 32 * r), F(e, q, p - e),
                                    W(p + 32, q - 64, 96), Lad(e, q - 32, 32), H(32 * (r + 1))});
            }
        }
        return c;
    };
    cases.push_back(rightLeftEven(64, 96, 1));  // k 1: the climbing ladder in the entrance column
    cases.back().name = "right then left, E = X + 32";
    // With k 1 the climbing ladder would stand at 96, left of the entrance at 112, and the upper
    // floor would get the length -16. So k starts at 2, which leaves 3 * 3 = 9 layouts.
    cases.push_back(rightLeftEven(64, 112, 2));  // 48 apart: k never 1
    cases.back().name = "right then left, 48 apart";
    {
        Case c{"right then left near the right edge: round through the edges",
               CG::CREATE_RIGHT_LEFT_EVEN,
               224,
               208,
               {}};
        // The ladder stands on the 16 grid from 0 to 144, ten places in all. At 144 it ends at
        // 176, which keeps 32 free before the floor that starts at the entrance, 208.
        for (int l = 0; l <= 144; l += 16) {
            c.family.push_back(
                Cat({C(B, 224),
                     {W(288, B - 64, 96), Lad(l, B - 96, 96), F(0, B - 96, l), F(208, B - 96, 112), H(96)}}));
        }
        cases.push_back(c);
    }
    {
        Case c{"left then right", CG::CREATE_LEFT_RIGHT_EVEN, 224, 208, {}};
        for (int k = 1; k <= 4; ++k) {
            for (int r = 3; r <= 4; ++r) {
                // This mirrors the right-then-left case: p moves left by 32 for each k, from 192
                // to 96. The upper floor starts beside the ladder at p + 32 and ends at 240
                // whatever p is, which is the far side of the entrance column.
                const double p = 224 - 32 * k;
                const double q = B - 32 * r;
                c.family.push_back({F(p, B, 32 * k), Lad(p, q, 32 * r), F(p + 32, q, 208 - p),
                                    W(p - 32, q - 32, 64), Lad(208, q - 32, 32), H(32 * (r + 1))});
            }
        }
        cases.push_back(c);
    }
    {
        Case c{"left then right near the left edge: round through the edges",
               CG::CREATE_LEFT_RIGHT_EVEN,
               32,
               64,
               {}};
        // m = (320 - 32 - 96) / 16 = 12; L = 96 + 16 * (2..12), from 128 to 288.
        for (int l = 128; l <= 288; l += 16) {
            // The upper floor is open between 96, the far side of the entrance column, and the
            // ladder. At l 288 the floor right of the ladder has length 0 and is still expected.
            c.family.push_back(Cat({C(B, 32),
                                    {W(0, B - 64, 64), Lad(l, B - 96, 96), F(l + 32, B - 96, 320 - (l + 32)),
                                     F(0, B - 96, 96), H(96)}}));
        }
        cases.push_back(c);
    }
    {
        Case c{"right then left, wall between X + 32 and 288", CG::CREATE_RIGHT_LEFT_RIGHT, 240, 64, {}};
        // The wall is drawn by single units and not on the 16 grid: 17 places times 2 heights make
        // 34 layouts, the largest family here. The wall's foot stays on B whichever height is
        // drawn.
        for (int w = 272; w <= 288; ++w) {
            for (int r = 1; r <= 2; ++r) {
                c.family.push_back(Cat({C(B, 240), {W(w, B - 32 * r, 32 * r), Lad(64, B - 32, 32), H(32)}}));
            }
        }
        cases.push_back(c);
    }
    {
        // X + 32 is 304, already past 288, so no place is drawn and only the height varies.
        Case c{"right then left, no room for the wall: at X + 32", CG::CREATE_RIGHT_LEFT_RIGHT, 272, 64, {}};
        for (int r = 1; r <= 2; ++r) {
            c.family.push_back(Cat({C(B, 272), {W(304, B - 32 * r, 32 * r), Lad(64, B - 32, 32), H(32)}}));
        }
        cases.push_back(c);
    }
    {
        Case c{"left then right, wall between E + 32 and X - 32", CG::CREATE_LEFT_RIGHT_RIGHT, 112, 32, {}};
        // The range runs from E + 32 = 64 to X - 32 = 80, both ends included, which makes 17
        // layouts.
        for (int w = 64; w <= 80; ++w) {
            c.family.push_back(Cat({C(B, 112), {W(w, B - 64, 64), Lad(32, B - 32, 32), H(32)}}));
        }
        cases.push_back(c);
    }
    {
        Case c{"left then right, walls meet at E + 32 = X - 32", CG::CREATE_LEFT_RIGHT_RIGHT, 96, 32, {}};
        c.family.push_back(Cat({C(B, 96), {W(64, B - 64, 64), Lad(32, B - 32, 32), H(32)}}));
        cases.push_back(c);
    }
    {
        Case c{"left then right beyond: j more sections", CG::CREATE_LEFT_RIGHT_LEFT, 64, 192, {}};
        // The floor starts beside the exit ladder at 96. Its shortest form ends at 224, the far
        // side of the entrance column, and three more sections bring it to 320, the room's edge,
        // so j cannot be larger.
        for (int j = 0; j <= 3; ++j) {
            c.family.push_back({F(96, B, 128 + 32 * j), W(32, B - 64, 96), Lad(192, B - 32, 32), H(32)});
        }
        cases.push_back(c);
    }
    {
        Case c{
            "left then right, entrance at the right edge: j is 0", CG::CREATE_LEFT_RIGHT_LEFT, 64, 288, {}};
        // The floor from 96 must reach 320 just to carry the entrance ladder at 288, so no section
        // is left to add.
        c.family.push_back({F(96, B, 224), W(32, B - 64, 96), Lad(288, B - 32, 32), H(32)});
        cases.push_back(c);
    }
    {
        Case c{"either way, then right", CG::CREATE_DONT_KNOW_RIGHT_RIGHT, 160, 64, {}};
        // The lower floor ends at the far side of the climbing ladder. With k 4 the ladder is at
        // 288 and the floor ends at 320, so k stops there.
        for (int k = 1; k <= 4; ++k) {
            const double p = 160 + 32 * k;
            c.family.push_back(
                Cat({{W(128, B - 64, 96), F(192, B, 32 * k), Lad(p, B - 96, 96)}, C(B - 96, p), {H(96)}}));
        }
        cases.push_back(c);
    }
    {
        Case c{"either way, then left to the right edge; the thin wall at X 240",
               CG::CREATE_DONT_KNOW_LEFT_LEFT,
               240,
               288,
               {}};
        for (int j = 1; j <= 3; ++j) {
            // The exit column ends at 272 and the climbing ladder starts at 288, which leaves 16
            // between them: hence the thin wall. The upper floor grows leftwards from the ladder,
            // to 192 at j 3.
            c.family.push_back(Cat(
                {C(B, 240),
                 {W(272, B - 64, 64, true), Lad(288, B - 96, 96), F(288 - 32 * j, B - 96, 32 * j), H(96)}}));
        }
        cases.push_back(c);
    }
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<Layout> seen;
        // The seeds are fixed, so a run gives the same layouts each time. 250 of them have to be
        // enough to reach all 34 layouts of the largest family.
        for (uint32_t seed = 1; seed <= 250; ++seed) {
            const Layout built = Built(c.builder, c.x, c.e, seed);
            if (std::find(c.family.begin(), c.family.end(), built) == c.family.end()) {
                ADD_FAILURE() << "seed " << seed << " built an unexpected layout:\n"
                              << testing::PrintToString(built);
                // One unexpected layout ends the case, so that a broken builder does not report
                // hundreds of times. The count below may then fail as well, because the remaining
                // seeds were not tried.
                break;
            }
            seen.insert(built);
            // The layout is text by now and its corridor is gone, so the manager can be emptied
            // before the next build.
            LevelObjectManager::Instance->ClearAllObjects(false);
        }
        // Whatever was seen belongs to the family, so equal counts mean that each of its layouts
        // was drawn. A layout listed twice in a family would make this fail.
        EXPECT_EQ(seen.size(), c.family.size());
    }
}

// The sweep proves the rules on the grid; off it, and for the ways no builder is made for, they refuse.
TEST(Corridors, TheRulesRefuseLaddersOffTheGridAndTheWaysNoBuilderServes) {
    struct Case {
        int exit;
        double x;
        int entrance;
        double e;
        bool safe;
    };
    // 72 is not a multiple of 16; 304 is, but lies beyond 288, the last column where a 32 wide
    // ladder fits into 320; -16 lies before the first. Two pairs mark borders: from DK at 288, E
    // 112 is accepted and 128 is not. An upper entrance of ANY is refused even though the choice
    // of a builder accepts one.
    const Case cases[] = {
        {R, 64, L, 192, true},   {R, 64, L, 96, false},    {R, 192, L, 224, true},   {L, 160, R, 128, false},
        {DK, 288, R, 112, true}, {DK, 288, R, 128, false}, {R, 72, L, 192, false},   {R, 64, L, 304, false},
        {R, -16, R, 64, false},  {ANY, 64, R, 192, false}, {R, 64, ANY, 192, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CG::IsCorridorSafe(c.exit, c.x, c.entrance, c.e), c.safe)
            << "exit " << c.exit << " X " << c.x << ", entrance " << c.entrance << " E " << c.e;
    }
}

TEST(Corridors, ACorridorHoldsItsObjectsMovesWithTheRoomsAndFreesThemOnScreenOrNot) {
    GameHarness h;
    std::unique_ptr<Corridor> corridor = CG::GenerateCorridor({DK, 96, R, 96}, B, BackgroundManager::HOUSE);
    EXPECT_EQ(corridor->GetCorridorTop(), B - 96);
    EXPECT_FALSE(corridor->_m_bEnabled);
    const std::vector<LevelObject*> objects = corridor->GetLevelObjects();
    // A wall, a short floor, a ladder and the two floors around its column. This must hold before
    // objects[0] is read below.
    ASSERT_EQ(objects.size(), 5u);
    for (const LevelObject* object : objects) {
        // Both the kind of owner and the pointer to it are checked. A new corridor's objects are
        // disabled until the corridor itself is enabled.
        EXPECT_EQ(object->_m_pObjectAssociationType, LevelObject::CORRIDOR);
        EXPECT_EQ(object->_m_pContainingObject, corridor.get());
        EXPECT_FALSE(object->_m_bEnabled);
    }

    corridor->SetCorridorEnabled(true);
    EXPECT_TRUE(corridor->_m_bEnabled);
    for (const LevelObject* object : objects) {
        EXPECT_TRUE(object->_m_bEnabled);
    }

    // A negative amount moves up: the bottom goes from 320 to 220 and the top from 224 to 124. The
    // wall, built at 256, must come along to 156.
    corridor->TranslateY(-100);
    EXPECT_EQ(corridor->GetCorridorBottom(), B - 100);
    EXPECT_EQ(corridor->GetCorridorTop(), B - 196);
    EXPECT_EQ(objects[0]->GetPos(), Vec2D(64, B - 164));  // the wall beside the exit ladder
    // The wall is pushed to (69, 161) first, so that Reset has something to undo. Had the move
    // left the reset place behind, it would go back to 256.
    objects[0]->Translate({5, 5});
    objects[0]->Reset();
    EXPECT_EQ(objects[0]->GetPos(), Vec2D(64, B - 164));  // the new place is its reset place

    // On screen or not, every object goes, and the corridor names none of them after.
    const std::vector<int> ids = LevelObjectManager::Instance->GetLevelObjectIDs(objects);
    // The IDs were taken just before, because the pointers in objects must not be followed once
    // this has run. From here the test looks objects up by ID only.
    corridor->FreeLevelObjects();
    for (const int id : ids) {
        EXPECT_EQ(LevelObjectManager::Instance->GetLevelObject(id), nullptr);
    }
    EXPECT_TRUE(corridor->GetLevelObjects().empty());
    // The IDs come back for new objects, which the corridor does not take for its own.
    LevelObjectManager::Instance->AddFloor({0, 0}, LevelObject::NOT_DRAGGABLE, false, 64, false,
                                           BackgroundManager::HOUSE);
    EXPECT_TRUE(corridor->GetLevelObjects().empty());
}

}  // namespace
