// The 23 corridor layouts. Notation: B is the corridor's bottom (the lower room's top), X the exit
// ladder's x, E the entrance ladder's x, H the corridor's height; the upper room is moved up by H so
// that its entrance ladder's foot lies at B - H. Every piece is fixed, shown at once and in the
// theme given; floors are full height.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/CorridorGenerator.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/System/BuildFlags.h"

namespace {

using CG = CorridorGenerator;
// The layouts mix kS with the literals 16, 48, 64 and 96, which stand for half, one and a half,
// two and three sections. A new section size would mean changing those as well.
constexpr double kS = CG::kSectionSize;
constexpr double kW = CG::kScreenWidth;

// A whole number from lo to hi, both included, from the game's generator. An empty range gives its
// low end without a draw: the layouts that can meet one are those whose ladders lie too close to an
// edge, and the low end is what their equal case already takes.
int Rnd(double lo, double hi) {
    // Both ends are rounded before they are compared, so a drawn position is always a whole unit
    // even when a ladder's x is not.
    const int low = static_cast<int>(std::lround(lo));
    const int high = static_cast<int>(std::lround(hi));
    if (high < low) {
        return low;
    }
    return plat::Platform::Get().Rng().RandomInt(low, high);
}

void DebugLine(const char* text) {
    if (DEBUG) {
        std::printf("%s\n", text);
    }
}

// One corridor under construction.
class Layout {
public:
    Layout(double bottomY, int kind) : corridor_(std::make_unique<Corridor>(bottomY)), kind_(kind) {}

    void Floor(double x, double y, double length) {
        Add(Objects().AddFloor({x, y}, LevelObject::NOT_DRAGGABLE, true, length, false, kind_));
    }
    void Wall(double x, double y, double height, bool thin = false) {
        Add(Objects().AddWall({x, y}, LevelObject::NOT_DRAGGABLE, true, height, thin, kind_));
    }
    void Ladder(double x, double y, double height) {
        Add(Objects().AddLadder({x, y}, LevelObject::NOT_DRAGGABLE, true, height, kind_));
    }
    void FloorAroundLadder(double y, double ladderX) {
        CG::AddFloorAroundLadder_(*corridor_, y, ladderX, kind_);
    }
    // Call this once and last: it moves the corridor out, and a piece added afterwards would go
    // through a null pointer.
    std::unique_ptr<Corridor> Done(double height) {
        corridor_->_m_dHeight = height;
        return std::move(corridor_);
    }

private:
    static LevelObjectManager& Objects() { return *LevelObjectManager::Instance; }
    void Add(int id) { corridor_->AddLevelObjectID(id); }

    std::unique_ptr<Corridor> corridor_;
    int kind_;
};

// The whole sections between the ladder column at x and the right screen edge.
double SectionsRightOf(double x) {
    // The ladder's own column is not counted. With 110 units from x to the edge, (110 - 32) / 32 =
    // 2.4 gives 2 sections; a ladder flush with the edge gives 0.
    return std::floor((kW - (x + kS)) / kS);
}

}  // namespace

// Lays a floor across the whole screen at y except for one section at ladderX, the opening through
// which the hero climbs. A ladder flush with a screen edge makes the floor on that side 0 long.
void CorridorGenerator::AddFloorAroundLadder_(Corridor& corridor, double y, double ladderX,
                                              int backgroundKind) {
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    corridor.AddLevelObjectID(
        objects.AddFloor({0, y}, LevelObject::NOT_DRAGGABLE, true, ladderX, false, backgroundKind));
    corridor.AddLevelObjectID(objects.AddFloor({ladderX + kS, y}, LevelObject::NOT_DRAGGABLE, true,
                                               kW - (ladderX + kS), false, backgroundKind));
}

