/*
 * Turns short text scores into timed notes. Each song is a Style: tempo, instruments,
 * accompaniment patterns and a list of sections with chords and melody as strings. A Composer
 * walks the sections in order, lays harmony and drums bar by bar and then the melody over the
 * whole section, and moves its bar counter on. Malformed chords, or melody bars that do not add
 * up, throw and so stop the composing. The resulting Song holds its notes in the order they were
 * added; only Song::Events turns them into a sorted event list.
 */
#include "tools/audiogen/Score.h"

#include <stdexcept>

namespace audiogen {

namespace {

constexpr uint32_t kStep = Song::kTicksPerQuarter / 4;  // a sixteenth
constexpr int kStepsPerBar = 16;
// Indexed by degree minus one. Degrees past the seventh wrap with d % 7 and gain 12 semitones for
// each d / 7.
constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};

// MIDI channels counted from 0. The melody, its doubling and the accompaniment each need their
// own, because programs and controllers apply to a whole channel.
constexpr int kMelody = 0, kArpeggio = 1, kPad = 2, kBass = 3, kDouble = 4, kDrums = 9;

[[noreturn]] void Fail(const std::string& song, const std::string& what) {
    throw std::runtime_error("score " + song + ": " + what);
}

// A chord as its root (semitones above the tonic) and its tones (semitones above the root).
struct Chord {
    int root = 0;
    // At least three tones, with the fifth (or what stands for it) at index 2 in each form
    // ParseChord builds; the bass line reads tones[2] without a check.
    std::vector<int> tones;
};

// "1".."7": the scale's triad on that degree; a suffix "7" adds the scale's seventh, "9" the
// ninth, "s" makes it a suspended fourth, "m" a minor triad. A "b" before the degree is the major
// triad on the lowered degree (b7 is the flat seventh's major chord).
Chord ParseChord(const std::string& song, const std::string& text) {
    size_t i = 0;
    bool lowered = false;
    if (i < text.size() && text[i] == 'b') {
        lowered = true;
        ++i;
    }
    if (i >= text.size() || text[i] < '1' || text[i] > '7') {
        Fail(song, "bad chord '" + text + "'");
    }
    const int degree = text[i++] - '1';
    const std::string suffix = text.substr(i);
    Chord c;
    // b7 gives 11 - 1 = 10. The triad is spelled out as major here, since stacking scale degrees
    // on a lowered root would not give one.
    if (lowered) {
        c.root = kMajorScale[degree] - 1;
        c.tones = {0, 4, 7};
    } else {
        c.root = kMajorScale[degree];
        for (int k = 0; k < 3; ++k) {
            // Every other scale degree, measured from the root. For "5" the degrees are 4, 6 and
            // 8, so the semitones are 7, 11 and 2 + 12 = 14, and the tones come out as 0, 4, 7.
            const int d = degree + 2 * k;
            c.tones.push_back(kMajorScale[d % 7] + 12 * (d / 7) - c.root);
        }
    }
    if (suffix == "7" || suffix == "9") {
        // The seventh lies six degrees above the root and the ninth eight. "67" has d = 11, which
        // is 7 + 12 - 9 = 10, a minor seventh, while "17" gets the major one, 11. A "9" adds only
        // the ninth, not the seventh under it.
        const int d = degree + (suffix == "7" ? 6 : 8);
        c.tones.push_back(lowered ? (suffix == "7" ? 10 : 14) : kMajorScale[d % 7] + 12 * (d / 7) - c.root);
    } else if (suffix == "s") {
        // Replaces the triad instead of adding to it, so a suspended or minor chord has exactly
        // three tones, on a lowered root too.
        c.tones = {0, 5, 7};
    } else if (suffix == "m") {
        c.tones = {0, 3, 7};
    } else if (!suffix.empty()) {
        Fail(song, "bad chord '" + text + "'");
    }
    return c;
}

// Empty pieces are dropped, so repeated separators and one at the end count for nothing. The
// melodies below rely on this: fragments that end in "|" can be joined to the next without making
// an empty bar.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == by) {
            if (!cur.empty()) {
                out.push_back(cur);
            }
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) {
        out.push_back(cur);
    }
    return out;
}

