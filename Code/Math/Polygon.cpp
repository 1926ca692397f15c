/*
 * Tests a polygon against rectangles and points, and builds the outline of a group of rectangles.
 * y grows downward, so an upper left corner holds the smallest coordinates. GetBorderAroundRects
 * walks down the left side of the topmost rectangle and on around the group: each step probes just
 * outside the current edge, then either turns onto a rectangle in the way or goes to the corner
 * and looks past it. Both the rectangle and the point test rely on a convex shape, which a traced
 * border need not have.
 */
#include "Code/Math/Polygon.h"

#include <algorithm>
#include <cstddef>

#include "Code/Math/GeneralMath.h"

namespace {
// The tracer's probes run this far outside the edge it follows, so that they meet only the
// neighbours and never the current rectangle.
constexpr double kProbeOffset = 0.0001;
// A hundred times finer than kProbeOffset, so a vertex that kept the probe's offset would not
// match the start and the walk wouldn't close.
constexpr double kBorderClosingTolerance = 0.000001;
constexpr double kTopTieTolerance = 0.000001;
}  // namespace

bool Polygon::IntersectsRect(const Rect& r) const {
    if (_m_vVertices.empty() || !r.IntersectsRect(GetBoundingRect())) {
        return false;
    }
    const std::vector<Vec2D> corners = {r.v2dUpperLeft, r.GetLowerLeft(), r.v2dLowerRight, r.GetUpperRight()};
    for (std::size_t k = 0; k + 1 < _m_vVertices.size(); ++k) {
        const Vec2D e = _m_vVertices[k + 1] - _m_vVertices[k];
        // The edge's normal. One such axis on which the two shapes don't overlap proves them
        // apart, and shapes that only touch count as apart.
        const Vec2D axis(-e.y, e.x);
        if (!GeneralMath::TestIfProjectionsOfPointGroupsOntoAxisOverlap(axis, _m_vVertices, corners)) {
            return false;
        }
    }
    return true;
}

bool Polygon::ContainsPoint(const Vec2D& p) const {
    const std::size_t n = _m_vVertices.size();
    if (n < 3) {
        return false;  // no inside to speak of
    }
    const Line2D firstEdge(_m_vVertices[0], _m_vVertices[1]);
    // The first three vertices may lie on one line, and their average would then sit on that edge
    // and have no side, so a vertex off the line is searched for.
    const Vec2D* third = nullptr;
    for (std::size_t k = 2; k < n; ++k) {
        if (!firstEdge.IsPointColinearWith(_m_vVertices[k], Line2D::kDefaultColinearTolerance)) {
            third = &_m_vVertices[k];
            break;
        }
    }
    if (third == nullptr) {
        return firstEdge.IsPointColinearWith(p, Line2D::kDefaultColinearTolerance);
    }
    // The average of three corners not on one line lies inside a convex shape, so its side of each
    // edge tells where the inside is, whichever way round the vertices run.
    const Vec2D reference = (_m_vVertices[0] + _m_vVertices[1] + *third) / 3.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Line2D edge(_m_vVertices[k], _m_vVertices[(k + 1) % n]);
        const double sp = p.GetSideOfLine(edge);
        const double sc = reference.GetSideOfLine(edge);
        if ((sp >= 0) != (sc >= 0)) {
            return false;
        }
    }
    return true;
}

Rect Polygon::GetBoundingRect() const {
    if (_m_vVertices.empty()) {
        return {};
    }
    Vec2D lo = _m_vVertices.front();
    Vec2D hi = lo;
    for (const Vec2D& v : _m_vVertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return {lo, hi};
}

void Polygon::RemoveColinearVertices() {
    std::vector<Vec2D>& v = _m_vVertices;
    std::size_t i = 0;
    // i stays after a removal so that the vertex is tested again against its new neighbour; removing
    // the first vertex (from the last one) leaves i past the end, which ends the pass.
    while (i < v.size()) {
        const std::size_t n = v.size();
        const std::size_t b = (i + 1) % n;
        const std::size_t c = (i + 2) % n;
        // b is dropped when c lies on the line through i and b: (0, 0), (0, 5), (0, 10) loses (0,
        // 5).
        if (Line2D(v[i], v[b]).IsPointColinearWith(v[c], Line2D::kDefaultColinearTolerance)) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(b));
        } else {
            ++i;
        }
    }
}

