#pragma once
// The axis-aligned rectangle of the game: two corners, touching edges count as meeting.
// Callers that want touching rectangles apart shrink one first (GetExpandedRect with a small
// negative amount).

#include <optional>
#include <ostream>
#include <string>

#include "Code/Math/Vec2D.h"

class Line2D;

class Rect {
public:
    // The side or corner of this rectangle at which another touches it.
    enum RectTouchingSide : int {
        NOT_TOUCHING = 1,
        TOP = 2,     // the other sits on this one
        BOTTOM = 3,  // this one sits on the other
        LEFT = 4,
        RIGHT = 5,
        UPPER_LEFT = 6,  // only at the corners
        UPPER_RIGHT = 7,
        LOWER_RIGHT = 8,
        LOWER_LEFT = 9,
    };

    struct SegmentIntersection {
        bool bIntersects = false;
        std::optional<Vec2D> v2dPoint;  // only when asked for, and only when met
    };

    Vec2D v2dUpperLeft;   // (left, top)
    Vec2D v2dLowerRight;  // (right, bottom)

    Rect() = default;
    Rect(const Vec2D& upperLeft, const Vec2D& lowerRight)
        : v2dUpperLeft(upperLeft), v2dLowerRight(lowerRight) {}

    // Note the order: top, bottom, left, right.
    static Rect New(double top, double bottom, double left, double right) {
        return {{left, top}, {right, bottom}};
    }
    static Rect New2Points(const Vec2D& upperLeft, const Vec2D& lowerRight) {
        return {upperLeft, lowerRight};
    }
    static Rect NewDefault() { return {}; }
    static Rect Copy(const Rect& r) { return r; }

    static bool ApproxEqual(const Rect& a, const Rect& b, double tolerance = GeneralMath::kDefaultTolerance);
    bool ApproxEqual(const Rect& other, double tolerance = GeneralMath::kDefaultTolerance) const {
        return ApproxEqual(*this, other, tolerance);
    }
    bool operator==(const Rect&) const = default;

    Vec2D GetUpperRight() const { return {v2dLowerRight.x, v2dUpperLeft.y}; }
    Vec2D GetLowerLeft() const { return {v2dUpperLeft.x, v2dLowerRight.y}; }
    double GetWidth() const { return v2dLowerRight.x - v2dUpperLeft.x; }
    double GetHeight() const { return v2dLowerRight.y - v2dUpperLeft.y; }
    Vec2D GetDimensions() const { return {GetWidth(), GetHeight()}; }
    Vec2D GetCenter() const { return v2dUpperLeft + GetDimensions() * 0.5; }

    void OffsetThis(const Vec2D& d);
    Rect GetOffsetRect(const Vec2D& d) const;
    // Every side moves outward by the amount; a negative amount shrinks.
    void ExpandThis(double amount);
    Rect GetExpandedRect(double amount) const;
    // About the centre.
    void ScaleThis(const Vec2D& scale);
    Rect GetScaledRect(const Vec2D& scale) const;
    void RoundThis();

    bool IntersectsRect(const Rect& b) const;
    // Sharing a stretch of edge; rectangles that meet only at a corner answer cornerResult.
    bool AdjacentToRect(const Rect& b, bool cornerResult,
                        double tolerance = GeneralMath::kDefaultTolerance) const;
    bool ContainsRect(const Rect& b) const;
    bool ContainsPoint(const Vec2D& p) const;
    // With signedInside, a point inside gets left - p.x (0 on the right edge itself), so that among
    // rectangles under a finger the one whose left edge lies farthest left of it ranks first.
    double DistanceToPoint(const Vec2D& p, bool signedInside = false) const;
    double DistanceToRect(const Rect& b) const;
    Rect GetBoundingRectWithOtherRect(const Rect& b) const;
    // With wantPoint, the point is the boundary point nearest to the segment's first point (or that
    // point itself when it lies inside).
    SegmentIntersection IntersectsLineSegment(const Line2D& segment, bool wantPoint = false) const;
    bool IntersectsLine(const Line2D& line) const;

    // Queries about this rectangle moving by m past a standing rectangle b.

    // Fraction 0..1 of m before this touches b: 0 when already overlapping or touching and moving
    // into b, 1 when the move does not reach it.
    double GetPercentMovementBeforeIntersectRect(const Vec2D& m, const Rect& b) const;
    // m cut at contact on the blocked axis only, so that the mover slides along b.
    Vec2D GetAllowedSlidingMovementToRect(const Vec2D& m, const Rect& b) const;
    // Fraction 0..1 of m after which this no longer overlaps b: 0 when not overlapping now, 1 when
    // the move does not take it out.
    double GetPercentMovementBeforeOutsideRect(const Vec2D& m, const Rect& b) const;
    // First time, in the velocities' unit, at which the two meet edge to edge; 0 when they overlap
    // now; nothing when they never meet (meeting only at a corner is no collision).
    std::optional<double> GetTimeOfMovingCollision(const Vec2D& velocity, const Rect& b,
                                                   const Vec2D& otherVelocity) const;
    RectTouchingSide GetSideOtherRectTouches(const Rect& b) const;

    // "(left, top); (right, bottom)", for debug printing.
    std::string ToString() const { return v2dUpperLeft.ToString() + "; " + v2dLowerRight.ToString(); }
};

inline std::string operator+(const std::string& s, const Rect& r) {
    return s + r.ToString();
}
inline std::string operator+(const Rect& r, const std::string& s) {
    return r.ToString() + s;
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << r.ToString();
}
