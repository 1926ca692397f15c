// The hero: a sleepwalking boy in striped pyjamas and a nightcap. Frames are posed on a small
// skeleton (angles in degrees, 0 = hanging straight down, positive = towards where he faces) and
// drawn from capsules, so every pose keeps the same proportions.

#include <cmath>
#include <numbers>

#include "tools/assetgen/Painters.h"

namespace assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kFrameW = 32, kFrameH = 64;
// Taller than the walking frame because a climbing foot goes down to y = 72, and its ellipse ends
// another 4.2 below that, at 76.2.
constexpr int kClimbFrameH = 78;

const RGBA kOutline = Rgb(40, 34, 72);
const RGBA kPyjama = Rgb(156, 196, 244);
const RGBA kStripe = Rgb(108, 148, 220);
const RGBA kSkin = Rgb(252, 214, 184);
const RGBA kCap = Rgb(214, 62, 78);
const RGBA kCapStripe = Rgb(246, 232, 236);
const RGBA kHair = Rgb(128, 78, 42);

struct P {
    float x = 0, y = 0;
};
P Add(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
// y grows downwards, so cosine drives y: 0 degrees gives (0, len), 90 gives (len, 0) and 180
// points straight up.
P Dir(float degrees, float len) {  // from straight down, positive towards +x
    const float r = degrees * kPi / 180;
    return {std::sin(r) * len, std::cos(r) * len};
}
P Lerp(P a, P b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The suffixes F and B are the near and far limbs of the side view. Angles are in degrees and are
// not wrapped, so Blend runs straight from one number to the other.
struct Pose {
    float hipF = 0, kneeF = 0, hipB = 0, kneeB = 0;  // thigh angle; knee bend (the shin swings back)
    float shF = 0, elF = 0, shB = 0, elB = 0;        // upper arm angle; elbow bend (the forearm lifts)
    float lean = 0, headTilt = 0, capSwing = 0, dy = 0;
    bool grounded = true;  // feet put on the frame's floor
};

Pose Blend(const Pose& a, const Pose& b, float t) {
    Pose p;
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    p.hipF = m(a.hipF, b.hipF), p.kneeF = m(a.kneeF, b.kneeF), p.hipB = m(a.hipB, b.hipB);
    p.kneeB = m(a.kneeB, b.kneeB), p.shF = m(a.shF, b.shF), p.elF = m(a.elF, b.elF);
    p.shB = m(a.shB, b.shB), p.elB = m(a.elB, b.elB), p.lean = m(a.lean, b.lean);
    p.headTilt = m(a.headTilt, b.headTilt), p.capSwing = m(a.capSwing, b.capSwing), p.dy = m(a.dy, b.dy);
    // A flag cannot be interpolated, so it switches from a to b at the halfway point.
    p.grounded = t < 0.5f ? a.grounded : b.grounded;
    return p;
}

// A capsule whose outline is taken out of r, not added to it: radius 3.3 leaves 2.3 of fill. The
// bounds enclose the capsule with a pixel to spare, so only nearby pixels are tested.
void Limb(Canvas& c, P a, P b, float r, RGBA fill) {
    c.Fill([=](float x, float y) { return sdf::Segment(x, y, a.x, a.y, b.x, b.y, r); }, fill, kOutline, 1.0f,
           std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1, std::max(a.x, b.x) + r + 1,
           std::max(a.y, b.y) + r + 1);
}
void Dot(Canvas& c, P a, float r, RGBA fill, float outline = 1.0f) {
    c.Fill([=](float x, float y) { return sdf::Circle(x, y, a.x, a.y, r); }, fill, kOutline, outline,
           a.x - r - 1, a.y - r - 1, a.x + r + 1, a.y + r + 1);
}

struct Leg {
    P hip, knee, ankle, toe;
};
Leg MakeLeg(P hip, float thigh, float bend) {
    Leg l;
    l.hip = hip;
    l.knee = Add(hip, Dir(thigh, 11));
    // Subtracting the bend makes a positive knee angle swing the shin backwards: thigh 26 with
    // bend 40 puts the shin at -14.
    const float shin = thigh - bend;
    l.ankle = Add(l.knee, Dir(shin, 10));
    const float r = shin * kPi / 180;
    // The foot is at a right angle to the shin, pointing forwards. A shin at 0 gives a level foot;
    // one swung back tips the toe down.
    l.toe = {l.ankle.x + std::cos(r) * 3.5f, l.ankle.y - std::sin(r) * 3.5f};
    return l;
}

void DrawLeg(Canvas& c, const Leg& l, float shade) {
    Limb(c, l.hip, l.knee, 3.3f, Scale(kPyjama, shade));
    Limb(c, l.knee, l.ankle, 3.0f, Scale(kPyjama, shade));
    Limb(c, l.ankle, l.toe, 2.1f, Scale(kSkin, shade));
    // Drawn after the shin so the cuff lies over it, just above the ankle.
    Limb(c, Lerp(l.knee, l.ankle, 0.78f), Lerp(l.knee, l.ankle, 0.86f), 3.1f, Scale(kStripe, shade));  // cuff
}

void DrawArm(Canvas& c, P shoulder, float angle, float bend, float shade) {
    const P elbow = Add(shoulder, Dir(angle, 7.5f));
    // The elbow bend is added, where the knee's is subtracted, so a positive value raises the
    // forearm forwards: 78 + 8 = 86, almost level.
    const P hand = Add(elbow, Dir(angle + bend, 6.5f));
    Limb(c, shoulder, elbow, 2.6f, Scale(kPyjama, shade));
    Limb(c, elbow, hand, 2.4f, Scale(kPyjama, shade));
    Dot(c, hand, 2.3f, Scale(kSkin, shade));
}

// Hip and neck must be different points, because the body's direction is divided by their
// distance; both callers keep them 14 apart.
void DrawTorso(Canvas& c, P hip, P neck, bool front) {
    const float ux = neck.x - hip.x, uy = neck.y - hip.y, len = std::hypot(ux, uy);
    const float nx = -uy / len, ny = ux / len;  // across the body
    c.FillWith(
        [=](float x, float y) { return sdf::Segment(x, y, hip.x, hip.y - 1, neck.x, neck.y + 3, 6.2f); },
        [=](float x, float y) {
            // Signed distance from the spine, so the stripes run along the body and tilt with it
            // when he leans.
            const float across = (x - hip.x) * nx + (y - hip.y) * ny;
            // fmod keeps the sign of its argument; the offset keeps it positive across the torso,
            // so the 1.3-wide stripes repeat every 4 units on both sides of the spine.
            const bool stripe = std::fmod(across + 40.25f, 4.0f) < 1.3f;
            return stripe ? kStripe : kPyjama;
        },
        kOutline, 1.0f, hip.x - 12, neck.y - 12, hip.x + 12, hip.y + 10);
    // Waistband, and buttons on the front.
    Limb(c, {hip.x - 5.0f, hip.y + 2.2f}, {hip.x + 5.0f, hip.y + 2.2f}, 1.0f, kStripe);
    if (front) {
        for (int i = 0; i < 3; ++i) {
            const P b = Lerp(hip, neck, 0.25f + 0.25f * float(i));
            Dot(c, {b.x + 3.6f, b.y}, 0.9f, Rgb(250, 250, 255), 0.5f);
        }
    }
}

void DrawCap(Canvas& c, P head, float swing, bool back) {
    // A soft cone lying over the back of the head, its tip hanging down behind.
    const float r = swing * kPi / 180;
    // Positive swing lifts the tip and brings it forwards, negative lets it drop: 40 raises it by
    // about 4.5, -25 lowers it by about 3.
    const P tip = {head.x - 11.5f + 3 * std::sin(r), head.y - 3 - 7 * std::sin(r)};
    // The points go round the outline in order, since neighbours in the list become edges. The
    // back view has a level brim, the side view one that rises towards the face.
    const std::vector<float> cone =
        back ? std::vector<float>{head.x - 7.5f, head.y - 2,  head.x + 7.5f, head.y - 2,
                                  head.x + 3,    head.y - 11, head.x - 3,    head.y - 12,
                                  tip.x + 2,     tip.y - 3,   tip.x,         tip.y}
             : std::vector<float>{head.x - 7.5f, head.y - 1.5f,  head.x + 7, head.y - 3.5f,
                                  head.x + 3,    head.y - 10.5f, head.x - 3, head.y - 11.5f,
                                  tip.x + 2,     tip.y - 3,      tip.x,      tip.y};
    c.FillWith([&](float x, float y) { return sdf::Polygon(x, y, cone); },
               [&](float x, float y) { return std::fmod(x * 0.5f + y + 80, 6.0f) < 2 ? kCapStripe : kCap; },
               kOutline, 1.0f);
    // The band covers the cone's lower edge, and the bobble drawn after it covers the tip.
    Limb(c, {head.x - 7.5f, head.y - (back ? 2 : 1.5f)}, {head.x + 7, head.y - (back ? 2 : 3.5f)}, 1.7f,
         Rgb(246, 242, 250));
    Dot(c, tip, 2.4f, Rgb(252, 252, 255));
}

void DrawHead(Canvas& c, P head, float capSwing) {
    Dot(c, head, 7.5f, kSkin);
    // Hair over the back of the head.
    c.Fill(
        [=](float x, float y) {
            // The larger of two distances is their intersection: the part of the head that also
            // lies in a circle set behind it. Radius 6.5 inside the head's 7.5 leaves the head's
            // outline showing.
            return std::max(sdf::Circle(x, y, head.x, head.y, 6.5f),
                            sdf::Circle(x, y, head.x - 9, head.y + 1, 8.5f));
        },
        kHair);
    Dot(c, {head.x - 1.2f, head.y + 1.5f}, 1.7f, kSkin, 0.8f);  // ear
    // Closed, sleeping eye and a rosy cheek.
    c.Fill(
        [=](float x, float y) {
            const float d = sdf::Circle(x, y, head.x + 3.8f, head.y - 0.2f, 1.8f);
            // The first term makes a thin ring, the second keeps only what is below head.y + 0.3,
            // leaving the downward curve of a shut eyelid.
            return std::max(std::abs(d) - 0.45f, head.y + 0.3f - y);
        },
        kOutline);
    c.Fill([=](float x, float y) { return sdf::Circle(x, y, head.x + 3.2f, head.y + 3.3f, 1.5f); },
           Rgb(246, 140, 150, 0.6f));
    c.Fill(
        [=](float x, float y) {
            return sdf::Segment(x, y, head.x + 4.6f, head.y + 4.8f, head.x + 5.8f, head.y + 4.4f, 0.45f);
        },
        kOutline);
    DrawCap(c, head, capSwing, false);
}

// Works out the joints from the hip outwards, then paints from far to near. The order of the draw
// calls is the only depth there is: far limbs, torso, near leg, head, near arm.
void DrawSide(Canvas& c, int ox, int oy, const Pose& pose) {
    P hip = {16, 40 + pose.dy};
    Leg front = MakeLeg(hip, pose.hipF, pose.kneeF), back = MakeLeg(hip, pose.hipB, pose.kneeB);
    if (pose.grounded) {
        // Stand the lower foot on the frame's floor, so walking bobs by itself.
        const float lowest = std::max({front.ankle.y, front.toe.y, back.ankle.y, back.toe.y}) + 2.1f;
        // For walk frame 0 the lowest point is about 63.4, so the body moves up by 0.2. The joints
        // hold absolute positions, so both legs are rebuilt from the moved hip.
        const float shift = 63.2f - lowest;
        hip.y += shift;
        front = MakeLeg(hip, pose.hipF, pose.kneeF);
        back = MakeLeg(hip, pose.hipB, pose.kneeB);
    }
    // 180 is straight up, and subtracting the lean tips the body towards +x, where he faces.
    const P neck = Add(hip, Dir(180 - pose.lean, 14));
    const P shoulder = Add(neck, Dir(-pose.lean, 1.5f));
    const P head = Add(neck, Dir(180 - pose.lean - pose.headTilt, 8.5f));
    // A canvas of its own clips the figure to one frame, so a raised hand or the cap cannot spill
    // into the neighbouring cell of the sheet.
    Canvas f(kFrameW, kFrameH);
    DrawLeg(f, back, 0.8f);
    DrawArm(f, shoulder, pose.shB, pose.elB, 0.8f);
    DrawTorso(f, hip, neck, true);
    DrawLeg(f, front, 1.0f);
    DrawHead(f, head, pose.capSwing);
    DrawArm(f, shoulder, pose.shF, pose.elF, 1.0f);
    c.Paste(f, ox, oy);
}

Pose WalkPose(int i) {
    const float p = 2 * kPi * float(i) / 12;
    Pose s;
    s.hipF = 26 * std::sin(p);
    // The knee bends most while its thigh swings forward through the vertical, lifting that foot
    // past the other: at i = 0 the near knee is at 40 and the far one at 6.
    s.kneeF = 6 + 34 * std::max(0.0f, std::cos(p));
    s.hipB = -26 * std::sin(p);
    s.kneeB = 6 + 34 * std::max(0.0f, -std::cos(p));
    // Sleepwalking: arms held out in front, swaying a little.
    s.shF = 78 + 6 * std::sin(p);
    s.elF = 8;
    s.shB = 72 - 6 * std::sin(p);
    s.elB = 10;
    s.lean = 4;
    // Twice the leg frequency, so the cap swings once per step.
    s.capSwing = 6 * std::sin(2 * p);
    return s;
}
Pose JumpPose(int i) {
    Pose s;
    // In the air the feet stay where the hip puts them instead of being moved to the floor.
    s.grounded = false;
    s.dy = -3;
    s.hipF = 55, s.kneeF = 85, s.hipB = 15, s.kneeB = 75;
    s.shF = 150 + 8 * float(i), s.elF = 15, s.shB = 135 + 6 * float(i), s.elB = 20;
    s.lean = 2, s.capSwing = -25 - 4 * float(i);
    return s;
}
Pose FallPose(int i) {
    const float p = 2 * kPi * float(i) / 3;
    Pose s;
    s.grounded = false;
    s.dy = -1;
    s.hipF = 18 + 5 * std::sin(p), s.kneeF = 28, s.hipB = -12 - 5 * std::sin(p), s.kneeB = 38;
    s.shF = 155 + 12 * std::sin(p), s.elF = -25, s.shB = 145 - 12 * std::sin(p), s.elB = -20;
    s.lean = -3, s.capSwing = 40 + 6 * std::sin(p);
    return s;
}
// Stays grounded, so the bent legs bring the hip down, to about 41.2 against about 39.8 in the
// first walking frame.
Pose LandPose() {
    Pose s;
    s.hipF = 42, s.kneeF = 78, s.hipB = 12, s.kneeB = 62;
    s.shF = 62, s.elF = 20, s.shB = 48, s.elB = 25;
    s.lean = 14, s.capSwing = 10;
    return s;
}
Pose IdlePose(int i) {
    // Runs from 0 at i = 0 to 1 at i = 4 and back, so frame 8 would equal frame 0 and the loop has
    // no jump.
    const float b = 0.5f - 0.5f * std::cos(2 * kPi * float(i) / 8);  // breath in and out
    Pose s;
    s.hipF = 4, s.kneeF = 5, s.hipB = -4, s.kneeB = 5;
    s.shF = 30 + 6 * b, s.elF = 30, s.shB = 22 + 5 * b, s.elB = 30;
    s.lean = 2 - 2 * b, s.headTilt = 5 - 5 * b, s.capSwing = 3 * b;
    s.dy = -1.2f * b;
    return s;
}

Pose MainFramePose(int frame) {  // frame 1..31
    if (frame <= 12) {
        return WalkPose(frame - 1);
    }
    if (frame <= 15) {
        return JumpPose(frame - 13);
    }
    if (frame <= 19) {
        // Frames 16 to 19 use 0.2, 0.4, 0.6 and 0.8; the two end poses are frames 15 and 20
        // themselves.
        return Blend(JumpPose(2), FallPose(0), float(frame - 15) / 5);
    }
    if (frame <= 22) {
        return FallPose(frame - 20);
    }
    if (frame == 23) {
        return LandPose();
    }
    return IdlePose(frame - 24);
}

void DrawClimb(Canvas& c, int ox, int oy, int i) {
    const float p = 2 * kPi * float(i) / 8;
    const float s = std::sin(p);
    // Double frequency, because the body rises once for each hand's reach.
    const float bob = 1.5f * std::cos(2 * p);
    const P hip = {16, 41 + bob};
    const P neck = {16, 27 + bob};
    const P head = {16, 18 + bob};
    Canvas f(kFrameW, kClimbFrameH);
    // Legs: the feet step from rung to rung, reaching below the feet's resting line.
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? -1.0f : 1.0f;
        const float up = side == 0 ? s : -s;
        const P top = {hip.x + dir * 3.2f, hip.y + 1};
        // up has opposite signs on the two sides. It lowers the foot here but raises the hand
        // below, so each hand climbs together with the opposite foot.
        const P foot = {hip.x + dir * 5.0f, 66 + 6 * up};
        // The knee is pushed further out as the foot rises, from 2 to 4.5 units, which reads as a
        // bent leg from behind.
        const P knee = {Lerp(top, foot, 0.5f).x + dir * (2 + 2.5f * std::max(0.0f, -up)),
                        Lerp(top, foot, 0.5f).y};
        Limb(f, top, knee, 3.3f, kPyjama);
        Limb(f, knee, foot, 3.0f, kPyjama);
        Limb(f, Lerp(knee, foot, 0.8f), Lerp(knee, foot, 0.88f), 3.1f, kStripe);
        f.Fill([=](float x, float y) { return sdf::Ellipse(x, y, foot.x, foot.y + 2.4f, 2.6f, 1.8f); }, kSkin,
               kOutline, 1.0f);
    }
    DrawTorso(f, hip, neck, false);
    // Back of the head: all hair, under the cap.
    Dot(f, head, 7.5f, kHair);
    Dot(f, {head.x - 7.3f, head.y + 1.5f}, 1.6f, kSkin, 0.8f);
    Dot(f, {head.x + 7.3f, head.y + 1.5f}, 1.6f, kSkin, 0.8f);
    DrawCap(f, head, 10 * s, true);
    // Arms reach up to the rungs, one hand above the other.
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? -1.0f : 1.0f;
        const float up = side == 0 ? s : -s;
        const P shoulder = {neck.x + dir * 4.5f, neck.y + 1.5f};
        // Hands and feet are placed without the bob, so the body moves between them; the hand's
        // height runs from 3 to 17.
        const P hand = {16 + dir * 9.5f, 10 - 7 * up};
        const P elbow = {Lerp(shoulder, hand, 0.5f).x + dir * 3.0f, Lerp(shoulder, hand, 0.5f).y};
        Limb(f, shoulder, elbow, 2.6f, kPyjama);
        Limb(f, elbow, hand, 2.4f, kPyjama);
        Dot(f, hand, 2.4f, kSkin);
    }
    c.Paste(f, ox, oy);
}

