/*
 * Checks the plane geometry of lines and polygons against small hand-worked shapes. Line tests ask
 * the same pair of lines twice, once as bounded segments and once as endless lines, because the
 * answers differ when the meeting point lies beyond an end. Polygon tests cover overlap with
 * rectangles, point containment, removal of needless vertices and the outline traced around a
 * group of rectangles. Expected vertex lists are compared whole, so the starting vertex and the
 * winding count as part of the result. Rect::New takes top, bottom, left, right, with y growing
 * downwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Code/Math/Line2D.h"
#include "Code/Math/Polygon.h"
#include "Code/Math/Rect.h"

namespace {

using L = Line2D;

// One line to test against the base, with its expected result and point for each of the two
// queries. An empty optional means that the query must return no point at all.
struct IntersectionCase {
    Line2D other;
    L::IntersectionResult segmentResult;
    std::optional<Vec2D> segmentPoint;
    L::IntersectionResult lineResult;
    std::optional<Vec2D> linePoint;
};

TEST(Line2DIntersection, SegmentAndLineResultsTable) {
    // The base runs from (0, 0) to (10, 0), and its direction matters. For overlapping colinear
    // segments the reported point is the first shared one met from the base's start: 20 to 5 gives
    // (5, 0), while -5 to 3 covers the start itself and gives (0, 0). As endless lines, colinear
    // pairs share every point, so no single one is returned.
    const Line2D base = L::New4Numbers(0, 0, 10, 0);
    const IntersectionCase cases[] = {
        {L::New4Numbers(5, -5, 5, 5), L::IntersectionResultIntersecting, Vec2D(5, 0),
         L::IntersectionResultIntersecting, Vec2D(5, 0)},
        {L::New4Numbers(5, 1, 5, 5), L::IntersectionResultNotIntersecting, std::nullopt,
         L::IntersectionResultIntersecting, Vec2D(5, 0)},
        {L::New4Numbers(10, 0, 10, 5), L::IntersectionResultIntersecting, Vec2D(10, 0),
         L::IntersectionResultIntersecting, Vec2D(10, 0)},
        {L::New4Numbers(0, 1, 10, 1), L::IntersectionResultParallel, std::nullopt,
         L::IntersectionResultParallel, std::nullopt},
        {L::New4Numbers(12, 0, 20, 0), L::IntersectionResultColinearNonOverlapping, std::nullopt,
         L::IntersectionResultColinear, std::nullopt},
        {L::New4Numbers(20, 0, 5, 0), L::IntersectionResultColinearOverlapping, Vec2D(5, 0),
         L::IntersectionResultColinear, std::nullopt},
        {L::New4Numbers(-5, 0, 3, 0), L::IntersectionResultColinearOverlapping, Vec2D(0, 0),
         L::IntersectionResultColinear, std::nullopt},
        // The other segment inside this one: its end nearer to this one's start.
        {L::New4Numbers(8, 0, 2, 0), L::IntersectionResultColinearOverlapping, Vec2D(2, 0),
         L::IntersectionResultColinear, std::nullopt},
        // Touching end to end on one line.
        {L::New4Numbers(10, 0, 15, 0), L::IntersectionResultColinearOverlapping, Vec2D(10, 0),
         L::IntersectionResultColinear, std::nullopt},
    };
    for (const IntersectionCase& c : cases) {
        SCOPED_TRACE(c.other.ToString());
        const L::Intersection seg = base.GetIntersectionWithLineSegment(c.other);
        EXPECT_EQ(seg.eResult, c.segmentResult);
        EXPECT_EQ(seg.v2dPoint, c.segmentPoint);
        const L::Intersection line = base.GetIntersectionWithLine(c.other);
        EXPECT_EQ(line.eResult, c.lineResult);
        EXPECT_EQ(line.v2dPoint, c.linePoint);
    }
}

TEST(Line2DIntersection, ColinearVerticalSegmentsAreMeasuredAlongY) {
    // Every x here is 3, so a comparison along x could not tell these segments apart. Along y the
    // base covers 0 to 10 and the other 20 down to 6, so the first shared point from the base's
    // start is (3, 6). The second segment begins at 11, just past the end.
    const Line2D vertical = L::New4Numbers(3, 0, 3, 10);
    const L::Intersection hit = vertical.GetIntersectionWithLineSegment(L::New4Numbers(3, 20, 3, 6));
    EXPECT_EQ(hit.eResult, L::IntersectionResultColinearOverlapping);
    EXPECT_EQ(hit.v2dPoint, Vec2D(3, 6));
    EXPECT_EQ(vertical.GetIntersectionWithLineSegment(L::New4Numbers(3, 11, 3, 20)).eResult,
              L::IntersectionResultColinearNonOverlapping);
}

TEST(Line2DMeasures, PercentColinearityAndTextForm) {
    EXPECT_DOUBLE_EQ(L::New4Numbers(0, 0, 10, 20).GetPercentOfPointAlongLineSegment({5, 10}), 0.5);
    // The line has no width, so the share must come from y: 5 / 20 = 0.25.
    EXPECT_DOUBLE_EQ(L::New4Numbers(0, 0, 0, 20).GetPercentOfPointAlongLineSegment({0, 5}), 0.25);
    // The result is not clamped to 0 to 1. From 10 towards 0, the point -5 lies 15 units along a
    // length of 10, which gives 1.5.
    EXPECT_DOUBLE_EQ(L::New4Numbers(10, 0, 0, 0).GetPercentOfPointAlongLineSegment({-5, 0}), 1.5);

    const Line2D diagonal = L::New4Numbers(0, 0, 3, 4);
    EXPECT_EQ(diagonal.GetDisplacementVector(), Vec2D(3, 4));
    EXPECT_DOUBLE_EQ(diagonal.GetLength(), 5);
    EXPECT_TRUE(L::New4Numbers(1, 2, 5, 2).IsHorizontal());
    EXPECT_FALSE(diagonal.IsHorizontal());
    EXPECT_TRUE(L::New4Numbers(1, 2, 1, 7).IsVertical());
    EXPECT_EQ(L::NewDefault(), L::New4Numbers(0, 0, 0, 0));

    // The x values 50 and -7 lie beyond the ends of this 10-long segment, so the test is against
    // the endless line. The optional argument replaces the default tolerance of 0.00001, and 0
    // demands an exact hit.
    const Line2D axis = L::New4Numbers(0, 0, 10, 0);
    EXPECT_TRUE(axis.IsPointColinearWith({50, 0.00001}));  // the tolerance is inclusive
    EXPECT_FALSE(axis.IsPointColinearWith({50, 0.0000101}));
    EXPECT_TRUE(axis.IsPointColinearWith({50, 0.5}, 0.5));
    EXPECT_TRUE(axis.IsPointColinearWith({-7, 0}, 0));
    EXPECT_FALSE(axis.IsPointColinearWith({-7, 0.0000001}, 0));

    EXPECT_EQ(L::New4Numbers(0, 0.5, 10, -1).ToString(), "(0, 0.5); (10, -1)");
}

// Clockwise as seen with y pointing up; on a screen with y pointing down the same order runs the
// other way round. The outlines expected from GetBorderAroundRects further down use this winding
// too.
const std::vector<Vec2D> kSquareClockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const std::vector<Vec2D> kSquareOtherWay = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PolygonQueries, IntersectsRectTreatsTouchingEdgesAsApart) {
    const Polygon square = Polygon::New(kSquareClockwise);
    // The rectangle's left side, 10, coincides with the square's right side and shares no area
    // with it. In the next line a left side of 9 overlaps by one unit and counts.
    EXPECT_FALSE(square.IntersectsRect(Rect::New(0, 10, 10, 20)));
    EXPECT_TRUE(square.IntersectsRect(Rect::New(0, 10, 9, 20)));
    EXPECT_FALSE(square.IntersectsRect(Rect::New(20, 30, 0, 10)));

    // The rectangle lies inside the triangle's bounding rectangle but beyond its slanted edge.
    const Polygon triangle = Polygon::New(std::vector<Vec2D>{{0, 0}, {10, 10}, {0, 10}});
    // The triangle holds the points whose y is at least their x. The rectangle's nearest corner,
    // (6, 4), falls 2 short of that, whereas the next rectangle has its corner (2, 8) well inside.
    // A test on bounding rectangles alone would accept both.
    EXPECT_FALSE(triangle.IntersectsRect(Rect::New(0, 4, 6, 10)));
    EXPECT_TRUE(triangle.IntersectsRect(Rect::New(3, 8, 2, 6)));
    // A polygon without vertices meets nothing, not even a rectangle around the origin.
    EXPECT_FALSE(Polygon::New().IntersectsRect(Rect::New(-1, 1, -1, 1)));
}

TEST(PolygonQueries, ContainsPointOnAnEdgeDependsOnWinding) {
    const Polygon clockwise = Polygon::New(kSquareClockwise);
    const Polygon otherWay = Polygon::New(kSquareOtherWay);
    EXPECT_TRUE(clockwise.ContainsPoint({5, 5}));
    // The point (0, 5) is on the left edge of both squares and gets opposite answers, so a caller
    // that cares about edges has to know the winding. Points clearly inside or outside do not
    // depend on it.
    EXPECT_FALSE(clockwise.ContainsPoint({0, 5}));
    EXPECT_TRUE(otherWay.ContainsPoint({0, 5}));
    EXPECT_TRUE(otherWay.ContainsPoint({5, 5}));
    EXPECT_FALSE(clockwise.ContainsPoint({11, 5}));
    EXPECT_FALSE(otherWay.ContainsPoint({5, -1}));

    // Leading colinear vertices: the reference point comes from the first one off the line.
    const Polygon withColinearStart =
        Polygon::New(std::vector<Vec2D>{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(withColinearStart.ContainsPoint({5, 5}));
    EXPECT_FALSE(withColinearStart.ContainsPoint({5, 11}));

    // No vertex lies off the line here, so there is no reference point to be had. What is left is
    // a test against the endless line: (20, 0) counts as contained although the last vertex is at
    // 10.
    const Polygon flat = Polygon::New(std::vector<Vec2D>{{0, 0}, {5, 0}, {10, 0}});
    EXPECT_TRUE(flat.ContainsPoint({20, 0}));
    EXPECT_FALSE(flat.ContainsPoint({5, 1}));
}

TEST(PolygonQueries, CopiesAndBoundingRect) {
    const Polygon original = Polygon::New(std::vector<Vec2D>{{3, -2}, {-1, 4}, {7, 1}});
    Polygon copy = Polygon::New(original);
    // Changes the copy only; the original must keep (3, -2), which shows that the two do not share
    // their vertices.
    copy._m_vVertices[0] = {100, 100};
    EXPECT_EQ(original._m_vVertices[0], Vec2D(3, -2));
    // The y values run from -2 to 4 and come first, then the x values from -1 to 7. Each bound
    // comes from a different vertex or axis, so swapped arguments would show.
    EXPECT_EQ(original.GetBoundingRect(), Rect::New(-2, 4, -1, 7));
}

TEST(PolygonQueries, RemoveColinearVerticesTable) {
    struct Case {
        const char* name;
        std::vector<Vec2D> in;
        std::vector<Vec2D> out;
    };
    // Serves as the expected result of several cases and as the input that must come back
    // untouched.
    const std::vector<Vec2D> square = {{0, 0}, {0, 32}, {32, 32}, {32, 0}};
    const Case cases[] = {
        {"points along two edges", {{0, 0}, {0, 16}, {0, 32}, {32, 32}, {32, 0}, {16, 0}}, square},
        {"repeated vertex", {{0, 0}, {0, 32}, {0, 32}, {32, 32}, {32, 0}}, square},
        {"the first vertex mid-edge", {{16, 0}, {0, 0}, {0, 32}, {32, 32}, {32, 0}}, square},
        {"nothing to remove", square, square},
        {"a slanted edge", {{0, 0}, {5, 5}, {10, 10}, {0, 10}}, {{0, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon p = Polygon::New(c.in);
        // Works in place and treats the list as closed. In the mid-edge case (16, 0) is judged
        // between the last vertex (32, 0) and the second (0, 0), so it goes and (0, 0) becomes the
        // first vertex.
        p.RemoveColinearVertices();
        EXPECT_EQ(p._m_vVertices, c.out);
    }
}

// Returns the vertices by value, because the polygon that holds them is a temporary gone at the
// end of the statement.
std::vector<Vec2D> Border(const std::vector<Rect>& rects) {
    return Polygon::GetBorderAroundRects(rects)._m_vVertices;
}

TEST(PolygonBorder, GroupShapesTable) {
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        std::vector<Vec2D> border;
    };
    // Outlines start at the upper left corner of the first rectangle, run down its left side and
    // come back along the top. Only true corners stay: in the L, (0, 32) is missing because both
    // left sides are level, while the inner corner (32, 32) remains. The ring yields its outer
    // square alone, with no trace of the hole from 16 to 32.
    const Case cases[] = {
        {"bar", {Rect::New(0, 32, 0, 96)}, {{0, 0}, {0, 32}, {96, 32}, {96, 0}}},
        {"L",
         {Rect::New(0, 32, 0, 32), Rect::New(32, 64, 0, 32), Rect::New(32, 64, 32, 64)},
         {{0, 0}, {0, 64}, {64, 64}, {64, 32}, {32, 32}, {32, 0}}},
        {"reversed L",
         {Rect::New(0, 32, 32, 64), Rect::New(32, 64, 0, 32), Rect::New(32, 64, 32, 64)},
         {{32, 0}, {32, 32}, {0, 32}, {0, 64}, {64, 64}, {64, 0}}},
        {"T",
         {Rect::New(0, 32, 0, 96), Rect::New(32, 64, 32, 64)},
         {{0, 0}, {0, 32}, {32, 32}, {32, 64}, {64, 64}, {64, 32}, {96, 32}, {96, 0}}},
        {"U",
         {Rect::New(0, 32, 0, 32), Rect::New(0, 32, 64, 96), Rect::New(32, 64, 0, 96)},
         {{0, 0}, {0, 64}, {96, 64}, {96, 0}, {64, 0}, {64, 32}, {32, 32}, {32, 0}}},
        {"offset pair",
         {Rect::New(0, 32, 0, 32), Rect::New(16, 48, 32, 64)},
         {{0, 0}, {0, 32}, {32, 32}, {32, 48}, {64, 48}, {64, 16}, {32, 16}, {32, 0}}},
        // The start is the topmost, then leftmost rectangle whatever the list order.
        {"L listed backwards",
         {Rect::New(32, 64, 32, 64), Rect::New(32, 64, 0, 32), Rect::New(0, 32, 0, 32)},
         {{0, 0}, {0, 64}, {64, 64}, {64, 32}, {32, 32}, {32, 0}}},
        {"row of three, tops level",
         {Rect::New(0, 32, 64, 96), Rect::New(0, 32, 32, 64), Rect::New(0, 32, 0, 32)},
         {{0, 0}, {0, 32}, {96, 32}, {96, 0}}},
        {"ring of four around a hole",
         {Rect::New(0, 16, 0, 48), Rect::New(16, 32, 0, 16), Rect::New(16, 32, 32, 48),
          Rect::New(32, 48, 0, 48)},
         {{0, 0}, {0, 48}, {48, 48}, {48, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Border(c.rects), c.border);
    }
}

// Bug class: the tracer expects edge-to-edge groups; anything else must still end, inside the
// group's bounds.
TEST(PolygonBorder, EndsOnGroupsItWasNotMadeFor) {
    // The inside-out group must stay last, since the check after the loop fetches it with
    // inputs.back().
    const std::vector<std::vector<Rect>> inputs = {
        {Rect::New(0, 32, 0, 32), Rect::New(16, 48, 16, 48)},                            // overlapping
        {Rect::New(0, 32, 0, 32), Rect::New(32, 64, 32, 64)},                            // corner only
        {Rect::New(0, 32, 0, 32), Rect::New(0, 32, 64, 96)},                             // apart
        {Rect::New(0, 32, 0, 32), Rect::New(0, 32, 0, 32)},                              // the same twice
        {Rect::New(0, 64, 0, 64), Rect::New(16, 32, 16, 32)},                            // one inside another
        {Rect::New(0, 0, 0, 0)},                                                         // a point
        {Rect::New(0, 32, 0, 32), Rect::New(32, 64, 32, 64), Rect::New(0, 32, 64, 96)},  // corner chain
        {Rect::New(8, 0, 32, 48), Rect::New(8, 0, 24, 40), Rect::New(32, 24, 8, 0)},     // turned inside out
    };
    for (const std::vector<Rect>& rects : inputs) {
        std::vector<Vec2D> corners;
        for (const Rect& r : rects) {
            // Both corners go in as plain points and the bounding rectangle sorts out the
            // extremes, so the bounds are right even for rectangles whose top lies below their
            // bottom.
            corners.push_back(r.v2dUpperLeft);
            corners.push_back(r.v2dLowerRight);
        }
        const Rect bounds = Polygon::New(corners).GetBoundingRect();
        // That this call returns is itself part of the test, as a walk that never ended would hang
        // here.
        const Polygon border = Polygon::GetBorderAroundRects(rects);
        for (const Vec2D& v : border._m_vVertices) {
            // The bounds are widened by 0.001 so that vertices lying exactly on them pass, however
            // ContainsPoint treats an edge.
            EXPECT_TRUE(bounds.GetExpandedRect(0.001).ContainsPoint(v)) << v << " outside " << bounds;
        }
    }
    // That last walk never closes: it gives up on the outline of everything.
    EXPECT_EQ(Border(inputs.back()), (std::vector<Vec2D>{{0, 0}, {0, 32}, {48, 32}, {48, 0}}));
    EXPECT_TRUE(Polygon::GetBorderAroundRects({})._m_vVertices.empty());
}

}  // namespace
