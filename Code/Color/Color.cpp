/*
 * Blends two colours channel by channel: 100 towards 200 at t 0.25 gives 125.
 */
#include "Code/Color/Color.h"

Color Color::InterpolateBetweenColor(const Color& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}
