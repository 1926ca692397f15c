#pragma once
// The 2D vector of content units: x grows to the right, y downward.

#include <ostream>
#include <string>

#include "Code/Math/GeneralMath.h"

class Line2D;

struct Vec2D {
    double x = 0;
    double y = 0;

    constexpr Vec2D() = default;
    constexpr Vec2D(double xIn, double yIn) : x(xIn), y(yIn) {}

    static constexpr Vec2D New(double x, double y) { return {x, y}; }
    static constexpr Vec2D NewDefault() { return {}; }
    static constexpr Vec2D Copy(const Vec2D& v) { return v; }

    static bool ApproxEqual(const Vec2D& a, const Vec2D& b,
                            double tolerance = GeneralMath::kDefaultTolerance);
    bool ApproxEqual(const Vec2D& other, double tolerance = GeneralMath::kDefaultTolerance) const {
        return ApproxEqual(*this, other, tolerance);
    }
    constexpr bool operator==(const Vec2D&) const = default;

    constexpr Vec2D operator+(const Vec2D& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2D operator-(const Vec2D& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2D operator-() const { return {-x, -y}; }
    constexpr Vec2D operator*(double k) const { return {x * k, y * k}; }
    constexpr Vec2D operator/(double k) const { return {x / k, y / k}; }
    Vec2D& operator+=(const Vec2D& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2D& operator-=(const Vec2D& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    double Magnitude() const;
    double MagnitudeSquared() const { return x * x + y * y; }
    double DotProduct(const Vec2D& o) const { return x * o.x + y * o.y; }
    // A quarter turn: (1, 0) gives (0, -1), up the screen.
    Vec2D GetOrthogonalVector() const { return {y, -x}; }
    Vec2D GetRound() const;
    void RoundThis();
    double DistanceToPoint(const Vec2D& o) const;
    double DistanceToPointSquared(const Vec2D& o) const { return (*this - o).MagnitudeSquared(); }
    // Not clamped: t outside 0..1 extrapolates.
    Vec2D InterpolateToVector(const Vec2D& o, double t) const { return *this + (o - *this) * t; }
    // Radians in (0, 2π], growing from +x toward +y; +x gives 2π and a zero vector 0.
    double GetAngleFromPositiveX() const;
    double DistanceToLine(const Line2D& line) const;
    // 0 on the line, positive on the right-hand side of the direction from point 1 to point 2.
    double GetSideOfLine(const Line2D& line) const;
    double AngleBetweenVector(const Vec2D& o) const;
    double AngleToVector(const Vec2D& o) const;
    Vec2D ComponentWiseMultiply(const Vec2D& o) const { return {x * o.x, y * o.y}; }
    Vec2D ComponentWiseDivide(const Vec2D& o) const { return {x / o.x, y / o.y}; }

    // "(x, y)" with up to 14 significant digits.
    std::string ToString() const;

    // Degrees: 0 points along +x, 90 down the screen.
    static Vec2D VectorFromAngle(double degrees);
    // Per axis, the smaller advance in the direction of the whole movement (see the movement code).
    static Vec2D GetAccumulatedAllowedMovement(const Vec2D& wholeMovement, const Vec2D& candidate,
                                               const Vec2D& limit);
    static void AccumulateAllowedMovement(const Vec2D& wholeMovement, const Vec2D& candidate, Vec2D& limit);
    // Per axis the component of smaller magnitude; ties take b's.
    static Vec2D GetCombinedMinMagnitudeVector(const Vec2D& a, const Vec2D& b);
    static double GetPercentOfMovementUsedByVector(const Vec2D& full, const Vec2D& used);

    static const Vec2D v2dZero;
    static const Vec2D v2dOne;
    static const Vec2D v2dPosX;
    static const Vec2D v2dNegX;
    static const Vec2D v2dPosY;
    static const Vec2D v2dNegY;
};

inline constexpr Vec2D operator*(double k, const Vec2D& v) {
    return {v.x * k, v.y * k};
}
inline std::string operator+(const std::string& s, const Vec2D& v) {
    return s + v.ToString();
}
inline std::string operator+(const Vec2D& v, const std::string& s) {
    return v.ToString() + s;
}
std::ostream& operator<<(std::ostream& os, const Vec2D& v);

inline const Vec2D Vec2D::v2dZero{0, 0};
inline const Vec2D Vec2D::v2dOne{1, 1};
inline const Vec2D Vec2D::v2dPosX{1, 0};
inline const Vec2D Vec2D::v2dNegX{-1, 0};
inline const Vec2D Vec2D::v2dPosY{0, 1};
inline const Vec2D Vec2D::v2dNegY{0, -1};
