/*
 * Checks how far a rectangle can move before another one stops it, along with the related answers:
 * the slide that remains along a blocked side, the fraction needed to get out of a rectangle, the
 * time at which two moving ones meet, and which side or corner touches. Y grows downward, so a
 * positive y move falls. Tables worked by hand pin the edge cases, while a seeded test compares
 * thousands of pairs with SlabPercent, a separate calculation, after InteriorsOverlap has dropped
 * pairs that overlap at the start. Fractions run from 0, blocked at once, to 1, not stopped within
 * the move. The tests share just constant rectangles, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "Code/Math/Rect.h"

namespace {

// Rectangles are written top, bottom, left, right, as Rect::New takes them.
const Rect kA = Rect::New(0, 64, 0, 32);
const Rect kSmallA = Rect::New(0, 32, 0, 32);

// One move of a by m towards a standing b. The expected value is a fraction of m, not a distance,
// so the same gap gives a smaller number for a longer move.
struct PercentCase {
    const char* name;
    Rect a;
    Vec2D m;
    Rect b;
    double expected;
};

TEST(RectMovingPercent, DocumentedCasesTable) {
    const Rect floor = Rect::New(64, 96, -16, 48);  // kA rests on it
    // The fraction is the gap divided by the move on the axis that makes contact last. For the up
    // left case, x closes 20 of 50 (0.4) and y closes 30 of 50 (0.6), so the boxes meet at 0.6.
    // Touching at the start blocks a move into B but not one along it or away, whereas a deep
    // overlap gives 0 for every direction listed, even for no move at all.
    const PercentCase cases[] = {
        {"trailing corner onto B's top", kA, {0, 100}, Rect::New(80, 112, -16, 48), 0.16},
        {"B's corner inside the sweep", kA, {0, 100}, Rect::New(80, 112, 16, 64), 0.16},
        {"beside in x", kA, {0, 100}, Rect::New(80, 112, 32, 64), 1},
        {"straight right", kA, {50, 0}, Rect::New(0, 64, 40, 80), 0.16},
        {"bottom edge onto B's corner", kA, {50, 50}, Rect::New(70, 100, 20, 60), 0.12},
        {"resting, down", kA, {0, 10}, floor, 0},
        {"resting, right", kA, {10, 0}, floor, 1},
        {"resting, up", kA, {0, -10}, floor, 1},
        {"resting, still", kA, {0, 0}, floor, 1},
        {"resting, down right", kA, {10, 10}, floor, 0},
        {"resting, down left", kA, {-10, 10}, floor, 0},
        {"corner to corner, into it", kA, {50, 50}, Rect::New(64, 100, 32, 60), 0},
        {"deep overlap, moving away", kA, {-30, -30}, Rect::New(10, 50, 10, 50), 0},
        {"deep overlap, still", kA, {0, 0}, Rect::New(10, 50, 10, 50), 0},
        {"up left, top edge onto B's corner", kA, {-50, -50}, Rect::New(-100, -30, -60, -20), 0.6},
        {"up right, trailing corner onto B's bottom", kA, {10, -100}, Rect::New(-60, -40, -100, 100), 0.4},
        {"down left onto B's right side", kA, {-40, 8}, Rect::New(-100, 100, -50, -20), 0.5},
        {"misses entirely", kA, {50, 50}, Rect::New(0, 10, 100, 120), 1},
        {"reaches B exactly at the end", kA, {8, 0}, Rect::New(0, 64, 40, 80), 1},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.a.GetPercentMovementBeforeIntersectRect(c.m, c.b), c.expected, 1e-12);
    }
}

// The reference: the earliest fraction of the move at which the open interiors of the moving and the
// standing box start to overlap (the swept-box slab method); 1 when they never do within the move.
double SlabPercent(const Rect& a, const Vec2D& m, const Rect& b) {
    // Starting from an unbounded interval lets an axis without movement drop out. If both axes
    // stand still and the boxes overlap, enter stays at minus infinity and the final clamp turns
    // it into 0.
    double enter = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    const double aMin[] = {a.v2dUpperLeft.x, a.v2dUpperLeft.y},
                 aMax[] = {a.v2dLowerRight.x, a.v2dLowerRight.y};
    const double bMin[] = {b.v2dUpperLeft.x, b.v2dUpperLeft.y},
                 bMax[] = {b.v2dLowerRight.x, b.v2dLowerRight.y};
    const double v[] = {m.x, m.y};
    for (int axis = 0; axis < 2; ++axis) {
        // Dividing by a zero speed has to be avoided, and the gap on this axis cannot change
        // anyway. If the ranges are apart or just touch, no overlap can ever begin; otherwise the
        // other axis decides alone.
        if (v[axis] == 0) {
            if (aMax[axis] <= bMin[axis] || aMin[axis] >= bMax[axis]) {
                return 1;
            }
            continue;
        }
        // t0 is when the leading edge reaches B's near edge, t1 when the trailing edge passes B's
        // far edge. Moving 50 right from 0..32 towards 40..80 gives t0 = 8/50 = 0.16 and t1 =
        // 80/50 = 1.6.
        double t0 = (bMin[axis] - aMax[axis]) / v[axis];
        double t1 = (bMax[axis] - aMin[axis]) / v[axis];
        // A negative speed reverses the two times, and the max and min below need them in order.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The interiors overlap only while both axes do, so the latest entry and the earliest exit
        // bound the contact. With x overlapping from -0.24 to 1.2 and y from 0.12 to 2, the
        // overlap lasts from 0.12 to 1.2.
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    // Equality counts as a miss in all three tests: corners that just graze, contact exactly at
    // the end of the move, and a box left behind at time 0. A box resting on B and moving up has
    // exit 0 and so gets 1.
    if (enter >= exit || enter >= 1 || exit <= 0) {
        return 1;
    }
    // A negative entry here means the boxes already overlap at the start, which is reported as 0.
    return std::max(enter, 0.0);
}

// The comparisons are strict, so boxes that share just an edge or a corner count as apart and stay
// in the seeded test.
bool InteriorsOverlap(const Rect& a, const Rect& b) {
    return a.v2dUpperLeft.x < b.v2dLowerRight.x && b.v2dUpperLeft.x < a.v2dLowerRight.x &&
           a.v2dUpperLeft.y < b.v2dLowerRight.y && b.v2dUpperLeft.y < a.v2dLowerRight.y;
}

// Real-valued boxes almost never touch; whole numbers on a coarse grid touch, line up at corners and
// move along one axis all the time, which is where the tolerances matter.
TEST(RectMovingPercent, MatchesSweptBoxReferenceOnSeededCases) {
    // The fixed seed lets a rerun of the same build reproduce a failing case number.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> position(-40, 40), size(1, 48), move(-90, 90);
    // After multiplying by 8, positions span -32 to 32, sizes 8 to 32 and moves -40 to 40. Zero is
    // among the moves, which yields the single-axis cases.
    std::uniform_int_distribution<int> gridPosition(-4, 4), gridSize(1, 4), gridMove(-5, 5);
    // The generator is captured by reference, so a second call goes on with the sequence instead
    // of repeating the first box. Multiples of 8 are exact in a double, so edges meant to touch
    // compare equal.
    auto gridRect = [&] {
        const double left = gridPosition(rng) * 8, top = gridPosition(rng) * 8;
        const double width = gridSize(rng) * 8, height = gridSize(rng) * 8;
        return Rect::New(top, top + height, left, left + width);
    };

    int tested = 0, stoppedShort = 0;
    for (int i = 0; i < 10000; ++i) {
        Rect a, b;
        Vec2D m;
        if (i % 2 == 0) {
            // One draw per declarator keeps the case set the same on every compiler.
            const double ax = position(rng), ay = position(rng), aw = size(rng), ah = size(rng);
            const double bx = position(rng), by = position(rng), bw = size(rng), bh = size(rng);
            a = Rect::New(ay, ay + ah, ax, ax + aw);
            b = Rect::New(by, by + bh, bx, bx + bw);
            // A braced list is evaluated from left to right, so x is drawn before y here and in
            // the grid branch.
            m = {move(rng), move(rng)};
        } else {
            a = gridRect();
            b = gridRect();
            m = {gridMove(rng) * 8.0, gridMove(rng) * 8.0};
        }
        // Only pairs that start apart or touching are compared; the table above covers deep
        // overlaps.
        if (InteriorsOverlap(a, b)) {
            continue;
        }
        ++tested;
        const double expected = SlabPercent(a, m, b);
        stoppedShort += expected < 1;
        // The assertion ends the loop at the first mismatch, and the streamed boxes and move are
        // enough to rebuild that case by hand.
        ASSERT_NEAR(a.GetPercentMovementBeforeIntersectRect(m, b), expected, 1e-9)
            << "case " << i << ": A " << a << " m " << m << " B " << b;
    }
    // The draw must reach both kinds of answer often enough to mean something.
    EXPECT_GT(tested, 6000) << stoppedShort << " stopped short";
    EXPECT_GT(stoppedShort, 1000) << tested << " tested";
}

// Bug class: an overlap deeper than the touching tolerance but shallower than the overlap shrink
// counted neither as overlapping nor as touching, and the move went straight through B.
TEST(RectMovingPercent, ShallowOverlapOnTheFacingSideStopsTheMove) {
    // B's facing edge lies this far inside kSmallA, for example its top at 31.999992 against a
    // bottom at 32.
    const double depth = 0.000008;
    struct Case {
        const char* name;
        Rect b;
        Vec2D m;
    };
    const Case cases[] = {
        {"below, reaching past the left", Rect::New(32 - depth, 64 - depth, -29.63, 2.37), {0, 18.95}},
        {"below, wider on both sides", Rect::New(32 - depth, 64, -10, 50), {3, 10}},
        {"to the right", Rect::New(-5, 40, 32 - depth, 60), {7, -2}},
        {"above, moving up left", Rect::New(-30, depth, -20, 20), {-4, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared exactly, because even a tiny positive fraction would let the move sink further
        // into B.
        EXPECT_EQ(kSmallA.GetPercentMovementBeforeIntersectRect(c.m, c.b), 0);
    }
    // Stopped on the blocked axis, it slides along B.
    EXPECT_EQ(kSmallA.GetAllowedSlidingMovementToRect({3, 10}, cases[1].b), Vec2D(3, 0));
    // Moving away from such an overlap, or along it, is not stopped.
    const Rect below = Rect::New(32 - depth, 64, -10, 50);
    EXPECT_EQ(kSmallA.GetPercentMovementBeforeIntersectRect({0, -10}, below), 1);
    EXPECT_EQ(kSmallA.GetPercentMovementBeforeIntersectRect({10, 0}, below), 1);
    EXPECT_EQ(kSmallA.GetPercentMovementBeforeIntersectRect({5, -10}, below), 1);
}

// Bug class: a move with a rounding-sized sideways drift measured the fraction along that drift.
TEST(RectMovingPercent, TinySidewaysDriftKeepsTheFraction) {
    // The large x is deliberate. Doubles near 1000 are about 1.1e-13 apart, so a drift of 3e-14
    // vanishes when added and one of 1e-12 is badly rounded. The fall closes a gap of 8 with a
    // move of 16, so the fraction must stay 0.5.
    const Rect a = Rect::New(0, 32, 1000, 1032);
    const Rect floor = Rect::New(40, 72, 900, 1100);
    for (const double drift : {1e-9, -1e-9, 1e-12, 3e-14}) {
        SCOPED_TRACE(drift);
        EXPECT_NEAR(a.GetPercentMovementBeforeIntersectRect({drift, 16}, floor), 0.5, 1e-9);
    }
    // The same with the axes swapped: 1040 - 1032 = 8 of a 16 move, with the drift in y.
    const Rect wall = Rect::New(-100, 100, 1040, 1100);
    EXPECT_NEAR(a.GetPercentMovementBeforeIntersectRect({16, 1e-12}, wall), 0.5, 1e-9);
}

// Every case moves by (20, 20). The wall is 8 away, so x is cut to 8 and y stays 20; the floor
// does the reverse. Two cases fix which axis yields when both could: an overlap at the start loses
// its y move, while a corner 10 away on both axes has x cut to 10.
TEST(RectMovingSliding, CutsOnlyTheBlockedAxis) {
    struct Case {
        const char* name;
        Rect b;
        Vec2D expected;
    };
    const Case cases[] = {
        {"wall", Rect::New(-100, 100, 40, 72), {8, 20}},
        {"floor", Rect::New(40, 72, -100, 100), {20, 8}},
        {"overlapping", Rect::New(10, 40, 10, 40), {20, 0}},
        {"missed", Rect::New(100, 140, 100, 140), {20, 20}},
        {"corner flush both ways", Rect::New(42, 80, 42, 80), {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2D slide = kSmallA.GetAllowedSlidingMovementToRect({20, 20}, c.b);
        EXPECT_TRUE(slide.ApproxEqual(c.expected, 1e-9)) << slide;
    }
}

// The answer is the earliest axis on which a clears b, capped at 1. Going right, the left edge
// needs 64 - 16 = 48, which is 0.75 of a 64 move but 1.5, hence 1, of a 32 move. For (-64, -64), x
// needs 48/64 = 0.75 and y needs 32/64 = 0.5, so 0.5 wins.
TEST(RectMovingOutside, FractionToLeaveAnOverlappedRect) {
    const Rect a = Rect::New(0, 32, 16, 48);
    const Rect b = Rect::New(0, 32, 0, 64);
    struct Case {
        Vec2D m;
        double expected;
    };
    const Case cases[] = {
        {{32, 0}, 1},
        {{64, 0}, 0.75},
        {{-64, -64}, 0.5},
        {{0, 64}, 0.5},
        {{0, 0}, 1},
        // A zero of either sign never leaves on its axis.
        {{-0.0, 64}, 0.5},
        {{64, -0.0}, 0.75},
        {{-0.0, -0.0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(a.GetPercentMovementBeforeOutsideRect(c.m, b), c.expected) << c.m;
    }
    EXPECT_EQ(a.GetPercentMovementBeforeOutsideRect({64, 0}, Rect::New(0, 32, 48, 80)), 0);  // only touching
}

// Unlike the fractions above, this is a time in the units of the velocities and may exceed 1: a
// gap of 32 at speed 10 gives 3.2. Just the relative velocity counts, so closing at 10 and 6 gives
// 32/16 = 2. Meeting at a bare corner is no collision, and an overlap at the start is time 0.
TEST(RectMovingCollision, TimeOfFirstEdgeContact) {
    struct Case {
        const char* name;
        Vec2D velocity;
        Rect b;
        Vec2D otherVelocity;
        std::optional<double> expected;
    };
    const Rect right = Rect::New(0, 32, 64, 96);
    const Case cases[] = {
        {"toward B at rest", {10, 0}, right, {0, 0}, 3.2},
        {"both closing", {10, 0}, right, {-6, 0}, 2},
        {"moving away", {-10, 0}, right, {0, 0}, std::nullopt},
        {"same velocity", {10, 0}, right, {10, 0}, std::nullopt},
        {"corner only", {10, 10}, Rect::New(64, 96, 64, 96), {0, 0}, std::nullopt},
        {"overlapping now", {0, 0}, Rect::New(10, 20, 10, 20), {0, 0}, 0},
        {"falling onto B", {0, 4}, Rect::New(40, 50, -50, 50), {0, 0}, 2},
        {"B rising into A from below", {0, 0}, Rect::New(40, 50, -50, 50), {0, -2}, 4},
        {"the nearer of two sides", {8, 8}, Rect::New(48, 80, 8, 100), {0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> t = kSmallA.GetTimeOfMovingCollision(c.velocity, c.b, c.otherVelocity);
        // A mismatch ends the test here, so the expected value is known to exist when it is
        // dereferenced below.
        ASSERT_EQ(t.has_value(), c.expected.has_value());
        if (t) {
            EXPECT_NEAR(*t, *c.expected, 1e-12);
        }
    }
}

// A side needs just part of its length in contact, while a corner needs both coordinates to meet.
// The last two rows show that corners are matched more loosely than sides: a gap of 0.000005 still
// counts as LOWER_RIGHT but no longer as BOTTOM.
TEST(RectMovingTouching, SideOrCornerTable) {
    struct Case {
        Rect b;
        Rect::RectTouchingSide expected;
    };
    const Case cases[] = {
        {Rect::New(32, 64, 32, 64), Rect::LOWER_RIGHT},
        {Rect::New(32, 64, -32, 0), Rect::LOWER_LEFT},
        {Rect::New(-32, 0, -32, 0), Rect::UPPER_LEFT},
        {Rect::New(-32, 0, 32, 64), Rect::UPPER_RIGHT},
        {Rect::New(32, 64, 0, 32), Rect::BOTTOM},
        {Rect::New(10, 20, 32, 64), Rect::RIGHT},
        {Rect::New(-32, 0, 10, 50), Rect::TOP},
        {Rect::New(-10, 40, -20, 0), Rect::LEFT},
        {Rect::New(0, 32, 40, 64), Rect::NOT_TOUCHING},
        {Rect::New(40, 64, 0, 32), Rect::NOT_TOUCHING},
        {Rect::New(50, 60, 50, 60), Rect::NOT_TOUCHING},
        {Rect::New(32.000005, 64, 32, 64), Rect::LOWER_RIGHT},
        {Rect::New(32.000005, 64, 0, 32), Rect::NOT_TOUCHING},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kSmallA.GetSideOtherRectTouches(c.b), c.expected) << c.b;
    }
}

}  // namespace
