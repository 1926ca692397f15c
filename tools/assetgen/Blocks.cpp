// Spring boxes, the blocks that break (each a sheet of equal frames, left to right, then down) and
// the pieces of crystal floors.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

RGBA SpringColour(const std::string& name) {
    if (name == "red") {
        return Rgb(226, 52, 48);
    }
    if (name == "purple") {
        return Rgb(150, 70, 210);
    }
    return Rgb(250, 206, 40);
}

// A wooden crate of 32 by 32 with its upper-left corner at (x, y).
void PaintCrate(Canvas& c, float x, float y) {
    const RGBA wood = Rgb(150, 98, 52), dark = Rgb(74, 44, 20);
    c.Fill([&](float px, float py) { return sdf::Box(px, py, x + 16, y + 16, 15.5f, 15.5f, 2); }, wood, dark,
           2.0f);
    c.Fill([&](float px, float py) { return sdf::Box(px, py, x + 16, y + 16, 11, 11, 1); }, Rgb(176, 122, 70),
           dark, 1.0f);
    c.Fill([&](float px, float py) { return sdf::Segment(px, py, x + 6, y + 26, x + 26, y + 6, 1.6f); },
           dark);
}

// A spring standing on a crate, `squeeze` 0 at rest and up to 1 fully pressed, -1 overstretched.
void PaintSpringFrame(Canvas& c, float x, float y, float squeeze, RGBA colour) {
    PaintCrate(c, x, y + 16);
    const float top = y + 6 + 6 * squeeze;  // top of the pad, inside the frame at every squeeze
    const float base = y + 16;
    const int coils = 3;
    for (int i = 0; i < coils; ++i) {
        const float a = top + 4 + (base - top - 4) * float(i) / coils;
        const float b = top + 4 + (base - top - 4) * float(i + 1) / coils;
        c.Fill([&](float px, float py) { return sdf::Segment(px, py, x + 9, a, x + 23, b, 1.3f); },
               Rgb(200, 200, 210), Rgb(90, 90, 100), 0.6f);
    }
    const RGBA outline = Scale(colour, 0.5f);
    c.Fill([&](float px, float py) { return sdf::Box(px, py, x + 16, top + 2, 13, 2.5f, 1.5f); }, colour,
           outline, 1.0f);
}

}  // namespace

bool PaintSpringBox(Canvas& c, const Params& p, std::string& error) {
    const RGBA colour = SpringColour(p.Get("color"));
    if (p.GetInt("still") == 1) {
        // The box alone, as drawn while disabled.
        PaintCrate(c, 0, float(c.H() - 32));
        return true;
    }
    const int frames = p.GetInt("frames", 7);
    const int columns = c.W() / 32;
    if (columns <= 0 || (frames + columns - 1) / columns * 48 > c.H()) {
        error = "spring_box frames do not fit the sheet";
        return false;
    }
    // Rest, then pressed down, shot up past rest and back.
    static const float kSqueeze[] = {0, 1, 0.4f, -0.6f, -0.35f, -0.1f, 0};
    for (int i = 0; i < frames; ++i) {
        PaintSpringFrame(c, float((i % columns) * 32), float((i / columns) * 48), kSqueeze[std::min(i, 6)],
                         colour);
    }
    return true;
}

