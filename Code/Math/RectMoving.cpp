// The queries about a rectangle that moves past another: every blocked movement, drag and character
// step is decided here, for every candidate blocker, so the cheap tests come before the swept
// polygon is built.

#include <cmath>
#include <limits>
#include <utility>

#include "Code/Math/Line2D.h"
#include "Code/Math/Polygon.h"
#include "Code/Math/Rect.h"

namespace {
// B shrinks by this to decide that two rectangles already overlap, and a mover this close beside B
// with no movement toward it is beside it.
constexpr double kOverlapShrink = 0.00001;
// Past and touching tests, contact and overlap margins; a component this small counts as none.
constexpr double kTouchTolerance = 0.000001;

bool NearZero(double v) {
    return GeneralMath::ApproxEqual(v, 0, kTouchTolerance);
}
bool Near(double a, double b) {
    return GeneralMath::ApproxEqual(a, b, kTouchTolerance);
}

// The same fraction as GetPercentOfPointAlongLineSegment for a point on the segment, but measured
// along the segment's longer axis: a move with a tiny sideways drift would otherwise divide a
// rounding error by that drift.
double FractionAlong(const Line2D& segment, const Vec2D& point) {
    const Vec2D d = segment.GetDisplacementVector();
    if (std::fabs(d.y) > std::fabs(d.x)) {
        return (point.y - segment.v2dPoint1.y) / d.y;
    }
    return (point.x - segment.v2dPoint1.x) / d.x;
}

// One of the four directions of movement, seen from the mover: which corners lead, which trail and
// which corner of the blocker faces it. A component of exactly 0 counts as positive.
struct Sweep {
    Polygon hexagon;
    Vec2D v2dFacingCorner;
    Line2D firstPath, firstEdge;
    Line2D secondPath, secondEdge;
};

Sweep MakeSweep(const Rect& a, const Vec2D& m, const Rect& b) {
    const Vec2D ul = a.v2dUpperLeft, ur = a.GetUpperRight(), lr = a.v2dLowerRight, ll = a.GetLowerLeft();
    const Line2D bTop(b.v2dUpperLeft, b.GetUpperRight());
    const Line2D bRight(b.GetUpperRight(), b.v2dLowerRight);
    const Line2D bBottom(b.v2dLowerRight, b.GetLowerLeft());
    const Line2D bLeft(b.v2dUpperLeft, b.GetLowerLeft());
    const bool right = m.x >= 0;
    const bool down = m.y >= 0;
    if (right && down) {
        return {Polygon({ul, ll, ll + m, lr + m, ur + m, ur}),
                b.v2dUpperLeft,
                {ll, ll + m},
                bTop,
                {ur, ur + m},
                bLeft};
    }
    if (!right && !down) {
        return {Polygon({lr, ur, ur + m, ul + m, ll + m, ll}),
                b.v2dLowerRight,
                {ur, ur + m},
                bBottom,
                {ll, ll + m},
                bRight};
    }
    if (right) {
        return {Polygon({ll, lr, lr + m, ur + m, ul + m, ul}),
                b.GetLowerLeft(),
                {ul, ul + m},
                bBottom,
                {lr, lr + m},
                bLeft};
    }
    return {Polygon({ur, ul, ul + m, ll + m, lr + m, lr}),
            b.GetUpperRight(),
            {lr, lr + m},
            bTop,
            {ul, ul + m},
            bRight};
}
}  // namespace

