// The interface: window pieces, the top bar's buttons, medals, store and menu icons, and the area
// icons. Everything the game tints (borders, frames, backings) is drawn white or grey, since a tint
// multiplies and white means untinted.

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const RGBA kInk = Rgb(28, 30, 58);  // the outline of every icon, as the game's sprites have
const RGBA kWhite = Rgb(255, 255, 255);

float SmoothStep(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Sdf Union(Sdf a, Sdf b) {
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Tri(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) { return sdf::Polygon(x, y, {ax, ay, bx, by, cx, cy}); };
}

// A shape with a soft dark halo, so it reads over any background picture.
void FillHaloed(Canvas& c, const Sdf& shape, RGBA fill, float outline = 1.3f) {
    c.Fill([&](float x, float y) { return shape(x, y) - 0.9f; }, WithAlpha(kInk, 0.3f));
    c.Fill(shape, fill, kInk, outline);
}

// The top bar's and the store's round-cornered button: pale, so the black counts drawn over its
// middle read well, with a dark rim for the sky backgrounds.
void ButtonBase(Canvas& c, RGBA top, RGBA bottom) {
    const float h = float(c.H());
    c.Fill([&](float x, float y) { return sdf::Box(x, y, 16, 16.6f, 15.6f, 15.2f, 6); },
           WithAlpha(kInk, 0.35f));
    c.FillWith([&](float x, float y) { return sdf::Box(x, y, 16, 16, 14.8f, 14.8f, 5.5f); },
               [&](float, float y) { return Mix(top, bottom, y / h); }, kInk, 1.5f);
    // A shine along the top edge.
    c.Fill([&](float x, float y) { return sdf::Box(x, y, 16, 6, 10, 2, 2); }, RGBA{1, 1, 1, 0.45f});
}

void PaleButton(Canvas& c) {
    ButtonBase(c, Rgb(252, 252, 255), Rgb(196, 210, 236));
}

// Grey and see-through: the look of a button that cannot be used now.
void Greyed(Canvas& c) {
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) {
            RGBA& p = c.At(x, y);
            const float grey = (0.3f * p.r + 0.59f * p.g + 0.11f * p.b) * 0.8f + 0.08f;
            p = {grey, grey, grey, p.a * 0.7f};
        }
    }
}

// A double-headed arrow along x, as the draggability marks are drawn.
float DoubleArrowX(float x, float y, float cx, float cy, float len, float head, float shaft) {
    const float s = sdf::Box(x, y, cx, cy, len - head + 0.5f, shaft);
    const float l =
        sdf::Polygon(x, y, {cx - len, cy, cx - len + head, cy - head, cx - len + head, cy + head});
    const float r =
        sdf::Polygon(x, y, {cx + len, cy, cx + len - head, cy - head, cx + len - head, cy + head});
    return std::min({s, l, r});
}

// A five-pointed star.
std::vector<float> Star(float cx, float cy, float outer, float inner, float angle = 0) {
    std::vector<float> xy;
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2) ? inner : outer;
        const float a = angle + float(i) * kPi / 5;
        xy.push_back(cx + r * std::sin(a));
        xy.push_back(cy - r * std::cos(a));
    }
    return xy;
}

// A small handwritten "z" with its upper-left at (x, y), s wide.
Sdf LetterZ(float x, float y, float s, float w) {
    return [=](float px, float py) {
        return std::min({sdf::Segment(px, py, x, y, x + s, y, w), sdf::Segment(px, py, x + s, y, x, y + s, w),
                         sdf::Segment(px, py, x, y + s, x + s, y + s, w)});
    };
}

// ---- Window pieces -------------------------------------------------------------------------

const RGBA kBoxBlue = Rgb(26, 44, 122);

// Across an 8-wide border from its outer edge (0) to its inner edge (8): a dark rim, a bright band
// with a faint groove, a dark rim. Symmetric, so one image serves both opposite edges.
RGBA BorderProfile(float u) {
    const float m = std::min(u, 8 - u);  // 0 at either rim, 4 in the middle
    if (m < 1.0f) {
        return Rgb(112, 112, 112, 0.9f);
    }
    const float groove = 1 - 0.12f * (1 - std::min(std::abs(u - 4) / 1.5f, 1.0f));
    return RGBA{groove, groove, groove, 1};
}

void PaintFlat(Canvas& c, RGBA colour) {
    c.Shade([&](float, float) { return colour; });
}

void PaintBorder(Canvas& c, bool horizontal) {
    c.Shade([&](float x, float y) { return BorderProfile(horizontal ? y : x); });
}

