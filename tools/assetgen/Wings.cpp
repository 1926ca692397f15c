// Angel wings (the body ring, the wings and the arrow, each 32 by 32 and turned by the game) and the
// nightmares' sheet.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Degrees as the game counts them: 0 right, 90 down, growing clockwise on the screen.
float AngleOf(float dx, float dy) {
    float a = std::atan2(dy, dx) * 180 / kPi;
    return a < 0 ? a + 360 : a;
}

// A ring round the centre; the arc from straight up (270) clockwise over `span` degrees is lit, the
// rest of a limited ring a dim track, so the turned picture shows where the arrow may point.
void PaintBody(Canvas& c, int span) {
    const float cx = 16, cy = 16;
    const RGBA disc = Rgb(40, 60, 120, 0.55f), rim = Rgb(20, 28, 60, 0.8f);
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, cx, cy, 15); }, disc, rim, 1.0f);
    const RGBA lit = Rgb(150, 225, 255), track = Rgb(30, 36, 60, 0.6f);
    c.Shade([&](float x, float y) {
        const float r = std::hypot(x - cx, y - cy);
        const float band = std::fabs(r - 12.5f);
        if (band > 2.0f) {
            return RGBA{};
        }
        const float cover = std::clamp(2.0f - band, 0.0f, 1.0f);
        const float from = std::fmod(AngleOf(x - cx, y - cy) - 270 + 360, 360.0f);
        const bool on = span >= 360 || from <= float(span);
        return WithAlpha(on ? lit : track, (on ? 1.0f : track.a) * cover);
    });
    // The two ends of a limited arc, so the limits read at a glance.
    if (span < 360) {
        for (const float end : {270.0f, 270.0f + float(span)}) {
            const float a = end * kPi / 180;
            const float ex = cx + 12.5f * std::cos(a), ey = cy + 12.5f * std::sin(a);
            c.Fill([&](float x, float y) { return sdf::Circle(x, y, ex, ey, 2.2f); }, Rgb(255, 255, 255),
                   Rgb(60, 120, 170), 0.8f);
        }
    }
}

// A pair of wings behind the arrow's tail, spread across the direction it points (right).
void PaintWings(Canvas& c) {
    const RGBA feather = Rgb(255, 255, 255), shade = Rgb(170, 190, 225);
    for (const float side : {-1.0f, 1.0f}) {
        // Three feathers per wing, fanning out from the shoulder beside the centre.
        for (int i = 0; i < 3; ++i) {
            const float spread = 0.55f + 0.32f * float(i);
            const float len = 13.5f - 2.0f * float(i);
            const float sx = 13, sy = 16 + side * 2;
            const float ex = sx - len * std::cos(spread), ey = sy + side * len * std::sin(spread);
            c.Fill(
                [&](float x, float y) { return sdf::Segment(x, y, sx, sy, ex, ey, 2.6f - 0.4f * float(i)); },
                Mix(feather, shade, 0.2f * float(i)), Rgb(90, 110, 160), 0.8f);
        }
    }
}

// A golden arrow from the centre to the right edge.
void PaintArrowHead(Canvas& c) {
    const RGBA gold = Rgb(255, 214, 80), dark = Rgb(120, 80, 10);
    c.Fill(
        [&](float x, float y) {
            return std::min(sdf::Box(x, y, 19, 16, 6, 1.8f),
                            sdf::Polygon(x, y, {31.5f, 16, 23, 9.5f, 23, 22.5f}));
        },
        gold, dark, 1.2f);
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, 16, 16, 3); }, Rgb(255, 250, 220), dark, 1.0f);
}