double Rect::GetPercentMovementBeforeIntersectRect(const Vec2D& m, const Rect& b) const {
    const double aLeft = v2dUpperLeft.x, aTop = v2dUpperLeft.y, aRight = v2dLowerRight.x,
                 aBottom = v2dLowerRight.y;
    const double bLeft = b.v2dUpperLeft.x, bTop = b.v2dUpperLeft.y, bRight = b.v2dLowerRight.x,
                 bBottom = b.v2dLowerRight.y;

    const Rect shrunkB = b.GetExpandedRect(-kOverlapShrink);
    if (IntersectsRect(shrunkB)) {
        return 0;
    }
    if (NearZero(m.x) && (aRight <= bLeft + kOverlapShrink || aLeft + kOverlapShrink >= bRight)) {
        return 1;
    }
    if (NearZero(m.y) && (aBottom <= bTop + kOverlapShrink || aTop + kOverlapShrink >= bBottom)) {
        return 1;
    }

    const bool xOverlap = aLeft <= bRight && aRight >= bLeft;
    const bool yOverlap = aTop <= bBottom && aBottom >= bTop;
    const double t = kTouchTolerance;
    const bool right = m.x >= 0;
    const bool down = m.y >= 0;

    // Already beyond B in the direction of the move.
    const bool pastInX = right ? aLeft + t > bRight : aRight - t < bLeft;
    const bool pastInY = down ? aTop + t > bBottom : aBottom - t < bTop;
    if (pastInX || pastInY) {
        return 1;
    }
    // Resting against a side of B that faces the move (a corner-to-corner contact moving into the
    // corner is both).
    const bool touchingInY = down ? Near(aBottom, bTop) : Near(aTop, bBottom);
    const bool touchingInX = right ? Near(aRight, bLeft) : Near(aLeft, bRight);
    if ((touchingInY && xOverlap) || (touchingInX && yOverlap)) {
        return 0;
    }

    const Sweep sweep = MakeSweep(*this, m, b);
    if (!sweep.hexagon.IntersectsRect(shrunkB)) {
        return 1;
    }
    bool found = false;
    double result = 1;
    if (sweep.hexagon.ContainsPoint(sweep.v2dFacingCorner)) {
        // B's corner is met by the mover's leading edges: cast it back against the mover.
        const Line2D cast(sweep.v2dFacingCorner, sweep.v2dFacingCorner - m);
        const SegmentIntersection hit = IntersectsLineSegment(cast, true);
        if (hit.v2dPoint) {
            found = true;
            result = FractionAlong(cast, *hit.v2dPoint);
        }
    } else {
        // One of the trailing corners runs into an edge of B.
        for (const auto& [path, edge] :
             {std::pair{sweep.firstPath, sweep.firstEdge}, std::pair{sweep.secondPath, sweep.secondEdge}}) {
            const Line2D::Intersection hit = edge.GetIntersectionWithLineSegment(path);
            if (hit.v2dPoint) {
                found = true;
                result = FractionAlong(path, *hit.v2dPoint);
                break;
            }
        }
    }
    if (found) {
        return result;
    }
    // Nothing met, yet the sweep reaches into B: the mover already overlaps B a little on the side
    // facing the move, too little to count as overlapping above and too much to count as touching.
    // Letting the move through would carry it straight into B.
    return IntersectsRect(b.GetExpandedRect(-kTouchTolerance)) ? 0 : 1;
}

Vec2D Rect::GetAllowedSlidingMovementToRect(const Vec2D& m, const Rect& b) const {
    const double f = GetPercentMovementBeforeIntersectRect(m, b);
    if (f == 1) {
        return m;
    }
    const Vec2D c = m * f;
    const bool flushSideBySide =
        Near(v2dLowerRight.x + c.x, b.v2dUpperLeft.x) || Near(v2dUpperLeft.x + c.x, b.v2dLowerRight.x);
    if (flushSideBySide) {
        return {m.x * f, m.y};
    }
    return {m.x, m.y * f};
}

double Rect::GetPercentMovementBeforeOutsideRect(const Vec2D& m, const Rect& b) const {
    if (!IntersectsRect(b.GetExpandedRect(-kTouchTolerance))) {
        return 0;
    }
    // The overlap makes every numerator positive in the direction of its divisor. A component of 0
    // never leaves on that axis; -0.0 must not turn that into minus infinity.
    constexpr double never = std::numeric_limits<double>::infinity();
    double tx = never;
    if (m.x > 0) {
        tx = (b.v2dLowerRight.x - v2dUpperLeft.x) / m.x;
    } else if (m.x < 0) {
        tx = (b.v2dUpperLeft.x - v2dLowerRight.x) / m.x;
    }
    double ty = never;
    if (m.y > 0) {
        ty = (b.v2dLowerRight.y - v2dUpperLeft.y) / m.y;
    } else if (m.y < 0) {
        ty = (b.v2dUpperLeft.y - v2dLowerRight.y) / m.y;
    }
    if (tx < 1 || ty < 1) {
        return (ty < tx) ? ty : tx;
    }
    return 1;
}