void PaintCorner(Canvas& c) {
    // The upper-left corner: a quarter ring that meets both edges' profiles, its last column and row
    // the very pixels of the edges beside it; outside its radius it is clear, so the box's corners
    // are round.
    c.Shade([&](float x, float y) {
        const float d = std::hypot(std::max(7.5f - x, 0.0f), std::max(7.5f - y, 0.0f)) + 0.5f;
        RGBA p = BorderProfile(std::clamp(8 - d, 0.0f, 8.0f));
        p.a *= std::clamp(8.5f - d, 0.0f, 1.0f);
        return p;
    });
}

void PaintFadeout(Canvas& c) {
    // Clear at the top, the box blue at the bottom, where it meets the band's middle.
    const float h = float(c.H());
    c.Shade([&](float, float y) { return WithAlpha(kBoxBlue, SmoothStep(0, h, y)); });
}

void PaintPointsBackground(Canvas& c) {
    // A white pill with soft edges; stretched sideways to the number's width and tinted.
    const float w = float(c.W()), h = float(c.H());
    c.Fill([&](float x, float y) { return sdf::Box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1); },
           RGBA{1, 1, 1, 0.55f});
    c.Fill([&](float x, float y) { return sdf::Box(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 3, h / 2 - 3); },
           kWhite);
}

void PaintRingFrame(Canvas& c, float inset, float thickness, float radius) {
    const float w = float(c.W()), h = float(c.H());
    const auto outer = [&](float x, float y) {
        return sdf::Box(x, y, w / 2, h / 2, w / 2 - inset, h / 2 - inset, radius);
    };
    const auto ring = [&](float x, float y) { return std::abs(outer(x, y) + thickness / 2) - thickness / 2; };
    c.Fill([&](float x, float y) { return ring(x, y) - 0.8f; }, Rgb(64, 64, 64, 0.6f));
    c.Fill(ring, kWhite);
}

void PaintMask(Canvas& c) {
    // White where the slider's icons show, black in the 8-unit border.
    c.Shade([&](float x, float y) {
        const bool inside = x > 8 && x < float(c.W()) - 8 && y > 8 && y < float(c.H()) - 8;
        return inside ? kWhite : Rgb(0, 0, 0);
    });
}

void PaintCheckBox(Canvas& c, bool checked) {
    c.Fill([&](float x, float y) { return sdf::Box(x, y, 16, 16.8f, 14.5f, 14.5f, 4); },
           WithAlpha(kInk, 0.35f));
    c.FillWith([&](float x, float y) { return sdf::Box(x, y, 16, 16, 13.5f, 13.5f, 3.5f); },
               [&](float, float y) { return Mix(Rgb(255, 255, 255), Rgb(214, 222, 240), y / 32); }, kInk,
               1.8f);
    if (checked) {
        const auto tick = [](float x, float y) {
            return std::min(sdf::Segment(x, y, 8.5f, 16.5f, 14, 22.5f, 2.6f),
                            sdf::Segment(x, y, 14, 22.5f, 25, 8.5f, 2.6f));
        };
        c.Fill(tick, Rgb(60, 180, 70), Rgb(20, 90, 30), 1.0f);
    }
}

// ---- Medals ----------------------------------------------------------------------------------

RGBA MedalColour(const std::string& kind) {
    if (kind == "bronze") {
        return Rgb(212, 132, 60);
    }
    if (kind == "silver") {
        return Rgb(208, 214, 226);
    }
    return Rgb(250, 204, 46);
}

// A medal on a ribbon, its disc of radius r centred on (cx, cy).
void DrawMedal(Canvas& c, float cx, float cy, float r, RGBA metal) {
    const float ribbonTop = cy - r * 2.0f;
    c.Fill(Tri(cx - r * 0.9f, ribbonTop, cx - r * 0.05f, ribbonTop, cx + r * 0.15f, cy), Rgb(58, 92, 200),
           kInk, 1.0f);
    c.Fill(Tri(cx + r * 0.9f, ribbonTop, cx + r * 0.05f, ribbonTop, cx - r * 0.15f, cy), Rgb(214, 56, 60),
           kInk, 1.0f);
    const RGBA dark = Scale(metal, 0.55f);
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, cx, cy, r + 0.9f); }, WithAlpha(kInk, 0.35f));
    c.FillWith([&](float x, float y) { return sdf::Circle(x, y, cx, cy, r); },
               [&](float x, float y) {
                   const float t = std::clamp(((x - cx) + (y - cy)) / (2 * r) + 0.5f, 0.0f, 1.0f);
                   return Mix(Mix(metal, kWhite, 0.45f), Scale(metal, 0.8f), t);
               },
               dark, 1.4f);
    const auto star = Star(cx, cy + r * 0.05f, r * 0.6f, r * 0.26f);
    c.Fill([&](float x, float y) { return sdf::Polygon(x, y, star); }, Mix(metal, kWhite, 0.6f), dark, 0.9f);
}