bool CheckSheet(const Canvas& c, int fw, int fh, int frames, std::string& error) {
    const int columns = c.W() / fw;
    // Rounds the row count up: 31 frames in 8 columns need (31 + 7) / 8 = 4 rows. Testing columns
    // first avoids dividing by zero on a sheet narrower than one frame.
    if (columns == 0 || (frames + columns - 1) / columns * fh > c.H()) {
        error = "the frames do not fit the sheet";
        return false;
    }
    return true;
}

}  // namespace

bool PaintHeroMain(Canvas& c, const Params& p, std::string& error) {
    const int frames = p.GetInt("frames", 31);
    // Checked before any drawing, so a sheet that is too small is left unpainted.
    if (!CheckSheet(c, kFrameW, kFrameH, frames, error)) {
        return false;
    }
    const int columns = c.W() / kFrameW;
    for (int i = 0; i < frames; ++i) {
        // Cells fill left to right, then down. Poses are numbered from 1, hence i + 1.
        DrawSide(c, (i % columns) * kFrameW, (i / columns) * kFrameH, MainFramePose(i + 1));
    }
    return true;
}

bool PaintHeroClimb(Canvas& c, const Params& p, std::string& error) {
    const int frames = p.GetInt("frames", 8);
    if (!CheckSheet(c, kFrameW, kClimbFrameH, frames, error)) {
        return false;
    }
    const int columns = c.W() / kFrameW;
    for (int i = 0; i < frames; ++i) {
        // Climb frames count from 0, and their rows are spaced by the taller frame height.
        DrawClimb(c, (i % columns) * kFrameW, (i / columns) * kClimbFrameH, i);
    }
    return true;
}

}  // namespace assetgen