// One section of the arrangement: its chords and melody, and which parts play.
struct Part {
    std::string name;
    std::string chords;  // bars separated by spaces
    std::string melody;  // see AddMelody
    int drums = 0;       // 0 none, 1 the light pattern, 2 the full one
    // The melody again on kDouble, an octave higher and 18 softer.
    bool doubled = false;
};

struct DrumLine {
    int key = 0;
    // At least 16 characters, because AddDrums divides by 16 to count the bars and takes a
    // remainder by the result.
    std::string steps;  // 16 a bar, several bars allowed: 'X' accent, 'x' normal, 'o' soft, '.' rest
};

// Step and length are sixteenths within one bar; the pattern repeats in each bar and follows its
// chords.
struct BassHit {
    int step = 0, length = 0;
    int tone = 0;  // 0 root, 1 fifth, 2 octave
};

struct Style {
    std::string name;
    double bpm = 0;
    int tonic = 0;  // the melody's degree 1
    int melodyProgram = 0, arpeggioProgram = 0, padProgram = 0, bassProgram = 0, doubleProgram = 0,
        drumKit = 0;
    int melodyVelocity = 0, arpeggioVelocity = 0, padVelocity = 0, bassVelocity = 0, drumVelocity = 0;
    // The lowest key a chord's root may take in each part. Roots land within the octave from here
    // up, which keeps the parts in their registers whatever the chord.
    int arpeggioLow = 0, padLow = 0, bassLow = 0;
    int arpeggioStep = 2;       // in sixteenths
    std::vector<int> arpeggio;  // indices into the chord's tones over two octaves, one a step
    std::vector<BassHit> bass;
    std::vector<DrumLine> lightDrums, fullDrums;
    std::vector<Part> parts;
};

// Shifts the root by octaves into low..low + 11, from whichever side it starts. With low 53, tonic
// 65 and 9 above it, 74 drops to 62 and stays, as 50 would be too low.
int LowestAtOrAbove(int low, int pitchClassAboveTonic, int tonic) {
    int p = tonic + pitchClassAboveTonic;
    while (p < low) {
        p += 12;
    }
    while (p - 12 >= low) {
        p -= 12;
    }
    return p;
}

// Builds one song and is meant for a single Compose call: bar_ and song_ carry on from part to
// part, so a second call would append the whole arrangement again.
class Composer {
public:
    explicit Composer(const Style& style) : s_(style) {
        song_.name = s_.name;
        song_.bpm = s_.bpm;
        auto setup = [&](MidiEvent::Kind kind, int channel, int a, int b) {
            song_.setup.push_back({0, kind, channel, a, b});
        };
        // Microseconds per quarter, rounded to the nearest: 72 bpm gives 833333.
        setup(MidiEvent::TEMPO, 0, int(60000000.0 / s_.bpm + 0.5), 0);
        const int programs[][2] = {{kMelody, s_.melodyProgram}, {kArpeggio, s_.arpeggioProgram},
                                   {kPad, s_.padProgram},       {kBass, s_.bassProgram},
                                   {kDouble, s_.doubleProgram}, {kDrums, s_.drumKit}};
        for (const auto& [channel, program] : programs) {
            setup(MidiEvent::PROGRAM, channel, program, 0);
            // The reverb send, for whoever plays the MIDI files; our renderer puts the whole mix in one room.
            setup(MidiEvent::CONTROL, channel, 91, channel == kDrums ? 40 : 70);
        }
        // A little spread so the parts sit apart: melody centred, harmony and pad to either side.
        setup(MidiEvent::CONTROL, kArpeggio, 10, 44);
        // Controller 10 is pan with 64 in the centre, so the arpeggio at 44 sits to the left and
        // the pad and the doubling to the right. The melody gets no pan event at all.
        setup(MidiEvent::CONTROL, kPad, 10, 84);
        setup(MidiEvent::CONTROL, kDouble, 10, 76);
    }

    Song Compose() {
        for (const Part& part : s_.parts) {
            AddPart(part);
        }
        song_.bars = bar_;
        return song_;
    }

private:
    void AddNote(int channel, uint32_t tick, uint32_t length, int key, int velocity) {
        // 127 is the highest MIDI velocity. The file writer keeps only the low seven bits, so 128
        // would become 0, which players take as a release.
        song_.notes.push_back({tick, length, channel, key, std::min(velocity, 127)});
    }