void PaintMedal(Canvas& c, const std::string& kind) {
    const float w = float(c.W()), h = float(c.H());
    const float r = std::min(w / 2 - 1.5f, h / 3.2f);
    DrawMedal(c, w / 2, h - r - 1.5f, r, MedalColour(kind));
}

// ---- Top bar and store icons -----------------------------------------------------------------

void PaintPause(Canvas& c) {
    PaleButton(c);
    const RGBA blue = Rgb(70, 110, 210);
    c.Fill(
        [](float x, float y) {
            return std::min(sdf::Box(x, y, 11.5f, 16, 3, 8.5f, 1.2f),
                            sdf::Box(x, y, 20.5f, 16, 3, 8.5f, 1.2f));
        },
        blue, kInk, 1.1f);
}

void PaintPlay(Canvas& c) {
    PaleButton(c);
    c.Fill(Tri(11, 7.5f, 11, 24.5f, 25, 16), Rgb(64, 178, 84), kInk, 1.1f);
}

void PaintFastForward(Canvas& c) {
    PaleButton(c);
    c.Fill(Union(Tri(6.5f, 8.5f, 6.5f, 23.5f, 16.5f, 16), Tri(15.5f, 8.5f, 15.5f, 23.5f, 25.5f, 16)),
           Rgb(244, 150, 40), kInk, 1.1f);
}

// The retry button: a sleepy alarm clock, cream-faced so the spare-lives count reads on it.
void PaintAlarmClock(Canvas& c) {
    const RGBA red = Rgb(222, 64, 58), face = Rgb(255, 248, 226);
    // Bells, legs and the hammer between the bells.
    c.Fill([](float x, float y) { return sdf::Segment(x, y, 9.5f, 27, 6.5f, 30.5f, 1.4f); }, kInk);
    c.Fill([](float x, float y) { return sdf::Segment(x, y, 22.5f, 27, 25.5f, 30.5f, 1.4f); }, kInk);
    c.Fill([](float x, float y) { return sdf::Circle(x, y, 6.5f, 8.5f, 4.6f); }, Rgb(250, 206, 60), kInk,
           1.2f);
    c.Fill([](float x, float y) { return sdf::Circle(x, y, 25.5f, 8.5f, 4.6f); }, Rgb(250, 206, 60), kInk,
           1.2f);
    c.Fill([](float x, float y) { return sdf::Segment(x, y, 16, 5.5f, 16, 9, 1.2f); }, kInk);
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, 16, 18.5f, 12.9f); }, WithAlpha(kInk, 0.35f));
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, 16, 18.5f, 12); }, red, kInk, 1.4f);
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, 16, 18.5f, 9); }, face, Rgb(170, 150, 120), 0.8f);
    // Hour marks only: the hands would sit under the count.
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kPi / 2;
        const float x0 = 16 + 7.2f * std::sin(a), y0 = 18.5f - 7.2f * std::cos(a);
        const float x1 = 16 + 8.4f * std::sin(a), y1 = 18.5f - 8.4f * std::cos(a);
        c.Fill([&](float x, float y) { return sdf::Segment(x, y, x0, y0, x1, y1, 0.7f); },
               Rgb(150, 130, 110));
    }
    // It is asleep.
    c.Fill(LetterZ(26.5f, 0.8f, 3.6f, 0.75f), Rgb(80, 110, 220));
    c.Fill(LetterZ(29.3f, 5.2f, 2.2f, 0.6f), Rgb(80, 110, 220));
}

// Scroll-down: the view slides down to the hero.
void PaintScrollDown(Canvas& c) {
    PaleButton(c);
    const RGBA blue = Rgb(150, 200, 252);
    c.Fill([](float x, float y) { return sdf::Box(x, y, 16, 24.8f, 10, 1.2f, 1); }, Rgb(120, 130, 160));
    c.Fill(
        [](float x, float y) {
            return std::min(sdf::Box(x, y, 16, 11, 3.4f, 7.5f, 1),
                            sdf::Polygon(x, y, {6.5f, 15.5f, 25.5f, 15.5f, 16, 23.5f}));
        },
        blue, Rgb(40, 70, 130), 1.2f);
}

