#pragma once
// A colour on the 0 to 255 scale per channel, alpha included (255 opaque). Channels are reals and
// are never clamped or rounded: fades and pulsing borders interpolate them smoothly.

struct Color {
    double r = 255;
    double g = 255;
    double b = 255;
    double a = 255;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color New() { return {}; }
    static constexpr Color New(double red, double green, double blue, double alpha = 255) {
        return {red, green, blue, alpha};
    }

    // t runs from 0 (this colour) to 1 (the other); every channel moves, alpha too.
    Color InterpolateBetweenColor(const Color& other, double t) const;

    constexpr bool operator==(const Color&) const = default;

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
};

inline const Color Color::white{255, 255, 255, 255};
inline const Color Color::black{0, 0, 0, 255};
inline const Color Color::red{255, 0, 0, 255};
inline const Color Color::green{0, 255, 0, 255};
inline const Color Color::blue{0, 0, 255, 255};
