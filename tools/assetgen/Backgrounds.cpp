// The seven tall background pictures, painted whole and then cut into tiles. Each is 320 wide; its
// top part stays see-through so the next picture up the climb can show through it.

#include <cmath>
#include <numbers>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kWidth = 320;

// Eases from 0 at a to 1 at b, flat at both ends, with x held to that span first. The two bounds
// must differ because their difference is the divisor.
float Smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Gradient walks a list of these in order, so the stops must be sorted by rising position.
struct Stop {
    float at;  // 0 top .. 1 bottom
    RGBA colour;
};
// Finds the first stop at or past t and blends from the one before it; beyond either end the end
// colour holds. The list must not be empty. With stops at 0, 0.6 and 1, t = 0.8 falls before the
// third, and (0.8 - 0.6) / 0.4 gives an even blend of the last two. Two stops at the same position
// never divide by zero, since t has already passed the earlier one.
RGBA Gradient(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().at) {
        return stops.front().colour;
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            return Mix(stops[i - 1].colour, stops[i].colour,
                       (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
        }
    }
    return stops.back().colour;
}

void Sky(Canvas& c, const std::vector<Stop>& stops) {
    const float h = float(c.H());
    c.Shade([&](float, float y) { return Gradient(stops, y / h); });
}

void Stars(Canvas& c, uint32_t seed, int count, float y0, float y1, float maxR,
           RGBA tint = Rgb(255, 255, 240)) {
    // The sky depends on the seed and on the order of the draws: x, y, size, brightness. An extra
    // draw inside the loop would move every later star.
    XorShift rng(seed);
    for (int i = 0; i < count; ++i) {
        const float x = rng.Range(0, kWidth), y = rng.Range(y0, y1);
        // Cubing the random value keeps large stars rare. With maxR 1.6, a draw of 0.5 gives a
        // radius of only 0.55, and a draw must exceed about 0.78 to pass the 1.1 that earns a
        // halo.
        const float r = 0.35f + maxR * std::pow(rng.Unit(), 3.0f);
        const float a = rng.Range(0.4f, 1.0f);
        if (r > 1.1f) {
            // The halo goes down before the star so that it lies under it. Its radius of 2.6 r
            // fits well inside the 4 r box given as the area to paint.
            c.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 2.6f); },
                   WithAlpha(tint, 0.12f * a), {}, 0, x - 4 * r, y - 4 * r, x + 4 * r, y + 4 * r);
        }
        c.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r); }, WithAlpha(tint, a), {}, 0,
               x - 2, y - 2, x + 2 + r, y + 2 + r);
    }
}

// Everything below the line top(x), antialiased along it.
void Below(Canvas& c, const std::function<float(float)>& top,
           const std::function<RGBA(float, float)>& colourAt, float y0 = 0, float y1 = 1e9f) {
    // The default y1 is far past any picture, so taking the smaller value makes it mean the canvas
    // bottom.
    c.ShadeRect(0, int(y0), kWidth, int(std::min(y1, float(c.H()))), [&](float x, float y) {
        // A sample exactly on the line gets half cover, one half a unit above gets none and one
        // half a unit below gets all. The cover multiplies the colour's own alpha, so a
        // see-through colour stays so.
        const float cover = std::clamp(y - top(x) + 0.5f, 0.0f, 1.0f);
        RGBA col = colourAt(x, y);
        col.a *= cover;
        return col;
    });
}

