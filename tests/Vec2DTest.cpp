// Vectors and the general math helpers: tolerances, the two roundings, angles and the movement
// combiners the physics relies on.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"
#include "Code/Math/Vec2D.h"

namespace {

// The default tolerance lies between 0.0000005, which passes here, and 0.000002, which does not.
TEST(Vec2DMath, TolerancesIncludeTheirBound) {
    EXPECT_TRUE(GeneralMath::ApproxEqual(1.0, 1.0 + 0.0000005));
    EXPECT_FALSE(GeneralMath::ApproxEqual(1.0, 1.0 + 0.000002));
    // 0.25 has an exact binary form, so the difference equals the tolerance with no rounding
    // error, and the bound itself must count as equal.
    EXPECT_TRUE(GeneralMath::ApproxEqual(0.0, 0.25, 0.25));  // exactly the tolerance apart
    EXPECT_TRUE(GeneralMath::ApproxLessOrEqual(1.0000005, 1.0));
    EXPECT_FALSE(GeneralMath::ApproxLessOrEqual(1.00001, 1.0));
    EXPECT_TRUE(GeneralMath::ApproxGreaterOrEqual(0.9999995, 1.0));
    EXPECT_FALSE(GeneralMath::ApproxGreaterOrEqual(0.99999, 1.0));
    EXPECT_TRUE(Vec2D::ApproxEqual({1, 2}, {1.0000005, 2}));
    // One component out of tolerance is enough to make the vectors differ.
    EXPECT_FALSE(Vec2D::ApproxEqual({1, 2}, {1, 2.00001}));
}

TEST(Vec2DMath, RoundingsTable) {
    struct Case {
        double v, expected;
    };
    // Halves go towards positive infinity, so 2.5 becomes 3 but -2.5 becomes -2 and -0.5 becomes
    // 0.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -2}, Case{-0.6, -1}, Case{0.49, 0}, Case{-0.5, 0}}) {
        EXPECT_EQ(GeneralMath::Round(c.v), c.expected) << c.v;
    }
    struct StepCase {
        double v, step, expected;
    };
    // Here halves go away from zero instead: 24 / 16 is 1.5 and gives 32, and -24 gives -32, where
    // the rule of Round would give -16.
    for (StepCase c :
         {StepCase{24, 16, 32}, StepCase{-24, 16, -32}, StepCase{23.9, 16, 16}, StepCase{7.9, 16, 0},
          StepCase{8, 16, 16}, StepCase{-8, 16, -16}, StepCase{48, 16, 48}}) {
        EXPECT_EQ(GeneralMath::RoundToNearest(c.v, c.step), c.expected) << c.v;
    }
    // The vector form follows Round for each component, hence -2 and not -3.
    EXPECT_EQ(Vec2D(2.5, -2.5).GetRound(), Vec2D(3, -2));
}

TEST(Vec2DMath, AnglesRunClockwiseOnScreenFromPositiveX) {
    // The positive x axis itself reads as a full turn, which keeps it apart from the zero vector's
    // 0 below.
    EXPECT_DOUBLE_EQ(Vec2D(5, 0).GetAngleFromPositiveX(), math::pi2);
    EXPECT_EQ(Vec2D(0, 0).GetAngleFromPositiveX(), 0);
    EXPECT_DOUBLE_EQ(Vec2D(0, -3).GetAngleFromPositiveX(), 3 * math::pi / 2);
    EXPECT_DOUBLE_EQ(Vec2D(-1, 0).GetAngleFromPositiveX(), math::pi);
    EXPECT_DOUBLE_EQ(Vec2D(0, 2).GetAngleFromPositiveX(), math::pi / 2);
    EXPECT_TRUE(Vec2D::ApproxEqual(Vec2D::VectorFromAngle(90), {0, 1}));
    // The angles run from 1 to 358, so the round trip never lands on the axis where 0 and a full
    // turn would be confused.
    for (double deg = 1; deg <= 360; deg += 7) {
        EXPECT_NEAR(Vec2D::VectorFromAngle(deg).GetAngleFromPositiveX(), deg * math::degreesToRadians, 1e-9);
    }
    // The orthogonal of right is up, a quarter turn against the direction in which angles grow.
    EXPECT_EQ(Vec2D(1, 0).GetOrthogonalVector(), Vec2D(0, -1));
    struct Case {
        double in, out;
    };
    // The result lies in the range from 0 up to but not including 360: 720 becomes 0.
    for (Case c : {Case{-90, 270}, Case{720, 0}, Case{359, 359}, Case{-360, 0}}) {
        EXPECT_EQ(GeneralMath::NormalizeAngleDegrees(c.in), c.out) << c.in;
    }
}