    // Harmony and drums are laid bar by bar, the melody in one go since its note lengths carry
    // over from bar to bar. All of them count from bar_, which therefore moves only at the very
    // end.
    void AddPart(const Part& part) {
        const std::vector<std::string> bars = Split(part.chords, ' ');
        ScoreSection section{part.name, bar_, int(bars.size()), bars};
        for (size_t b = 0; b < bars.size(); ++b) {
            const std::vector<std::string> halves = Split(bars[b], '-');
            if (halves.empty() || halves.size() > 2) {
                Fail(s_.name, "bad bar '" + bars[b] + "'");
            }
            for (size_t h = 0; h < halves.size(); ++h) {
                // A lone chord takes steps 0 to 16; in "5s-5" the first has 0 to 8 and the second
                // 8 to 16. The end step is not included.
                const int from = int(h) * kStepsPerBar / int(halves.size());
                const int to = int(h + 1) * kStepsPerBar / int(halves.size());
                AddHarmony(ParseChord(s_.name, halves[h]), bar_ + int(b), from, to);
            }
            AddDrums(part.drums, bar_ + int(b));
        }
        AddMelody(part, bar_, int(bars.size()));
        song_.sections.push_back(section);
        bar_ += int(bars.size());
    }

    uint32_t At(int bar, int step) const {
        return uint32_t(bar) * Song::kTicksPerBar + uint32_t(step) * kStep;
    }

    // Covers only the steps from fromStep up to but not including toStep, so the two calls for a
    // split bar neither overlap nor leave a gap.
    void AddHarmony(const Chord& c, int bar, int fromStep, int toStep) {
        // The pad holds the chord, close voiced from its root.
        const int padRoot = LowestAtOrAbove(s_.padLow, c.root, s_.tonic);
        for (int t : c.tones) {
            // Ten ticks short, so the pad lets go just before the next chord enters.
            AddNote(kPad, At(bar, fromStep), uint32_t(toStep - fromStep) * kStep - 10, padRoot + t,
                    s_.padVelocity);
        }
        // The arpeggio walks the chord's tones over two octaves, each note left to ring a little.
        const int arpRoot = LowestAtOrAbove(s_.arpeggioLow, c.root, s_.tonic);
        const int n = int(c.tones.size());
        for (int step = fromStep; step < toStep; step += s_.arpeggioStep) {
            // The place in the pattern comes from the step in the bar, not from where the chord
            // starts: a second chord at step 8 with eighth notes goes on at entry 4.
            const int index = s_.arpeggio[size_t(step / s_.arpeggioStep) % s_.arpeggio.size()];
            // Indices beyond the chord's size continue an octave higher. In a triad index 4 is
            // tone 1 plus 12, so 4 becomes 16; in a seventh chord the same index is the root an
            // octave up.
            const int key = arpRoot + c.tones[size_t(index % n)] + 12 * (index / n);
            const int accent = step % 4 == 0 ? 8 : 0;
            // Twice the step, so neighbouring notes overlap, and the last one of a bar rings into
            // the next, at the end of the song past its last bar.
            AddNote(kArpeggio, At(bar, step), uint32_t(s_.arpeggioStep) * kStep * 2, key,
                    s_.arpeggioVelocity + accent);
        }
        const int bassRoot = LowestAtOrAbove(s_.bassLow, c.root, s_.tonic);
        for (const BassHit& hit : s_.bass) {
            // A hit belongs to the chord sounding where it starts. In a split bar the other call
            // picks it up.
            if (hit.step < fromStep || hit.step >= toStep) {
                continue;
            }
            // Cut where the chord changes, so no bass note holds over into foreign harmony. The
            // title's 16-step note lasts 8 in "5s-5", and the second half has no bass.
            const int length = std::min(hit.length, toStep - hit.step);
            // The chord's own fifth rather than a fixed 7, so the triad on degree 7 gets its 6.
            const int key = bassRoot + (hit.tone == 1 ? c.tones[2] : hit.tone == 2 ? 12 : 0);
            AddNote(kBass, At(bar, hit.step), uint32_t(length) * kStep - 20, key,
                    s_.bassVelocity + (hit.step == 0 ? 6 : 0));
        }
    }

