// Small sprites: the draggability arrows, the glow's beams and sparks, and the star ball.

#include <cmath>
#include <numbers>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A double-headed arrow along x through (cx, cy), from cx - len to cx + len.
float DoubleArrowX(float x, float y, float cx, float cy, float len, float head, float shaft) {
    // The extra 0.5 runs the shaft into both heads so no seam shows: with len 15 and head 7.5 it
    // reaches 8 from the centre, while the heads begin at 7.5.
    const float s = sdf::Box(x, y, cx, cy, len - head + 0.5f, shaft);
    const float l =
        sdf::Polygon(x, y, {cx - len, cy, cx - len + head, cy - head, cx - len + head, cy + head});
    const float r =
        sdf::Polygon(x, y, {cx + len, cy, cx + len - head, cy - head, cx + len - head, cy + head});
    // The smallest of the signed distances is the union of the three parts, so fill and outline
    // treat them as one shape.
    return std::min({s, l, r});
}

// Points of a star with n points, for sdf::Polygon.
std::vector<float> StarPoints(float cx, float cy, float outer, float inner, int n, float angle) {
    // A flat list of x, y pairs, outer and inner points in turn. For n = 5 that is 10 points 36
    // degrees apart; at angle 0 the first points straight up, because y grows downward.
    std::vector<float> xy;
    for (int i = 0; i < 2 * n; ++i) {
        const float r = (i % 2) ? inner : outer;
        const float a = angle + float(i) * kPi / float(n);
        xy.push_back(cx + r * std::sin(a));
        xy.push_back(cy - r * std::cos(a));
    }
    return xy;
}

}  // namespace

bool PaintArrow(Canvas& c, const Params& p, std::string& error) {
    const std::string kind = p.Get("kind");
    const float cx = float(c.W()) / 2, cy = float(c.H()) / 2;
    // The spare pixel leaves room for the halo, which grows the shape by 0.8.
    const float len = std::min(cx, cy) - 1.0f;
    const RGBA white = Rgb(255, 255, 255), outline = Rgb(30, 30, 40);
    Sdf shape;
    if (kind == "leftright") {
        shape = [=](float x, float y) { return DoubleArrowX(x, y, cx, cy, len, len * 0.5f, len * 0.2f); };
    } else if (kind == "updown") {
        // Swapping x with y, and cx with cy, mirrors the horizontal arrow into a vertical one.
        shape = [=](float x, float y) { return DoubleArrowX(y, x, cy, cx, len, len * 0.5f, len * 0.2f); };
    } else if (kind == "4way") {
        shape = [=](float x, float y) {
            // The heads are smaller than in the two-way arrows to keep neighbours apart. With len
            // 15 a head starts 8.7 from the centre and is 6.3 to each side; at 0.5 both would be
            // 7.5 and the corners would touch.
            return std::min(DoubleArrowX(x, y, cx, cy, len, len * 0.42f, len * 0.16f),
                            DoubleArrowX(y, x, cy, cx, len, len * 0.42f, len * 0.16f));
        };
    } else {
        error = "arrow kind must be leftright, updown or 4way";
        return false;
    }
    // A soft dark halo keeps the white arrow readable on white clouds too.
    c.Fill([&](float x, float y) { return shape(x, y) - 0.8f; }, WithAlpha(outline, 0.35f));
    // Painted after the halo so that it covers the halo's middle and leaves only the rim showing.
    c.FillWith(
        shape, [&](float, float y) { return Mix(white, Rgb(214, 220, 236), y / float(c.H())); }, outline,
        1.4f);
    return true;
}

bool PaintBeam(Canvas& c, const Params& p, std::string& error) {
    const std::string dir = p.Get("dir");
    if (dir != "hor" && dir != "vert") {
        error = "beam dir must be hor or vert";
        return false;
    }
    // White across its width with soft sides; uniform along it so beams laid end to end join up.
    const bool hor = dir == "hor";
    const float across = float(hor ? c.H() : c.W());
    c.Shade([&](float x, float y) {
        const float t = std::abs((hor ? y : x) - across / 2) / (across / 2);  // 0 centre, 1 edge
        // Alpha stays at 1 until t is about 0.42, then falls to 0.3 at the edge, so the sides
        // soften without vanishing.
        return RGBA{1, 1, 1, std::clamp(1.15f - t * t * 0.85f, 0.0f, 1.0f)};
    });
    return true;
}