// One nightmare frame at (x, y): a dark (or golden) spiky blob looking left, the eyelids closed by
// `closed` 0..1.
void PaintNightmareFrame(Canvas& c, float x, float y, bool golden, float closed) {
    const RGBA body = golden ? Rgb(236, 180, 40) : Rgb(70, 30, 100);
    const RGBA edge = golden ? Rgb(130, 80, 0) : Rgb(20, 5, 35);
    const float cx = x + 16, cy = y + 16;
    std::vector<float> spikes;
    const int n = 11;
    for (int i = 0; i < 2 * n; ++i) {
        const float r = (i % 2) ? 10.5f : 15.0f;
        const float a = float(i) * kPi / float(n) + 0.2f;
        spikes.push_back(cx + r * std::cos(a));
        spikes.push_back(cy + r * std::sin(a));
    }
    // The plain one's spikes are rimmed in a pale violet: a dark blob alone is lost on a dark sky, and
    // more so once greyed as disabled.
    const RGBA rim = golden ? edge : Rgb(180, 130, 230);
    c.Fill([&](float px, float py) { return sdf::Polygon(px, py, spikes); }, Scale(body, 0.8f), rim, 1.4f);
    c.FillWith([&](float px, float py) { return sdf::Circle(px, py, cx, cy, 10); },
               [&](float, float py) { return Mix(Scale(body, 1.2f), body, (py - y) / 32); }, edge, 1.0f);
    // Eyes to the left of the middle: the plain picture faces left.
    const RGBA white = golden ? Rgb(255, 255, 255) : Rgb(255, 230, 90);
    for (const float ex : {cx - 6.0f, cx + 1.0f}) {
        const float ey = cy - 2;
        c.Fill([&](float px, float py) { return sdf::Ellipse(px, py, ex, ey, 3.0f, 3.2f); }, white, edge,
               0.8f);
        if (closed < 1) {
            c.Fill([&](float px, float py) { return sdf::Circle(px, py, ex - 1.2f, ey + 0.4f, 1.4f); },
                   Rgb(200, 0, 20));
        }
        if (closed > 0) {
            // The lid comes down from above.
            const float lidBottom = ey - 3.4f + 6.8f * closed;
            c.Fill(
                [&](float px, float py) {
                    return std::max(sdf::Ellipse(px, py, ex, ey, 3.4f, 3.6f), py - lidBottom);
                },
                Scale(body, 0.7f));
        }
    }
    // A jagged frown.
    c.Fill(
        [&](float px, float py) {
            return std::min(sdf::Segment(px, py, cx - 8, cy + 6, cx - 4, cy + 4, 0.8f),
                            sdf::Segment(px, py, cx - 4, cy + 4, cx + 1, cy + 6, 0.8f));
        },
        edge);
}

}  // namespace

bool PaintAngelWings(Canvas& c, const Params& p, std::string& error) {
    if (c.W() != 32 || c.H() != 32) {
        error = "angel_wings images are 32x32";
        return false;
    }
    const std::string part = p.Get("part");
    if (part == "body") {
        const int span = p.GetInt("span", 360);
        if (span <= 0 || span > 360) {
            error = "angel_wings body span must be 1 to 360";
            return false;
        }
        PaintBody(c, span);
    } else if (part == "wings") {
        PaintWings(c);
    } else if (part == "arrow") {
        PaintArrowHead(c);
    } else {
        error = "angel_wings part must be body, wings or arrow";
        return false;
    }
    return true;
}

bool PaintNightmare(Canvas& c, const Params& p, std::string& error) {
    if (p.GetInt("still") == 1) {
        PaintNightmareFrame(c, 0, 0, false, 0);
        return true;
    }
    if (c.W() != 128 || c.H() != 128) {
        error = "the nightmare sheet is 128x128";
        return false;
    }
    // Per look: open, then the blink closing and opening again.
    static const float kClosed[] = {0, 0.35f, 0.7f, 1, 1, 0.7f, 0.35f, 0};
    for (int i = 0; i < 16; ++i) {
        PaintNightmareFrame(c, float((i % 4) * 32), float((i / 4) * 32), i >= 8, kClosed[i % 8]);
    }
    return true;
}

}  // namespace assetgen
