/*
 * Answers standing-still questions about an axis-aligned rectangle: growth, overlap, containment,
 * distance, and crossings with segments and lines. The tests compare sides directly and expect the
 * upper-left corner to be no greater than the lower-right on either axis; nothing here restores
 * that order if an operation turns it round. The value-returning variants copy the rectangle and
 * run the in-place one on the copy. Corner distances and side-of-line signs come from the vector
 * type, edge crossings from the line type.
 */
#include "Code/Math/Rect.h"

#include <algorithm>
#include <array>

#include "Code/Math/Line2D.h"

bool Rect::ApproxEqual(const Rect& a, const Rect& b, double tolerance) {
    return Vec2D::ApproxEqual(a.v2dUpperLeft, b.v2dUpperLeft, tolerance) &&
           Vec2D::ApproxEqual(a.v2dLowerRight, b.v2dLowerRight, tolerance);
}

void Rect::OffsetThis(const Vec2D& d) {
    v2dUpperLeft += d;
    v2dLowerRight += d;
}

Rect Rect::GetOffsetRect(const Vec2D& d) const {
    Rect r = *this;
    r.OffsetThis(d);
    return r;
}

// Shrinking by more than half the size swaps the sides: a width from 0 to 10 expanded by -6 runs
// from 6 to 4. ContainsPoint then accepts no point, yet IntersectsRect can still answer true for a
// rectangle that spans both sides.
void Rect::ExpandThis(double amount) {
    v2dUpperLeft -= Vec2D(amount, amount);
    v2dLowerRight += Vec2D(amount, amount);
}

Rect Rect::GetExpandedRect(double amount) const {
    Rect r = *this;
    r.ExpandThis(amount);
    return r;
}

// Width and height are read before either corner moves, and half the growth goes to each side to
// keep the centre. Width 10 at scale 2 gives a grow of 5 per side, so 0..10 becomes -5..15. A
// negative scale swaps the corners.
void Rect::ScaleThis(const Vec2D& scale) {
    const double w = GetWidth();
    const double h = GetHeight();
    const Vec2D grow((w * scale.x - w) * 0.5, (h * scale.y - h) * 0.5);
    v2dUpperLeft -= grow;
    v2dLowerRight += grow;
}

Rect Rect::GetScaledRect(const Vec2D& scale) const {
    Rect r = *this;
    r.ScaleThis(scale);
    return r;
}

// The corners are rounded independently, so width and height can change.
void Rect::RoundThis() {
    v2dUpperLeft.RoundThis();
    v2dLowerRight.RoundThis();
}

// Looks for a gap on either axis. The comparisons are strict, so equal sides leave no gap and
// touching rectangles meet.
bool Rect::IntersectsRect(const Rect& b) const {
    return !(v2dLowerRight.x < b.v2dUpperLeft.x || v2dUpperLeft.x > b.v2dLowerRight.x ||
             v2dUpperLeft.y > b.v2dLowerRight.y || v2dLowerRight.y < b.v2dUpperLeft.y);
}

bool Rect::AdjacentToRect(const Rect& b, bool cornerResult, double t) const {
    using GM = GeneralMath;
    const double aLeft = v2dUpperLeft.x, aTop = v2dUpperLeft.y;
    const double aRight = v2dLowerRight.x, aBottom = v2dLowerRight.y;
    const double bLeft = b.v2dUpperLeft.x, bTop = b.v2dUpperLeft.y;
    const double bRight = b.v2dLowerRight.x, bBottom = b.v2dLowerRight.y;

    const bool besideInX = GM::ApproxEqual(aRight, bLeft, t) || GM::ApproxEqual(aLeft, bRight, t);
    const bool besideInY = GM::ApproxEqual(aTop, bBottom, t) || GM::ApproxEqual(aBottom, bTop, t);
    // Sides lining up on both axes means contact at a corner alone, as with (0,0)-(10,10) and
    // (10,10)-(20,20). This must be settled first: the range tests below accept equal ends and
    // would report it as a shared edge.
    if (besideInX && besideInY) {
        return cornerResult;
    }
    if (besideInX) {
        return GM::ApproxLessOrEqual(aTop, bBottom, t) && GM::ApproxGreaterOrEqual(aBottom, bTop, t);
    }
    if (besideInY) {
        return GM::ApproxLessOrEqual(aLeft, bRight, t) && GM::ApproxGreaterOrEqual(aRight, bLeft, t);
    }
    // No sides line up, so the two are apart or overlap; overlapping alone is not adjacency.
    return false;
}

bool Rect::ContainsRect(const Rect& b) const {
    return !(v2dLowerRight.x < b.v2dLowerRight.x || v2dLowerRight.y < b.v2dLowerRight.y ||
             v2dUpperLeft.x > b.v2dUpperLeft.x || v2dUpperLeft.y > b.v2dUpperLeft.y);
}

bool Rect::ContainsPoint(const Vec2D& p) const {
    return v2dUpperLeft.x <= p.x && p.x <= v2dLowerRight.x && v2dUpperLeft.y <= p.y && p.y <= v2dLowerRight.y;
}