std::unique_ptr<Corridor> CorridorGenerator::CreateRightRightEven(const CorridorEnds& ends, double b,
                                                                  int kind) {
    Layout l(b, kind);
    // The exit ladder is simply carried on upwards in its own column, with no floor or wall. A
    // draw of 2 gives h = 64, and the upper room then starts 64 higher.
    const double h = kS * Rnd(0, 3);
    l.Ladder(ends.dExitLadderX, b - h, h);
    return l.Done(h);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateRightRightRight(const CorridorEnds& ends, double b,
                                                                   int kind) {
    // With height 0 the entrance ladder's foot lies on this very floor, so he walks straight from
    // one ladder to the other.
    Layout l(b, kind);
    l.FloorAroundLadder(b, ends.dExitLadderX);
    return l.Done(0);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateRightRightLeft(const CorridorEnds& ends, double b,
                                                                  int kind) {
    Layout l(b, kind);
    l.FloorAroundLadder(b, ends.dExitLadderX);
    return l.Done(0);
}

// The hero leaves walking right and must arrive walking left, with the entrance ladder within one
// and a half sections: he walks k sections right, climbs r, is turned back by a wall and walks left to
// the entrance column. Too near the right edge for that, he is sent round through the screen edges.
std::unique_ptr<Corridor> CorridorGenerator::CreateRightLeftEven(const CorridorEnds& ends, double b,
                                                                 int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    // Two sections are held back so that the wall right of the climbing ladder still starts at
    // least two sections from the screen edge. With 5 whole sections to the right, k is at most 3.
    const double n = std::min(SectionsRightOf(x) - 2, 4.0);
    if (n <= 1) {
        DebugLine("alternate for too-far right");
        l.FloorAroundLadder(b, x);
        l.Wall(kW - kS, b - 64, 96);
        // The ladder stands on a 16-unit grid, at least 64 left of e, which leaves a gap between
        // its column and the floor that starts at e. For e = 200, floor(168 / 16) - 2 = 8, so
        // ladderX is at most 128.
        const double m = std::floor((e - kS) / 16) - 2;
        const double ladderX = std::round(16.0 * Rnd(0, m));
        l.Ladder(ladderX, b - 96, 96);
        l.Floor(0, b - 96, ladderX);
        l.Floor(e, b - 96, kW - e);
        return l.Done(96);
    }
    int k = Rnd(1, n);
    // With e = x + 48 and k = 1, p would be x + 32 and the floor from e to p would be -16 long; k
    // = 2 makes it 16. Since n is a whole number above 1 here, 2 is always within the range.
    if (GeneralMath::ApproxEqual(e - x, 48) && k == 1) {
        // Else the climbing ladder would start left of the entrance column.
        DebugLine("nRandomBlocksToRight = 2");
        k = 2;
    }
    l.Floor(x + kS, b, kS * k);
    // The extra section for the last ladder makes r = 5 six sections high, exactly
    // Corridor::kMaxHeight. A wider range here needs a larger limit there.
    const int r = Rnd(3, 5);
    const double p = x + kS * k;
    const double q = b - kS * r;
    l.Ladder(p, q, kS * r);
    l.Floor(e, q, p - e);
    // Reaches from two sections above the floor at q to one below it, closing the right side at
    // the ladder's top, so the only way on is left towards e.
    l.Wall(p + kS, q - 64, 96);
    l.Ladder(e, q - kS, kS);
    return l.Done(kS * (r + 1));
}

std::unique_ptr<Corridor> CorridorGenerator::CreateRightLeftRight(const CorridorEnds& ends, double b,
                                                                  int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    l.FloorAroundLadder(b, x);
    // When just one place is left for the wall, it is taken as it stands, without a draw or
    // rounding.
    const double w = GeneralMath::ApproxEqual(x + kS, kW - kS) ? x + kS : Rnd(x + kS, kW - kS);
    // With r = 2 the wall rises one section above the corridor's top at b - kS.
    const int r = Rnd(1, 2);
    l.Wall(w, b - kS * r, kS * r);
    l.Ladder(ends.dEntranceLadderX, b - kS, kS);
    return l.Done(kS);
}

// Expects the entrance ladder right of the exit ladder. The wall stops him on the right, so he
// walks left over the floor to x = 0, comes in again at the right edge and reaches e walking left.
std::unique_ptr<Corridor> CorridorGenerator::CreateRightLeftLeft(const CorridorEnds& ends, double b,
                                                                 int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    l.Floor(0, b, x);
    l.Wall(x + kS, b - 64, 96);
    l.Floor(e, b, kW - e);
    l.Ladder(e, b - kS, kS);
    return l.Done(kS);
}

// The mirror of CreateRightLeftEven, with its own numbers.
std::unique_ptr<Corridor> CorridorGenerator::CreateLeftRightEven(const CorridorEnds& ends, double b,
                                                                 int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    // Counts the whole sections left of x, again holding two back: p is then at least two sections
    // from the left edge, and the wall beside it at least one.
    const double n = std::min(std::floor(x / kS) - 2, 4.0);
    if (n <= 1) {
        DebugLine("alternate for too-far left");
        l.FloorAroundLadder(b, x);
        l.Wall(0, b - 64, 64);
        // Rnd draws steps of 16 from the entrance column's right side. The low end of 2 keeps a
        // 32-unit gap between the floor under e and the ladder, and m keeps the ladder's column on
        // the screen.
        const double m = std::floor((kW - kS - (e + kS)) / 16);
        const double ladderX = std::round(e + kS + 16.0 * Rnd(2, m));
        l.Ladder(ladderX, b - 96, 96);
        l.Floor(ladderX + kS, b - 96, kW - (ladderX + kS));
        l.Floor(0, b - 96, e + kS);
        return l.Done(96);
    }
    int k = Rnd(1, n);
    if (GeneralMath::ApproxEqual(x - e, 48) && k == 1) {
        DebugLine("nRandomBlocksToLeft = 2");
        k = 2;
    }
    l.Floor(x - kS * k, b, kS * k);
    const int r = Rnd(3, 4);
    const double p = x - kS * k;
    const double q = b - kS * r;
    l.Ladder(p, q, kS * r);
    // Starts right of the climbing ladder's column and ends at e + kS, so it also carries the
    // entrance ladder. As in the mirrored layout, k = 1 with a distance of 48 would make e - p
    // negative.
    l.Floor(p + kS, q, e - p);
    l.Wall(p - kS, q - kS, 64);
    l.Ladder(e, q - kS, kS);
    return l.Done(kS * (r + 1));
}

std::unique_ptr<Corridor> CorridorGenerator::CreateLeftRightRight(const CorridorEnds& ends, double b,
                                                                  int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    l.FloorAroundLadder(b, x);
    // The wall goes between the two ladder columns, so e must lie left of x. Turned back there, he
    // walks right through the screen edge and comes to e from the left.
    const double w = GeneralMath::ApproxEqual(e + kS, x - kS) ? e + kS : Rnd(e + kS, x - kS);
    l.Wall(w, b - 64, 64);
    l.Ladder(e, b - kS, kS);
    return l.Done(kS);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateLeftRightLeft(const CorridorEnds& ends, double b,
                                                                 int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    const double sections = SectionsRightOf(e);
    // Lets the floor run on past the entrance column by j sections. Its right end is e + kS * (j +
    // 1), which the limit keeps within the screen.
    const int j = sections == 0 ? 0 : Rnd(0, sections);
    l.Floor(x + kS, b, e - x + kS * j);
    l.Wall(x - kS, b - 64, 96);
    l.Ladder(e, b - kS, kS);
    return l.Done(kS);
}

// Needs no piece at all: the two rooms meet directly, with the entrance ladder's foot at b.
std::unique_ptr<Corridor> CorridorGenerator::LeftLeftEven(const CorridorEnds&, double b, int kind) {
    return Layout(b, kind).Done(0);
}

// The floor spans from the entrance column up to the exit column, so e has to be left of x for its
// length to be positive.
std::unique_ptr<Corridor> CorridorGenerator::CreateLeftLeftRight(const CorridorEnds& ends, double b,
                                                                 int kind) {
    Layout l(b, kind);
    l.Floor(ends.dEntranceLadderX, b, ends.dExitLadderX - ends.dEntranceLadderX);
    return l.Done(0);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateLeftLeftLeft(const CorridorEnds& ends, double b,
                                                                int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    // The small tolerance lets e = x + 64 count as far enough, where the second floor begins right
    // at the entrance column. A nearer e, such as x + 48, would lose part of its footing to the
    // wider opening, so it gets the plain one.
    if (ends.dEntranceLadderX > x + 64 - 0.0001) {
        // The section right of the exit column stays open.
        l.Floor(0, b, x);
        l.Floor(x + 64, b, kW - (x + 64));
    } else {
        l.FloorAroundLadder(b, x);
    }
    return l.Done(0);
}

// The wall closes the left side of the exit ladder and the only floor at b lies to its right, so
// he can leave in one direction only. One section on, a ladder takes him up to a full-width floor
// at b - 96.
std::unique_ptr<Corridor> CorridorGenerator::CreateDontKnowRightEven(const CorridorEnds& ends, double b,
                                                                     int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    l.Wall(x - kS, b - 64, 96);
    l.Floor(x + kS, b, kS);
    l.Ladder(x + kS, b - 96, 96);
    l.FloorAroundLadder(b - 96, x + kS);
    return l.Done(96);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateDontKnowRightRight(const CorridorEnds& ends, double b,
                                                                      int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    const double sections = SectionsRightOf(x);
    // The climbing ladder stands k sections right of the exit ladder, on the last section of the
    // floor. With k at its limit the ladder's column still ends on the screen.
    const int k = sections <= 1 ? 1 : Rnd(1, sections);
    l.Wall(x - kS, b - 64, 96);
    l.Floor(x + kS, b, kS * k);
    const double p = x + kS * k;
    l.Ladder(p, b - 96, 96);
    l.FloorAroundLadder(b - 96, p);
    return l.Done(96);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateDontKnowRightLeft(const CorridorEnds& ends, double b,
                                                                     int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    l.Wall(x - kS, b - kS, 64);
    // Ends at e + 2 * kS, one section past the entrance column, so that column has floor on both
    // sides.
    l.Floor(x + kS, b, ends.dEntranceLadderX - x + kS);
    return l.Done(0);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateDontKnowLeftEven(const CorridorEnds& ends, double b,
                                                                    int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    l.Wall(x + kS, b - 64, 96);
    l.Floor(x - kS, b, kS);
    l.Ladder(x - kS, b - 96, 96);
    l.FloorAroundLadder(b - 96, x - kS);
    return l.Done(96);
}

// Mirrors CreateDontKnowRightLeft with the wall on the right, but this floor stops at the entrance
// column's left side instead of running a section past it.
std::unique_ptr<Corridor> CorridorGenerator::CreateDontKnowLeftRight(const CorridorEnds& ends, double b,
                                                                     int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    l.Wall(x + kS, b - kS, 64);
    l.Floor(e, b, x - e);
    return l.Done(0);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateDontKnowLeftLeft(const CorridorEnds& ends, double b,
                                                                    int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    // The normal layout puts a wall at e + 64, which for e = kW - 64 would already be off the
    // screen. The 1 taken off lets that case in despite small rounding differences.
    if (e > kW - 64 - 1) {
        // The entrance ladder at the right edge: round through the edges first, then up.
        DebugLine("CreateDontKnowLeftLeft alternate for entrance on right side");
        const int j = Rnd(1, 3);
        l.FloorAroundLadder(b, x);
        const bool thin = GeneralMath::ApproxEqual(x, 240);
        if (thin) {
            DebugLine("thin wall");
        }
        l.Wall(x + kS, b - 64, 64, thin);
        l.Ladder(kW - kS, b - 96, 96);
        // Joins the left side of the ladder at the screen edge, so from its top he can only go
        // left, over j sections of floor.
        l.Floor(kW - kS - kS * j, b - 96, kS * j);
        return l.Done(96);
    }
    l.Wall(x - kS, b - 64, 96);
    l.Floor(x + kS, b, e + kS - x);
    l.Ladder(e + kS, b - 96, 96);
    l.FloorAroundLadder(b - 96, e + kS);
    // Stands on the upper floor just right of the climbing ladder. It turns him left, towards the
    // entrance ladder in the neighbouring column.
    l.Wall(e + 64, b - 128, 32);
    return l.Done(96);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateRightShort(const CorridorEnds& ends, double b, int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    l.Wall(x - kS, b - 64, 96);
    // Reaches to e + kS, so the entrance ladder's whole column has floor under it.
    l.Floor(x + kS, b, ends.dEntranceLadderX - x);
    return l.Done(0);
}

// The way to e leads left through the screen edge: one floor runs from the exit ladder to x = 0,
// the other from the right edge back to e. Between the exit column and e there is no floor.
std::unique_ptr<Corridor> CorridorGenerator::CreateLeftWrapShort(const CorridorEnds& ends, double b,
                                                                 int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    l.Wall(x + kS, b - 64, 96);
    l.Floor(0, b, x);
    l.Floor(e, b, kW - e);
    return l.Done(0);
}

std::unique_ptr<Corridor> CorridorGenerator::CreateLeftShort(const CorridorEnds& ends, double b, int kind) {
    const double x = ends.dExitLadderX;
    const double e = ends.dEntranceLadderX;
    Layout l(b, kind);
    l.Wall(x + kS, b - 64, 96);
    l.Floor(e, b, x - e);
    return l.Done(0);
}

// Here the way leads right through the screen edge, and the second floor runs from x = 0 to the
// far side of the entrance column.
std::unique_ptr<Corridor> CorridorGenerator::CreateRightWrapShort(const CorridorEnds& ends, double b,
                                                                  int kind) {
    const double x = ends.dExitLadderX;
    Layout l(b, kind);
    l.Wall(x - kS, b - 64, 96);
    l.Floor(x + kS, b, kW - (x + kS));
    l.Floor(0, b, ends.dEntranceLadderX + kS);
    return l.Done(0);
}

// Fixed at one and a half sections with no draw, and the exit ladder's own column is the whole way
// up.
std::unique_ptr<Corridor> CorridorGenerator::CreateEvenShort(const CorridorEnds& ends, double b, int kind) {
    Layout l(b, kind);
    l.Ladder(ends.dExitLadderX, b - 48, 48);
    return l.Done(48);
}
