#pragma once
// A floating-point RGBA canvas with antialiased shape drawing. Shapes are signed distance functions
// in pixel coordinates (pixel centres at +0.5); every pixel is sampled on a 4x4 grid, so edges are
// smooth and results are the same on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};

inline RGBA Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
inline RGBA Mix(RGBA x, RGBA y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline RGBA Scale(RGBA c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline RGBA WithAlpha(RGBA c, float a) {
    return {c.r, c.g, c.b, a};
}

// Fixed-seed xorshift: the only source of noise, so art never depends on the clock.
class XorShift {
public:
    explicit XorShift(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Unit() { return float(Next() >> 8) / 16777216.0f; }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Int(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }  // inclusive

private:
    uint32_t s_;
};

uint32_t HashString(const std::string& s);
uint32_t Hash3(int x, int y, int seed);
// Value noise on an integer lattice; a positive period wraps the lattice in x so the noise tiles.
float ValueNoise(float x, float y, int seed, int periodX = 0, int periodY = 0);
float Fbm(float x, float y, int seed, int octaves, int periodX = 0, int periodY = 0);

using Sdf = std::function<float(float x, float y)>;

namespace sdf {
float Box(float px, float py, float cx, float cy, float hw, float hh, float radius = 0);
float Circle(float px, float py, float cx, float cy, float r);
float Ellipse(float px, float py, float cx, float cy, float rx, float ry);
float Segment(float px, float py, float ax, float ay, float bx, float by, float r);
float Polygon(float px, float py, const std::vector<float>& xy);  // x0,y0,x1,y1,...
}  // namespace sdf

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h)) {}

    int W() const { return w_; }
    int H() const { return h_; }
    RGBA& At(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const RGBA& At(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }

    // Source-over with a coverage factor.
    void Blend(int x, int y, RGBA c, float cover = 1.0f);
    // Per-pixel paint: colourAt(x + 0.5, y + 0.5) is blended over what is there.
    void Shade(const std::function<RGBA(float x, float y)>& colourAt);
    void ShadeRect(int x0, int y0, int x1, int y1, const std::function<RGBA(float x, float y)>& colourAt);
    // Fills the shape, with an outline band of the given width inside its edge when outlineWidth > 0.
    void Fill(const Sdf& shape, RGBA fill, RGBA outline = {}, float outlineWidth = 0, float bx0 = -1e9f,
              float by0 = -1e9f, float bx1 = 1e9f, float by1 = 1e9f);
    // Fills the shape with a colour that varies per sample (gradients, grain).
    void FillWith(const Sdf& shape, const std::function<RGBA(float x, float y)>& colourAt, RGBA outline = {},
                  float outlineWidth = 0, float bx0 = -1e9f, float by0 = -1e9f, float bx1 = 1e9f,
                  float by1 = 1e9f);
    // Draws another canvas at (dx, dy) over this one.
    void Paste(const Canvas& src, int dx, int dy);
    // Copies a region out.
    Canvas Crop(int x, int y, int w, int h) const;
    // Darker and desaturated: the look of switched-off objects.
    void MakeDisabled();
    // Exchanges x and y (upright versions of horizontal art).
    Canvas Transposed() const;

private:
    int w_ = 0, h_ = 0;
    std::vector<RGBA> px_;
};

}  // namespace assetgen