// Slow-down: an hourglass, pale so the count reads on it.
void PaintSlowDown(Canvas& c) {
    PaleButton(c);
    const RGBA wood = Rgb(170, 110, 60);
    c.Fill(
        [](float x, float y) {
            return sdf::Polygon(x, y, {9, 6.5f, 23, 6.5f, 17.2f, 16, 23, 25.5f, 9, 25.5f, 14.8f, 16});
        },
        Rgb(232, 244, 255), Rgb(90, 110, 140), 1.0f);
    c.Fill(Tri(11.5f, 9, 20.5f, 9, 16, 14.5f), Rgb(252, 214, 110));
    c.Fill(Tri(16, 19, 21.5f, 24.5f, 10.5f, 24.5f), Rgb(252, 214, 110));
    c.Fill([](float x, float y) { return sdf::Box(x, y, 16, 6, 9, 1.6f, 0.8f); }, wood, kInk, 0.9f);
    c.Fill([](float x, float y) { return sdf::Box(x, y, 16, 26, 9, 1.6f, 0.8f); }, wood, kInk, 0.9f);
}

// The medal finder: a magnifying glass over a gold medal.
void PaintMedalFinder(Canvas& c) {
    DrawMedal(c, 13, 17, 8.5f, MedalColour("gold"));
    const auto lens = [](float x, float y) { return std::abs(sdf::Circle(x, y, 19, 18, 7)) - 1.4f; };
    c.Fill([](float x, float y) { return sdf::Circle(x, y, 19, 18, 6); }, RGBA{0.85f, 0.95f, 1, 0.35f});
    c.Fill([](float x, float y) { return sdf::Segment(x, y, 24, 23, 29.5f, 29.5f, 2.2f); }, Rgb(120, 70, 40),
           kInk, 1.0f);
    c.Fill(lens, Rgb(190, 196, 210), kInk, 0.9f);
}

// A medal whose time to beat is lowered: the medal and a downward arrow on a clock hand.
void PaintMedalReduction(Canvas& c, const std::string& kind) {
    DrawMedal(c, 12.5f, 19, 9, MedalColour(kind));
    c.Fill(
        [](float x, float y) {
            return std::min(sdf::Box(x, y, 25, 12, 2.4f, 6, 0.8f),
                            sdf::Polygon(x, y, {19, 16.5f, 31, 16.5f, 25, 25}));
        },
        Rgb(236, 64, 64), kInk, 1.1f);
}

// ---- Area icons -------------------------------------------------------------------------------

// A glowing edge round a shape: how the game shows what can be slid and which way.
void Glow(Canvas& c, const Sdf& shape, RGBA glow) {
    c.Fill([&](float x, float y) { return shape(x, y) - 2.6f; }, WithAlpha(glow, 0.35f));
    c.Fill([&](float x, float y) { return shape(x, y) - 1.2f; }, WithAlpha(glow, 0.8f));
}

void WoodBlock(Canvas& c, const Sdf& shape) {
    c.FillWith(
        shape,
        [](float x, float y) {
            const float grain = 0.9f + 0.1f * std::sin(y * 1.7f + std::sin(x * 0.3f) * 2);
            return Scale(Rgb(176, 120, 70), grain);
        },
        Rgb(74, 44, 20), 1.2f);
}

void WhiteArrow(Canvas& c, const Sdf& shape) {
    c.Fill([&](float x, float y) { return shape(x, y) - 0.8f; }, WithAlpha(kInk, 0.45f));
    c.Fill(shape, kWhite, kInk, 1.0f);
}

void Crystal(Canvas& c, float cx, float cy, float hw, float hh) {
    c.FillWith([=](float x, float y) { return sdf::Box(x, y, cx, cy, hw, hh, 1.5f); },
               [=](float x, float y) {
                   const float t = std::clamp((x - cx + y - cy) / (hw + hh) * 0.5f + 0.5f, 0.0f, 1.0f);
                   return Mix(Rgb(200, 250, 255), Rgb(70, 170, 230), t);
               },
               Rgb(30, 80, 140), 1.1f);
    c.Fill(
        [=](float x, float y) {
            return sdf::Segment(x, y, cx - hw + 2.5f, cy - hh + 2, cx - hw + 6, cy - hh + 2, 0.6f);
        },
        RGBA{1, 1, 1, 0.9f});
}