bool PaintBreakBlock(Canvas& c, const Params& p, std::string& error) {
    const bool crumbling = p.Get("kind") == "crumbling";
    const int frames = p.GetInt("frames", 8);
    // A single frame is the whole image: the block as drawn while disabled.
    const int frameH = frames == 1 ? c.H() : crumbling ? 53 : 32;
    const int columns = c.W() / 32;
    if (columns <= 0 || (frames + columns - 1) / columns * frameH > c.H()) {
        error = "break_block frames do not fit the sheet";
        return false;
    }
    const RGBA stone = crumbling ? Rgb(196, 160, 110) : Rgb(150, 150, 165);
    const RGBA dark = crumbling ? Rgb(98, 70, 40) : Rgb(60, 60, 75);
    for (int i = 0; i < frames; ++i) {
        const float x = float((i % columns) * 32), y = float((i / columns) * frameH);
        // t 0 whole .. 1 gone: the pieces drift apart, fall and fade.
        const float t = frames > 1 ? float(i) / float(frames - 1) : 0;
        XorShift rng(crumbling ? 77 : 31);
        for (int py = 0; py < 4; ++py) {
            for (int px = 0; px < 4; ++px) {
                const float cx = x + 4 + float(px) * 8, cy = y + 4 + float(py) * 8;
                const float dx = (float(px) - 1.5f) * 3 * t + rng.Range(-1, 1) * 2 * t;
                const float dy = (crumbling ? 21 : 10) * t * t * (1 + rng.Unit());
                const float size = 4 * (1 - 0.5f * t);
                if (i == 0) {
                    continue;
                }
                c.Fill([&](float qx, float qy) { return sdf::Box(qx, qy, cx + dx, cy + dy, size, size, 1); },
                       WithAlpha(stone, 1 - t * 0.9f), WithAlpha(dark, 1 - t * 0.9f), 1.0f);
            }
        }
        if (i == 0) {
            c.Fill([&](float qx, float qy) { return sdf::Box(qx, qy, x + 16, y + 16, 15.5f, 15.5f, 2); },
                   stone, dark, 2.0f);
            // The cracks that say it will not hold.
            c.Fill(
                [&](float qx, float qy) {
                    return std::min({sdf::Segment(qx, qy, x + 6, y + 4, x + 14, y + 15, 0.8f),
                                     sdf::Segment(qx, qy, x + 14, y + 15, x + 10, y + 27, 0.8f),
                                     sdf::Segment(qx, qy, x + 14, y + 15, x + 26, y + 20, 0.8f)});
                },
                dark);
            if (crumbling) {
                c.Fill([&](float qx, float qy) { return sdf::Box(qx, qy, x + 16, y + 30, 14, 1.2f); }, dark);
            }
        }
    }
    return true;
}

}  // namespace assetgen

namespace assetgen {

// Crystal floor pieces, drawn lying (the game turns them for standing floors). The facets repeat
// every 16 units along the floor, so pieces join in any order; only the two ends are capped.
bool PaintLinkedFloor(Canvas& c, const Params& p, std::string& error) {
    const std::string piece = p.Get("piece");
    if (piece != "left" && piece != "full" && piece != "half" && piece != "right") {
        error = "linked_floor piece is left, full, half or right";
        return false;
    }
    const float w = float(c.W()), h = float(c.H());
    // The body reaches past an open side, so that only a capped side is rounded.
    const float x0 = piece == "left" ? 0.5f : -8, x1 = piece == "right" ? w - 0.5f : w + 8;
    const auto body = [&](float px, float py) {
        return sdf::Box(px, py, (x0 + x1) / 2, h / 2, (x1 - x0) / 2, h / 2 - 0.5f, 6);
    };
    const RGBA top = Rgb(186, 242, 255), deep = Rgb(54, 128, 222), edge = Rgb(20, 46, 120);
    const auto crystal = [&](float px, float py) {
        RGBA col = Mix(top, deep, py / h);
        const float u = px - 16 * std::floor(px / 16);
        // Facet lines running both ways across each 16-unit period.
        const float d1 = std::fabs(u - py / 2), d2 = std::fabs(16 - u - py / 2);
        if (std::min(d1, d2) < 0.8f) {
            col = Mix(col, Rgb(235, 252, 255), 0.55f);
        }
        // A bright band near the top edge: light caught by the crystal.
        if (py > 3 && py < 5.5f) {
            col = Mix(col, Rgb(255, 255, 255), 0.6f);
        }
        // The glowing core in each period that tells a linked floor from plain ice.
        const float core = std::fabs(u - 8) + std::fabs(py - 18) * 0.8f;
        if (core < 4) {
            col = Mix(col, Rgb(255, 250, 200), 0.85f * (1 - core / 4));
        }
        return col;
    };
    c.FillWith(body, crystal, edge, 1.5f, 0, 0, w, h);
    return true;
}

}  // namespace assetgen
