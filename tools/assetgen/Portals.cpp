// Portals: an arched stone doorway around a swirl in the flavour's colour. The sheet holds both
// flavours, a row of eight frames each, the swirl turning a little further in every frame.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

// The doorway's opening: an upright ellipse inside the 32 by 64 frame at (x, y).
float Opening(float px, float py, float x, float y) {
    return sdf::Ellipse(px, py, x + 16, y + 32, 12.5f, 28.5f);
}

// One 32 by 64 frame; phase 0..1 turns the swirl once round.
void PaintPortalFrame(Canvas& c, float x, float y, RGBA glow, float phase, bool swirl) {
    // A pale stone with a mid-grey edge, so that the arch still stands out from black when greyed.
    const RGBA stone = Rgb(170, 162, 180), dark = Rgb(96, 88, 104);
    c.Fill([&](float px, float py) { return sdf::Ellipse(px, py, x + 16, y + 32, 15.5f, 31.5f); }, stone,
           dark, 1.5f);
    const RGBA deep = Scale(glow, 0.25f);
    const RGBA bright = Mix(glow, Rgb(255, 255, 255), 0.55f);
    c.FillWith([&](float px, float py) { return Opening(px, py, x, y); },
               [&](float px, float py) {
                   if (!swirl) {
                       return Mix(deep, glow, 0.5f);
                   }
                   // Elliptic coordinates of the opening: r 0 at the centre, 1 at the rim.
                   const float dx = (px - x - 16) / 12.5f, dy = (py - y - 32) / 28.5f;
                   const float r = std::sqrt(dx * dx + dy * dy);
                   const float a = std::atan2(dy, dx);
                   const float arms = 0.5f + 0.5f * std::sin(3 * a + 7 * r - 2 * kPi * phase);
                   // Bright at the heart and along the arms, dark toward the rim.
                   const float light =
                       std::clamp(arms * (1 - 0.6f * r) + 0.45f * (1 - r) * (1 - r), 0.0f, 1.0f);
                   return light < 0.5f ? Mix(deep, glow, light * 2) : Mix(glow, bright, (light - 0.5f) * 2);
               },
               Scale(glow, 0.6f), 1.0f);
    // Two stones at the foot of the arch, so it stands on what it stands on.
    for (const float sx : {x + 4.5f, x + 27.5f}) {
        c.Fill([&](float px, float py) { return sdf::Box(px, py, sx, y + 58, 4, 5.5f, 1); }, stone, dark,
               1.0f);
    }
}

RGBA PortalColour(const std::string& flavor) {
    return flavor == "second" ? Rgb(70, 190, 80) : Rgb(100, 110, 255);
}

}  // namespace

bool PaintPortal(Canvas& c, const Params& p, std::string& error) {
    if (p.GetInt("still") == 1) {
        // The doorway with its opening at rest, as drawn while disabled.
        PaintPortalFrame(c, 0, 0, PortalColour(p.Get("flavor")), 0, false);
        return true;
    }
    const int frames = p.GetInt("frames", 8);
    const int columns = c.W() / 32;
    if (frames <= 0 || columns < frames || c.H() < 128) {
        error = "portal needs a row of frames per flavour on the sheet";
        return false;
    }
    const char* const flavours[] = {"first", "second"};
    for (int row = 0; row < 2; ++row) {
        const RGBA glow = PortalColour(flavours[row]);
        for (int i = 0; i < frames; ++i) {
            PaintPortalFrame(c, float(i * 32), float(row * 64), glow, float(i) / float(frames), true);
        }
    }
    return true;
}

}  // namespace assetgen