double Rect::DistanceToPoint(const Vec2D& p, bool signedInside) const {
    const double left = v2dUpperLeft.x, top = v2dUpperLeft.y;
    const double right = v2dLowerRight.x, bottom = v2dLowerRight.y;
    // Must precede the band test below, which gives a negative value for a point inside.
    if (!signedInside && ContainsPoint(p)) {
        return 0;
    }
    if (top <= p.y && p.y <= bottom) {
        return (p.x >= right) ? p.x - right : left - p.x;
    }
    if (left <= p.x && p.x <= right) {
        return (p.y >= bottom) ? p.y - bottom : top - p.y;
    }
    // Outside both bands the nearest point is a corner. For (0,0)-(10,10) and the point (13,14),
    // the offsets 3 and 4 give 5.
    if (p.x > right && p.y > bottom) {
        return p.DistanceToPoint(v2dLowerRight);
    }
    if (p.x < left && p.y < top) {
        return p.DistanceToPoint(v2dUpperLeft);
    }
    if (p.x > right && p.y < top) {
        return p.DistanceToPoint(GetUpperRight());
    }
    return p.DistanceToPoint(GetLowerLeft());
}

double Rect::DistanceToRect(const Rect& b) const {
    const bool toRight = b.v2dUpperLeft.x > v2dLowerRight.x;
    const bool toLeft = b.v2dLowerRight.x < v2dUpperLeft.x;
    const bool below = b.v2dUpperLeft.y > v2dLowerRight.y;
    const bool above = b.v2dLowerRight.y < v2dUpperLeft.y;
    // Diagonal placements come before the single-axis ones, which would return just one of the two
    // gaps: from (0,0)-(10,10) to (13,14)-(20,20) the answer is 5, not 3. Touching sides set no
    // flag, so they end at 0.
    if (toRight && above) {
        return GetUpperRight().DistanceToPoint(b.GetLowerLeft());
    }
    if (toRight && below) {
        return v2dLowerRight.DistanceToPoint(b.v2dUpperLeft);
    }
    if (toLeft && above) {
        return v2dUpperLeft.DistanceToPoint(b.v2dLowerRight);
    }
    if (toLeft && below) {
        return GetLowerLeft().DistanceToPoint(b.GetUpperRight());
    }
    if (toRight) {
        return b.v2dUpperLeft.x - v2dLowerRight.x;
    }
    if (toLeft) {
        return v2dUpperLeft.x - b.v2dLowerRight.x;
    }
    if (below) {
        return b.v2dUpperLeft.y - v2dLowerRight.y;
    }
    if (above) {
        return v2dUpperLeft.y - b.v2dLowerRight.y;
    }
    return 0;
}

// A default rectangle is not neutral here: its corners at (0,0) pull the origin into the result.
// Start a running union from a real rectangle.
Rect Rect::GetBoundingRectWithOtherRect(const Rect& b) const {
    return {{std::min(v2dUpperLeft.x, b.v2dUpperLeft.x), std::min(v2dUpperLeft.y, b.v2dUpperLeft.y)},
            {std::max(v2dLowerRight.x, b.v2dLowerRight.x), std::max(v2dLowerRight.y, b.v2dLowerRight.y)}};
}

Rect::SegmentIntersection Rect::IntersectsLineSegment(const Line2D& segment, bool wantPoint) const {
    const Vec2D& p1 = segment.v2dPoint1;
    if (ContainsPoint(p1)) {
        return {true, wantPoint ? std::optional<Vec2D>(p1) : std::nullopt};
    }
    // The far end settles a plain yes or no, but when the point is wanted the edges must still be
    // searched for where the segment enters.
    if (!wantPoint && ContainsPoint(segment.v2dPoint2)) {
        return {true, std::nullopt};
    }

    // The order top, right, bottom, left decides ties between equally near points.
    const std::array<Line2D, 4> edges = {
        Line2D(v2dUpperLeft, GetUpperRight()),
        Line2D(GetUpperRight(), v2dLowerRight),
        Line2D(v2dLowerRight, GetLowerLeft()),
        Line2D(GetLowerLeft(), v2dUpperLeft),
    };
    SegmentIntersection best;
    double bestDistance = 0;
    for (const Line2D& edge : edges) {
        const Line2D::Intersection hit = segment.GetIntersectionWithLineSegment(edge);
        const bool met = hit.eResult == Line2D::IntersectionResultIntersecting ||
                         hit.eResult == Line2D::IntersectionResultColinearOverlapping;
        if (!wantPoint) {
            if (met) {
                return {true, std::nullopt};
            }
            continue;
        }
        if (!hit.v2dPoint) {
            continue;
        }
        const double distance = hit.v2dPoint->DistanceToPointSquared(p1);
        // bIntersects doubles as the mark that a candidate exists, so the initial distance of 0
        // never competes. For (-5,5) to (15,5) across (0,0)-(10,10), the right edge gives 225
        // first, then the left edge replaces it with 25.
        if (!best.bIntersects || distance < bestDistance) {
            best = {true, hit.v2dPoint};
            bestDistance = distance;
        }
    }
    return best;
}

// The line is endless here: it misses only when all four corners lie strictly on one side.
bool Rect::IntersectsLine(const Line2D& line) const {
    const double upperLeft = v2dUpperLeft.GetSideOfLine(line);
    const std::array<double, 3> others = {GetUpperRight().GetSideOfLine(line),
                                          v2dLowerRight.GetSideOfLine(line),
                                          GetLowerLeft().GetSideOfLine(line)};
    // Needs its own test, since the sign comparison below would treat 0 like a negative side.
    if (upperLeft == 0) {
        return true;
    }
    for (double side : others) {
        if (side == 0 || (side > 0) != (upperLeft > 0)) {
            return true;
        }
    }
    return false;
}