void PaintAreaIcon(Canvas& c, const std::string& kind, std::string& error, bool& ok) {
    ok = true;
    if (kind == "hordrag") {
        const Sdf floor = [](float x, float y) { return sdf::Box(x, y, 16, 21, 12, 4.5f, 1); };
        Glow(c, floor, Rgb(255, 60, 50));
        WoodBlock(c, floor);
        WhiteArrow(c, [](float x, float y) { return DoubleArrowX(x, y, 16, 9, 13, 5, 1.8f); });
    } else if (kind == "vertdrag") {
        const Sdf wall = [](float x, float y) { return sdf::Box(x, y, 20, 16, 4.5f, 12, 1); };
        Glow(c, wall, Rgb(60, 230, 80));
        WoodBlock(c, wall);
        WhiteArrow(c, [](float x, float y) { return DoubleArrowX(y, x, 16, 8, 13, 5, 1.8f); });
    } else if (kind == "springs") {
        // A yellow spring pad over its crate.
        c.Fill([](float x, float y) { return sdf::Box(x, y, 16, 23, 11, 7.5f, 1.5f); }, Rgb(150, 98, 52),
               Rgb(74, 44, 20), 1.4f);
        c.Fill([](float x, float y) { return sdf::Segment(x, y, 8, 28, 24, 18, 1.2f); }, Rgb(74, 44, 20));
        for (int i = 0; i < 3; ++i) {
            const float a = 8 + float(i) * 2.6f, b = a + 2.6f;
            c.Fill([=](float x, float y) { return sdf::Segment(x, y, 10, a, 22, b, 1.1f); },
                   Rgb(205, 205, 215), Rgb(90, 90, 100), 0.5f);
        }
        c.Fill([](float x, float y) { return sdf::Box(x, y, 16, 6.5f, 11, 2.4f, 1.4f); }, Rgb(250, 206, 40),
               Rgb(120, 90, 10), 1.0f);
        WhiteArrow(c, [](float x, float y) { return sdf::Polygon(x, y, {26, 0.5f, 31, 6, 21, 6}); });
    } else if (kind == "movingobjects") {
        // A platform riding a dotted track.
        for (int i = 0; i < 6; ++i) {
            const float x0 = 3 + float(i) * 5;
            c.Fill([=](float x, float y) { return sdf::Circle(x, y, x0, 25, 1.1f); }, Rgb(120, 130, 160));
        }
        const Sdf plat = [](float x, float y) { return sdf::Box(x, y, 13, 16, 9, 3.5f, 1); };
        WoodBlock(c, plat);
        c.Fill([](float x, float y) { return sdf::Segment(x, y, 13, 19.5f, 13, 25, 1); }, Rgb(90, 90, 110));
        WhiteArrow(c, [](float x, float y) {
            return std::min(sdf::Box(x, y, 24, 8, 4, 1.5f),
                            sdf::Polygon(x, y, {27, 3.5f, 31.5f, 8, 27, 12.5f}));
        });
    } else if (kind == "freedrag") {
        const Sdf block = [](float x, float y) { return sdf::Box(x, y, 16, 16, 9.5f, 9.5f, 1.5f); };
        Glow(c, block, Rgb(255, 230, 40));
        WoodBlock(c, block);
        WhiteArrow(c, [](float x, float y) {
            return std::min(DoubleArrowX(x, y, 16, 16, 12, 4.5f, 1.6f),
                            DoubleArrowX(y, x, 16, 16, 12, 4.5f, 1.6f));
        });
    } else if (kind == "movegroup") {
        // Three pieces that slide as one: one glow round all of them.
        const Sdf a = [](float x, float y) { return sdf::Box(x, y, 8, 22, 5.5f, 5.5f, 1); };
        const Sdf b = [](float x, float y) { return sdf::Box(x, y, 19, 22, 5.5f, 5.5f, 1); };
        const Sdf d = [](float x, float y) { return sdf::Box(x, y, 19, 11, 5.5f, 5.5f, 1); };
        Glow(c, Union(Union(a, b), d), Rgb(255, 60, 50));
        WoodBlock(c, a);
        WoodBlock(c, b);
        WoodBlock(c, d);
        WhiteArrow(c, [](float x, float y) { return DoubleArrowX(y, x, 11, 28, 9.5f, 3.6f, 1.3f); });
    } else if (kind == "everything1") {
        // A little of each: the three glows and a star ball.
        const Sdf r = [](float x, float y) { return sdf::Box(x, y, 9, 9, 5, 5, 1); };
        const Sdf g = [](float x, float y) { return sdf::Box(x, y, 23, 9, 5, 5, 1); };
        const Sdf yb = [](float x, float y) { return sdf::Box(x, y, 9, 23, 5, 5, 1); };
        Glow(c, r, Rgb(255, 60, 50));
        Glow(c, g, Rgb(60, 230, 80));
        Glow(c, yb, Rgb(255, 230, 40));
        WoodBlock(c, r);
        WoodBlock(c, g);
        WoodBlock(c, yb);
        c.Fill([](float x, float y) { return sdf::Circle(x, y, 23, 23, 6); }, Rgb(70, 60, 170),
               Rgb(28, 24, 70), 1.1f);
        const auto star = Star(23, 23.3f, 4.4f, 1.9f);
        c.Fill([&](float x, float y) { return sdf::Polygon(x, y, star); }, Rgb(255, 220, 90));
    } else if (kind == "portal") {
        // A doorway of light with a spiral inside and sparks.
        c.FillWith([](float x, float y) { return sdf::Ellipse(x, y, 16, 16, 10, 14); },
                   [](float x, float y) {
                       const float a = std::atan2(y - 16, x - 16),
                                   d = std::hypot((x - 16) / 10, (y - 16) / 14);
                       const float swirl = 0.5f + 0.5f * std::sin(a * 2 + d * 9);
                       return Mix(Rgb(90, 40, 170), Rgb(230, 190, 255), swirl * (1 - d * 0.6f));
                   },
                   Rgb(50, 20, 100), 1.4f);
        for (const auto& [sx, sy] : std::vector<std::pair<float, float>>{{4, 6}, {28, 10}, {27, 27}}) {
            const auto s = Star(sx, sy, 3, 1, 0.3f);
            c.Fill([&](float x, float y) { return sdf::Polygon(x, y, s); }, Rgb(255, 250, 200));
        }
    } else if (kind == "breakableblock") {
        c.Fill([](float x, float y) { return sdf::Box(x, y, 14, 17, 11, 11, 2); }, Rgb(150, 150, 165),
               Rgb(60, 60, 75), 1.6f);
        c.Fill(
            [](float x, float y) {
                return std::min({sdf::Segment(x, y, 6, 7, 13, 17, 0.8f),
                                 sdf::Segment(x, y, 13, 17, 9, 27, 0.8f),
                                 sdf::Segment(x, y, 13, 17, 24, 21, 0.8f)});
            },
            Rgb(60, 60, 75));
        // Shards flying off its corner.
        c.Fill([](float x, float y) { return sdf::Box(x, y, 28, 5, 2, 2, 0.5f); }, Rgb(150, 150, 165),
               Rgb(60, 60, 75), 0.8f);
        c.Fill([](float x, float y) { return sdf::Box(x, y, 29.5f, 11, 1.5f, 1.5f, 0.5f); },
               Rgb(150, 150, 165), Rgb(60, 60, 75), 0.8f);
    } else if (kind == "dirboosters") {
        // A winged arrow pointing up and right.
        const auto wing = [](float x, float y) {
            return std::min(sdf::Ellipse(x, y, 9, 19, 7.5f, 4), sdf::Ellipse(x, y, 11, 13, 6, 3.2f));
        };
        c.Fill(wing, Rgb(255, 255, 255), Rgb(110, 120, 150), 1.0f);
        const Sdf arrow = [](float x, float y) {
            return std::min(sdf::Segment(x, y, 8, 27, 22, 13, 2.2f),
                            sdf::Polygon(x, y, {29, 6, 17, 9.5f, 25.5f, 18}));
        };
        FillHaloed(c, arrow, Rgb(255, 190, 50), 1.1f);
    } else if (kind == "crumblingblock") {
        Crystal(c, 16, 12, 11, 8);
        for (const auto& crumb :
             std::vector<std::pair<float, float>>{{8, 25}, {15, 28}, {22, 26}, {27, 30}}) {
            const float bx = crumb.first, by = crumb.second;
            c.Fill([=](float x, float y) { return sdf::Box(x, y, bx, by, 1.8f, 1.8f, 0.4f); },
                   Rgb(120, 200, 240), Rgb(30, 80, 140), 0.7f);
        }
        c.Fill([](float x, float y) { return sdf::Segment(x, y, 10, 19.5f, 15, 12, 0.6f); },
               Rgb(30, 80, 140));
    } else if (kind == "linkedfloor") {
        // Two crystal floors that move together, joined by a chain.
        Crystal(c, 9, 8, 7, 3.5f);
        Crystal(c, 23, 24, 7, 3.5f);
        for (int i = 0; i < 3; ++i) {
            const float t = (float(i) + 0.5f) / 3;
            const float x0 = 12 + 8 * t, y0 = 11.5f + 9 * t;
            c.Fill([=](float x, float y) { return std::abs(sdf::Ellipse(x, y, x0, y0, 2.6f, 1.7f)) - 0.7f; },
                   Rgb(230, 230, 240), kInk, 0.5f);
        }
    } else {
        error = "unknown area icon '" + kind + "'";
        ok = false;
    }
}

