/*
 * Stateless arithmetic: tolerant comparisons, rounding, an overlap test on one axis, and angle and
 * digit helpers. The two order tests try the plain comparison first and fall back on ApproxEqual.
 * The roundings differ on negative halves, so one can't replace the other.
 */
#include "Code/Math/GeneralMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Code/Math/Vec2D.h"

bool GeneralMath::ApproxEqual(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

bool GeneralMath::ApproxLessOrEqual(double a, double b, double tolerance) {
    return a <= b || ApproxEqual(a, b, tolerance);
}

bool GeneralMath::ApproxGreaterOrEqual(double a, double b, double tolerance) {
    return a >= b || ApproxEqual(a, b, tolerance);
}

double GeneralMath::Round(double value) {
    const double f = std::floor(value);
    return (value - f >= 0.5) ? f + 1.0 : f;
}

// With step 5, 7.5 leaves r 2.5 and goes up to 10, while -8 leaves r -3 and b -5 and goes down to
// -10. step must be above 0.
double GeneralMath::RoundToNearest(double value, double step) {
    const double r = std::fmod(value, step);  // takes the sign of value
    double b = value - r;
    if (std::fabs(r) >= step / 2.0) {
        b = (value >= 0) ? b + step : b - step;
    }
    return b;
}

bool GeneralMath::TestIfProjectionsOfPointGroupsOntoAxisOverlap(const Vec2D& axis,
                                                                const std::vector<Vec2D>& first,
                                                                const std::vector<Vec2D>& second) {
    if (first.empty() || second.empty()) {
        return false;
    }
    auto range = [&axis](const std::vector<Vec2D>& points) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const Vec2D& p : points) {
            const double d = p.DotProduct(axis);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return std::pair{lo, hi};
    };
    const auto [minP, maxP] = range(first);
    const auto [minQ, maxQ] = range(second);
    // Ranges that merely touch don't count. The axis needs no unit length, since both ranges scale
    // alike.
    return !(maxQ <= minP || maxP <= minQ);
}

double GeneralMath::NormalizeAngleDegrees(double angle) {
    double r = std::fmod(angle, 360.0);
    // fmod keeps the sign, so -90 arrives here as -90 and becomes 270.
    if (r < 0) {
        r += 360.0;
    }
    return r;
}

int GeneralMath::GetNumIntegerDigits(double value) {
    if (value < 1) {
        return 1;
    }
    int digits = 0;
    // 250 passes through 25 and 2.5 to 0.25, which makes three digits.
    while (value >= 1) {
        value *= 0.1;
        ++digits;
    }
    return digits;
}
