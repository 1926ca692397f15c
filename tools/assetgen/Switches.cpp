// Switch blocks and switch orbs. Each colour also carries its own emblem (a diamond on yellow, a
// ring on green) so that the two read apart on a small screen and without colour.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

struct SwitchColours {
    RGBA light, base, dark;
};

SwitchColours ColoursOf(const std::string& name) {
    if (name == "green") {
        return {Rgb(150, 240, 140), Rgb(60, 190, 80), Rgb(20, 90, 40)};
    }
    if (name == "inactive") {
        // Pale before greying: a disabled block let through at low opacity must still show on black.
        return {Rgb(235, 235, 245), Rgb(195, 195, 205), Rgb(110, 110, 120)};
    }
    return {Rgb(255, 240, 140), Rgb(245, 196, 30), Rgb(130, 90, 10)};
}

// The emblem of the colour, centred at (cx, cy), of half-size r.
void PaintEmblem(Canvas& c, bool green, float cx, float cy, float r, RGBA colour) {
    if (green) {
        c.Fill(
            [&](float px, float py) { return std::fabs(sdf::Circle(px, py, cx, cy, r * 0.75f)) - r * 0.25f; },
            colour);
        return;
    }
    c.Fill(
        [&](float px, float py) {
            return sdf::Polygon(px, py, {cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy});
        },
        colour);
}

// The orb of one frame with its upper-left corner at (x, y): glow 0..1 brightens its halo, press
// 0..1 sinks it and a ring of light spreads out.
void PaintOrb(Canvas& c, float x, float y, const SwitchColours& k, bool green, float glow, float press) {
    const float cx = x + 16, cy = y + 16;
    const float halo = 14 + 1.5f * glow;
    c.FillWith([&](float px, float py) { return sdf::Circle(px, py, cx, cy, halo); },
               [&](float px, float py) {
                   const float d = std::hypot(px - cx, py - cy) / halo;
                   return WithAlpha(k.light, (0.25f + 0.3f * glow) * (1 - d));
               });
    if (press > 0) {
        const float ring = 9 + 6 * press;
        c.Fill([&](float px, float py) { return std::fabs(sdf::Circle(px, py, cx, cy, ring)) - 1.2f; },
               WithAlpha(k.light, 1 - 0.7f * press));
    }
    const float r = 10 - 2 * press;
    c.FillWith([&](float px, float py) { return sdf::Circle(px, py, cx, cy, r); },
               [&](float px, float py) {
                   const float d = std::hypot(px - (cx - 3), py - (cy - 3)) / (r * 1.6f);
                   return Mix(k.light, k.base, std::min(1.0f, d));
               },
               k.dark, 1.5f);
    PaintEmblem(c, green, cx, cy, r * 0.45f, WithAlpha(k.dark, 0.8f));
    // A highlight that keeps the orb round at 32 pixels.
    c.Fill([&](float px, float py) { return sdf::Ellipse(px, py, cx - 3.5f, cy - 4, 2.5f, 1.6f); },
           WithAlpha(Rgb(255, 255, 255), 0.8f));
}

}  // namespace

bool PaintSwitchBlock(Canvas& c, const Params& p, std::string& error) {
    if (c.W() != 32 || c.H() != 32) {
        error = "switch_block is 32x32";
        return false;
    }
    const std::string colour = p.Get("color", "yellow");
    const SwitchColours k = ColoursOf(colour);
    c.FillWith([&](float px, float py) { return sdf::Box(px, py, 16, 16, 15.5f, 15.5f, 3); },
               [&](float px, float py) { return Mix(k.light, k.base, std::min(1.0f, (px + py) / 40)); },
               k.dark, 2.0f);
    // A bevel: lighter top-left inner edge, darker bottom-right.
    c.Fill([&](float px, float py) { return std::fabs(sdf::Box(px, py, 16, 16, 11.5f, 11.5f, 2)) - 0.8f; },
           WithAlpha(k.dark, 0.55f));
    if (colour == "inactive") {
        // The inactive block names no colour: a plain cross.
        c.Fill(
            [&](float px, float py) {
                return std::min(sdf::Segment(px, py, 11, 11, 21, 21, 1.5f),
                                sdf::Segment(px, py, 21, 11, 11, 21, 1.5f));
            },
            k.dark);
        return true;
    }
    PaintEmblem(c, colour == "green", 16, 16, 6.5f, k.dark);
    return true;
}

bool PaintSwitchOrb(Canvas& c, const Params& p, std::string& error) {
    if (p.GetInt("still") == 1) {
        // The orb alone, as drawn while disabled.
        PaintOrb(c, 0, 0, ColoursOf("inactive"), false, 0, 0);
        return true;
    }
    // Per colour 8 frames of rest, then 8 of firing; 4 frames a row.
    const int columns = c.W() / 32;
    if (columns != 4 || c.H() < 8 * 32) {
        error = "switch_orb needs a sheet of 4 by 8 frames of 32";
        return false;
    }
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < 32; ++i) {
        const bool green = i >= 16;
        const int n = i % 8;
        const bool firing = (i % 16) >= 8;
        const float x = float((i % columns) * 32), y = float((i / columns) * 32);
        const float glow = firing ? 1 : 0.5f + 0.5f * std::sin(float(n) / 8 * 2 * kPi);
        const float press = firing ? float(n + 1) / 8 : 0;
        PaintOrb(c, x, y, ColoursOf(green ? "green" : "yellow"), green, glow, press);
    }
    return true;
}

}  // namespace assetgen