Polygon Polygon::GetBorderAroundRects(const std::vector<Rect>& rects) {
    if (rects.empty()) {
        return {};
    }
    // The topmost rectangle, leftmost among ties, has its upper left corner on the outer border,
    // so the walk doesn't begin inside the group.
    const Rect* start = &rects.front();
    for (const Rect& r : rects) {
        const double top = r.v2dUpperLeft.y;
        const double bestTop = start->v2dUpperLeft.y;
        if ((GeneralMath::ApproxEqual(top, bestTop, kTopTieTolerance) &&
             r.v2dUpperLeft.x < start->v2dUpperLeft.x) ||
            top < bestTop - kTopTieTolerance) {
            start = &r;
        }
    }

    std::vector<Vec2D> border = {start->v2dUpperLeft};
    BorderTraceDirection direction = DOWN;
    const Rect* current = start;
    // A group that touches edge to edge closes well within this; overlapping or corner-only groups
    // might not, and then the walk gives up on the bounding outline rather than running forever.
    const std::size_t maxVertices = 16 + 16 * rects.size();
    // The size test lets the first step run, as a lone vertex already equals itself.
    while (border.size() <= 1 || !border.back().ApproxEqual(border.front(), kBorderClosingTolerance)) {
        if (border.size() > maxVertices) {
            std::vector<Vec2D> corners;
            for (const Rect& r : rects) {
                corners.push_back(r.v2dUpperLeft);
                corners.push_back(r.v2dLowerRight);
            }
            const Rect bounds = Polygon(std::move(corners)).GetBoundingRect();
            return Polygon(
                {bounds.v2dUpperLeft, bounds.GetLowerLeft(), bounds.v2dLowerRight, bounds.GetUpperRight()});
        }
        const Vec2D last = border.back();
        const BorderHit hit = GetIntersectionOfLineSegmentInRectGroup_(
            GetTestLineSegment_(last, direction, *current), rects, *current);
        if (hit.pRect != nullptr) {
            const bool vertical = direction == UP || direction == DOWN;
            // Only the coordinate along the walk comes from the hit; the other is kept from last,
            // since the probe ran kProbeOffset outside the edge. With (0, 0)-(10, 10) above (-5,
            // 10)-(10, 20), going down meets the lower one near (-0.0001, 10), stores (0, 10) and
            // turns left.
            border.push_back(vertical ? Vec2D(last.x, hit.v2dPoint.y) : Vec2D(hit.v2dPoint.x, last.y));
            direction = GetNextDirection_(direction, true);
            current = hit.pRect;
        } else {
            border.push_back(GetNextUnblockedVertex_(direction, *current));
            const BorderTurn turn = AttemptTurningAroundBorderRect_(direction, rects, *current);
            direction = turn.eDirection;
            current = turn.pRect;
        }
    }
    border.pop_back();  // the return to the start

    Polygon result(std::move(border));
    // Going straight on from one rectangle to the next leaves joints: (0, 0)-(10, 10) beside (10,
    // 0)-(20, 10) also yields (10, 10) and (10, 0), and both go here, leaving four corners.
    result.RemoveColinearVertices();
    return result;
}

