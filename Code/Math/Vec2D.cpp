/*
 * Supplies the vector's lengths, angles, line measurements and per-axis merging of movement
 * limits. Angles are in radians except the input of VectorFromAngle, which is in degrees, and they
 * grow from +x toward +y. The functions keep no state between calls; the in-place ones store the
 * result of their value-returning partner.
 */
#include "Code/Math/Vec2D.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "Code/Math/Line2D.h"

bool Vec2D::ApproxEqual(const Vec2D& a, const Vec2D& b, double tolerance) {
    return GeneralMath::ApproxEqual(a.x, b.x, tolerance) && GeneralMath::ApproxEqual(a.y, b.y, tolerance);
}

double Vec2D::Magnitude() const {
    return std::sqrt(x * x + y * y);
}

Vec2D Vec2D::GetRound() const {
    return {GeneralMath::Round(x), GeneralMath::Round(y)};
}

void Vec2D::RoundThis() {
    *this = GetRound();
}

double Vec2D::DistanceToPoint(const Vec2D& o) const {
    return (*this - o).Magnitude();
}

double Vec2D::GetAngleFromPositiveX() const {
    const double m = Magnitude();
    if (GeneralMath::ApproxEqual(m, 0)) {
        return 0;
    }
    // Rounding can push the ratio just past 1, where acos yields NaN, hence the clamp. acos covers
    // only half a turn, so y picks the half: (0,-1) gives 2π - π/2 = 3π/2.
    const double c = std::acos(std::clamp(x / m, -1.0, 1.0));
    return (y > 0) ? c : math::pi2 - c;
}

double Vec2D::DistanceToLine(const Line2D& line) const {
    const Vec2D& p1 = line.v2dPoint1;
    const Vec2D& p2 = line.v2dPoint2;
    // Equal points give no direction and would divide by zero below.
    if (p1 == p2) {
        return 0;
    }
    const Vec2D d = p2 - p1;
    return std::fabs(d.x * (y - p1.y) - d.y * (x - p1.x)) / d.Magnitude();
}

// The size scales with the length of the line, so it is no distance; compare signs, or values for
// the same line.
double Vec2D::GetSideOfLine(const Line2D& line) const {
    const Vec2D& p1 = line.v2dPoint1;
    const Vec2D& p2 = line.v2dPoint2;
    return (p2.x - p1.x) * (y - p1.y) - (p2.y - p1.y) * (x - p1.x);
}

double Vec2D::AngleBetweenVector(const Vec2D& o) const {
    const double mags = Magnitude() * o.Magnitude();
    return std::acos(DotProduct(o) / mags);
}

// A directed turn, unlike AngleBetweenVector: +x to +y is π/2 - 2π, wrapped to π/2, while +y to +x
// is 3π/2.
double Vec2D::AngleToVector(const Vec2D& o) const {
    double a = o.GetAngleFromPositiveX() - GetAngleFromPositiveX();
    if (a < 0) {
        a += math::pi2;
    }
    return a;
}

std::string Vec2D::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.14g, %.14g)", x, y);
    return buf;
}

std::ostream& operator<<(std::ostream& os, const Vec2D& v) {
    return os << v.ToString();
}

Vec2D Vec2D::VectorFromAngle(double degrees) {
    const double t = degrees * math::degreesToRadians;
    return {std::cos(t), std::sin(t)};
}

// For a whole movement of 10, candidate 4 beats limit 7; for -10, -4 beats -7. An axis without
// movement keeps its limit.
Vec2D Vec2D::GetAccumulatedAllowedMovement(const Vec2D& o, const Vec2D& c, const Vec2D& l) {
    Vec2D r = l;
    if ((o.x > 0 && c.x < l.x) || (o.x < 0 && c.x > l.x)) {
        r.x = c.x;
    }
    if ((o.y > 0 && c.y < l.y) || (o.y < 0 && c.y > l.y)) {
        r.y = c.y;
    }
    return r;
}

// Feeding blockers in one after another leaves the tightest limit per axis, in whatever order they
// come.
void Vec2D::AccumulateAllowedMovement(const Vec2D& wholeMovement, const Vec2D& candidate, Vec2D& limit) {
    limit = GetAccumulatedAllowedMovement(wholeMovement, candidate, limit);
}

// The axes are chosen separately: (3,-8) and (-5,2) give (3,2).
Vec2D Vec2D::GetCombinedMinMagnitudeVector(const Vec2D& a, const Vec2D& b) {
    return {std::fabs(a.x) < std::fabs(b.x) ? a.x : b.x, std::fabs(a.y) < std::fabs(b.y) ? a.y : b.y};
}

double Vec2D::GetPercentOfMovementUsedByVector(const Vec2D& f, const Vec2D& u) {
    if (GeneralMath::ApproxEqual(f.x, 0) || GeneralMath::ApproxEqual(f.y, 0)) {
        return 1;
    }
    // The axis that got further decides: (4,20) used of (10,20) gives 1, not 0.4.
    return std::max(u.x / f.x, u.y / f.y);
}
