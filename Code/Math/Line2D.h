#pragma once
// A line between two points; the segment and infinite-line tests live here.

#include <optional>
#include <ostream>
#include <string>

#include "Code/Math/Vec2D.h"

class Line2D {
public:
    // What two segments or lines have in common.
    enum IntersectionResult : int {
        IntersectionResultIntersecting = 0,            // one point (for segments: within both)
        IntersectionResultParallel = 1,                // parallel, not on one line
        IntersectionResultColinear = 2,                // on one line (line test only)
        IntersectionResultColinearOverlapping = 3,     // segments on one line sharing a point
        IntersectionResultColinearNonOverlapping = 4,  // segments on one line sharing none
        IntersectionResultNotIntersecting = 5,         // the lines meet outside one of the segments
    };

    struct Intersection {
        IntersectionResult eResult = IntersectionResultNotIntersecting;
        std::optional<Vec2D> v2dPoint;
    };

    static constexpr double kDefaultColinearTolerance = 0.00001;

    Vec2D v2dPoint1;  // a segment starts here
    Vec2D v2dPoint2;  // and ends here

    Line2D() = default;
    Line2D(const Vec2D& p1, const Vec2D& p2) : v2dPoint1(p1), v2dPoint2(p2) {}

    static Line2D NewDefault() { return {}; }
    static Line2D New2Points(const Vec2D& p1, const Vec2D& p2) { return {p1, p2}; }
    static Line2D New4Numbers(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }
    static Line2D Copy(const Line2D& line) { return line; }

    bool operator==(const Line2D&) const = default;

    Vec2D GetDisplacementVector() const { return v2dPoint2 - v2dPoint1; }
    double GetLength() const;
    bool IsHorizontal() const { return v2dPoint1.y == v2dPoint2.y; }
    bool IsVertical() const { return v2dPoint1.x == v2dPoint2.x; }

    // A tolerance of exactly 0 asks for the point to lie on the line with no error at all.
    bool IsPointColinearWith(const Vec2D& point, double tolerance = kDefaultColinearTolerance) const;

    // Both taken as segments; touching at an end point counts as meeting. For an overlap on one
    // line the point is the first point of this segment that lies on the other.
    Intersection GetIntersectionWithLineSegment(const Line2D& other) const;
    // Both taken as infinite lines.
    Intersection GetIntersectionWithLine(const Line2D& other) const;

    // Measured along x, or along y for a vertical line; undefined for a line of two equal points.
    double GetPercentOfPointAlongLineSegment(const Vec2D& point) const;

    // "(x1, y1); (x2, y2)"
    std::string ToString() const { return v2dPoint1.ToString() + "; " + v2dPoint2.ToString(); }

private:
    Intersection Intersect_(const Line2D& other, bool asSegments) const;
};

inline std::string operator+(const std::string& s, const Line2D& l) {
    return s + l.ToString();
}
inline std::string operator+(const Line2D& l, const std::string& s) {
    return l.ToString() + s;
}
inline std::ostream& operator<<(std::ostream& os, const Line2D& l) {
    return os << l.ToString();
}
