/*
 * Checks the rectangle's value operations and its relations to other rectangles, points, segments
 * and lines while nothing moves. Y grows downward, so the upper left corner holds the smallest x
 * and y. Most relations are tables of hand-worked cases run through one loop, with the case
 * streamed or traced so that a failure names its row. Edges count as part of the rectangle
 * throughout, and much of the data sits exactly on an edge or just beyond it to hold that rule.
 * Each test builds its own rectangles, so none depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Code/Math/Line2D.h"
#include "Code/Math/Rect.h"

namespace {

// Rectangles are written top, bottom, left, right throughout, as Rect::New takes them.

TEST(RectBasics, ConstructionCornersAndTextForm) {
    // The order of the arguments differs from that of the corners, which are (x, y): top 0 and
    // left 10 become the upper left corner (10, 0).
    const Rect r = Rect::New(0, 64, 10, 42);
    EXPECT_EQ(r.v2dUpperLeft, Vec2D(10, 0));
    EXPECT_EQ(r.v2dLowerRight, Vec2D(42, 64));
    EXPECT_EQ(r.GetUpperRight(), Vec2D(42, 0));
    EXPECT_EQ(r.GetLowerLeft(), Vec2D(10, 64));
    EXPECT_EQ(r.GetDimensions(), Vec2D(32, 64));
    EXPECT_EQ(r.GetCenter(), Vec2D(26, 32));
    EXPECT_EQ(Rect::NewDefault(), Rect::New(0, 0, 0, 0));

    EXPECT_EQ(Rect::New(0, 64, 0, 32).ToString(), "(0, 0); (32, 64)");
    // A rectangle can be joined to text on either side, and numbers print without trailing zeros.
    EXPECT_EQ("r=" + Rect::New(0, 1, 0, 0.25) + "!", "r=(0, 0); (0.25, 1)!");
}

TEST(RectBasics, ApproxEqualIncludesTolerance) {
    const Rect a = Rect::New(0, 10, 0, 10);
    // Off by 0.0000005, which the default tolerance accepts and the exact comparison does not.
    const Rect b = Rect::New(0.0000005, 10, 0, 10);
    EXPECT_TRUE(Rect::ApproxEqual(a, b));
    EXPECT_FALSE(a == b);
    // The difference equals the tolerance exactly; 10.5 and 0.5 have exact binary forms, so
    // rounding cannot blur the boundary.
    EXPECT_TRUE(a.ApproxEqual(Rect::New(0, 10, 0, 10.5), 0.5));
    EXPECT_FALSE(a.ApproxEqual(Rect::New(0, 10, 0, 10.5)));
}

// Each in-place change is first checked against fixed numbers and then used as the expected value
// for its copying twin, so the pair cannot drift apart.
TEST(RectBasics, InPlaceChangesMatchTheirCopies) {
    const Rect r = Rect::New(0, 10, 0, 20);

    Rect moved = r;
    moved.OffsetThis({5, -3});
    EXPECT_EQ(moved, Rect::New(-3, 7, 5, 25));
    EXPECT_EQ(r.GetOffsetRect({5, -3}), moved);

    Rect grown = r;
    // The amount applies to each side, so width and height grow by twice as much; a negative
    // amount shrinks.
    grown.ExpandThis(2);
    EXPECT_EQ(grown, Rect::New(-2, 12, -2, 22));
    EXPECT_EQ(r.GetExpandedRect(2), grown);
    EXPECT_EQ(r.GetExpandedRect(-1), Rect::New(1, 9, 1, 19));

    Rect scaled = r;
    // Scaling keeps the centre in place. With x centred on 10 and a half width of 10, a factor of
    // 2 gives -10 to 30, while y is left as it was.
    scaled.ScaleThis({2, 1});
    EXPECT_EQ(scaled, Rect::New(0, 10, -10, 30));
    EXPECT_EQ(r.GetScaledRect({2, 1}), scaled);
    EXPECT_EQ(r.GetScaledRect({0.5, 0.5}), Rect::New(2.5, 7.5, 5, 15));

    EXPECT_EQ(r, Rect::New(0, 10, 0, 20));  // the copies left it alone

    // The value -2.5 tells the rounding rules apart: upward gives -2, where std::round would give
    // -3.
    Rect rounded = Rect::New(-2.5, 2.5, 0.49, 7.5);
    rounded.RoundThis();
    EXPECT_EQ(rounded, Rect::New(-2, 3, 0, 8));  // halves upward, not away from zero
}

// The two adjacency fields hold the answers of AdjacentToRect with its second argument false and
// true; they differ when the rectangles meet at a corner alone.
struct PairCase {
    const char* name;
    Rect a, b;
    bool intersects;
    bool adjacentCornerFalse;
    bool adjacentCornerTrue;
    double distance;
};

TEST(RectRelations, OverlapAdjacencyAndDistanceTable) {
    const Rect a = Rect::New(0, 32, 0, 32);
    // Intersection includes shared edges but allows no tolerance, while adjacency allows a small
    // one and rejects real overlap. So a gap of 0.0000005 is adjacent without intersecting, and a
    // gap of 0.0001 is neither. The diagonal cases are 3-4-5 triangles: a corner at (35, 36) lies
    // 3 and 4 beyond (32, 32), which makes 5.
    const PairCase cases[] = {
        {"side by side", a, Rect::New(0, 32, 32, 64), true, true, true, 0},
        {"side by side, partly", a, Rect::New(16, 48, 32, 64), true, true, true, 0},
        {"stacked", a, Rect::New(32, 64, -10, 10), true, true, true, 0},
        {"corner only", a, Rect::New(32, 64, 32, 64), true, false, true, 0},
        {"corner only, upper left", a, Rect::New(-10, 0, -10, 0), true, false, true, 0},
        {"shrunk off the side", a, Rect::New(0, 32, 32, 64).GetExpandedRect(-0.0001), false, false, false,
         0.0001},
        {"overlapping", a, Rect::New(10, 20, 10, 40), true, false, false, 0},
        {"in line beyond the end", a, Rect::New(40, 60, 32, 64), false, false, false, 8},
        {"apart to the right", a, Rect::New(0, 32, 40, 50), false, false, false, 8},
        {"apart above", a, Rect::New(-20, -5, 0, 32), false, false, false, 5},
        {"apart down right", a, Rect::New(36, 40, 35, 40), false, false, false, 5},
        {"apart up left", a, Rect::New(-10, -4, -10, -3), false, false, false, 5},
        {"apart up right", a, Rect::New(-10, -4, 35, 40), false, false, false, 5},
        {"apart down left", a, Rect::New(36, 40, -10, -3), false, false, false, 5},
        {"within the tolerance", a, Rect::New(32.0000005, 50, 0, 32), false, true, true, 0.0000005},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.IntersectsRect(c.b), c.intersects);
        // Intersection and distance are asked both ways round, since neither may depend on which
        // rectangle comes first.
        EXPECT_EQ(c.b.IntersectsRect(c.a), c.intersects);
        EXPECT_EQ(c.a.AdjacentToRect(c.b, false), c.adjacentCornerFalse);
        EXPECT_EQ(c.a.AdjacentToRect(c.b, true), c.adjacentCornerTrue);
        // The tolerance must stay well below 0.0000005, or the last row would also pass with a
        // distance of 0.
        EXPECT_NEAR(c.a.DistanceToRect(c.b), c.distance, 1e-9);
        EXPECT_NEAR(c.b.DistanceToRect(c.a), c.distance, 1e-9);
    }
}

// A rectangle contains itself and its four corners, but an excess of 0.001 on one side is enough
// to fail.
TEST(RectRelations, ContainmentCountsEdges) {
    const Rect r = Rect::New(0, 10, 0, 20);
    EXPECT_TRUE(r.ContainsRect(r));
    EXPECT_TRUE(r.ContainsRect(Rect::New(0, 5, 15, 20)));
    EXPECT_FALSE(r.ContainsRect(Rect::New(0, 5, 15, 20.001)));
    EXPECT_FALSE(r.ContainsRect(Rect::New(-0.001, 5, 0, 5)));
    EXPECT_FALSE(Rect::New(2, 8, 2, 8).ContainsRect(r));
    for (const Vec2D& corner : {r.v2dUpperLeft, r.GetUpperRight(), r.v2dLowerRight, r.GetLowerLeft()}) {
        EXPECT_TRUE(r.ContainsPoint(corner)) << corner;
    }
    EXPECT_FALSE(r.ContainsPoint({20.001, 5}));
    EXPECT_FALSE(r.ContainsPoint({5, -0.001}));

    // Each side takes the outermost value of the two: top -5 and right 30 come from the other
    // rectangle, bottom 10 and left 0 from r.
    EXPECT_EQ(r.GetBoundingRectWithOtherRect(Rect::New(-5, 3, 4, 30)), Rect::New(-5, 10, 0, 30));
}

TEST(RectRelations, DistanceToPointTable) {
    struct Case {
        Rect r;
        Vec2D p;
        bool signedInside;
        double expected;
    };
    // Outside, the distance runs to the nearest edge or corner: (12, 14) is 4 past both the right
    // and the bottom edge, giving the root of 32. Inside it is 0 unless signedInside is set; then
    // the rows expect minus the distance from the left edge, so x = 31 gives -31.
    const Case cases[] = {
        {Rect::New(0, 10, 0, 8), {10, 5}, false, 2},
        {Rect::New(0, 10, 0, 8), {12, 14}, false, std::sqrt(32.0)},
        {Rect::New(0, 10, 0, 8), {-3, -4}, false, 5},
        {Rect::New(0, 10, 0, 8), {11, -4}, false, 5},
        {Rect::New(0, 10, 0, 8), {-3, 14}, false, 5},
        {Rect::New(0, 10, 0, 8), {4, -6}, false, 6},
        {Rect::New(0, 10, 0, 8), {4, 13}, false, 3},
        {Rect::New(0, 10, 0, 8), {-1, 5}, false, 1},
        {Rect::New(0, 10, 0, 32), {10, 5}, false, 0},
        {Rect::New(0, 10, 0, 32), {10, 5}, true, -10},
        {Rect::New(0, 10, 0, 32), {0, 5}, true, 0},
        {Rect::New(0, 10, 0, 32), {32, 5}, true, 0},  // the right edge takes the outside branch
        {Rect::New(0, 10, 0, 32), {31, 5}, true, -31},
        {Rect::New(0, 10, 0, 32), {34, 5}, true, 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.r.DistanceToPoint(c.p, c.signedInside), c.expected, 1e-12)
            << c.r << " to " << c.p << (c.signedInside ? " signed" : "");
    }
}

// The direction of the segment matters: from the left it meets the rectangle at (0, 5), and
// reversed at (10, 5). A start that is already inside is itself the point. The point is empty when
// nothing is met.
TEST(RectRelations, SegmentIntersectionPointIsNearestToTheStart) {
    struct Case {
        Line2D segment;
        bool met;
        std::optional<Vec2D> point;
    };
    const Rect r = Rect::New(0, 10, 0, 10);
    const Case cases[] = {
        {Line2D::New4Numbers(-5, 5, 15, 5), true, Vec2D(0, 5)},
        {Line2D::New4Numbers(15, 5, -5, 5), true, Vec2D(10, 5)},
        {Line2D::New4Numbers(5, 5, 20, 5), true, Vec2D(5, 5)},  // the start inside
        {Line2D::New4Numbers(20, 0, 20, 10), false, std::nullopt},
        {Line2D::New4Numbers(-5, 5, 5, -5), true, Vec2D(0, 0)},   // through a corner: top edge first
        {Line2D::New4Numbers(-5, 0, 20, 0), true, Vec2D(0, 0)},   // along the top edge
        {Line2D::New4Numbers(20, 0, -5, 0), true, Vec2D(10, 0)},  // along it the other way
        {Line2D::New4Numbers(5, -5, 5, -1), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment.ToString());
        const Rect::SegmentIntersection withPoint = r.IntersectsLineSegment(c.segment, true);
        EXPECT_EQ(withPoint.bIntersects, c.met);
        // Ends the test on a mismatch, before the point is dereferenced below.
        ASSERT_EQ(withPoint.v2dPoint.has_value(), c.point.has_value());
        if (c.point) {
            EXPECT_TRUE(withPoint.v2dPoint->ApproxEqual(*c.point)) << *withPoint.v2dPoint;
        }
        // Without the request the hit must be the same but the point stays empty, so callers
        // cannot read it by accident.
        const Rect::SegmentIntersection withoutPoint = r.IntersectsLineSegment(c.segment, false);
        EXPECT_EQ(withoutPoint.bIntersects, c.met);
        EXPECT_FALSE(withoutPoint.v2dPoint.has_value());
    }
    // Only the end inside, with no point asked for.
    EXPECT_TRUE(r.IntersectsLineSegment(Line2D::New4Numbers(20, 20, 5, 5)).bIntersects);
}

// The two points give just the direction and position of an endless line, so it can hit even when
// both lie far away. Touching counts: the line from (20, 0) to (21, -1) keeps x + y = 20 and meets
// the rectangle at its corner (10, 10) alone. The misses pass 1 beyond the bottom and the right
// edge.
TEST(RectRelations, InfiniteLineCrossing) {
    const Rect r = Rect::New(0, 10, 0, 10);
    EXPECT_TRUE(r.IntersectsLine(Line2D::New4Numbers(-100, 5, -90, 5)));  // far outside the segment
    EXPECT_TRUE(r.IntersectsLine(Line2D::New4Numbers(20, 0, 21, -1)));    // exactly through (10, 10)
    EXPECT_TRUE(r.IntersectsLine(Line2D::New4Numbers(-100, 0, -90, 0)));  // along the top edge
    EXPECT_FALSE(r.IntersectsLine(Line2D::New4Numbers(-100, 11, -90, 11)));
    EXPECT_FALSE(r.IntersectsLine(Line2D::New4Numbers(11, 0, 11, 1)));
}

}  // namespace
