#pragma once
// Tolerant comparisons, the game's two roundings and a few angle and digit helpers.

#include <vector>

struct Vec2D;

namespace math {
inline constexpr double pi = 3.14159265358979323846;
inline constexpr double pi2 = 2.0 * pi;
inline constexpr double radiansToDegrees = 180.0 / pi;
inline constexpr double degreesToRadians = pi / 180.0;
}  // namespace math

class GeneralMath {
public:
    static constexpr double dDegreesToRadians = math::degreesToRadians;
    static constexpr double dRadiansToDegrees = math::radiansToDegrees;
    static constexpr double kDefaultTolerance = 0.000001;

    // A difference equal to the tolerance counts as within it.
    static bool ApproxEqual(double a, double b, double tolerance = kDefaultTolerance);
    static bool ApproxLessOrEqual(double a, double b, double tolerance = kDefaultTolerance);
    static bool ApproxGreaterOrEqual(double a, double b, double tolerance = kDefaultTolerance);

    // Nearest whole number, halves upward: 2.5 gives 3, -2.5 gives -2.
    static double Round(double value);
    // Nearest multiple of step, halves away from zero.
    static double RoundToNearest(double value, double step);

    // True when the projections of the two point lists onto the axis overlap by more than a point.
    static bool TestIfProjectionsOfPointGroupsOntoAxisOverlap(const Vec2D& axis,
                                                              const std::vector<Vec2D>& first,
                                                              const std::vector<Vec2D>& second);
    // The same direction in [0, 360).
    static double NormalizeAngleDegrees(double angle);
    // Digits before the decimal point, at least 1.
    static int GetNumIntegerDigits(double value);
};
