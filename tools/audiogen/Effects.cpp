#include "tools/audiogen/Effects.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace audiogen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = Effect::kRate;

// xorshift32: small, and the same numbers everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    uint32_t state_;
};

// A two-pole resonator: rings at its frequency for about tau seconds after each push.
class Resonator {
public:
    Resonator(double hz, double tau) {
        const double r = std::exp(-1.0 / (tau * kRate));
        a1_ = 2.0 * r * std::cos(2.0 * kPi * hz / kRate);
        a2_ = -r * r;
        gain_ = std::sin(2.0 * kPi * hz / kRate);
    }
    double Step(double x) {
        const double y = a1_ * y1_ + a2_ * y2_ + gain_ * x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_, a2_, gain_, y1_ = 0, y2_ = 0;
};

// Chamberlin's state-variable filter; its cutoff may move every sample.
class BandPass {
public:
    explicit BandPass(double q) : damping_(1.0 / q) {}
    double Step(double x, double hz) {
        const double f = 2.0 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
        low_ += f * band_;
        const double high = x - low_ - damping_ * band_;
        band_ += f * high;
        return band_;
    }
    double Low() const { return low_; }

private:
    double damping_, low_ = 0, band_ = 0;
};

class LowPass {
public:
    double Step(double x, double hz) {
        const double a = 1.0 - std::exp(-2.0 * kPi * hz / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0;
};

double Decay(double t, double tau) {
    return std::exp(-t / tau);
}
double Attack(double t, double seconds) {
    return t >= seconds ? 1.0 : t / seconds;
}

using Voice = std::function<double(double t)>;

std::vector<float> Render(double seconds, const Voice& voice) {
    std::vector<float> out(size_t(std::lround(seconds * kRate)));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = float(voice(double(i) / kRate));
    }
    return out;
}

// The loudest sample to kEffectPeak, and the last 5 ms faded so the end never clicks.
void Finish(std::vector<float>& s) {
    float peak = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    const float gain = peak > 0 ? kEffectPeak / peak : 0;
    const size_t fade = size_t(0.005 * kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t left = s.size() - i;
        s[i] *= gain * (left < fade ? float(left) / float(fade) : 1.0f);
    }
}

// A spring's boing: a twang whose pitch wobbles fast and settles, rising a little as it goes.
std::vector<float> Spring() {
    double phase = 0;
    Noise noise(11);
    return Render(0.7, [&](double t) {
        const double hz = (170 + 90 * t) * (1 + 0.32 * Decay(t, 0.22) * std::sin(2 * kPi * 13 * t));
        phase += 2 * kPi * hz / kRate;
        const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        const double click = t < 0.004 ? noise.Next() * (1 - t / 0.004) : 0;
        return Attack(t, 0.003) * Decay(t, 0.22) * tone + 0.4 * click;
    });
}

// An alarm clock: a hammer beating fast between two small bells, in three bursts.
std::vector<float> Alarm() {
    Resonator bellA1(2150, 0.05), bellA2(5270, 0.03), bellB1(2480, 0.05), bellB2(6010, 0.03);
    constexpr double kStrike = 1.0 / 24;  // s between strikes
    constexpr double kBurst = 0.55, kGap = 0.2;
    int lastStrike = -1;
    return Render(2.25, [&](double t) {
        const double inCycle = std::fmod(t, kBurst + kGap);
        const int strike = int(t / kStrike);
        double a = 0, b = 0;
        if (inCycle < kBurst && strike != lastStrike) {
            lastStrike = strike;
            (strike % 2 == 0 ? a : b) = 1.0;
        }
        return bellA1.Step(a) + 0.5 * bellA2.Step(a) + bellB1.Step(b) + 0.5 * bellB2.Step(b);
    });
}

// A floor crumbling: a low rumble under a shower of small cracks that thin out.
std::vector<float> FloorCrumble() {
    Noise noise(23), grains(29);
    LowPass rumble;
    BandPass crack(3.0);
    double grainLeft = 0, grainHz = 0, grainAmp = 0;
    return Render(1.2, [&](double t) {
        const double envelope = Attack(t, 0.03) * Decay(t, 0.45);
        double x = 2.5 * rumble.Step(noise.Next(), 260) * envelope;
        x += 0.5 * std::sin(2 * kPi * (75 - 20 * t) * t) * Decay(t, 0.15);
        if (grainLeft <= 0 && grains.Uniform(0, 1) < 0.004 * Decay(t, 0.5) + 0.0004) {
            grainLeft = grains.Uniform(0.008, 0.03);
            grainHz = grains.Uniform(700, 2600);
            grainAmp = grains.Uniform(0.3, 1.0) * envelope;
        }
        double g = 0;
        if (grainLeft > 0) {
            g = noise.Next() * grainAmp;
            grainLeft -= 1 / kRate;
        }
        return x + 1.6 * crack.Step(g, grainHz);
    });
}

// A block breaking: a sharp crack and a thud, then pieces clattering down.
std::vector<float> BlockBreak() {
    Noise noise(37), debris(41);
    BandPass crack(1.2);
    std::vector<Resonator> pieces;
    std::vector<double> hits;
    for (int i = 0; i < 12; ++i) {
        pieces.emplace_back(debris.Uniform(900, 3200), debris.Uniform(0.008, 0.02));
        hits.push_back(0.05 + 0.45 * (double(i) / 12) * (double(i) / 12) + debris.Uniform(0, 0.02));
    }
    double phase = 0;
    return Render(0.6, [&](double t) {
        double x = crack.Step(noise.Next(), 3500) * Decay(t, 0.012) * 2.0;
        phase += 2 * kPi * (60 + 60 * Decay(t, 0.03)) / kRate;
        x += std::sin(phase) * Decay(t, 0.08);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const bool now = std::fabs(t - hits[i]) < 0.5 / kRate;
            x += 0.7 * (1 - double(i) / 14) * pieces[i].Step(now ? 6.0 : 0.0);
        }
        return x;
    });
}

// A block hitting something: a dull thud, the pitch dropping at once.
std::vector<float> BlockHit() {
    Noise noise(43);
    LowPass click;
    double phase = 0;
    return Render(0.25, [&](double t) {
        phase += 2 * kPi * (55 + 90 * Decay(t, 0.02)) / kRate;
        const double body = std::sin(phase) * Decay(t, 0.05);
        const double tap = click.Step(noise.Next(), 1800) * Decay(t, 0.006);
        return Attack(t, 0.001) * body + 1.5 * tap;
    });
}

// A ladder snapping into place: two quick hard clicks with a small woody body.
std::vector<float> LadderSnap() {
    Resonator first(3300, 0.012), second(2500, 0.014), wood(900, 0.03);
    return Render(0.15, [&](double t) {
        const bool a = t < 1 / kRate, b = std::fabs(t - 0.035) < 0.5 / kRate;
        return first.Step(a ? 1 : 0) + 0.8 * second.Step(b ? 1 : 0) + 0.6 * wood.Step(a || b ? 1 : 0);
    });
}

// A rubber ball bouncing: a short round bop falling in pitch.
std::vector<float> BallBounce() {
    Noise noise(53);
    LowPass tap;
    double phase = 0;
    return Render(0.3, [&](double t) {
        phase += 2 * kPi * (240 + 380 * Decay(t, 0.025)) / kRate;
        const double tone = std::sin(phase) + 0.2 * std::sin(2 * phase);
        return Attack(t, 0.002) * Decay(t, 0.07) * tone +
               0.3 * tap.Step(noise.Next(), 3000) * Decay(t, 0.004);
    });
}

// A teleport: a rising shimmer of bell-like partials trembling at different rates, over a breath of
// rising noise.
std::vector<float> Teleport() {
    constexpr double kPartials[] = {880, 1108.7, 1318.5, 1760, 2217.5, 2637};
    double phases[6] = {};
    Noise noise(59);
    BandPass air(4.0);
    return Render(1.2, [&](double t) {
        const double rise = std::pow(1.6, t / 1.2);
        double x = 0;
        for (int i = 0; i < 6; ++i) {
            phases[i] += 2 * kPi * kPartials[i] * rise / kRate;
            const double tremble = 0.5 + 0.5 * std::sin(2 * kPi * (14 + 3 * i) * t + i);
            x += std::sin(phases[i]) * tremble / (1 + 0.3 * i);
        }
        const double envelope = Attack(t, 0.15) * (t < 0.6 ? 1 : Decay(t - 0.6, 0.2));
        return envelope * (0.5 * x + 0.2 * air.Step(noise.Next(), 1500 + 3000 * t));
    });
}

// A switch: a small lever's click and clack.
std::vector<float> Switch() {
    Resonator click(1900, 0.006), clack(1250, 0.01), tick(4600, 0.004), body(320, 0.015);
    return Render(0.12, [&](double t) {
        const bool a = t < 1 / kRate, b = std::fabs(t - 0.028) < 0.5 / kRate;
        return click.Step(a ? 1 : 0) + 0.5 * tick.Step(a ? 1 : 0) + 0.9 * clack.Step(b ? 1 : 0) +
               0.6 * body.Step(b ? 1 : 0);
    });
}

// A nightmare destroyed: a dark, detuned growl sinking and dissolving into a falling hiss.
std::vector<float> NightmareDestroy() {
    double phases[3] = {};
    constexpr double kDetune[] = {1.0, 1.013, 0.987};
    Noise noise(67);
    BandPass growl(0.8), hiss(2.0);
    return Render(1.3, [&](double t) {
        const double hz = 55 + 165 * Decay(t, 0.35);
        double saw = 0;
        for (int i = 0; i < 3; ++i) {
            phases[i] = std::fmod(phases[i] + hz * kDetune[i] / kRate, 1.0);
            saw += 2 * phases[i] - 1;
        }
        const double wobble = 1 - 0.6 * Attack(t, 1.0) * (0.5 + 0.5 * std::sin(2 * kPi * (6 + 10 * t) * t));
        const double dark = growl.Step(saw / 3, 200 + 2400 * Decay(t, 0.3));
        const double air = hiss.Step(noise.Next(), 300 + 3000 * Decay(t, 0.4));
        return Attack(t, 0.01) * Decay(t, 0.45) * (wobble * dark + 0.5 * air);
    });
}

// A directional booster: a whoosh of noise sweeping up with a rising zip inside it.
std::vector<float> DirectionalBooster() {
    Noise noise(71);
    BandPass whoosh(3.0);
    double phase = 0;
    return Render(0.6, [&](double t) {
        const double sweep = std::pow(10.0, t / 0.6);  // 1..10
        phase += 2 * kPi * 300 * std::pow(4.0, t / 0.6) / kRate;
        const double envelope = Attack(t, 0.08) * (t < 0.3 ? 1 : Decay(t - 0.3, 0.1));
        return envelope * (1.5 * whoosh.Step(noise.Next(), 400 * sweep) + 0.3 * std::sin(phase));
    });
}

}  // namespace

std::vector<Effect> SynthesizeEffects() {
    const std::pair<const char*, std::vector<float> (*)()> recipes[] = {
        {"Spring", Spring},
        {"Alarm", Alarm},
        {"FloorCrumble", FloorCrumble},
        {"BlockBreak", BlockBreak},
        {"BlockHit", BlockHit},
        {"LadderSnap", LadderSnap},
        {"BallBounce", BallBounce},
        {"Teleport", Teleport},
        {"Switch", Switch},
        {"NightmareDestroy", NightmareDestroy},
        {"DirectionalBooster", DirectionalBooster},
    };
    std::vector<Effect> effects;
    for (const auto& [name, make] : recipes) {
        Effect e;
        e.name = name;
        e.samples = make();
        Finish(e.samples);
        e.seconds = double(e.samples.size()) / kRate;
        effects.push_back(std::move(e));
    }
    return effects;
}

}  // namespace audiogen
