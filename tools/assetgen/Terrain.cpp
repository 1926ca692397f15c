// Floors, walls, ledges and ladders for the seven themes.
//
// Every material is a colour function of (u, v): u runs along the bar (x for floors, y for walls),
// v across it. Sections sit side by side every 32 units and an end piece starts on a 32 boundary, so
// each material repeats with period 32 in u, and what sets the variants apart (knots, cracks, rivets,
// sparkles) stays clear of the section's ends. That way any mix of variants joins without a seam.

#include <cmath>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

// Noise periods are tied to this by hand: a material that samples u / 4 passes 8 as the noise's
// period in u, and one that samples u / 8 passes 4, since 32 / 4 = 8 and 32 / 8 = 4. Change this
// value, or a divisor of u, and the matching period has to follow.
constexpr float kPeriod = 32;

// One run of material as the painters see it. Thickness is the extent in v, so it is the height of
// a floor and the width of a wall; PaintBar overwrites it with the size it is given.
struct Bar {
    float thickness = 32;
    int variant = 1;
    bool upright = false;
};

float Frac(float x) {
    return x - std::floor(x);
}
// Floor, not fmod, so a negative u also lands in 0..32: -4 becomes -4 + 32 = 28.
float Wrap(float u) {
    return u - kPeriod * std::floor(u / kPeriod);
}
// Needs a != b, as it divides by b - a.
float Smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// 0 at the section's ends, 1 in its middle: where variant features may appear.
float InteriorWeight(float u) {
    // Exactly 0 up to 3 and from 29 on, exactly 1 from 8 to 24. A test such as > 0.5 therefore
    // cuts at 5.5 and 26.5.
    const float w = Wrap(u);
    return Smoothstep(3, 8, w) * (1 - Smoothstep(24, 29, w));
}
// A deterministic per-variant point inside the section's middle.
float VariantSpot(int variant, int which, float lo, float hi) {
    // % 1000 over 999 gives 0 to 1 with both ends included, so lo and hi themselves can come up.
    // Callers must leave room for the feature's own radius.
    return lo + (hi - lo) * float(Hash3(variant, which, 4242) % 1000) / 999.0f;
}
// Factors above 1 lighten, and each channel stops at 1. Alpha is left as it is, so shading never
// makes a pixel more or less opaque.
RGBA Shade(RGBA c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// --- House: wooden planks -------------------------------------------------------------------------

RGBA HouseWood(float u, float v, const Bar& b) {
    // The tests run from the topmost detail down and return at the first hit: outline, board seam,
    // joint, nails, knot, then plain wood. Reordering them changes what covers what.
    const float T = b.thickness;
    const RGBA outline = Rgb(58, 32, 18);
    if (v < 1 || v > T - 1) {
        return outline;
    }
    // A thin bar gets a single board between its outlines. At T = 8 that is 6 units, so v from 6
    // to 7 already counts as board 1 and takes the seam colour below.
    const float boardH = T >= 16 ? 8 : T - 2;
    const int board = int(v / boardH);
    const float lv = v - float(board) * boardH;
    static const RGBA kBoards[] = {Rgb(170, 108, 60), Rgb(152, 94, 52), Rgb(181, 118, 66), Rgb(160, 100, 56)};
    RGBA c = kBoards[board % 4];
    // The board number shifts the noise in v, so the grain doesn't run on from one board into the
    // next.
    const float g = Fbm(u / 4, v / 1.3f + float(board) * 7.3f, 5, 3, 8);
    c = Shade(c, 0.86f + 0.28f * g);
    if (board > 0 && lv < 1) {
        return Rgb(86, 50, 28);
    }
    if (lv < 2) {
        c = Shade(c, 1.12f);
    } else if (lv > boardH - 2) {
        c = Shade(c, 0.85f);
    }
    // Joints and nails differ per variant, always inside the section.
    const float w = Wrap(u);
    // 6 to 26. With nails 2.5 to either side and 0.9 in radius, the widest reach is 2.6 to 29.4,
    // still inside the section.
    const float joint = 6 + float(Hash3(board, b.variant, 77) % 21);
    if (std::abs(w - joint) < 0.6f) {
        return Rgb(80, 46, 26);
    }
    for (float side : {-2.5f, 2.5f}) {
        if (std::hypot(w - (joint + side), lv - boardH / 2) < 0.9f) {
            return Rgb(60, 56, 60);
        }
    }
    if (b.variant > 1) {
        // Knot centres lie between 9 and 23 and the ellipse is 2.2 wide to each side, so a knot
        // stays within 6.8 to 25.2.
        const float ku = VariantSpot(b.variant, board, 9, 23), kv = boardH / 2;
        const float d = std::hypot((w - ku) / 2.2f, (lv - kv) / 1.4f);
        // One hash value in three leaves the board without a knot. The hash takes the board and
        // the variant but not u, so the answer is the same across the whole knot.
        if (d < 1 && (Hash3(board, b.variant, 5) % 3) != 0) {
            return Shade(Rgb(110, 64, 34), 0.8f + 0.3f * d);
        }
    }
    return c;
}

// --- RoofTops: clay roof tiles, and chimney bricks upright ----------------------------------------

RGBA RoofTile(float u, float v, const Bar& b) {
    const float T = b.thickness;
    if (v < 1 || v > T - 1) {
        return Rgb(74, 26, 20);
    }
    const float rowH = T >= 16 ? 8 : T;
    // Tells whether a tile of the given row, hanging past its own 8 units, reaches down to lv in
    // the row below. The overhang is an arc: 3 units at the tile's middle, 0 at its sides.
    auto covered = [&](int row, float lv) {
        const float shift = (row % 2) * 4.0f;
        const float lu = Frac((u + shift) / 8) * 8;
        const float bulge = 3 * std::sqrt(std::max(0.0f, 1 - (lu - 4) * (lu - 4) / 16));
        return lv < bulge;
    };
    int row = int(v / rowH);
    float lv = v - float(row) * rowH;
    // Take v = 9 under the middle of an upper tile: row 1, lv = 1, and 1 < 3, so the pixel goes
    // back to row 0 with lv = 9. Everything after this must use the new row, which is why shift
    // and lu are worked out again.
    if (row > 0 && covered(row - 1, lv)) {  // the tile above laps over this one
        --row;
        lv += rowH;
    }
    const float shift = (row % 2) * 4.0f;
    const float lu = Frac((u + shift) / 8) * 8;
    // The % 4 joins the two halves of a tile that straddles the section's end. In an odd row u =
    // 30 gives 34 / 8 = 4, which wraps to 0, and u = 2 gives 6 / 8 = 0, so both halves hash to one
    // colour.
    const int column = int(std::floor((Wrap(u) + shift) / 8)) % 4;
    const float bulge = 3 * std::sqrt(std::max(0.0f, 1 - (lu - 4) * (lu - 4) / 16));
    // For the pixel above, 8 + 3 - 9 = 2, so it is still tile; below 0.9 it becomes the dark rim.
    const float rim = rowH + bulge - lv;  // distance above the tile's round lower edge
    if (rim < 0.9f) {
        return Rgb(96, 34, 24);
    }
    RGBA c = Rgb(196, 84, 52);
    const uint32_t h = Hash3(column, row, 31);
    c = Shade(c, 0.88f + 0.2f * float(h % 100) / 100.0f);
    // lv can reach rowH + 3 on the overhang, so the shading runs over that whole length, from 1.15
    // at the top to 0.8 at the tip.
    c = Shade(c, 1.15f - 0.35f * std::clamp(lv / (rowH + 3), 0.0f, 1.0f));
    if (lu < 1 || lu > 7) {
        c = Shade(c, 0.85f);
    }
    // Variant: a weathered tile or two, never at the section's ends.
    const float centre = std::floor((Wrap(u) + shift) / 8) * 8 + 4 - shift;
    if (b.variant > 1 && InteriorWeight(centre) > 0.99f && (Hash3(column, row, b.variant) % 3) == 0) {
        c = b.variant == 2 ? Mix(c, Rgb(96, 120, 60), 0.55f) : Shade(c, 0.7f);
    }
    return c;
}

RGBA ChimneyBrick(float u, float v, const Bar& b) {
    const float W = b.thickness;
    if (v < 1 || v > W - 1) {
        return Rgb(58, 26, 22);
    }
    const float x = v, y = u;  // real image coordinates of a wall
    // Four courses of 8 fill a section. Being an even number, they keep the half-brick offset
    // alternating across the joint, from course 3 to course 0 of the next section.
    const int row = int(std::floor(Wrap(y) / 8));
    const float ly = Wrap(y) - float(row) * 8;
    const float lx = x + (row % 2) * 8.0f;
    const int col = int(std::floor(lx / 16));
    // Mortar is the first unit of each course and of each 16-unit brick, so a brick has it on its
    // top and left only and the neighbour supplies the other two sides.
    if (ly < 1 || Frac(lx / 16) * 16 < 1) {
        return Rgb(150, 136, 122);  // mortar
    }
    RGBA c = Rgb(158, 64, 48);
    c = Shade(c, 0.85f + 0.3f * float(Hash3(col, row, 17) % 100) / 100.0f);
    c = Shade(c, 0.9f + 0.2f * Fbm(x / 3, Wrap(y) / 3, 8, 2, 0, 11));
    if (ly < 2) {
        c = Shade(c, 1.12f);
    }
    // Course centres are 4, 12, 20 and 28, with weights of about 0.1, 1, 1 and 0.1. Only the two
    // middle courses can darken, and the ones that meet another section look alike in all
    // variants.
    if (b.variant > 1 && (Hash3(col, row, b.variant * 3) % 4) == 0 &&
        InteriorWeight(float(row) * 8 + 4) > 0.9f) {
        c = Mix(c, Rgb(40, 34, 34), b.variant == 2 ? 0.55f : 0.3f);
    }
    return c;
}

// --- Downtown: riveted steel girders with an open web ---------------------------------------------

RGBA Girder(float u, float v, const Bar& b) {
    const float T = b.thickness;
    const float f = T >= 32 ? 6 : (T >= 16 ? 4 : 2.5f);
    const RGBA outline = Rgb(62, 22, 14);
    const RGBA steel = Rgb(206, 78, 40);
    const float w = Wrap(u);
    if (v < f || v > T - f) {
        if (v < 1 || v > T - 1 || std::abs(v - f) < 1 || std::abs(v - (T - f)) < 1) {
            return outline;
        }
        const float lv = v < f ? v : v - (T - f);
        RGBA c = Shade(steel, lv < 2.2f ? 1.15f : 0.95f);
        const float rv = v < f ? f / 2 + 0.3f : T - f / 2;
        // Signed distance to the nearest multiple of 8: w = 8 gives Frac(1.5) * 8 - 4 = 0. The
        // rivet at 0 is split by the section's end, and the next section draws its other half.
        const float ru = Frac((w + 4) / 8) * 8 - 4;
        if (T >= 16 && std::hypot(ru, v - rv) < 1.1f) {
            return std::hypot(ru + 0.4f, v - rv + 0.4f) < 0.5f ? Rgb(255, 170, 130) : Rgb(120, 40, 22);
        }
        // This noise is sampled without a period, so the interior test is what keeps rust off the
        // seams. Rivets have already returned, so rust never covers them.
        if (b.variant > 1 && InteriorWeight(u) > 0.5f) {
            const float rust = Fbm(w / 3, v / 3, 60 + b.variant, 3);
            if (rust > 0.62f) {
                c = Mix(c, Rgb(120, 70, 40), 0.7f);
            }
        }
        return c;
    }
    // Web: two diagonals per section and a post at each joint.
    const float a = f, bot = T - f;
    // The diagonals make a V, from the top at 0 to the bottom at 16 and back to the top at 32, so
    // neighbouring sections meet at the same point.
    const float d1 = sdf::Segment(w, v, 0, a, 16, bot, 0), d2 = sdf::Segment(w, v, 16, bot, 32, a, 0);
    const float post = std::min(std::abs(w - 0), std::abs(w - 32));
    const float postMid = std::abs(w - 16);
    const float member = T >= 16 ? 2.2f : 1.2f;
    // Adding 0.4 * member to a post's distance makes posts thinner than diagonals while sharing
    // one threshold. With member = 2.2 a post counts while post + 0.88 < 2.2, so it is 1.32 to
    // each side instead of 2.2.
    const float d = std::min({d1, d2, post - member * 0.6f + member, postMid - member * 0.6f + member});
    if (d < member) {
        if (d > member - 1) {
            return outline;
        }
        return Shade(steel, 0.8f);
    }
    return {};  // the sky shows through the web
}

// --- Mountains: rock ------------------------------------------------------------------------------

RGBA Rock(float u, float v, const Bar& b) {
    const float T = b.thickness;
    // At the section's ends k is 0 and just the shared noise is left, so all variants agree there;
    // in the middle k is 1 and the variant's own noise takes over. The cracks below use the same
    // blend.
    const float k = InteriorWeight(u);
    const float common = Fbm(u / 4, v / 4, 21, 4, 8);
    const float own = Fbm(u / 4, v / 4, 21 + 97 * b.variant, 4, 8);
    const float n = common + (own - common) * k;
    if (v < 1 || v > T - 1) {
        return Rgb(46, 40, 40);
    }
    RGBA c = Mix(Rgb(92, 84, 82), Rgb(158, 146, 132), n);
    const float crackCommon = Fbm(u / 4, v / 4 + 40, 33, 3, 8);
    const float crackOwn = Fbm(u / 4, v / 4 + 40, 33 + 13 * b.variant, 3, 8);
    const float cr = crackCommon + (crackOwn - crackCommon) * k;
    // Cracks follow the contour where the noise crosses 0.5: a narrow band round it is dark, and a
    // slightly wider one is lightened as the crack's lip.
    if (std::abs(cr - 0.5f) < 0.028f) {
        c = Rgb(60, 52, 52);
    } else if (std::abs(cr - 0.5f) < 0.06f) {
        c = Shade(c, 1.12f);
    }
    if (!b.upright) {
        // Snow depth depends on u alone and takes no variant, so the snow line meets at any joint.
        // It returns early and hides cracks beneath it.
        const float snow = 2.2f + 2.2f * ValueNoise(u / 4, 3, 9, 8);
        if (v < snow) {
            return Mix(Rgb(240, 246, 255), Rgb(200, 214, 236), v / snow);
        }
        if (v < snow + 1) {
            return Rgb(150, 160, 180);
        }
    }
    if (v > T - 3) {
        c = Shade(c, 0.8f);
    }
    return c;
}

// --- Sky: cloud -----------------------------------------------------------------------------------

RGBA Cloud(float u, float v, const Bar& b) {
    const float T = b.thickness;
    const float depth = T >= 32 ? 5 : (T >= 16 ? 3 : 1.5f);
    auto edge = [&](float offset) {
        const float lu = Frac((u + offset) / 16) * 16;
        // Puffs are 16 wide. Dividing by 72 rather than 8 * 8 = 64 keeps the arc from falling all
        // the way at its sides: with depth 5 the edge is 0 at a puff's middle and about 3.3 in the
        // valley.
        return depth - depth * std::sqrt(std::max(0.0f, 1 - (lu - 8) * (lu - 8) / 72.0f));
    };
    // Offsetting the lower edge by half a puff puts its bulges beneath the valleys of the upper
    // edge, so the bar never narrows on both sides at once.
    const float top = edge(0), bottom = T - edge(8);
    if (v < top || v > bottom) {
        return {};
    }
    if (v < top + 1 || v > bottom - 1) {
        return Rgb(122, 140, 186);
    }
    const float t = (v - top) / std::max(1.0f, bottom - top);
    RGBA c = Mix(Rgb(253, 253, 255), Rgb(186, 200, 238), std::pow(t, 1.6f));
    // Inner puff lines: the variants' difference, inside the section only.
    if (T >= 16 && InteriorWeight(u) > 0.9f) {
        const float w = Wrap(u);
        for (int i = 0; i < 2; ++i) {
            const float cu = VariantSpot(b.variant, i, 10, 22), cv = T * (0.45f + 0.2f * float(i));
            const float r = T >= 32 ? 5.0f + float(i) : 3.0f;
            const float d = std::hypot(w - cu, v - cv);
            // Only the upper half of each circle is drawn, as v < cv cuts off the rest.
            if (std::abs(d - r) < 0.5f && v < cv) {
                c = Rgb(196, 208, 240);
            }
        }
    }
    return c;
}

// --- Space: metal plating -------------------------------------------------------------------------

RGBA Metal(float u, float v, const Bar& b) {
    const float T = b.thickness;
    if (v < 1 || v > T - 1) {
        return Rgb(34, 38, 54);
    }
    const float w = Wrap(u);
    // The plate's joint is drawn only at the start of a section; the next section's first unit
    // closes this one on the right.
    if (w < 1) {
        return Rgb(62, 68, 90);
    }
    RGBA c = Rgb(132, 142, 166);
    // Dividing v by 0.7 and u by 8 stretches the noise along the bar, which gives brushed streaks.
    c = Shade(c, 0.93f + 0.12f * Fbm(u / 8, v / 0.7f, 44, 2, 4));
    if (w < 2 || v < 2.5f) {
        c = Shade(c, 1.18f);
    } else if (v > T - 3) {
        c = Shade(c, 0.78f);
    }
    const float inset = T >= 32 ? 4.5f : 3.5f;
    for (float ru : {inset, kPeriod - inset}) {
        for (float rv : {inset, T - inset}) {
            const float d = std::hypot(w - ru, v - rv);
            if (d < 1.3f) {
                // The glint sits up and to the left of the rivet's centre, to match the light
                // edges at the top and left of the plate.
                return d < 0.6f && w < ru && v < rv ? Rgb(230, 236, 250) : Rgb(70, 76, 98);
            }
        }
    }
    if (b.variant == 2 && T >= 16) {
        for (int i = 0; i < 3; ++i) {
            const float sv = T / 2 + (float(i) - 1) * (T >= 32 ? 5 : 3);
            // Slots run from 10 to 22 with rounded ends, so the widest reach is 8.8 to 23.2.
            if (sdf::Segment(w, v, 10, sv, 22, sv, T >= 32 ? 1.2f : 0.8f) < 0) {
                return Rgb(28, 30, 44);
            }
        }
    } else if (b.variant == 3 && T >= 16) {
        const float d = std::hypot(w - 16, v - T / 2);
        const float r = T >= 32 ? 3.2f : 2.2f;
        if (d < r) {
            return Mix(Rgb(200, 255, 255), Rgb(40, 200, 230), d / r);
        }
        if (d < r + 1) {
            return Rgb(40, 50, 70);
        }
        // The glow starts at 0.35 just outside the dark ring and fades to 0 three units on. For T
        // = 32 that is 3.2 + 4 = 7.2 from the middle, well clear of the section's ends.
        if (d < r + 4) {
            c = Mix(c, Rgb(120, 230, 250), 0.35f * (1 - (d - r - 1) / 3));
        }
    } else if (b.variant == 1 && std::abs(v - T / 2) < 0.5f && T >= 16 && InteriorWeight(u) > 0.99f) {
        c = Shade(c, 0.75f);
    }
    return c;
}

// --- Celestial: crystal set in gold ---------------------------------------------------------------

RGBA CelestialCrystal(float u, float v, const Bar& b, bool cap) {
    const float T = b.thickness;
    const float g = T >= 32 ? 6 : (T >= 16 ? 4 : 2);
    auto gold = [](float t) { return Mix(Rgb(255, 236, 140), Rgb(196, 128, 36), std::clamp(t, 0.0f, 1.0f)); };
    if (v < 1 || v > T - 1) {
        return Rgb(110, 62, 14);
    }
    // The cap tests the raw u, not the wrapped one, so the gold appears once at the start of the
    // image and not in each section.
    if (cap && u < 1) {
        return Rgb(110, 62, 14);
    }
    if (cap && u < 6) {
        return u > 5 ? Rgb(150, 90, 20) : gold((u - 1) / 5);
    }
    if (v < g || v > T - g) {
        if (std::abs(v - g) < 0.6f || std::abs(v - (T - g)) < 0.6f) {
            return Rgb(150, 90, 20);
        }
        // 0 to about 1 across each gold band. g is at least 2, so g - 1 is never zero.
        const float lv = v < g ? (v - 1) / (g - 1) : (v - (T - g)) / (g - 1);
        RGBA c = gold(lv);
        // A little engraved dot every 8 units.
        if (T >= 16 &&
            std::hypot(Frac((Wrap(u) + 4) / 8) * 8 - 4, v - (v < g ? g / 2 + 0.5f : T - g / 2)) < 0.8f) {
            c = Rgb(170, 100, 24);
        }
        return c;
    }
    // Diamond facets on a lattice that repeats every 32.
    const float s = 8;
    // Moving u by 32 adds 4 to both a and bb, so taking the cell numbers modulo 4 makes the facets
    // repeat with the section.
    const float a = (u + v) / s, bb = (u - v) / s;
    const int ia = int(std::floor(a)), ib = int(std::floor(bb));
    // ib is negative wherever v > u, and C++'s % keeps the sign: -1 % 4 is -1, which + 4 and % 4
    // turn into 3.
    const uint32_t h = Hash3(((ia % 4) + 4) % 4, ((ib % 4) + 4) % 4, 7);
    RGBA c = Mix(Rgb(176, 144, 255), Rgb(140, 232, 255), float(h % 100) / 100.0f);
    // 0 on the centre line, 1 at the gold's edge. The next line uses it to make the core whitest:
    // only 0.45 of the facet's colour at the middle, all of it at the edge.
    const float mid = std::abs(v - T / 2) / (T / 2 - g);
    c = Mix(Rgb(255, 255, 255), c, 0.45f + 0.55f * mid);
    if (Frac(a) < 0.09f || Frac(bb) < 0.09f) {
        c = Mix(c, Rgb(255, 255, 255), 0.6f);
    }
    // Sparkles: the variants' own, in the middle of the section.
    if (InteriorWeight(u) > 0.99f) {
        const float w = Wrap(u);
        for (int i = 0; i < (b.variant == 1 ? 1 : 2); ++i) {
            // The + 10 only keeps the two sparkles' hash inputs apart from small indices; the spot
            // still lies between 10 and 22.
            const float su = VariantSpot(b.variant, i + 10, 10, 22);
            const float sv = T / 2 + (T >= 32 ? (i ? 4.0f : -3.0f) : 0.0f);
            const float dx = std::abs(w - su), dy = std::abs(v - sv);
            const float r = T >= 32 ? 3.5f : 2.5f;
            if ((dx < 0.55f && dy < r) || (dy < 0.55f && dx < r) || std::hypot(dx, dy) < 1.1f) {
                return Rgb(255, 255, 240);
            }
        }
    }
    // Only the crystal is slightly see-through. Outline, gold and sparkles have returned before
    // this and keep their own alpha.
    c.a = 0.94f;
    return c;
}

// The default case takes 7, but also any number not listed, so PaintTerrain has to turn away an
// unknown theme first. Only the crystal looks at cap.
RGBA Material(int theme, float u, float v, const Bar& b, bool cap) {
    switch (theme) {
        case 1:
            return HouseWood(u, v, b);
        case 2:
            return b.upright ? ChimneyBrick(u, v, b) : RoofTile(u, v, b);
        case 3:
            return Girder(u, v, b);
        case 4:
            return Rock(u, v, b);
        case 5:
            return Cloud(u, v, b);
        case 6:
            return Metal(u, v, b);
        default:
            return CelestialCrystal(u, v, b, cap);
    }
}

// Colours of the smaller fittings (ledge brackets, ladders) per theme.
struct Fittings {
    // ThemeFittings fills these by position, so a change of order here silently swaps colours
    // there.
    RGBA rail, rung, outline, bracket;
    bool rope = false;
};
Fittings ThemeFittings(int theme) {
    switch (theme) {
        case 1:
            return {Rgb(176, 116, 64), Rgb(196, 134, 76), Rgb(62, 34, 18), Rgb(70, 66, 74)};
        case 2:
            return {Rgb(150, 118, 84), Rgb(170, 138, 100), Rgb(56, 40, 28), Rgb(60, 60, 66)};
        case 3:
            return {Rgb(150, 158, 170), Rgb(120, 128, 142), Rgb(36, 40, 48), Rgb(206, 78, 40)};
        case 4:
            return {Rgb(196, 168, 112), Rgb(150, 104, 60), Rgb(60, 44, 26), Rgb(120, 84, 50), true};
        case 5:
            return {Rgb(250, 244, 220), Rgb(160, 206, 255), Rgb(112, 120, 160), Rgb(240, 214, 120)};
        case 6:
            return {Rgb(150, 160, 184), Rgb(236, 196, 64), Rgb(30, 34, 50), Rgb(110, 120, 146)};
        default:
            return {Rgb(250, 210, 90), Rgb(190, 170, 255), Rgb(120, 70, 16), Rgb(240, 190, 70)};
    }
}

void PaintBar(Canvas& c, int theme, const Bar& b, bool cap, float thicknessPx) {
    Bar bar = b;
    bar.thickness = thicknessPx;
    // Floors stop at the thickness, so a ledge can paint an 8-unit bar at the top of a taller
    // canvas. Walls take the full canvas width.
    const float rows = b.upright ? float(c.W()) : std::min(float(c.H()), thicknessPx);
    // The shape is a constant -1, inside everywhere, so the material alone decides the outline and
    // what stays transparent.
    c.FillWith([](float, float) { return -1.0f; },
               [&](float x, float y) {
                   const float u = b.upright ? y : x, v = b.upright ? x : y;
                   return Material(theme, u, v, bar, cap);
               },
               {}, 0, 0, 0, b.upright ? rows : float(c.W()), b.upright ? float(c.H()) : rows);
}

void PaintLedge(Canvas& c, int theme) {
    const Fittings f = ThemeFittings(theme);
    const float board = 8;
    // On a 32-wide canvas the bracket is a triangle from (9, 7) and (23, 7) down to (16, 21); a
    // narrower one gets a smaller copy centred on 8.
    const float mid = c.W() >= 32 ? 16 : 8, half = c.W() >= 32 ? 7 : 5, depth = c.W() >= 32 ? 13 : 9;
    // The bracket first, so the board covers its top.
    const auto outer = [=](float x, float y) {
        return sdf::Polygon(x, y, {mid - half, board - 1, mid + half, board - 1, mid, board + depth});
    };
    const auto inner = [=](float x, float y) {
        return sdf::Polygon(
            x, y, {mid - half + 4, board + 1.5f, mid + half - 4, board + 1.5f, mid, board + depth - 6});
    };
    // The larger of outer and minus inner is the outer triangle with the inner one cut out, which
    // leaves an open frame.
    c.Fill([&](float x, float y) { return std::max(outer(x, y), -inner(x, y)); }, f.bracket, f.outline, 1.0f);
    c.Fill([&](float x, float y) { return sdf::Circle(x, y, mid, board + depth - 2.5f, 1.4f); }, f.outline);
    // The default bar has variant 1, so a ledge looks the same whichever variant was asked for.
    Bar b;
    b.thickness = board;
    PaintBar(c, theme, b, false, board);
}

void PaintLadder(Canvas& c, int theme, bool foot) {
    const Fittings f = ThemeFittings(theme);
    const float H = float(c.H());
    // Rungs come every 16 units from 5.5, so on canvases whose height is a multiple of 16 the
    // spacing carries on from one piece to the next. They are drawn before the rails, which then
    // cover their ends.
    for (float y0 = 5.5f; y0 < H; y0 += 16) {
        c.FillWith([=](float x, float y) { return sdf::Box(x, y, 16, y0 + 2, 9, 2.2f, 0.8f); },
                   [&](float, float y) { return Shade(f.rung, y < y0 + 1.8f ? 1.15f : 0.9f); }, f.outline,
                   1.0f);
    }
    for (float cx : {5.5f, 26.5f}) {
        // Without a foot the rail runs 2 units past the canvas, so its end outline falls outside
        // and stacked pieces join. With a foot it stops 1.5 units short and the outline shows.
        const float bottom = foot ? H - 1.5f : H + 2;
        c.FillWith(
            [=](float x, float y) { return sdf::Box(x, y, cx, (bottom - 2) / 2, 3, (bottom + 2) / 2, 0.5f); },
            [&](float x, float y) {
                RGBA col = Shade(f.rail, x < cx - 0.8f ? 1.18f : (x > cx + 1.2f ? 0.82f : 1.0f));
                // Diagonal dark bands, 35% of every 3 units of x + y, give the twist of a rope.
                if (f.rope && Frac((x + y) / 3) < 0.35f) {
                    col = Shade(col, 0.78f);
                }
                return col;
            },
            f.outline, 1.0f, cx - 4, -2, cx + 4, H + 2);
        if (foot) {
            c.FillWith([=](float x, float y) { return sdf::Box(x, y, cx, H - 2.5f, 3.8f, 2.2f, 0.8f); },
                       [&](float, float) { return Shade(f.rail, 0.7f); }, f.outline, 1.0f);
        }
    }
}

}  // namespace