    void AddDrums(int level, int bar) {
        if (level == 0) {
            return;
        }
        for (const DrumLine& line : level == 1 ? s_.lightDrums : s_.fullDrums) {
            const size_t bars = line.steps.size() / kStepsPerBar;
            for (int step = 0; step < kStepsPerBar; ++step) {
                // The pattern's bar follows the song's bar number, not the section's: a two-bar
                // line plays its second bar in bars 1, 3 and 5 counted from 0, wherever a section
                // begins.
                const char ch = line.steps[size_t(bar % int(bars)) * kStepsPerBar + size_t(step)];
                const int v = ch == 'X' ? 118 : ch == 'x' ? 94 : ch == 'o' ? 62 : 0;
                if (v > 0) {
                    // drumVelocity is a percentage, with the fraction dropped: a soft hit at 55 is
                    // 62 * 55 / 100 = 34.
                    AddNote(kDrums, At(bar, step), kStep, line.key, v * s_.drumVelocity / 100);
                }
            }
        }
    }

    // Tokens: a degree 1-7 of the major scale from the tonic, "b" or "#" before it, each "'" after it
    // an octave up and each "," an octave down; "r" rests. ":n" gives the length in sixteenths and
    // holds for the tokens after it. "|" marks bars, and each bar must add up.
    void AddMelody(const Part& part, int firstBar, int bars) {
        // A quarter until the first ":n". Set once a section, so a length also holds across bar
        // lines but never into the next section.
        int length = 4;
        int step = 0;  // from the section's start
        for (const std::string& bar : Split(part.melody, '|')) {
            const int barStart = step;
            for (const std::string& token : Split(bar, ' ')) {
                size_t i = 0;
                int accidental = 0;
                if (token[i] == 'b' || token[i] == '#') {
                    accidental = token[i] == 'b' ? -1 : 1;
                    ++i;
                }
                const char head = token[i++];
                int octave = 0;
                while (i < token.size() && (token[i] == '\'' || token[i] == ',')) {
                    octave += token[i++] == '\'' ? 1 : -1;
                }
                if (i < token.size()) {
                    if (token[i] != ':') {
                        Fail(s_.name, "bad melody token '" + token + "'");
                    }
                    length = std::stoi(token.substr(i + 1));
                }
                if (head != 'r') {
                    if (head < '1' || head > '7') {
                        Fail(s_.name, "bad melody token '" + token + "'");
                    }
                    // With the tonic at 65, "5," is 65 + 7 - 12 = 60; with it at 74, "b6" is 74 +
                    // 9 - 1 = 82.
                    const int key = s_.tonic + kMajorScale[head - '1'] + accidental + 12 * octave;
                    const uint32_t tick = At(firstBar, 0) + uint32_t(step) * kStep;
                    // Stressed on the beat, lighter off it.
                    const int v = s_.melodyVelocity + (step % 16 == 0 ? 8 : step % 4 == 0 ? 3 : -4);
                    // Fifteen ticks short, so a repeated key is heard as two notes instead of one
                    // long one.
                    AddNote(kMelody, tick, uint32_t(length) * kStep - 15, key, v);
                    if (part.doubled) {
                        AddNote(kDouble, tick, uint32_t(length) * kStep - 15, key + 12, v - 18);
                    }
                }
                // Rests move the time on as well; they merely add no note.
                step += length;
            }
            // No note can be written across a bar line: it would overfill its bar and leave the
            // next one short.
            if (step - barStart != kStepsPerBar) {
                Fail(s_.name, part.name + ": a melody bar of " + std::to_string(step - barStart) +
                                  " sixteenths: '" + bar + "'");
            }
        }
        // Checked after the bars themselves, so a mismatch here means a missing or extra bar. An
        // empty melody fails too; a silent section needs rests written out.
        if (step != bars * kStepsPerBar) {
            Fail(s_.name, part.name + ": the melody's bars and the chords' differ in number");
        }
    }

    Style s_;
    Song song_;
    int bar_ = 0;
};

