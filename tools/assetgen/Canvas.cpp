/*
 * Paints shapes and images into a grid of straight-alpha pixels and supplies repeatable noise for
 * textures. Fill hands a constant colour to FillWith, which tests pixels against a distance
 * function; Shade goes through ShadeRect. These and Paste end in Blend, which clips to the canvas
 * and composites over what is there, so later calls lie on top. Crop, MakeDisabled and Transposed
 * reach the pixels directly. The noise functions keep no state, so call order cannot change their
 * values.
 */
#include "tools/assetgen/Canvas.h"

namespace assetgen {

uint32_t HashString(const std::string& s) {
    uint32_t h = 2166136261u;  // FNV-1a: stable across compilers, unlike std::hash
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

uint32_t Hash3(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

namespace {
int Wrap(int v, int period) {
    if (period <= 0) {
        return v;
    }
    // The remainder takes the sign of v: -1 with period 8 gives -1, which is then lifted to 7.
    const int m = v % period;
    return m < 0 ? m + period : m;
}
float Lattice(int x, int y, int seed, int px, int py) {
    return float(Hash3(Wrap(x, px), Wrap(y, py), seed) & 0xffffff) / 16777215.0f;
}
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}
}  // namespace

// Interpolates between four lattice values, so the result stays within 0..1. Wrapping the x0 + 1
// corner too joins the last cell to the first.
float ValueNoise(float x, float y, int seed, int periodX, int periodY) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    const float a = Lattice(x0, y0, seed, periodX, periodY), b = Lattice(x0 + 1, y0, seed, periodX, periodY);
    const float c = Lattice(x0, y0 + 1, seed, periodX, periodY);
    const float d = Lattice(x0 + 1, y0 + 1, seed, periodX, periodY);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float Fbm(float x, float y, int seed, int octaves, int periodX, int periodY) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + i * 101, periodX, periodY);
        norm += amp;
        x *= 2;
        y *= 2;
        // The periods double with the coordinates, so each octave repeats over the same input
        // distance; 0 stays 0, unwrapped.
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5f;
    }
    // Restores the 0..1 range: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. Needs octaves >= 1,
    // or this is 0 / 0.
    return sum / norm;
}

namespace sdf {
// hw and hh are half sizes that include the rounding. With hw 10 and radius 2, a point 13 right of
// the centre gives dx = 5, then 5 - 2 = 3.
float Box(float px, float py, float cx, float cy, float hw, float hh, float radius) {
    const float dx = std::abs(px - cx) - (hw - radius), dy = std::abs(py - cy) - (hh - radius);
    const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - radius;
}
float Circle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}
float Ellipse(float px, float py, float cx, float cy, float rx, float ry) {
    // Scaled circle: exact enough for the sizes drawn here.
    const float k = std::min(rx, ry);
    // The edge is exact, but distances along the longer axis come out short: with radii 10 and 5,
    // an outline of width 1 is 2 pixels thick there.
    return (std::hypot((px - cx) / rx, (py - cy) / ry) - 1.0f) * k;
}
float Segment(float px, float py, float ax, float ay, float bx, float by, float r) {
    const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    const float len2 = vx * vx + vy * vy;
    // Clamping keeps the nearest point between the ends; coinciding ends give a circle around a.
    const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(wx - vx * t, wy - vy * t) - r;
}
float Polygon(float px, float py, const std::vector<float>& xy) {
    const size_t n = xy.size() / 2;
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
        d = std::min(d, Segment(px, py, ax, ay, bx, by, 0));
        // Even-odd crossing test. The strict comparisons count a vertex shared by two edges once,
        // and reject horizontal edges before ay - by could divide by zero.
        if (((by > py) != (ay > py)) && (px < (ax - bx) * (py - by) / (ay - by) + bx)) {
            inside = !inside;
        }
    }
    return inside ? -d : d;
}
}  // namespace sdf

