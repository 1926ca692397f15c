/*
 * Relates points and other lines to the line through two points. Both public intersection methods
 * run Intersect_, which finds the crossing as a fraction along each line; the segment form also
 * demands that both fractions lie from 0 to 1. Lines without a single crossing are sorted out
 * before the division.
 */
#include "Code/Math/Line2D.h"

#include <algorithm>

double Line2D::GetLength() const {
    return v2dPoint1.DistanceToPoint(v2dPoint2);
}

bool Line2D::IsPointColinearWith(const Vec2D& point, double tolerance) const {
    if (tolerance == 0) {
        return point.GetSideOfLine(*this) == 0;
    }
    return point.DistanceToLine(*this) <= tolerance;
}

Line2D::Intersection Line2D::GetIntersectionWithLineSegment(const Line2D& other) const {
    return Intersect_(other, true);
}

Line2D::Intersection Line2D::GetIntersectionWithLine(const Line2D& other) const {
    return Intersect_(other, false);
}

double Line2D::GetPercentOfPointAlongLineSegment(const Vec2D& point) const {
    // Measuring along y here avoids dividing by zero. The result is a fraction, not a percentage:
    // from x 2 to x 6, a point at x 3 gives 0.25.
    if (IsVertical()) {
        return (point.y - v2dPoint1.y) / (v2dPoint2.y - v2dPoint1.y);
    }
    return (point.x - v2dPoint1.x) / (v2dPoint2.x - v2dPoint1.x);
}

Line2D::Intersection Line2D::Intersect_(const Line2D& other, bool asSegments) const {
    const Vec2D& p1 = v2dPoint1;
    const Vec2D& p2 = v2dPoint2;
    const Vec2D& q1 = other.v2dPoint1;
    const Vec2D& q2 = other.v2dPoint2;

    // The zero tests are exact on purpose: the callers build their segments from rectangle corners,
    // where axis-aligned edges give exact zeros.
    const double d = (q2.y - q1.y) * (p2.x - p1.x) - (q2.x - q1.x) * (p2.y - p1.y);
    // na / d is the fraction along this line, nb / d along the other. For (0, 0) to (4, 0) against
    // (1, -1) to (1, 1), d is 8, na 2 and nb 4, so ua 0.25 gives the point (1, 0).
    const double na = (q2.x - q1.x) * (p1.y - q1.y) - (q2.y - q1.y) * (p1.x - q1.x);
    const double nb = (p2.x - p1.x) * (p1.y - q1.y) - (p2.y - p1.y) * (p1.x - q1.x);

    if (d == 0 && na == 0 && nb == 0) {
        if (!asSegments) {
            return {IntersectionResultColinear, std::nullopt};
        }
        const bool alongY = IsVertical();
        auto coord = [alongY](const Vec2D& v) { return alongY ? v.y : v.x; };
        auto between = [](double v, double a, double b) {
            return std::min(a, b) <= v && v <= std::max(a, b);
        };
        const double s1 = coord(p1);
        const double s2 = coord(p2);
        const double t1 = coord(q1);
        const double t2 = coord(q2);
        if (between(s1, t1, t2)) {
            return {IntersectionResultColinearOverlapping, p1};
        }
        if (between(s2, t1, t2) || between(t1, s1, s2)) {
            // This segment starts outside the other, so the first shared point is the other's end
            // nearer to that start: for 0 to 10 against 8 to 3 it is 3.
            const bool q1Nearer = q1.DistanceToPointSquared(p1) < q2.DistanceToPointSquared(p1);
            return {IntersectionResultColinearOverlapping, q1Nearer ? q1 : q2};
        }
        return {IntersectionResultColinearNonOverlapping, std::nullopt};
    }
    // Must follow the one-line test, as d is 0 there too.
    if (d == 0) {
        return {IntersectionResultParallel, std::nullopt};
    }

    const double ua = na / d;
    const double ub = nb / d;
    if (asSegments && !(ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1)) {
        return {IntersectionResultNotIntersecting, std::nullopt};
    }
    return {IntersectionResultIntersecting, p1 + (p2 - p1) * ua};
}
