#include "tools/audiogen/Render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace audiogen {

namespace {

// How much of the song's end is played before the kept pass: long enough for the reverb and the
// last notes to ring out.
constexpr double kLeadInSeconds = 6.0;
constexpr int kChunk = 4096;
constexpr int64_t kSynthBlock = 64;  // FluidSynth's block, in samples

struct Timed {
    int64_t sample;
    MidiEvent event;
};

void Send(fluid_synth_t* synth, const MidiEvent& e) {
    switch (e.kind) {
        case MidiEvent::TEMPO:
            break;  // the schedule is already in samples
        case MidiEvent::PROGRAM:
            fluid_synth_program_change(synth, e.channel, e.a);
            break;
        case MidiEvent::CONTROL:
            fluid_synth_cc(synth, e.channel, e.a, e.b);
            break;
        case MidiEvent::NOTE_OFF:
            fluid_synth_noteoff(synth, e.channel, e.a);
            break;
        case MidiEvent::NOTE_ON:
            fluid_synth_noteon(synth, e.channel, e.a, e.b);
            break;
    }
}

// The first bar of the lead-in: far enough back, and where no note is held across it.
uint32_t LeadInStart(const Song& song) {
    const double barSeconds = Song::kTicksPerBar * song.SecondsPerTick();
    int bar = std::max(0, song.bars - int(std::ceil(kLeadInSeconds / barSeconds)));
    auto held = [&](uint32_t tick) {
        return std::any_of(song.notes.begin(), song.notes.end(),
                           [&](const Note& n) { return n.tick < tick && n.tick + n.length > tick; });
    };
    while (bar > 0 && held(uint32_t(bar) * Song::kTicksPerBar)) {
        --bar;
    }
    return uint32_t(bar) * Song::kTicksPerBar;
}

// Jezar's Freeverb: eight damped combs and four allpasses a side, the right side's a little longer
// for width. It never changes over time, so a loop played through it twice rings the same at
// both ends of the second pass.
class Reverb {
public:
    static constexpr double kRoomSize = 0.75, kDamping = 0.35, kWet = 0.3;

    Reverb() {
        const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        const int allpasses[] = {556, 441, 341, 225};
        constexpr int kSpread = 23;
        for (int side = 0; side < 2; ++side) {
            for (int n : combs) {
                combs_[side].push_back({std::vector<double>(size_t(n + side * kSpread)), 0, 0});
            }
            for (int n : allpasses) {
                allpasses_[side].push_back({std::vector<double>(size_t(n + side * kSpread)), 0, 0});
            }
        }
    }

    void Process(std::vector<float>& left, std::vector<float>& right) {
        constexpr double kFeedback = kRoomSize * 0.28 + 0.7, kDamp = kDamping * 0.4, kInputGain = 0.015;
        for (size_t i = 0; i < left.size(); ++i) {
            const double in = (double(left[i]) + right[i]) * kInputGain;
            double out[2] = {0, 0};
            for (int side = 0; side < 2; ++side) {
                for (Line& c : combs_[side]) {
                    const double y = c.buffer[c.at];
                    c.store = y * (1 - kDamp) + c.store * kDamp;
                    c.buffer[c.at] = in + c.store * kFeedback;
                    c.at = c.at + 1 == c.buffer.size() ? 0 : c.at + 1;
                    out[side] += y;
                }
                for (Line& a : allpasses_[side]) {
                    const double y = a.buffer[a.at];
                    a.buffer[a.at] = out[side] + y * 0.5;
                    a.at = a.at + 1 == a.buffer.size() ? 0 : a.at + 1;
                    out[side] = y - out[side];
                }
            }
            left[i] += float(kWet * out[0]);
            right[i] += float(kWet * out[1]);
        }
    }

private:
    struct Line {
        std::vector<double> buffer;
        size_t at;
        double store;  // the comb's damping filter
    };
    std::vector<Line> combs_[2], allpasses_[2];
};

}  // namespace

std::vector<float> RenderLoop(const Song& song, const std::string& soundFont) {
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(),
                                                                            delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kMusicRate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 64);
    // FluidSynth's reverb and chorus sweep their delays on clocks of their own, so the end of a pass
    // never quite meets its start again; the room comes from Reverb instead.
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.3);
    std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(new_fluid_synth(settings.get()),
                                                                   delete_fluid_synth);
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        throw std::runtime_error("fluidsynth: cannot load the SoundFont " + soundFont);
    }

    // FluidSynth takes in events only where one of its blocks begins. A loop a whole number of
    // blocks long puts every note of the lead-in and of the kept pass at the same place in its
    // block, so the ringing carried into the start matches the end exactly; the tempo moves by
    // less than a block over the whole track for it.
    const uint32_t length = song.LengthTicks();
    const int64_t loopSamples =
        std::llround(double(length) * song.SecondsPerTick() * kMusicRate / kSynthBlock) * kSynthBlock;
    const double samplesPerTick = double(loopSamples) / double(length);
    auto at = [&](int64_t tick) { return int64_t(std::llround(double(tick) * samplesPerTick)); };
    const uint32_t leadIn = LeadInStart(song);
    const int64_t loopStart = loopSamples - at(leadIn);

    std::vector<Timed> schedule;
    for (const MidiEvent& e : song.Events()) {
        const bool note = e.kind == MidiEvent::NOTE_ON || e.kind == MidiEvent::NOTE_OFF;
        if (!note) {
            schedule.push_back({0, e});
            continue;
        }
        // The lead-in: the notes struck from its start on, released wherever they end. No note is
        // held across its start, so a release after it belongs to one of them.
        const bool inLeadIn = e.kind == MidiEvent::NOTE_ON ? e.tick >= leadIn : e.tick > leadIn;
        if (inLeadIn) {
            schedule.push_back({at(e.tick) - at(leadIn), e});
        }
        schedule.push_back({at(e.tick) + loopStart, e});
    }
    std::stable_sort(schedule.begin(), schedule.end(),
                     [](const Timed& x, const Timed& y) { return x.sample < y.sample; });

    const int64_t total = loopStart + loopSamples;
    const size_t frames = size_t(total);
    std::vector<float> left(frames), right(frames);
    int64_t done = 0;
    size_t next = 0;
    while (done < total) {
        while (next < schedule.size() && schedule[next].sample <= done) {
            Send(synth.get(), schedule[next++].event);
        }
        int64_t until = std::min(total, done + kChunk);
        if (next < schedule.size()) {
            until = std::min(until, schedule[next].sample);
        }
        fluid_synth_write_float(synth.get(), int(until - done), left.data(), int(done), 1, right.data(),
                                int(done), 1);
        done = until;
    }

    Reverb().Process(left, right);

    std::vector<float> stereo(size_t(loopSamples) * 2);
    for (int64_t i = 0; i < loopSamples; ++i) {
        stereo[size_t(i) * 2] = left[size_t(loopStart + i)];
        stereo[size_t(i) * 2 + 1] = right[size_t(loopStart + i)];
    }
    return stereo;
}

void NormalizeMusic(std::vector<float>& stereo) {
    double sum = 0, peak = 0;
    for (float v : stereo) {
        sum += double(v) * v;
        peak = std::max(peak, double(std::fabs(v)));
    }
    if (stereo.empty() || peak == 0) {
        return;
    }
    const double rms = std::sqrt(sum / double(stereo.size()));
    const double gain =
        std::min(std::pow(10.0, kMusicRmsDb / 20) / rms, std::pow(10.0, kMusicPeakDb / 20) / peak);
    for (float& v : stereo) {
        v = float(v * gain);
    }
}

}  // namespace audiogen