std::optional<double> Rect::GetTimeOfMovingCollision(const Vec2D& a, const Rect& b, const Vec2D& bv) const {
    if (IntersectsRect(b.GetExpandedRect(-kOverlapShrink))) {
        return 0.0;
    }
    const double t = kTouchTolerance;
    std::optional<double> best;
    auto consider = [&best](double candidate) {
        if (!best || candidate < *best) {
            best = candidate;
        }
    };
    // Meeting edge to edge needs more than a corner's worth of overlap along the other axis.
    auto xRangesOverlapAt = [&](double time) {
        return b.v2dLowerRight.x + bv.x * time > v2dUpperLeft.x + a.x * time + t &&
               b.v2dUpperLeft.x + bv.x * time + t < v2dLowerRight.x + a.x * time;
    };
    auto yRangesOverlapAt = [&](double time) {
        return b.v2dLowerRight.y + bv.y * time > v2dUpperLeft.y + a.y * time + t &&
               b.v2dUpperLeft.y + bv.y * time + t < v2dLowerRight.y + a.y * time;
    };

    const double dy = a.y - bv.y;
    if (!NearZero(dy)) {
        for (const double candidate :
             {(b.v2dLowerRight.y - v2dUpperLeft.y) / dy, (b.v2dUpperLeft.y - v2dLowerRight.y) / dy}) {
            if (candidate >= 0 && xRangesOverlapAt(candidate)) {
                consider(candidate);
            }
        }
    }
    const double dx = a.x - bv.x;
    if (!NearZero(dx)) {
        for (const double candidate :
             {(b.v2dLowerRight.x - v2dUpperLeft.x) / dx, (b.v2dUpperLeft.x - v2dLowerRight.x) / dx}) {
            if (candidate >= 0 && yRangesOverlapAt(candidate)) {
                consider(candidate);
            }
        }
    }
    return best;
}

Rect::RectTouchingSide Rect::GetSideOtherRectTouches(const Rect& b) const {
    const double cornerTolerance = kOverlapShrink;
    auto onCorner = [cornerTolerance](const Vec2D& p, const Vec2D& q) {
        return p.ApproxEqual(q, cornerTolerance);
    };
    if (onCorner(v2dUpperLeft, b.v2dLowerRight)) {
        return UPPER_LEFT;
    }
    if (onCorner(GetUpperRight(), b.GetLowerLeft())) {
        return UPPER_RIGHT;
    }
    if (onCorner(v2dLowerRight, b.v2dUpperLeft)) {
        return LOWER_RIGHT;
    }
    if (onCorner(GetLowerLeft(), b.GetUpperRight())) {
        return LOWER_LEFT;
    }

    const double t = kTouchTolerance;
    if (v2dUpperLeft.x <= b.v2dLowerRight.x - t && v2dLowerRight.x >= b.v2dUpperLeft.x + t) {
        if (Near(v2dUpperLeft.y, b.v2dLowerRight.y)) {
            return TOP;
        }
        if (Near(v2dLowerRight.y, b.v2dUpperLeft.y)) {
            return BOTTOM;
        }
        return NOT_TOUCHING;
    }
    if (v2dUpperLeft.y <= b.v2dLowerRight.y - t && v2dLowerRight.y >= b.v2dUpperLeft.y + t) {
        if (Near(v2dUpperLeft.x, b.v2dLowerRight.x)) {
            return LEFT;
        }
        if (Near(v2dLowerRight.x, b.v2dUpperLeft.x)) {
            return RIGHT;
        }
    }
    return NOT_TOUCHING;
}