// General MIDI programs, counted from 0.
enum Program {
    CELESTA = 8,
    MUSIC_BOX = 10,
    VIBRAPHONE = 11,
    ELECTRIC_PIANO = 4,
    NYLON_GUITAR = 24,
    ACOUSTIC_BASS = 32,
    FINGERED_BASS = 33,
    FRETLESS_BASS = 35,
    HARP = 46,
    STRINGS = 48,
    SLOW_STRINGS = 49,
    CHOIR = 52,
    CLARINET = 71,
    FLUTE = 73,
    PAN_FLUTE = 75,
    WARM_PAD = 89,
};
// Drum keys on channel 10, and the kits.
enum Drum {
    KICK = 36,
    SIDE_STICK = 37,
    SNARE = 38,
    CLOSED_HAT = 42,
    OPEN_HAT = 46,
    CRASH = 49,
    RIDE = 51,
    SHAKER = 82,
    BELL_TREE = 84,
};
constexpr int kStandardKit = 0, kRoomKit = 8, kBrushKit = 40;

// The title: calm, a music box over a warm pad and a slow harp, the bells of sleep every few bars.
Style Title() {
    Style s;
    s.name = "Title";
    s.bpm = 72;
    s.tonic = 65;  // F
    s.melodyProgram = MUSIC_BOX, s.arpeggioProgram = HARP, s.padProgram = WARM_PAD,
    s.bassProgram = FRETLESS_BASS, s.doubleProgram = CELESTA, s.drumKit = kStandardKit;
    s.melodyVelocity = 88, s.arpeggioVelocity = 52, s.padVelocity = 58, s.bassVelocity = 58,
    s.drumVelocity = 55;
    s.arpeggioLow = 53, s.padLow = 53, s.bassLow = 36;
    s.arpeggioStep = 2;
    // Eight eighths fill the bar, so the pattern starts afresh with each one.
    s.arpeggio = {0, 1, 2, 3, 4, 3, 2, 1};
    s.bass = {{0, 16, 0}};
    s.lightDrums = {{BELL_TREE, "o..............................................................."}};
    // The six bars both A sections open with. Each adds two of its own, to make the eight that its
    // chords need.
    const std::string a1 = "3:6 2:2 1:4 5,:4 | 3:8 5:8 | 6:6 5:2 4:4 3:4 | 3:12 r:4 |";
    const std::string a2 = "1':6 7:2 6:4 3:4 | 4:6 3:2 2:8 |";
    // In chord strings "17" is degree 1 with its seventh, here F A C E, not a number.
    s.parts = {
        {"A", "17 37 47 17 67 27 47 5", a1 + a2 + "6:4 5:4 4:4 2:4 | 5:16", 1, false},
        {"B", "47 57 37 67 27 57 17 1",
         "1':4 6:4 4:8 | 2':4 7:4 5:8 | 7:4 5:4 3:4 5:4 | 6:12 r:4 |"
         "4:4 6:4 1':4 2':4 | 2':6 1':2 7:8 | 7:4 1':12 | 1':8 r:8",
         1, true},
        {"A2", "17 37 47 17 67 27 47 5s-5", a1 + a2 + "4:4 3:4 2:4 3:4 | 5:8 r:8", 1, false},
    };
    return s;
}