// ---- The menus' backdrop ---------------------------------------------------------------------

// A glowing floor of the dream's ladder of floors, its glow in a slide colour.
void FloatingFloor(Canvas& c, float cx, float cy, float hw, RGBA glow) {
    const Sdf floor = [=](float x, float y) { return sdf::Box(x, y, cx, cy, hw, 5, 1.5f); };
    c.Fill([&](float x, float y) { return floor(x, y) - 5; }, WithAlpha(glow, 0.18f), {}, 0, cx - hw - 8,
           cy - 14, cx + hw + 8, cy + 14);
    c.Fill([&](float x, float y) { return floor(x, y) - 2; }, WithAlpha(glow, 0.55f), {}, 0, cx - hw - 4,
           cy - 9, cx + hw + 4, cy + 9);
    c.FillWith(
        floor, [&](float, float y) { return Mix(Rgb(186, 130, 80), Rgb(120, 78, 46), (y - cy + 5) / 10); },
        Rgb(60, 36, 18), 1.2f, cx - hw - 2, cy - 7, cx + hw + 2, cy + 7);
}

}  // namespace

// The night over the hero's house with a trail of glowing floors climbing from his window to the
// moon. The screen shows it from (30, 45), so the calm middle is where the menus put their buttons.
Canvas PaintTitlePicture(int w, int h) {
    Canvas c(w, h);
    const float H = float(h), W = float(w);
    c.Shade([&](float, float y) {
        const float t = y / H;
        return t < 0.6f ? Mix(Rgb(12, 14, 50), Rgb(52, 40, 112), t / 0.6f)
                        : Mix(Rgb(52, 40, 112), Rgb(128, 78, 128), (t - 0.6f) / 0.4f);
    });
    XorShift rng(2024);
    for (int i = 0; i < 160; ++i) {
        const float x = rng.Range(0, W), y = rng.Range(0, H * 0.75f);
        const float r = 0.4f + 1.3f * std::pow(rng.Unit(), 3.0f), a = rng.Range(0.35f, 1.0f);
        if (r > 1.0f) {
            c.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 2.8f); },
                   Rgb(255, 250, 220, 0.12f * a), {}, 0, x - 5, y - 5, x + 5, y + 5);
        }
        c.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r); }, Rgb(255, 252, 230, a), {}, 0,
               x - 3, y - 3, x + 3, y + 3);
    }
    // The moon, where the floors lead.
    const float mx = 290, my = 120;
    c.Fill([=](float x, float y) { return sdf::Circle(x, y, mx, my, 46); }, Rgb(255, 246, 200, 0.08f));
    c.Fill([=](float x, float y) { return sdf::Circle(x, y, mx, my, 32); }, Rgb(255, 246, 200, 0.12f));
    c.Fill(
        [=](float x, float y) {
            return std::max(sdf::Circle(x, y, mx, my, 22), -sdf::Circle(x, y, mx + 10, my - 8, 19));
        },
        Rgb(255, 244, 196));
    // Soft clouds low in the sky.
    for (int i = 0; i < 9; ++i) {
        const float cx = rng.Range(-20, W + 20), cy = rng.Range(H * 0.45f, H * 0.7f),
                    s = rng.Range(0.7f, 1.4f);
        const auto puff = [=](float px, float py) {
            return std::min({sdf::Ellipse(px, py, cx, cy, 44 * s, 13 * s),
                             sdf::Circle(px, py, cx - 16 * s, cy - 7 * s, 13 * s),
                             sdf::Circle(px, py, cx + 12 * s, cy - 11 * s, 16 * s)});
        };
        c.Fill(puff, Rgb(170, 150, 210, 0.28f), {}, 0, cx - 50 * s, cy - 30 * s, cx + 50 * s, cy + 16 * s);
    }
    // The house at the foot of the picture, its bedroom window lit.
    const float ground = 545;
    const RGBA wall = Rgb(34, 26, 52), roof = Rgb(24, 18, 38);
    c.Fill([=](float x, float y) { return sdf::Box(x, y, 110, ground - 60 + 80, 78, 140); }, wall);
    c.Fill(Tri(18, ground - 116, 202, ground - 116, 110, ground - 190), roof);
    c.Fill([=](float x, float y) { return sdf::Box(x, y, 160, ground - 170, 9, 22); }, roof);
    c.Fill([=](float x, float y) { return sdf::Box(x, y, 300, ground + 20, 70, 70); }, Rgb(28, 22, 46));
    c.Fill(Tri(222, ground - 48, 378, ground - 48, 300, ground - 100), roof);
    for (int i = 0; i < 3; ++i) {
        const float wx = 250 + float(i) * 26;
        c.Fill([=](float x, float y) { return sdf::Box(x, y, wx, ground - 20, 6, 8, 1); },
               Rgb(250, 210, 110, 0.7f));
    }
    const float winX = 110, winY = ground - 72;
    c.Shade([=](float x, float y) {
        const float d = std::hypot((x - winX) / 1.2f, y - winY);
        return Rgb(255, 220, 120, 0.28f * (1 - SmoothStep(16, 46, d)));
    });
    c.FillWith(
        [=](float x, float y) { return sdf::Box(x, y, winX, winY, 20, 17, 1); },
        [=](float, float y) { return Mix(Rgb(255, 236, 160), Rgb(250, 180, 80), (y - winY + 17) / 34); },
        Rgb(90, 60, 40), 2.0f);
    c.Fill(
        [=](float x, float y) {
            return std::min(sdf::Box(x, y, winX, winY, 1.5f, 17), sdf::Box(x, y, winX, winY, 20, 1.5f));
        },
        Rgb(90, 60, 40));
    // The floors of the climb, from the window up to the moon, in the three slide colours.
    const RGBA glows[] = {Rgb(255, 70, 60), Rgb(70, 230, 90), Rgb(255, 226, 60)};
    for (int i = 0; i < 7; ++i) {
        const float t = float(i) / 6;
        const float fx = 150 + 120 * t + 28 * std::sin(t * 2.6f * kPi);
        const float fy = winY - 62 - 246 * t;
        FloatingFloor(c, fx, fy, 22 - 8 * t, glows[i % 3]);
    }
    return c;
}