TEST(Vec2DMath, MovementCombiners) {
    // For each axis the smaller of the second and third vectors wins: 3 over 4 and 2 over 9. The 0
    // in the first vector does not pull y to 0.
    EXPECT_EQ(Vec2D::GetAccumulatedAllowedMovement({5, 0}, {3, 9}, {4, 2}), Vec2D(3, 2));
    EXPECT_EQ(Vec2D::GetAccumulatedAllowedMovement({-5, -5}, {-2, -7}, {-4, -4}), Vec2D(-2, -4));
    Vec2D limit{4, 2};
    Vec2D::AccumulateAllowedMovement({5, 0}, {3, 9}, limit);
    EXPECT_EQ(limit, Vec2D(3, 2));
    // The smaller magnitude is taken per axis with its sign; on the tie of 3 and -3 the second
    // vector wins.
    EXPECT_EQ(Vec2D::GetCombinedMinMagnitudeVector({3, -2}, {-3, 1}), Vec2D(-3, 1));
    // The result is a fraction, capped at 1 although 123 is far more than 10.
    EXPECT_EQ(Vec2D::GetPercentOfMovementUsedByVector({10, 0}, {123, 4}), 1);
    // The axis that used more decides: 5 of 10 over 2 of 10.
    EXPECT_EQ(Vec2D::GetPercentOfMovementUsedByVector({10, 10}, {5, 2}), 0.5);
}

TEST(Vec2DMath, LinesProjectionsAndDigits) {
    const Line2D line = Line2D::New2Points({0, 0}, {10, 0});
    EXPECT_EQ(Vec2D(3, 4).DistanceToLine(line), 4);
    // Two equal points give no direction, and the distance is then 0 even though the point is
    // elsewhere.
    EXPECT_EQ(Vec2D(3, 4).DistanceToLine(Line2D::New2Points({1, 1}, {1, 1})), 0);
    EXPECT_GT(Vec2D(3, 4).GetSideOfLine(line), 0);  // below the line, its right-hand side on screen
    EXPECT_LT(Vec2D(3, -4).GetSideOfLine(line), 0);

    const std::vector<Vec2D> a{{0, 0}, {2, 0}}, b{{2, 0}, {5, 0}}, c{{0, 0}, {3, 0}};
    // Intervals that only touch, here at 2, do not overlap; below, c reaches 3 and shares 2 to 3
    // with b.
    EXPECT_FALSE(GeneralMath::TestIfProjectionsOfPointGroupsOntoAxisOverlap({1, 0}, a, b));
    EXPECT_TRUE(GeneralMath::TestIfProjectionsOfPointGroupsOntoAxisOverlap({1, 0}, c, b));
    // An empty group has no projection and so overlaps nothing.
    EXPECT_FALSE(GeneralMath::TestIfProjectionsOfPointGroupsOntoAxisOverlap({1, 0}, {}, b));

    struct Case {
        double v;
        int digits;
    };
    // Values below 1, negative ones included, count as one digit: -20 gives 1, not 2.
    for (Case d :
         {Case{0.5, 1}, Case{-20, 1}, Case{1, 1}, Case{9, 1}, Case{10, 2}, Case{999, 3}, Case{1000, 4}}) {
        EXPECT_EQ(GeneralMath::GetNumIntegerDigits(d.v), d.digits) << d.v;
    }
}

TEST(Vec2DMath, TextForm) {
    EXPECT_EQ(Vec2D(0.25, -1).ToString(), "(0.25, -1)");
    EXPECT_EQ(Vec2D(32, 9999).ToString(), "(32, 9999)");
    EXPECT_EQ("at " + Vec2D(1, 2), "at (1, 2)");
    EXPECT_EQ(Vec2D(1, 2) + "!", "(1, 2)!");
    // Unending fractions are cut to a limited run of digits, while whole numbers carry no decimal
    // point.
    EXPECT_EQ(Vec2D(1.0 / 3, 0).ToString(), "(0.33333333333333, 0)");
    std::ostringstream os;
    os << Vec2D(-3, 4.5);
    EXPECT_EQ(os.str(), "(-3, 4.5)");
}

}  // namespace