// The probe starts a little past last and ends as far past the corner, so that a neighbour that
// begins level with the corner but sticks out is still met.
Line2D Polygon::GetTestLineSegment_(const Vec2D& last, BorderTraceDirection direction, const Rect& current) {
    const double o = kProbeOffset;
    switch (direction) {
        case DOWN:
            return {{last.x - o, last.y + o}, current.GetLowerLeft() + Vec2D(-o, o)};
        case RIGHT:
            return {{last.x + o, last.y + o}, current.v2dLowerRight + Vec2D(o, o)};
        case UP:
            return {{last.x + o, last.y - o}, current.GetUpperRight() + Vec2D(o, -o)};
        case LEFT:
            break;
    }
    return {{last.x - o, last.y - o}, current.v2dUpperLeft + Vec2D(-o, -o)};
}

Polygon::BorderHit Polygon::GetIntersectionOfLineSegmentInRectGroup_(const Line2D& probe,
                                                                     const std::vector<Rect>& rects,
                                                                     const Rect& current) {
    BorderHit best;
    double bestDistance = 0;
    for (const Rect& r : rects) {
        // Compared by value, so an exact duplicate of the current rectangle is skipped too.
        if (r == current) {
            continue;
        }
        const Rect::SegmentIntersection hit = r.IntersectsLineSegment(probe, true);
        if (!hit.v2dPoint) {
            continue;
        }
        // The hit nearest to the probe's start is the first one the walk would run into. On a tie
        // the rectangle earlier in the list stays.
        const double distance = hit.v2dPoint->DistanceToPointSquared(probe.v2dPoint1);
        if (best.pRect == nullptr || distance < bestDistance) {
            best = {&r, *hit.v2dPoint};
            bestDistance = distance;
        }
    }
    return best;
}

Vec2D Polygon::GetNextUnblockedVertex_(BorderTraceDirection direction, const Rect& current) {
    switch (direction) {
        case DOWN:
            return current.GetLowerLeft();
        case RIGHT:
            return current.v2dLowerRight;
        case UP:
            return current.GetUpperRight();
        case LEFT:
            break;
    }
    return current.v2dUpperLeft;
}

// Looks just ahead of the corner, on the side where the current rectangle lies. Going down at (0,
// 10), the probe runs from (0, 10.0001) to (0.0001, 10.0001) and finds a rectangle directly below.
// Without one the walk stays on this rectangle and takes its next side.
Polygon::BorderTurn Polygon::AttemptTurningAroundBorderRect_(BorderTraceDirection direction,
                                                             const std::vector<Rect>& rects,
                                                             const Rect& current) {
    const double o = kProbeOffset;
    const Vec2D corner = GetNextUnblockedVertex_(direction, current);
    Line2D probe;
    switch (direction) {
        case DOWN:
            probe = {corner + Vec2D(0, o), corner + Vec2D(o, o)};
            break;
        case RIGHT:
            probe = {corner + Vec2D(o, 0), corner + Vec2D(o, -o)};
            break;
        case UP:
            probe = {corner + Vec2D(0, -o), corner + Vec2D(-o, -o)};
            break;
        case LEFT:
            probe = {corner + Vec2D(-o, 0), corner + Vec2D(-o, o)};
            break;
    }
    // A neighbour just past the corner carries the border on straight.
    for (const Rect& r : rects) {
        if (r != current && r.IntersectsLineSegment(probe).bIntersects) {
            return {direction, &r};
        }
    }
    return {GetNextDirection_(direction, false), &current};
}

Polygon::BorderTraceDirection Polygon::GetNextDirection_(BorderTraceDirection direction, bool blocked) {
    // Blocked, the walk turns outward onto the blocker; otherwise it turns around the corner.
    switch (direction) {
        // Unblocked turns circle a rectangle as DOWN, RIGHT, UP, LEFT; blocked ones take the same
        // ring backwards.
        case DOWN:
            return blocked ? LEFT : RIGHT;
        case LEFT:
            return blocked ? UP : DOWN;
        case UP:
            return blocked ? RIGHT : LEFT;
        case RIGHT:
            break;
    }
    return blocked ? DOWN : UP;
}