// Low in the climb: a flute over a fingerpicked guitar, brushes barely there.
Style Movement1() {
    Style s;
    s.name = "Movement1";
    s.bpm = 80;
    s.tonic = 74;  // D
    s.melodyProgram = FLUTE, s.arpeggioProgram = NYLON_GUITAR, s.padProgram = SLOW_STRINGS,
    s.bassProgram = ACOUSTIC_BASS, s.doubleProgram = CELESTA, s.drumKit = kBrushKit;
    s.melodyVelocity = 84, s.arpeggioVelocity = 66, s.padVelocity = 44, s.bassVelocity = 72,
    s.drumVelocity = 70;
    s.arpeggioLow = 50, s.padLow = 57, s.bassLow = 38;
    s.arpeggioStep = 2;
    s.arpeggio = {0, 2, 1, 2, 3, 2, 1, 2};
    s.bass = {{0, 8, 0}, {8, 6, 1}, {14, 2, 0}};
    s.lightDrums = {
        {KICK, "x.......x.x....."}, {SIDE_STICK, "....o.......o..."}, {SHAKER, "o.o.o.o.o.o.o.o."}};
    s.fullDrums = {{KICK, "x.......x.x....."}, {SNARE, "....x.......x..."}, {SHAKER, "o.x.o.x.o.x.o.x."}};
    // The b6 in the fourth bar is the minor third of the 4m beneath it: 9 - 1 and 5 + 3 are both 8
    // semitones above the tonic. Changing one without the other makes them clash.
    const std::string a =
        "3:4 5:4 1':6 7:2 | 7:4 5:4 3:8 | 4:4 6:4 1':4 2':4 | 1':8 b6:8 |"
        "5:4 3:4 2:4 1:4 | 6,:4 1:4 3:8 |";
    s.parts = {
        {"A", "1 3 4 4m 1 6 2 5", a + "2:4 4:4 6:4 5:4 | 5:12 r:4", 1, false},
        {"B", "6 3 4 1 2 4 5s 5",
         "6:4 1':4 3':6 2':2 | 3':4 2':4 7:8 | 1':4 7:4 6:4 4:4 | 5:12 3:4 |"
         "4:4 5:4 6:4 2':4 | 1':6 7:2 6:8 | 1':8 2':4 1':4 | 7:12 r:4",
         2, false},
        {"A2", "1 3 4 4m 1 6 2 5s-5", a + "2:4 4:4 6:4 7:4 | 1':8 7:8", 2, true},
    };
    return s;
}

// The middle of the climb: a clarinet over electric piano, a soft kit with a steady hat.
Style Movement2() {
    Style s;
    s.name = "Movement2";
    s.bpm = 96;
    s.tonic = 70;  // B flat
    s.melodyProgram = CLARINET, s.arpeggioProgram = ELECTRIC_PIANO, s.padProgram = STRINGS,
    s.bassProgram = FINGERED_BASS, s.doubleProgram = VIBRAPHONE, s.drumKit = kRoomKit;
    s.melodyVelocity = 86, s.arpeggioVelocity = 64, s.padVelocity = 46, s.bassVelocity = 80,
    s.drumVelocity = 72;
    s.arpeggioLow = 58, s.padLow = 53, s.bassLow = 34;
    s.arpeggioStep = 2;
    s.arpeggio = {0, 2, 3, 1, 2, 4, 3, 2};
    s.bass = {{0, 6, 0}, {6, 2, 0}, {8, 4, 1}, {12, 2, 2}, {14, 2, 1}};
    s.lightDrums = {
        {KICK, "x.....x...x....."}, {SIDE_STICK, "....x.......x..."}, {CLOSED_HAT, "x.o.x.o.x.o.x.o."}};
    s.fullDrums = {{KICK, "x.....x...x....."},
                   {SNARE, "....x.......x..."},
                   {CLOSED_HAT, "x.o.x.o.x.o.x.o."},
                   {OPEN_HAT, "..............o."}};
    const std::string a =
        "1:2 3:2 5:4 6:2 5:2 3:4 | 3:4 2:2 1:2 6,:8 | 2:2 4:2 5:4 4:2 2:2 7,:4 | 5,:4 7,:4 2:8 |"
        "1:2 3:2 5:4 1':4 7:2 6:2 | 6:6 5:2 3:8 | 4:2 5:2 6:4 1':4 6:4 | 5:12 r:4";
    // The seventh bar follows the b7 chord: b7, 2' and 4' are 10, 14 and 17 above the tonic, its
    // root, third and fifth.
    const std::string b =
        "6:4 1':4 2':2 1':2 6:4 | 7:4 2':4 5:8 | 3':4 2':2 1':2 7:4 6:4 | 6:8 r:4 5:4 |"
        "4:4 6:4 1':4 2':4 | 2':6 1':2 7:8 | b7:4 1':4 2':4 4':4 | 2':8 7:8";
    // The repeats keep the melody and grow by the doubling; A2 also moves to the full drums.
    s.parts = {
        {"A", "1 6 2 5 1 6 4 5", a, 1, false},
        {"A2", "1 6 2 5 1 6 4 5", a, 2, true},
        {"B", "4 5 3 6 2 5 b7 5", b, 2, false},
        {"B2", "4 5 3 6 2 5 b7 5s-5", b, 2, true},
    };
    return s;
}

