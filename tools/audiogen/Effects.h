#pragma once
// The game's sound effects, synthesized: oscillators, noise, resonators and envelopes, each from a
// fixed seed so that every run makes the same samples.

#include <string>
#include <vector>

namespace audiogen {

struct Effect {
    static constexpr int kRate = 44100;
    std::string name;  // the file name without folder and extension: "Spring", "Alarm", ...
    double seconds = 0;
    std::vector<float> samples;  // mono, seconds * kRate of them, the peak at kEffectPeak
};

constexpr float kEffectPeak = 0.7f;  // about -3 dBFS, room for the encoder's ripple

// Spring, Alarm, FloorCrumble, BlockBreak, BlockHit, LadderSnap, BallBounce, Teleport, Switch,
// NightmareDestroy, DirectionalBooster.
std::vector<Effect> SynthesizeEffects();

}  // namespace audiogen
