#pragma once
// A list of vertices joined in order, the last back to the first. Besides the overlap and point
// tests of the swept movement queries, it traces the outer border of a movement group's rectangles.

#include <utility>
#include <vector>

#include "Code/Math/Line2D.h"
#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

class Polygon {
public:
    // Walking direction of the border tracer; up is toward smaller y.
    enum BorderTraceDirection : int {
        RIGHT = 1,
        LEFT = 2,
        UP = 3,
        DOWN = 4,
    };

    std::vector<Vec2D> _m_vVertices;

    Polygon() = default;
    explicit Polygon(std::vector<Vec2D> vertices) : _m_vVertices(std::move(vertices)) {}

    static Polygon New() { return {}; }
    static Polygon New(const Polygon& other) { return other; }
    static Polygon New(const std::vector<Vec2D>& points) { return Polygon(points); }

    // Separating axes of the edges; the closing edge gives no axis, so this is complete only for
    // convex polygons whose closing edge is axis-aligned. Touching counts as apart on an edge axis and
    // as meeting on the rectangle's own axes.
    bool IntersectsRect(const Rect& r) const;
    // For convex polygons of at least 3 vertices. A point on an edge counts as inside only when the
    // inside lies on the positive side of that edge.
    bool ContainsPoint(const Vec2D& p) const;
    Rect GetBoundingRect() const;
    // Drops every vertex on the line through its neighbours, repeated vertices included.
    void RemoveColinearVertices();

    // The outer border of rectangles that touch edge to edge, starting at the upper-left corner of
    // the topmost (then leftmost) one and running down the left sides first.
    static Polygon GetBorderAroundRects(const std::vector<Rect>& rects);

private:
    struct BorderHit {
        const Rect* pRect = nullptr;
        Vec2D v2dPoint;
    };
    struct BorderTurn {
        BorderTraceDirection eDirection;
        const Rect* pRect;
    };

    static Line2D GetTestLineSegment_(const Vec2D& lastVertex, BorderTraceDirection direction,
                                      const Rect& current);
    static BorderHit GetIntersectionOfLineSegmentInRectGroup_(const Line2D& probe,
                                                              const std::vector<Rect>& rects,
                                                              const Rect& current);
    static Vec2D GetNextUnblockedVertex_(BorderTraceDirection direction, const Rect& current);
    static BorderTurn AttemptTurningAroundBorderRect_(BorderTraceDirection direction,
                                                      const std::vector<Rect>& rects, const Rect& current);
    static BorderTraceDirection GetNextDirection_(BorderTraceDirection direction, bool blocked);
};