// Theme, variant and piece are all checked before anything is drawn, so on false the canvas is
// untouched and error says what was expected.
bool PaintTerrain(Canvas& c, const Params& p, std::string& error) {
    const int theme = ThemeIndex(p.Get("theme"));
    const std::string piece = p.Get("piece");
    Bar b;
    b.variant = p.GetInt("variant", 1);
    if (theme == 0 || b.variant < 1 || b.variant > 3) {
        error = "terrain needs theme=House|RoofTops|Downtown|Mountains|Sky|Space|Celestial and variant 1-3";
        return false;
    }
    if (piece == "floor") {
        PaintBar(c, theme, b, false, float(c.H()));
    } else if (piece == "wall") {
        // Has to be set before PaintBar, which reads it to swap x and y and to choose the wall
        // version of a material.
        b.upright = true;
        // The top section of a crystal wall wears a gold cap.
        PaintBar(c, theme, b, theme == 7 && b.variant == 1 && p.GetInt("cap", 0) == 1, float(c.W()));
    } else if (piece == "ledge") {
        PaintLedge(c, theme);
    } else if (piece == "ladder") {
        PaintLadder(c, theme, p.GetInt("foot", 0) == 1);
    } else {
        error = "terrain piece must be floor, wall, ledge or ladder";
        return false;
    }
    return true;
}

}  // namespace assetgen