void Canvas::Blend(int x, int y, RGBA c, float cover) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    const float sa = std::clamp(c.a * cover, 0.0f, 1.0f);
    if (sa <= 0) {
        return;
    }
    RGBA& d = At(x, y);
    const float oa = sa + d.a * (1 - sa);
    if (oa <= 0) {
        d = {};
        return;
    }
    // Stored colour is not premultiplied, hence the division. Source alpha 0.5 over 0.5 gives oa =
    // 0.75, so the new colour weighs 2/3 and the old 1/3.
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Canvas::Shade(const std::function<RGBA(float, float)>& colourAt) {
    ShadeRect(0, 0, w_, h_, colourAt);
}

void Canvas::ShadeRect(int x0, int y0, int x1, int y1, const std::function<RGBA(float, float)>& colourAt) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
            Blend(x, y, colourAt(float(x) + 0.5f, float(y) + 0.5f));
        }
    }
}

void Canvas::Fill(const Sdf& shape, RGBA fill, RGBA outline, float outlineWidth, float bx0, float by0,
                  float bx1, float by1) {
    FillWith(
        shape, [fill](float, float) { return fill; }, outline, outlineWidth, bx0, by0, bx1, by1);
}

void Canvas::FillWith(const Sdf& shape, const std::function<RGBA(float, float)>& colourAt, RGBA outline,
                      float outlineWidth, float bx0, float by0, float bx1, float by1) {
    constexpr int kSub = 4;
    const int x0 = std::max(0, int(std::floor(bx0))), y0 = std::max(0, int(std::floor(by0)));
    const int x1 = std::min(w_, int(std::ceil(bx1))), y1 = std::min(h_, int(std::ceil(by1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixels well away from the edge need one sample, not sixteen: the distance at the centre
            // is a lower bound for every sample of the pixel.
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            const float centre = shape(cx, cy);
            // Samples lie at most about 0.53 from the centre, so 1.5 leaves a margin, provided the
            // shape's value changes by no more than 1 per pixel of travel.
            if (centre > 1.5f) {
                continue;
            }
            if (centre < -(outlineWidth + 1.5f)) {
                Blend(x, y, colourAt(cx, cy));
                continue;
            }
            // Premultiplied sum over the samples, then one blend per pixel.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const float px = float(x) + (float(sx) + 0.5f) / kSub;
                    const float py = float(y) + (float(sy) + 0.5f) / kSub;
                    const float d = shape(px, py);
                    if (d > 0) {
                        continue;
                    }
                    const RGBA c = (outlineWidth > 0 && d > -outlineWidth) ? outline : colourAt(px, py);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            if (a <= 0) {
                continue;
            }
            // Dividing by a returns to straight colour, while alpha averages over all 16 samples,
            // misses included: 8 opaque hits give 0.5.
            Blend(x, y, {r / a, g / a, b / a, a / (kSub * kSub)});
        }
    }
}

void Canvas::Paste(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.H(); ++y) {
        for (int x = 0; x < src.W(); ++x) {
            Blend(x + dx, y + dy, src.At(x, y));
        }
    }
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Pixels requested from beyond this canvas stay transparent in the copy.
            if (x + i >= 0 && y + j >= 0 && x + i < w_ && y + j < h_) {
                out.At(i, j) = At(x + i, y + j);
            }
        }
    }
    return out;
}

void Canvas::MakeDisabled() {
    for (RGBA& c : px_) {
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        // Keeps a quarter of the colour's offset from grey, then halves it: pure red has grey 0.3
        // and becomes (0.2375, 0.1125, 0.1125). Alpha is untouched.
        c.r = (grey + (c.r - grey) * 0.25f) * 0.5f;
        c.g = (grey + (c.g - grey) * 0.25f) * 0.5f;
        c.b = (grey + (c.b - grey) * 0.25f) * 0.5f;
    }
}

Canvas Canvas::Transposed() const {
    Canvas out(h_, w_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            out.At(y, x) = At(x, y);
        }
    }
    return out;
}

}  // namespace assetgen