bool PaintInterface(Canvas& c, const Params& p, std::string& error) {
    const std::string item = p.Get("item");
    bool ok = true;
    if (item == "black") {
        PaintFlat(c, Rgb(0, 0, 0));
    } else if (item == "white") {
        PaintFlat(c, kWhite);
    } else if (item == "dim") {
        // Dark and see-through: the menus' backdrop still shows under it.
        PaintFlat(c, Rgb(8, 8, 28, 0.6f));
    } else if (item == "box") {
        PaintFlat(c, kBoxBlue);
    } else if (item == "fadeout") {
        PaintFadeout(c);
    } else if (item == "points") {
        PaintPointsBackground(c);
    } else if (item == "hor_border") {
        PaintBorder(c, true);
    } else if (item == "vert_border") {
        PaintBorder(c, false);
    } else if (item == "corner") {
        PaintCorner(c);
    } else if (item == "selection") {
        PaintRingFrame(c, 1, 3.5f, 5);
    } else if (item == "challenge") {
        PaintRingFrame(c, 1, 2.5f, 6);
    } else if (item == "mask") {
        PaintMask(c);
    } else if (item == "check_off" || item == "check_on") {
        PaintCheckBox(c, item == "check_on");
    } else if (item == "medal") {
        PaintMedal(c, p.Get("kind"));
    } else if (item == "pause") {
        PaintPause(c);
    } else if (item == "play") {
        PaintPlay(c);
    } else if (item == "fast_forward") {
        PaintFastForward(c);
    } else if (item == "alarm_clock") {
        PaintAlarmClock(c);
    } else if (item == "scroll_down") {
        PaintScrollDown(c);
    } else if (item == "slow_down") {
        PaintSlowDown(c);
    } else if (item == "medal_finder") {
        PaintMedalFinder(c);
    } else if (item == "medal_reduction") {
        PaintMedalReduction(c, p.Get("kind"));
    } else if (item == "area") {
        PaintAreaIcon(c, p.Get("kind"), error, ok);
    } else {
        error = "unknown interface item '" + item + "'";
        return false;
    }
    if (ok && p.GetInt("greyed") == 1) {
        Greyed(c);
    }
    return ok;
}

}  // namespace assetgen
