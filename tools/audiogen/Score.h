#pragma once
// The game's four music tracks, written as scores in code: a melody per section, a chord a bar
// (or two), and per track the instruments and the figures the harmony, bass and drums play over
// the chords. Everything follows from the written notes; nothing is left to chance.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/audiogen/Midi.h"

namespace audiogen {

struct Note {
    uint32_t tick = 0;
    uint32_t length = 0;
    int channel = 0;
    int key = 0;
    int velocity = 0;
};

struct ScoreSection {
    std::string name;
    int firstBar = 0;
    int bars = 0;
    std::vector<std::string> chords;  // one entry a bar; "a-b" splits a bar in halves
};

struct Song {
    static constexpr int kTicksPerQuarter = 480;
    static constexpr int kBeatsPerBar = 4;
    static constexpr uint32_t kTicksPerBar = kTicksPerQuarter * kBeatsPerBar;

    std::string name;  // the file name without folder and extension: "Title", "Movement1", ...
    double bpm = 0;
    int bars = 0;
    std::vector<MidiEvent> setup;  // tempo, programs and controllers at tick 0
    std::vector<Note> notes;
    std::vector<ScoreSection> sections;

    uint32_t LengthTicks() const { return uint32_t(bars) * kTicksPerBar; }
    double SecondsPerTick() const { return 60.0 / (bpm * kTicksPerQuarter); }
    double Seconds() const { return LengthTicks() * SecondsPerTick(); }
    // The setup and every note as on and off events, sorted.
    std::vector<MidiEvent> Events() const;
};

// Title, Movement1, Movement2, Movement3. Throws std::runtime_error on a malformed score (a bar
// that does not add up, an unknown chord), so a slip in the score fails the build.
std::vector<Song> ComposeSongs();

}  // namespace audiogen