// High up to the celestial sky: pan flute and celesta over running harp and a choir, a full kit.
Style Movement3() {
    Style s;
    s.name = "Movement3";
    s.bpm = 112;
    s.tonic = 76;  // E
    s.melodyProgram = PAN_FLUTE, s.arpeggioProgram = HARP, s.padProgram = CHOIR,
    s.bassProgram = FRETLESS_BASS, s.doubleProgram = CELESTA, s.drumKit = kStandardKit;
    s.melodyVelocity = 90, s.arpeggioVelocity = 60, s.padVelocity = 50, s.bassVelocity = 82,
    s.drumVelocity = 74;
    s.arpeggioLow = 52, s.padLow = 56, s.bassLow = 28;
    s.arpeggioStep = 1;
    // Sixteen sixteenths, one bar. Over a triad index 5 is the fifth an octave up, the top of the
    // run.
    s.arpeggio = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 4, 3, 2, 1};
    s.bass = {{0, 2, 0}, {2, 2, 0}, {4, 2, 2}, {6, 2, 0}, {8, 2, 1}, {10, 2, 0}, {12, 2, 2}, {14, 2, 1}};
    s.lightDrums = {{KICK, "x.......x......."}, {CLOSED_HAT, "..x...x...x...x."}, {RIDE, "o...o...o...o..."}};
    s.fullDrums = {{KICK, "x.....x.x.....x."},
                   {SNARE, "....x.......x..."},
                   {CLOSED_HAT, "xoxoxoxoxoxoxoxo"},
                   {CRASH,
                    "x......................................................................................."
                    "........................................"}};
    const std::string a1 =
        "5:2 3:2 5:2 1':4 7:2 1':4 | 2':6 1':2 7:8 | 6:2 7:2 1':4 3':4 1':4 | 6:8 1':4 6:4 |"
        "5:2 3:2 5:2 1':4 2':2 3':4 | 2':4 7:4 5:8 |";
    const std::string a = a1 + "4:2 6:2 1':4 6:2 1':2 2':4 | 2':12 r:4";
    const std::string b =
        "3':6 2':2 1':4 6:4 | 1':4 6:4 4:8 | 5:2 6:2 5:2 3:2 5:8 | 7:4 2':4 4':8 |"
        "3':4 2':2 1':2 7:4 6:4 | 1':6 6:2 4:8 | 2:2 4:2 6:4 1':4 6:4 | 7:8 2':8";
    // The last section thins out to long notes and light drums, and its closing 5 leads back to
    // the 1 that A starts on when the track loops.
    s.parts = {
        {"A", "1 5 6 4 1 5 4 5", a, 2, false},
        {"B", "6 4 1 5 6 4 2 5", b, 2, false},
        {"A2", "1 5 6 4 1 5 4 5", a, 2, true},
        {"B2", "6 4 1 5 6 4 2 5", b, 2, true},
        {"C", "4 b7 1 1 4 b7 5s 5", "1':16 | 2':16 | 3':8 5:8 | 1':16 | 1':8 6:8 | 2':16 | 1':16 | 7:8 2':8",
         1, false},
    };
    return s;
}

}  // namespace

// Works on a copy of the setup events, so the song stays as it is. Sorting is needed because notes
// were added part by part, and their releases fall among later notes. At tick 0 the programs and
// controllers come out ahead of the first notes. Releases may lie beyond LengthTicks.
std::vector<MidiEvent> Song::Events() const {
    std::vector<MidiEvent> events = setup;
    for (const Note& n : notes) {
        events.push_back({n.tick, MidiEvent::NOTE_ON, n.channel, n.key, n.velocity});
        events.push_back({n.tick + n.length, MidiEvent::NOTE_OFF, n.channel, n.key, 0});
    }
    SortEvents(events);
    return events;
}

// A fresh Composer for each style, so bars count from 0 again. The order here is the order in
// which main writes the tracks.
std::vector<Song> ComposeSongs() {
    std::vector<Song> songs;
    for (const Style& style : {Title(), Movement1(), Movement2(), Movement3()}) {
        songs.push_back(Composer(style).Compose());
    }
    return songs;
}

}  // namespace audiogen