// Takes two corners and turns them into the centre and half sizes that sdf::Box wants: x from 10
// to 30 becomes centre 20, half width 10. The painted area is one unit wider on each side to leave
// room for the soft edge.
void Rect(Canvas& c, float x0, float y0, float x1, float y1, RGBA fill, RGBA outline = {}, float ow = 0,
          float radius = 0) {
    c.Fill(
        [=](float x, float y) {
            return sdf::Box(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, radius);
        },
        fill, outline, ow, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

// Multiplies alpha over the top rows and leaves colour alone, so pixels that are already partly
// clear only get clearer. With a transition of 100, row 0 is almost invisible and row 49 is at
// about 0.49. The early return also keeps Smoothstep's two bounds apart.
void FadeTop(Canvas& c, int transition) {
    if (transition <= 0) {
        return;
    }
    for (int y = 0; y < std::min(transition, c.H()); ++y) {
        const float a = Smoothstep(0, float(transition), float(y) + 0.5f);
        for (int x = 0; x < c.W(); ++x) {
            c.At(x, y).a *= a;
        }
    }
}

// --- House: the bedroom at the bottom, storeys of wallpapered rooms, the attic under the gable -----

void HouseWindow(Canvas& c, float x0, float y0, float w, float h, bool moon, uint32_t seed) {
    const RGBA frame = Rgb(120, 78, 46), dark = Rgb(50, 30, 20);
    // Curtains behind the frame's edges.
    for (float side : {-1.0f, 1.0f}) {
        // Each curtain is 22 wide. The left one spans x0 - 15 to x0 + 7, but the frame painted
        // next starts at x0 - 6, so only the outer 9 units show. The cosine below makes a fold
        // about every 5.7 units.
        const float cx = side < 0 ? x0 - 4 : x0 + w + 4;
        c.FillWith(
            [=](float x, float y) { return sdf::Box(x, y, cx, y0 + h / 2 + 4, 11, h / 2 + 14, 3); },
            [=](float x, float) { return Scale(Rgb(170, 52, 70), 0.8f + 0.2f * std::cos((x - cx) * 1.1f)); },
            Rgb(70, 20, 30), 1.0f, cx - 13, y0 - 12, cx + 13, y0 + h + 20);
    }
    Rect(c, x0 - 6, y0 - 6, x0 + w + 6, y0 + h + 6, frame, dark, 1.5f, 2);
    c.ShadeRect(int(x0), int(y0), int(x0 + w), int(y0 + h),
                [=](float, float y) { return Mix(Rgb(18, 22, 64), Rgb(52, 64, 130), (y - y0) / h); });
    // Stars scatters over the full 320 width, so a canvas the size of the glass cuts off whatever
    // falls outside it. A 74 by 120 window asks for 29 stars, of which roughly 74 in 320, about
    // seven, land on the glass.
    Canvas stars{int(w), int(h)};
    Stars(stars, seed, int(w * h / 300), 0, h, 1.2f);
    c.Paste(stars, int(x0), int(y0));
    if (moon) {
        const float mx = x0 + w * 0.68f, my = y0 + h * 0.3f;
        c.Fill([=](float x, float y) { return sdf::Circle(x, y, mx, my, 16); }, Rgb(255, 250, 210, 0.18f));
        c.Fill(
            [=](float x, float y) {
                // Subtracting a second disc, shifted right and up, leaves a crescent. The shift is
                // 5 units and 5 + 7.5 exceeds the moon's radius of 9, so the bite breaks through
                // the rim instead of leaving a hole inside it.
                return std::max(sdf::Circle(x, y, mx, my, 9), -sdf::Circle(x, y, mx + 4, my - 3, 7.5f));
            },
            Rgb(255, 246, 200));
    }
    // The bars come after sky, stars and moon so that they cross in front of them.
    Rect(c, x0 + w / 2 - 2, y0, x0 + w / 2 + 2, y0 + h, frame, dark, 1);
    Rect(c, x0, y0 + h * 0.45f - 2, x0 + w, y0 + h * 0.45f + 2, frame, dark, 1);
    Rect(c, x0 - 10, y0 + h + 4, x0 + w + 10, y0 + h + 11, Rgb(140, 94, 56), dark, 1.2f, 1);  // sill
}

void PictureFrame(Canvas& c, float x0, float y0, float w, float h, uint32_t seed) {
    Rect(c, x0, y0, x0 + w, y0 + h, Rgb(206, 160, 60), Rgb(90, 60, 20), 1.5f, 1);
    const float ix = x0 + 5, iy = y0 + 5, iw = w - 10, ih = h - 10;
    c.ShadeRect(int(ix), int(iy), int(ix + iw), int(iy + ih), [=](float x, float y) {
        // The hill line swings between 0.50 and 0.74 of the inner height, and the seed only shifts
        // the wave sideways, giving seven different views.
        const float hill = iy + ih * (0.62f + 0.12f * std::sin((x - ix) / iw * 5 + float(seed % 7)));
        if (y > hill) {
            return Mix(Rgb(70, 130, 70), Rgb(40, 90, 50), (y - hill) / (ih * 0.4f));
        }
        return Mix(Rgb(120, 170, 230), Rgb(230, 210, 170), (y - iy) / ih);
    });
}

// Everything is measured up from floorY and right from x0, 120 units wide in all. The blanket is
// painted after the frame and overlaps its top 4 units, so no gap shows between them.
void Bed(Canvas& c, float x0, float floorY) {
    const RGBA wood = Rgb(150, 96, 54), dark = Rgb(60, 34, 18);
    Rect(c, x0, floorY - 78, x0 + 12, floorY, wood, dark, 1.5f, 3);  // headboard post
    Rect(c, x0 + 2, floorY - 70, x0 + 30, floorY - 36, Rgb(170, 112, 64), dark, 1.5f, 5);
    Rect(c, x0 + 110, floorY - 46, x0 + 120, floorY, wood, dark, 1.5f, 3);     // foot post
    Rect(c, x0 + 8, floorY - 30, x0 + 116, floorY - 14, wood, dark, 1.5f, 2);  // frame
    c.FillWith([=](float x, float y) { return sdf::Box(x, y, x0 + 66, floorY - 35, 50, 9, 5); },
               [=](float x, float y) {
                   const bool check = (int(std::floor((x - x0) / 8)) + int(std::floor(y / 8))) % 2 == 0;
                   return check ? Rgb(90, 140, 210) : Rgb(70, 116, 190);
               },
               Rgb(30, 40, 80), 1.2f);
    Rect(c, x0 + 14, floorY - 50, x0 + 38, floorY - 40, Rgb(240, 240, 250), Rgb(90, 90, 120), 1.2f,
         4);  // pillow
}

void Lamp(Canvas& c, float x, float floorY) {
    Rect(c, x - 16, floorY - 40, x + 16, floorY, Rgb(130, 84, 48), Rgb(60, 34, 18), 1.5f, 2);  // nightstand
    Rect(c, x - 2, floorY - 60, x + 2, floorY - 40, Rgb(200, 190, 170), Rgb(60, 50, 40), 1);
    // The glow is painted before the shade, so it tints the wall and the stand but not the shade
    // itself.
    c.Fill([=](float px, float py) { return sdf::Circle(px, py, x, floorY - 68, 46); },
           Rgb(255, 220, 130, 0.12f));
    c.Fill(
        [=](float px, float py) {
            return sdf::Polygon(
                px, py, {x - 8, floorY - 76, x + 8, floorY - 76, x + 13, floorY - 60, x - 13, floorY - 60});
        },
        Rgb(255, 214, 120), Rgb(120, 80, 30), 1.2f);
}

Canvas House(int height, int transition) {
    Canvas c(kWidth, height);
    const float H = float(height);
    // Storeys are about 432 high and are stretched to fill the picture exactly: a height of 1000
    // gives 2 storeys of 500. The lower bound of one keeps the division below valid for short
    // pictures.
    const int storeys = std::max(1, int(std::lround(H / 432)));
    const float storeyH = H / float(storeys);
    // Wallpaper: stripes and small gold motifs, moonlit blue.
    c.Shade([&](float x, float y) {
        const bool stripe = std::fmod(x, 20) < 10;
        RGBA col = stripe ? Rgb(76, 84, 144) : Rgb(68, 74, 130);
        // Measures the offset from the nearest motif centre, which lies at x = 0, 20, 40 and y =
        // 20, 60, 100. At (20, 20) both offsets are 0, and the sum of their sizes makes the motif
        // a small diamond.
        const float mx = std::fmod(x + 10, 20) - 10, my = std::fmod(y, 40) - 20;
        if (std::abs(mx) + std::abs(my) < 3.2f) {
            col = Rgb(196, 170, 100);
        }
        const float vignette = 0.82f + 0.18f * std::sin(x / kWidth * kPi);
        return Scale(col, vignette);
    });
    for (int s = 0; s < storeys; ++s) {
        const float top = storeyH * float(s), bottom = storeyH * float(s + 1);
        // Storey 0 is the top one. A picture with a single storey has no attic, because that
        // storey must be the bedroom.
        const bool attic = s == 0 && storeys > 1;
        const bool bedroom = s == storeys - 1;
        if (attic) {
            c.ShadeRect(0, int(top), kWidth, int(bottom), [&](float x, float y) {
                // The board number, not the pixel, feeds the hash, so each 16-unit board has one
                // shade along its whole length. The seam is tested last and overrides the grain.
                const float board = std::floor(x / 16);
                RGBA col =
                    Scale(Rgb(110, 74, 50), 0.85f + 0.15f * float(Hash3(int(board), 0, 3) % 100) / 100.0f);
                col = Scale(col, 0.9f + 0.15f * Fbm(x / 3, y / 30, 12, 3));
                if (std::fmod(x, 16) < 1.2f) {
                    col = Rgb(60, 38, 24);
                }
                return col;
            });
            c.Fill([&](float x, float y) { return sdf::Circle(x, y, 160, top + 230, 36); }, Rgb(110, 76, 46),
                   Rgb(50, 30, 18), 2.0f);
            c.FillWith(
                [&](float x, float y) { return sdf::Circle(x, y, 160, top + 230, 29); },
                [&](float, float y) { return Mix(Rgb(20, 26, 70), Rgb(60, 70, 140), (y - top - 200) / 60); });
            Rect(c, 158, top + 200, 162, top + 260, Rgb(110, 76, 46), Rgb(50, 30, 18), 1);
            Rect(c, 130, top + 228, 190, top + 232, Rgb(110, 76, 46), Rgb(50, 30, 18), 1);
        } else {
            // Wainscot panels and a dado rail along the lower wall.
            const float wainTop = bottom - 110;
            c.ShadeRect(0, int(wainTop), kWidth, int(bottom), [&](float x, float y) {
                // One panel per 64 units, dark along its top and left and light along its right
                // and bottom, so it looks sunk into the wall. Panels end at 84 because the floor
                // strip painted later covers the last 22 of the 110 units.
                const float px = std::fmod(x, 64), py = y - wainTop;
                RGBA col = Rgb(118, 76, 46);
                if (px > 8 && px < 56 && py > 14 && py < 84) {
                    col = (px < 10 || py < 16)
                              ? Rgb(92, 58, 34)
                              : ((px > 54 || py > 82) ? Rgb(150, 100, 62) : Rgb(128, 84, 52));
                }
                return col;
            });
            Rect(c, -2, wainTop - 6, kWidth + 2, wainTop + 2, Rgb(160, 108, 66), Rgb(60, 36, 20), 1.2f);
            // Window and picture swap sides on alternate storeys: the window spans 48 to 122 on
            // odd ones and 200 to 274 on even ones, and the picture takes the free side.
            const bool left = (s % 2) == 1;
            HouseWindow(c, left ? 48 : 200, top + 120, 74, 120, s == storeys - 1 || s == 1,
                        500 + uint32_t(s));
            PictureFrame(c, left ? 212 : 44, top + 150, 58, 44, uint32_t(s));
        }
        // Floorboards and skirting at the bottom of each storey.
        c.ShadeRect(0, int(bottom - 22), kWidth, int(bottom), [&](float x, float y) {
            // The strip is 22 high: 8 of skirting with a dark line on top, then 14 of floorboards
            // with a seam every 7.
            const float ly = y - (bottom - 22);
            if (ly < 8) {
                return ly < 1.2f ? Rgb(60, 36, 20) : Rgb(176, 126, 80);
            }
            RGBA col = Scale(Rgb(140, 90, 52), 0.85f + 0.2f * Fbm(x / 6, y / 2, 30 + s, 3));
            if (std::fmod(x + (int(ly) / 7) * 37, 90) < 1.2f || std::fmod(ly - 8, 7) < 1) {
                col = Rgb(70, 42, 24);
            }
            return col;
        });
        if (bedroom) {
            Bed(c, 178, bottom - 22);
            Lamp(c, 150, bottom - 22);
            c.Fill([&](float x, float y) { return sdf::Ellipse(x, y, 90, bottom - 16, 60, 6); },
                   Rgb(150, 60, 80), Rgb(90, 30, 50), 1.5f);  // rug
        }
    }
    // The gable: rafters along the roof, the open night above them.
    const float peak = std::max(20.0f, float(transition) - 120), eave = float(transition);
    // Height of the roof line, lowest at the side walls. With a transition of 300 the peak is at
    // 180 and the eaves at 300, so x = 80 gives 240.
    auto roof = [=](float x) { return peak + (eave - peak) * std::abs(x - 160) / 160; };
    for (int y = 0; y < std::min(height, transition + 2); ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float d = float(y) + 0.5f - roof(float(x) + 0.5f);
            // Clears everything above the roof line, which is why this runs after all the storeys
            // are painted. The same half-unit ramp as in Below softens the edge.
            c.At(x, y).a *= std::clamp(d + 0.5f, 0.0f, 1.0f);
        }
    }
    // The rafters follow the cut; painted earlier, their soft upper edge would be thinned a second
    // time by it. They are 14 thick, so at the walls they reach eave + 14, inside the limit of
    // eave + 16.
    Below(
        c, roof,
        [&](float x, float y) {
            const float d = y - roof(x);
            return d < 2 ? Rgb(40, 24, 14) : (d < 12 ? Rgb(96, 62, 38) : (d < 14 ? Rgb(40, 24, 14) : RGBA{}));
        },
        0, eave + 16);
    return c;
}

// --- The outdoor pictures ---------------------------------------------------------------------------

void HouseRow(Canvas& c, uint32_t seed, float baseY, float minH, float maxH, RGBA wall, RGBA roofCol,
              float litShare) {
    // Houses run left to right from a little before the left edge until one passes the right edge.
    // A house is at least 50 wide and overlaps the next by at most 4, so x always grows and the
    // loop ends.
    XorShift rng(seed);
    float x = -rng.Range(0, 30);
    while (x < kWidth) {
        const float w = rng.Range(50, 90), h = rng.Range(minH, maxH), roofH = rng.Range(24, 44);
        const float x0 = x, x1 = x + w, top = baseY - h;
        // The wall runs 400 past the base line so that no sky shows under a row; nearer rows are
        // painted over it.
        Rect(c, x0, top, x1, baseY + 400, wall, Scale(wall, 0.6f), 1.0f);
        c.Fill(
            [=](float px, float py) {
                return sdf::Polygon(px, py, {x0 - 5, top + 2, (x0 + x1) / 2, top - roofH, x1 + 5, top + 2});
            },
            roofCol, Scale(roofCol, 0.6f), 1.2f, x0 - 7, top - roofH - 2, x1 + 7, top + 4);
        if (rng.Unit() < 0.7f) {
            const float cx = rng.Range(x0 + 8, x1 - 16);
            Rect(c, cx, top - roofH * 0.8f, cx + 9, top - 4, Scale(wall, 0.9f), Scale(wall, 0.55f), 1);
        }
        for (float wy = top + 14; wy < baseY - 10; wy += 26) {
            for (float wx = x0 + 10; wx < x1 - 14; wx += 20) {
                // One draw is spent on each window whether or not it is lit, so changing litShare
                // changes which windows glow but not the shapes of the houses.
                const bool lit = rng.Unit() < litShare;
                Rect(c, wx, wy, wx + 9, wy + 13, lit ? Rgb(255, 214, 120) : Scale(wall, 0.55f),
                     Scale(wall, 0.4f), 1);
            }
        }
        x = x1 + rng.Range(-4, 6);
    }
}

Canvas RoofTops(int height) {
    Canvas c(kWidth, height);
    const float H = float(height);
    Sky(c, {{0, Rgb(16, 18, 52)}, {0.6f, Rgb(40, 38, 100)}, {1, Rgb(84, 60, 120)}});
    Stars(c, 11, 160, 0, H * 0.7f, 1.6f);
    c.Fill([](float x, float y) { return sdf::Circle(x, y, 232, 420, 40); }, Rgb(255, 250, 220, 0.12f));
    c.Fill([](float x, float y) { return sdf::Circle(x, y, 232, 420, 22); }, Rgb(255, 248, 214),
           Rgb(220, 210, 170), 2);
    // Rows go from far to near, each over the last. The base lines are tied to the bottom of the
    // picture while the moon stays at a fixed height from the top.
    HouseRow(c, 21, H - 300, 80, 260, Rgb(52, 50, 96), Rgb(44, 38, 80), 0.25f);
    HouseRow(c, 22, H - 120, 60, 240, Rgb(78, 62, 100), Rgb(120, 50, 60), 0.4f);
    HouseRow(c, 23, H + 20, 80, 200, Rgb(96, 70, 90), Rgb(150, 60, 56), 0.5f);
    return c;
}

Canvas Downtown(int height) {
    Canvas c(kWidth, height);
    const float H = float(height);
    Sky(c,
        {{0, Rgb(20, 16, 50)}, {0.55f, Rgb(70, 40, 100)}, {0.85f, Rgb(200, 90, 90)}, {1, Rgb(240, 150, 90)}});
    Stars(c, 31, 100, 0, H * 0.5f, 1.3f);
    // Layer 0 is the far one: paler, and taller so that it shows above the near one. In a picture
    // 1600 high its roofs lie between 350 and 1100, the near layer's between 700 and 1300.
    for (int layer = 0; layer < 2; ++layer) {
        XorShift rng(40 + uint32_t(layer));
        float x = -rng.Range(0, 20);
        const RGBA body = layer == 0 ? Rgb(50, 36, 80) : Rgb(30, 24, 52);
        while (x < kWidth) {
            const float w = rng.Range(36, 70),
                        top = H - rng.Range(layer == 0 ? 500 : 300, layer == 0 ? 1250 : 900);
            const float x0 = x, x1 = x + w;
            Rect(c, x0, top, x1, H + 4, body, Scale(body, 0.6f), 1.0f);
            if (rng.Unit() < 0.5f) {
                const float ax = (x0 + x1) / 2;
                Rect(c, ax - 1, top - 40, ax + 1, top, Scale(body, 1.2f));
                c.Fill([=](float px, float py) { return sdf::Circle(px, py, ax, top - 41, 2); },
                       Rgb(255, 60, 60));
            }
            for (float wy = top + 10; wy < H - 6; wy += 14) {
                for (float wx = x0 + 5; wx < x1 - 7; wx += 10) {
                    if (rng.Unit() < (layer == 0 ? 0.3f : 0.45f)) {
                        Rect(c, wx, wy, wx + 5, wy + 7, layer == 0 ? Rgb(220, 190, 120) : Rgb(255, 220, 130));
                    }
                }
            }
            x = x1 + rng.Range(2, 14);
        }
    }
    return c;
}

Canvas Mountain(int height) {
    Canvas c(kWidth, height);
    const float H = float(height);
    Sky(c, {{0, Rgb(30, 40, 100)}, {0.5f, Rgb(80, 110, 180)}, {1, Rgb(200, 190, 220)}});
    Stars(c, 51, 60, 0, H * 0.3f, 1.2f);
    // The slopes are the drop in y for each unit moved left or right of the summit.
    struct Peak {
        float x, top, slopeL, slopeR;
    };
    struct Range {
        // Since y grows downward, minTop is the highest a summit may be and maxTop the lowest;
        // base is the level the valleys are held to.
        float base, minTop, maxTop;
        int peaks;
        uint32_t seed;
        RGBA rock;
        float snow;  // how far below a summit the snow reaches
    };
    // Far ranges paler, as through haze.
    const Range ranges[] = {{H * 0.62f, H * 0.22f, H * 0.40f, 3, 61, Rgb(132, 140, 190), 110},
                            {H * 0.78f, H * 0.45f, H * 0.60f, 4, 62, Rgb(90, 96, 146), 70},
                            {H * 0.95f, H * 0.66f, H * 0.78f, 4, 63, Rgb(58, 62, 102), 40}};
    for (const Range& r : ranges) {
        XorShift rng(r.seed);
        std::vector<Peak> peaks;
        for (int i = 0; i < r.peaks; ++i) {
            // Each peak gets its own slot, so they cannot all bunch together. With 4 peaks a slot
            // is 100 wide over a span from -40 to 360, and the first peak falls between -30 and
            // 50.
            const float x = (float(i) + rng.Range(0.1f, 0.9f)) * float(kWidth + 80) / float(r.peaks) - 40;
            // Braces evaluate left to right, so the draws come in member order: top, left slope,
            // right slope.
            peaks.push_back({x, rng.Range(r.minTop, r.maxTop), rng.Range(1.1f, 2.2f), rng.Range(1.1f, 2.2f)});
        }
        // The skyline is the highest of the peaks' slopes, roughened a little.
        auto summit = [&](float x) -> const Peak& {
            // The smallest y is the highest point on the picture, so the winner is the peak whose
            // slope forms the skyline at x. The result refers into peaks, which must not grow
            // while these lambdas are in use.
            const Peak* best = &peaks[0];
            float bestY = 1e9f;
            for (const Peak& p : peaks) {
                const float y = p.top + std::abs(x - p.x) * (x < p.x ? p.slopeL : p.slopeR);
                if (y < bestY) {
                    bestY = y, best = &p;
                }
            }
            return *best;
        };
        auto ridge = [&](float x) {
            const Peak& p = summit(x);
            const float y = p.top + std::abs(x - p.x) * (x < p.x ? p.slopeL : p.slopeR);
            // The cap at base keeps deep valleys from opening gaps. The roughness is centred on
            // zero: a noise value of 0.7 lowers the line by 2 units.
            return std::min(y, r.base) + 10 * (Fbm(x / 14, 0.5f, int(r.seed), 3) - 0.5f);
        };
        Below(c, ridge, [&](float x, float y) {
            const Peak& p = summit(x);
            // Lit from the left: the left faces are lighter.
            RGBA col = Scale(r.rock, x < p.x ? 1.12f : 0.86f);
            col = Scale(col, 0.92f + 0.16f * Fbm(x / 10, y / 18, int(r.seed) + 9, 2));
            // Snow is measured from the summit that owns this column, so a low peak still has its
            // own cap. The noise makes the lower edge ragged.
            const float snowLine = p.top + r.snow + 18 * (ValueNoise(x / 9, 1, int(r.seed) + 5) - 0.5f);
            if (y < snowLine) {
                col = x < p.x ? Rgb(244, 248, 255) : Rgb(196, 206, 234);
            }
            return col;
        });
    }
    // Pines at the foot.
    XorShift rng(70);
    for (int i = 0; i < 34; ++i) {
        const float x = rng.Range(-10, kWidth + 10), base = H - rng.Range(-10, 40), h = rng.Range(40, 90);
        c.Fill(
            [=](float px, float py) {
                return sdf::Polygon(px, py, {x, base - h, x + h * 0.3f, base, x - h * 0.3f, base});
            },
            Rgb(24, 50, 50), Rgb(14, 30, 34), 1.0f, x - h * 0.3f - 2, base - h - 2, x + h * 0.3f + 2,
            base + 2);
    }
    return c;
}

void CloudPuff(Canvas& c, float x, float y, float s, RGBA tint) {
    const auto shape = [=](float px, float py) {
        // The smallest of the three distances joins the shapes into one outline, so a
        // half-transparent tint does not double up where they overlap.
        return std::min({sdf::Ellipse(px, py, x, y, 40 * s, 14 * s),
                         sdf::Circle(px, py, x - 16 * s, y - 8 * s, 14 * s),
                         sdf::Circle(px, py, x + 12 * s, y - 12 * s, 17 * s)});
    };
    c.FillWith(
        shape,
        [=](float, float py) {
            // Full tint down to 20 s above the centre, then darkening to 0.82 at 14 s below it,
            // the bottom of the ellipse.
            return Mix(tint, Scale(tint, 0.82f), std::clamp((py - y + 20 * s) / (34 * s), 0.0f, 1.0f));
        },
        {}, 0, x - 45 * s, y - 32 * s, x + 45 * s, y + 16 * s);
}

Canvas SkyPicture(int height) {
    Canvas c(kWidth, height);
    const float H = float(height);
    // Deeper than the white cloud floors in front, whose tops would otherwise melt into it.
    Sky(c, {{0, Rgb(30, 54, 140)}, {0.5f, Rgb(62, 108, 196)}, {1, Rgb(118, 166, 228)}});
    XorShift rng(81);
    for (int i = 0; i < 26; ++i) {
        const float y = rng.Range(80, H), s = rng.Range(0.6f, 1.5f);
        // Clouds are denser lower down: opacity is 0.35 near the top and 0.65 at the bottom.
        CloudPuff(c, rng.Range(-20, kWidth + 20), y, s, WithAlpha(Rgb(196, 212, 240), 0.35f + 0.3f * y / H));
    }
    return c;
}

Canvas Space(int height) {
    Canvas c(kWidth, height);
    const float H = float(height);
    Sky(c, {{0, Rgb(6, 6, 20)}, {0.7f, Rgb(14, 16, 44)}, {1, Rgb(30, 40, 90)}});
    c.Shade([&](float x, float y) {
        // Only noise above 0.5 shows, as a thin violet veil: 0.7 gives an alpha of 0.12. The stars
        // come afterwards and stay bright.
        const float n = Fbm(x / 80, y / 80, 90, 4);
        return Rgb(120, 60, 160, std::max(0.0f, n - 0.5f) * 0.6f);
    });
    Stars(c, 91, 700, 0, H, 1.8f);
    // A ringed planet.
    const float px = 90, py = H * 0.45f;
    c.FillWith([=](float x, float y) { return sdf::Circle(x, y, px, py, 44); },
               [=](float x, float y) {
                   const float band = std::sin((y - py) * 0.35f + 0.4f * std::sin(x * 0.05f));
                   RGBA col = Mix(Rgb(220, 160, 100), Rgb(170, 100, 70), 0.5f + 0.5f * band);
                   // The light centre sits 20 left of and above the planet's middle. Brightness is
                   // full within 12 units of it and falls to the floor of 0.35 at 64.
                   return Scale(col,
                                std::clamp(1.15f - std::hypot(x - px + 20, y - py + 20) / 80, 0.35f, 1.0f));
               });
    c.Fill(
        [=](float x, float y) {
            // Taking the absolute distance to the ellipse's edge and subtracting 2.5 turns the
            // filled shape into a band along that edge.
            const float e = std::abs(sdf::Ellipse(x, y, px, py, 74, 14)) - 2.5f;
            // The upper half of the ring passes behind the planet. Returning a positive distance
            // there counts as outside, so nothing is painted over the disc.
            const bool behind = y < py && std::hypot(x - px, y - py) < 44;
            return behind ? 1.0f : e;
        },
        Rgb(230, 210, 170, 0.85f));
    return c;
}

Canvas Celestial(int height) {
    Canvas c(kWidth, height);
    const float H = float(height);
    Sky(c, {{0, Rgb(250, 222, 150)},
            {0.35f, Rgb(200, 150, 210)},
            {0.75f, Rgb(90, 60, 150)},
            {1, Rgb(40, 30, 90)}});
    // Rays from a light above.
    c.Shade([&](float x, float y) {
        // The angle is seen from a light 200 units above the top centre, 0 being straight down. A
        // ray repeats about every 16 degrees; the sixth power narrows it, and the last factor
        // fades it to nothing at the bottom.
        const float a = std::atan2(x - 160, y + 200);
        const float ray = std::pow(0.5f + 0.5f * std::cos(a * 22), 6.0f);
        return Rgb(255, 245, 200, ray * 0.25f * (1 - y / H));
    });
    c.Shade([&](float x, float y) {
        const float n = Fbm(x / 60, y / 90, 95, 4);
        return Rgb(255, 210, 120, std::max(0.0f, n - 0.52f) * 0.9f);
    });
    Stars(c, 97, 260, 0, H, 1.6f, Rgb(255, 244, 200));
    XorShift rng(99);
    for (int i = 0; i < 12; ++i) {
        CloudPuff(c, rng.Range(-20, kWidth + 20), rng.Range(200, H), rng.Range(0.7f, 1.4f),
                  Rgb(255, 226, 170, 0.55f));
    }
    return c;
}

// The pictures lie far behind the rooms: dimmed and hazed toward the picture's own night or sky, so
// the floors, walls and the hero, drawn at full strength, always stand out in front of them.
struct Distance {
    float dim;
    RGBA haze;
    float hazeShare;
};
// A kind not listed, which includes Space, gets a dim of 1 and no haze, so Recede leaves its
// colours as they are.
Distance DistanceOf(const std::string& kind) {
    if (kind == "House") {
        return {0.62f, Rgb(22, 24, 56), 0.18f};
    } else if (kind == "RoofTops") {
        return {0.72f, Rgb(20, 22, 60), 0.22f};
    } else if (kind == "Downtown") {
        return {0.68f, Rgb(16, 12, 40), 0.14f};
    } else if (kind == "Mountain") {
        return {0.84f, Rgb(40, 46, 100), 0.12f};
    } else if (kind == "Sky") {
        return {0.86f, Rgb(40, 80, 170), 0.2f};
    } else if (kind == "Celestial") {
        return {0.86f, Rgb(60, 40, 110), 0.12f};
    }
    return {1.0f, {}, 0.0f};
}

// Dims first, then blends toward the haze. In House a red of 200 drops to 124, then moves 18
// percent of the way to 22, about 106.
void Recede(Canvas& c, const Distance& d) {
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) {
            RGBA& p = c.At(x, y);
            const float a = p.a;
            p = Mix(Scale(p, d.dim), d.haze, d.hazeShare);
            // Alpha is put back because the blend may change it, and the sky cut out above the
            // House gable has to stay clear.
            p.a = a;
        }
    }
}

}  // namespace

// Paints the named picture, recedes it and fades its top; an unknown kind gives no picture at all.
// Recede keeps alpha and FadeTop touches nothing else, so neither step disturbs the other.
std::optional<Canvas> PaintBackgroundPicture(const std::string& kind, int height, int transitionHeight) {
    Canvas c;
    if (kind == "House") {
        c = House(height, transitionHeight);
        // House leaves before FadeTop because its gable has already shaped the see-through top; a
        // fade would also thin the rafters.
        Recede(c, DistanceOf(kind));
        return c;
    } else if (kind == "RoofTops") {
        c = RoofTops(height);
    } else if (kind == "Downtown") {
        c = Downtown(height);
    } else if (kind == "Mountain") {
        c = Mountain(height);
    } else if (kind == "Sky") {
        c = SkyPicture(height);
    } else if (kind == "Space") {
        c = Space(height);
    } else if (kind == "Celestial") {
        c = Celestial(height);
    } else {
        return std::nullopt;
    }
    Recede(c, DistanceOf(kind));
    FadeTop(c, transitionHeight);
    return c;
}

}  // namespace assetgen