bool PaintSparkSheet(Canvas& c, const Params& p, std::string& error) {
    const int frame = p.GetInt("frame", 8);
    const int frames = p.GetInt("frames", 12);
    const int columns = c.W() / frame;
    // The division rounds up to whole rows: 12 frames in 5 columns take 3 rows, or 24 pixels at a
    // frame size of 8.
    if (frame <= 0 || columns <= 0 || (frames + columns - 1) / columns * frame > c.H()) {
        error = "spark_sheet frames do not fit the sheet";
        return false;
    }
    for (int i = 0; i < frames; ++i) {
        // The max avoids dividing zero by zero for a single frame, which then gets t = 0, the
        // dimmest look.
        const float t = float(i) / float(std::max(1, frames - 1));  // 0 dim .. 1 brightest
        const float cx = float((i % columns) * frame) + float(frame) / 2;
        const float cy = float((i / columns) * frame) + float(frame) / 2;
        // A four-pointed star looks the same after a quarter turn. Dividing by frames, not frames
        // - 1, stops the last one a step short (82.5 degrees of 90 for 12), so its pose does not
        // repeat the first.
        const float angle = float(i) * (kPi / 2) / float(frames);  // a quarter turn over the sheet
        // At t = 1 the points reach exactly half a frame, the cell's edge; a larger factor would
        // spill into neighbouring frames.
        const float outer = float(frame) / 2 * (0.55f + 0.45f * t), inner = outer * 0.28f;
        const float glow = float(frame) / 2 * (0.35f + 0.4f * t);
        c.Fill([&](float x, float y) { return sdf::Circle(x, y, cx, cy, glow); },
               RGBA{1, 1, 1, 0.12f + 0.2f * t});
        const auto star = StarPoints(cx, cy, outer, inner, 4, angle);
        c.Fill([&](float x, float y) { return sdf::Polygon(x, y, star); }, RGBA{1, 1, 1, 0.55f + 0.45f * t});
        c.Fill([&](float x, float y) { return sdf::Circle(x, y, cx, cy, 0.6f + 0.6f * t); },
               RGBA{1, 1, 1, 1});
    }
    return true;
}

bool PaintRollerBall(Canvas& c, const Params&, std::string&) {
    const float cx = float(c.W()) / 2, cy = float(c.H()) / 2, r = std::min(cx, cy) - 0.5f;
    const RGBA outline = Rgb(28, 24, 70);
    // A deep blue glass ball with a golden glow at its heart.
    c.FillWith([&](float x, float y) { return sdf::Circle(x, y, cx, cy, r); },
               [&](float x, float y) {
                   const float d = std::hypot(x - cx, y - cy) / r;
                   // Gold at the centre gives way to violet by d = 0.8. The next mix starts at
                   // 0.75 and is three quarters of the way to dark blue at the rim.
                   RGBA col = Mix(Rgb(255, 226, 120), Rgb(70, 60, 170), std::clamp(d * 1.25f, 0.0f, 1.0f));
                   return Mix(col, Rgb(36, 30, 110), std::clamp((d - 0.75f) * 3, 0.0f, 1.0f));
               },
               outline, 1.3f);
    // One point list serves both the soft glow, grown by 1.6, and the star on top, so they stay
    // aligned.
    const auto star = StarPoints(cx, cy, r * 0.72f, r * 0.31f, 5, 0);
    const auto starShape = [&](float x, float y) { return sdf::Polygon(x, y, star); };
    c.Fill([&](float x, float y) { return starShape(x, y) - 1.6f; }, Rgb(255, 240, 150, 0.45f));
    c.FillWith(
        starShape,
        [&](float x, float y) {
            // Dividing by the star's outer radius makes the mix run from 0 at the centre to 1 at
            // the tips.
            return Mix(Rgb(255, 250, 200), Rgb(250, 190, 30), std::hypot(x - cx, y - cy) / (r * 0.72f));
        },
        Rgb(170, 96, 10), 1.0f);
    // Glass shine, which turns with the ball.
    c.Fill([&](float x,
               float y) { return sdf::Ellipse(x, y, cx - r * 0.45f, cy - r * 0.5f, r * 0.22f, r * 0.13f); },
           RGBA{1, 1, 1, 0.75f});
    return true;
}

}  // namespace assetgen
