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

}  // namespace

std::vector<float> RenderLoop(const Song& song, const std::string& soundFont) {
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(),
                                                                            delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kMusicRate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 64);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.7);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.9);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.8);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.3);
    std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(new_fluid_synth(settings.get()),
                                                                   delete_fluid_synth);
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        throw std::runtime_error("fluidsynth: cannot load the SoundFont " + soundFont);
    }

    const double samplesPerTick = song.SecondsPerTick() * kMusicRate;
    auto at = [&](int64_t tick) { return int64_t(std::llround(double(tick) * samplesPerTick)); };
    const uint32_t length = song.LengthTicks();
    const uint32_t leadIn = LeadInStart(song);
    const int64_t loopStart = at(length) - at(leadIn);
    const int64_t loopSamples = at(length);

    std::vector<Timed> schedule;
    for (const MidiEvent& e : song.Events()) {
        const bool note = e.kind == MidiEvent::NOTE_ON || e.kind == MidiEvent::NOTE_OFF;
        if (!note) {
            schedule.push_back({0, e});
            continue;
        }
        // The lead-in: the notes struck from its start on, released wherever they end.
        if (e.kind == MidiEvent::NOTE_OFF || e.tick >= leadIn) {
            if (e.kind == MidiEvent::NOTE_ON || e.tick > leadIn) {
                schedule.push_back({at(e.tick) - at(leadIn), e});
            }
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
